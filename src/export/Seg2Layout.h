#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The byte layout of a SEG-2 file (revision 1, little-endian): a file
// descriptor block with the trace pointers and the file's strings, then one
// trace descriptor block and its 4-byte float samples per trace.

// A trace pointer block of 4 bytes per trace may not pass 65532 bytes.
constexpr std::size_t kSeg2MaxTraces = 16383;
constexpr std::size_t kSeg2FixedHeadBytes = 32;
// Room for the file's strings behind its fixed head and the pointers; more
// only when they need it.
constexpr std::size_t kSeg2FileStringRoom = 208;
constexpr std::size_t kSeg2TraceDescriptorBytes = 208;

// u16 length of the whole string (text + 3), the text, one zero byte.
std::string Seg2String(std::string_view text);

// Size of the file descriptor block for `traceCount` traces and the encoded
// strings: 240 + 4 per trace while the strings leave room for the zero that
// ends their list.
std::size_t Seg2FileDescriptorBytes(std::size_t traceCount, std::size_t stringBytes);
// The file descriptor block; `traceBytes` holds the size of every trace in
// file order, from which the pointers follow.
std::string Seg2FileDescriptor(std::span<const std::uint32_t> traceBytes, std::string_view strings);

// Size of a trace: its descriptor block and the samples.
std::size_t Seg2TraceBytes(std::size_t samples);
// Appends the trace descriptor block and the samples. The strings of a trace
// of ours take at most 170 bytes, well inside the block's 176.
void AppendSeg2Trace(std::string& out, std::string_view strings, std::span<const float> samples);

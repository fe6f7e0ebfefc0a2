#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#endif

// Little-endian reads and writes for the fixed byte layouts of the logger
// records, the run data records and the window-state file. Callers check the
// span's length once against the layout. A layout that outgrows its span is a
// fault of the program, not of the data: debug builds stop at the first access
// past the span, naming it; release builds check nothing.
namespace le {

inline void CheckWithin([[maybe_unused]] std::size_t spanBytes, [[maybe_unused]] std::size_t at,
                        [[maybe_unused]] std::size_t width)
{
#ifndef NDEBUG
    if (at > spanBytes || width > spanBytes - at) {
        std::fprintf(stderr, "%zu bytes at %zu lie past a span of %zu bytes\n", width, at, spanBytes);
        std::fflush(stderr);
        std::abort();
    }
#endif
}

inline std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    CheckWithin(b.size(), at, 2);
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::int16_t I16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::int16_t>(U16(b, at));
}

inline std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    CheckWithin(b.size(), at, 4);
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline std::int32_t I32(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::int32_t>(U32(b, at));
}

inline void PutU16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v)
{
    CheckWithin(b.size(), at, 2);
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutU32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v)
{
    CheckWithin(b.size(), at, 4);
    for (std::size_t i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

inline void PutI32(std::span<std::uint8_t> b, std::size_t at, std::int32_t v)
{
    PutU32(b, at, static_cast<std::uint32_t>(v));
}

} // namespace le

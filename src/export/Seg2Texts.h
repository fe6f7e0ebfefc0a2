#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/Seg2HeaderKeys.h"
#include "stream/DataRecord.h"

// The strings of a SEG-2 file of ours and the samples of its traces.

// The header's date in the form seismic readers parse, DD/MMM/YYYY
// ("14 December 2026" gives "14/DEC/2026"); a text that is no date stays
// whole.
std::string Seg2AcquisitionDate(std::string_view headerDate);

// The file descriptor's strings, encoded and in order. `samplesPerScan` is
// the sample count of the first trace.
std::string Seg2FileStrings(const Seg2HeaderKeys& keys, std::size_t samplesPerScan,
                            std::string_view runTitle);

// Samples of a trace: 5 (10) leading zeros, then every channel of the block
// as a count rate. A block of any other size than 512 or 1024 bytes gives
// zeros only.
std::size_t Seg2SampleCount(std::size_t blockBytes);
void Seg2Samples(std::span<const std::uint8_t> block, std::vector<float>& samples);

// A trace descriptor's strings, encoded and in order, for a record and its
// spectrum block.
std::string Seg2TraceStrings(const Seg2HeaderKeys& keys, const DataRecord& record,
                             std::span<const std::uint8_t> block);

#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "export/LasExportOptions.h"
#include "export/LasFileText.h"
#include "settings/SettingsGlobals.h"

// One row of "las.tmp": 64 bytes, little-endian, no padding.
struct LasTmpRecord
{
    // Where the depth point stood: the row's grid depth, or a time or stacking run's record's.
    std::int32_t depthMm = 0;
    std::int16_t speedWord = 0; // m/min x 100 of the source record
    std::uint16_t nGamma = 0;   // NGAMMA of the source record
    double temperature = 0.0;   // degC
    std::array<double, kLasWindows> windows{};
};
constexpr std::size_t kLasTmpRecordBytes = 64;
// Where the windows start in a row, eight bytes each.
constexpr std::size_t kLasTmpWindowsAt = 16;
static_assert(kLasTmpWindowsAt + 8 * kLasWindows == kLasTmpRecordBytes,
              "the row of \"las.tmp\" holds every energy window: a window more makes the row longer");
// NGAMMA of a row without a value.
constexpr std::uint16_t kLasNoGamma = 65535;
// Speed word of a row that fills a gap: no recorded speed is this slow.
constexpr std::int16_t kLasNoSpeedWord = std::numeric_limits<std::int16_t>::min();

void EncodeLasTmpRecord(const LasTmpRecord& row, std::span<std::uint8_t, kLasTmpRecordBytes> out);
LasTmpRecord DecodeLasTmpRecord(std::span<const std::uint8_t, kLasTmpRecordBytes> in);

// Appends one row; false when the file took less than the whole row.
bool WriteTmpRecord(std::FILE* file, const LasTmpRecord& row);
// Every whole row of the file, in order; false when it does not open or a
// read fails.
bool ReadTmpFile(const std::string& path, std::vector<LasTmpRecord>& rows);

// The rows of "las.tmp" by index, read through a buffer of a few hundred
// rows, so that walking the file either way costs a read per buffer and the
// memory stays the same whatever the run's length.
class LasTmpFileReader
{
public:
    LasTmpFileReader() = default;
    ~LasTmpFileReader();
    LasTmpFileReader(const LasTmpFileReader&) = delete;
    LasTmpFileReader& operator=(const LasTmpFileReader&) = delete;

    // False when the file does not open; its whole rows are the rows.
    bool Open(const std::string& path);
    std::int64_t Rows() const { return rows; }
    // Row i; nullptr when there is no such row or its read fails.
    const LasTmpRecord* Row(std::int64_t i);
    // Whether a read of the file failed: rows it should have given are missing.
    bool ReadFailed() const { return failed; }

private:
    bool Fill(std::int64_t first);

    std::FILE* file = nullptr;
    std::int64_t rows = 0;
    std::int64_t bufferFirst = 0;
    std::vector<LasTmpRecord> buffer;
    std::unique_ptr<std::uint8_t[]> bytes;
    bool failed = false;
};

// Whether a row fills a gap: no record's value is in it.
bool IsGapFill(const LasTmpRecord& row);

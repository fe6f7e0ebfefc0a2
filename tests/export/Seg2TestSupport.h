/*
 * Builds run files byte by byte and puts them through the export. RecordSpec describes a record,
 * RecordBytes encodes it, and RunBytes or EvenRun joins records into a run that RunFolder writes
 * to disk beside its header. ExportRun then takes the data path through scan and write, and
 * ReadBytes fetches the output for the reader. ExportRun needs the run to be written first.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "header/HeaderTestSupport.h"
#include "stream/DataRecord.h"

namespace seg2_test {

using Bytes = std::vector<std::uint8_t>;

// One record of a fixture run; channels not named are zero.
struct RecordSpec
{
    std::int32_t depthMm = 0;
    std::uint8_t spectrumCode = 1; // 1: 512-byte block, 2: 1024, 0: none
    std::uint16_t nGamma = 0;
    std::uint16_t countTimeMs = 1000;
    // In steps of 0.25 degC: 100 is exported as 25.00.
    std::uint8_t temperatureRaw = 0;
    // Picks the divisor of the count rate; code 0 divides by 1.
    std::uint8_t scaleCode = 0;
    // Pairs of channel index and value. The index is not checked against the block size: up to 249
    // fits a 512-byte block and up to 499 a 1024-byte one.
    std::vector<std::pair<std::size_t, std::uint16_t>> channels = {};
};

inline Bytes RecordBytes(const RecordSpec& spec)
{
    DataRecord record;
    record.depthMm = spec.depthMm;
    record.nGamma = spec.nGamma;
    record.spectrumCode = spec.spectrumCode;
    const std::size_t blockBytes = RecordBlockBytes(spec.spectrumCode);
    // Sized for the large block whatever the code, so one buffer serves both block arguments of
    // the encoder.
    Bytes block(kLargeBlockBytes, 0);
    // Low byte first: 500 is 0x01F4 and is stored as F4, 01.
    block[0] = static_cast<std::uint8_t>(spec.countTimeMs);
    block[1] = static_cast<std::uint8_t>(spec.countTimeMs >> 8);
    block[6] = spec.temperatureRaw;
    block[8] = spec.scaleCode;
    for (auto [index, value] : spec.channels) {
        const std::size_t at = ChannelOffsetFor(blockBytes) + 2 * index;
        block[at] = static_cast<std::uint8_t>(value);
        block[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    Bytes out(kMaxRecordBytes);
    // The encoder needs room for the largest record and returns the length it used, 540 for a
    // 512-byte block; the rest is cut off.
    out.resize(EncodeDataRecord(record, block, block, out));
    return out;
}

inline Bytes RunBytes(const std::vector<RecordSpec>& specs)
{
    Bytes run;
    for (const RecordSpec& spec : specs) {
        const Bytes record = RecordBytes(spec);
        run.insert(run.end(), record.begin(), record.end());
    }
    return run;
}

// A run of `count` records with 512-byte blocks, 10 cm apart from 100 m.
inline Bytes EvenRun(std::size_t count)
{
    Bytes run;
    for (std::size_t i = 0; i < count; ++i) {
        // The index goes into a 16-bit channel, so it identifies records up to 65535. With the
        // default count time and scale it comes out of the export unchanged.
        const Bytes record = RecordBytes({.depthMm = 100000 + 100 * static_cast<std::int32_t>(i),
                                          .channels = {{0, static_cast<std::uint16_t>(i)}}});
        run.insert(run.end(), record.begin(), record.end());
    }
    return run;
}

inline std::string AsText(const Bytes& bytes)
{
    // Copies byte for byte, zeros included, since the length comes from the iterators and not from
    // a terminator.
    return {bytes.begin(), bytes.end()};
}

inline Bytes AsBytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A run data file and its header file in a folder of their own.
struct RunFolder
{
    // Must stay the first member: members are initialised in the order of declaration, and both
    // paths are built from the folder.
    header_test::TempFolder folder;
    std::string dataPath;
    std::string headerPath;

    explicit RunFolder(const std::string& title = "run")
        : dataPath(folder.File(title + ".qvd")), headerPath(folder.File(title + ".hed"))
    {
    }
    void WriteRun(const Bytes& run) const { header_test::WriteAll(dataPath, AsText(run)); }
    void WriteHeader(const std::string& text) const { header_test::WriteAll(headerPath, text); }
    std::string OutputPath(const std::string& title = "run") const
    {
        return (folder.path / "SEG2" / (title + ".sg2")).string();
    }
};

} // namespace seg2_test

#include <optional>

#include "export/Seg2Export.h"
#include "export/Seg2RunFiles.h"

namespace seg2_test {

// The whole export as the window will run it, without the dialogs.
inline Seg2Outcome ExportRun(const std::string& dataPath, std::optional<Seg2Selection> chosen = {},
                             const Seg2Progress& progress = {})
{
    const Seg2RunFiles files = Seg2FilesFor(dataPath);
    Seg2FileRecordSource source;
    // A run that cannot be opened gives the same outcome as one whose first record is unreadable.
    if (!source.Open(files.dataPath)) {
        return Seg2Outcome::NoRecord;
    }
    const Seg2RunScan scan = ScanSeg2Run(source);
    // The range is taken over the checked traces, so without a selection a long run gives one
    // file's worth. The write reads the records again through the same source, which therefore has
    // to stay open.
    return WriteSeg2File(source, scan, Seg2TraceRange(chosen, scan.traces.size()),
                         ReadSeg2HeaderKeys(files.headerPath), files.title, files.outputPath, progress);
}

inline Bytes ReadBytes(const std::string& path)
{
    return AsBytes(header_test::ReadAll(path));
}

} // namespace seg2_test

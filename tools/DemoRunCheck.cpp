/*
 * Checks a recorded run by reading its data file once into a list of records, then holding that
 * list against the plan, the replay reader and the header file. The checks run in that order and
 * stop at the first mismatch, whose text goes into the caller's problem string. The later ones
 * take the listed depths and times as their reference, so they depend on the first pass. The
 * readers work through the program's shared state: the run's read position, the data path, the
 * link state and the well header block. A check therefore changes that state and does not put it
 * back.
 */
#include "DemoRunCheck.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "DemoWell.h"
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "header/Header.h"
#include "settings/Ini.h"
#include "stream/DataRecord.h"
#include "stream/ToolsStream.h"

namespace {

// One record as the record reader gave it.
struct ReadBack
{
    DataRecord record;
    // Offset in the file just behind this record.
    std::int64_t endPos = 0;
};

// Takes the index from 0 but counts from 1 in the text, so index 0 reads "record 1".
std::string RecordText(int index, const std::string& what)
{
    return "record " + std::to_string(index + 1) + ": " + what;
}

// On failure the list keeps the good records before the bad one, which the summary still reports.
bool ReadAllRecords(const std::string& dataPath, std::int64_t fileBytes, std::vector<ReadBack>& records,
                    std::string& problem)
{
    std::FILE* file = std::fopen(dataPath.c_str(), "rb");
    if (file == nullptr) {
        problem = "cannot open " + dataPath;
        return false;
    }
    CToolsStream reader;
    // Each read reuses these blocks, so a record's spectrum must be checked before the next read.
    std::vector<std::uint8_t> block1(kLargeBlockBytes), block2(kLargeBlockBytes);
    std::int64_t pos = 0;
    bool ok = true;
    while (pos < fileBytes) {
        ReadBack back;
        const int length = reader.ReadRecord(file, back.record, block1, block2);
        if (length < 0) {
            // The bad record is not in the list yet, so the list's size is its index: with 3
            // stored, the text says record 4.
            problem = RecordText(static_cast<int>(records.size()), "cut or bad sum");
            ok = false;
            break;
        }
        pos += length;
        back.endPos = theApp.run.readPos;
        // The sum of the lengths and the reader's own position must agree, because the replay
        // check finds each next record by that position alone.
        if (back.endPos != pos) {
            problem = RecordText(static_cast<int>(records.size()), "the read position does not follow it");
            ok = false;
            break;
        }
        if (back.record.spectrumCode != 1 || ReadSpectrumBlockHeader(block1).totalCounts == 0 ||
            back.record.nGamma == 0) {
            problem = RecordText(static_cast<int>(records.size()), "no 250-channel spectrum with counts");
            ok = false;
            break;
        }
        records.push_back(back);
    }
    // Failures leave the loop by break, not return, so that the file is closed here in every case.
    std::fclose(file);
    return ok;
}

bool CheckRecords(const std::vector<ReadBack>& records, const DemoRunPlan& plan, std::string& problem)
{
    if (static_cast<int>(records.size()) != plan.ExpectedRecords()) {
        problem =
            std::to_string(records.size()) + " records instead of " + std::to_string(plan.ExpectedRecords());
        return false;
    }
    // The plan's interval is in centimetres and the records count millimetres: an interval of 10
    // gives steps of 100 mm.
    const std::int32_t stepMm = plan.depthInterval * 10;
    const auto speed100 = static_cast<std::int32_t>(std::lround(plan.winchSpeed * 100.0));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DataRecord& r = records[i].record;
        // Counted from the start depth, not from the record before, so deviations cannot add up
        // unseen. From 10000 mm with 100 mm steps, index 3 must lie at 10300 mm.
        const std::int32_t wantedMm =
            GridMillimetres(plan.startDepth) + static_cast<std::int32_t>(i) * stepMm;
        const int index = static_cast<int>(i);
        if (r.depthMm != wantedMm) {
            problem = RecordText(index, "depth " + std::to_string(r.depthMm) + " mm instead of " +
                                            std::to_string(wantedMm) + " mm");
            return false;
        }
        // Speeds are in hundredths of a m/min, so 5 allows a deviation of 0.05 m/min either way.
        if (std::abs(r.speed100 - speed100) > 5) {
            problem = RecordText(index, "speed " + std::to_string(r.speed100 / 100.0) + " m/min");
            return false;
        }
        // Equal times fail too; the first record has no predecessor to compare with.
        if (i > 0 && r.elapsedMs <= records[i - 1].record.elapsedMs) {
            problem = RecordText(index, "its elapsed time does not grow");
            return false;
        }
    }
    return true;
}

bool CheckReplay(const std::string& dataPath, const std::vector<ReadBack>& records, std::string& problem)
{
    // The replay reader is given only a position, so the file it reads is set through the shared
    // paths.
    UpdatePaths([&](PathSettings& paths) { paths.dataPath = dataPath; });
    // No live frames: the replayed sample takes the record's depth.
    theApp.link.linkState = 0;
    CToolsStream player;
    std::vector<std::uint8_t> b1(kLargeBlockBytes), b2(kLargeBlockBytes), b3(kLargeBlockBytes);
    std::int64_t pos = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!player.ReadDataLineInFileZEV(pos, b1, b2, b3)) {
            problem = RecordText(index, "the replay reader refused it");
            return false;
        }
        const double depth = SnapshotAcqState().replayDepth;
        // Metres are rounded back to whole millimetres; plain truncation could turn a product just
        // under 12300 into 12299.
        if (std::lround(depth * 1000.0) != records[i].record.depthMm) {
            problem = RecordText(index, "the replay reader found another depth");
            return false;
        }
        // Each replay read starts where the last one ended, so the records must be replayed in
        // file order.
        pos = theApp.run.readPos;
    }
    // Here a refusal is the good outcome: the position is now behind the last record.
    if (player.ReadDataLineInFileZEV(pos, b1, b2, b3)) {
        problem = "the replay reader found a record behind the last one";
        return false;
    }
    return true;
}

bool CheckHeader(const std::string& headerPath, const DemoRunPlan& plan, const std::vector<ReadBack>& records,
                 std::string& problem)
{
    CHeader header;
    // ReadHeaderFile returns true on failure, unlike the checks here.
    if (header.ReadHeaderFile(headerPath)) {
        problem = "the header reader could not read " + headerPath;
        return false;
    }
    const WellHeaderBlock h = SnapshotWellHeader();
    struct Key
    {
        const char* name;
        // 64 bits hold signed depths and unsigned 32-bit times alike, so one comparison serves all
        // keys.
        std::int64_t found;
        std::int64_t wanted;
    };
    // The step key is compared with the plan's interval unscaled, while the depth and end time
    // keys must equal the first and last records' own millimetres and milliseconds.
    const Key keys[] = {
        {"RecMode", h.RecMode, HeaderModeDown},
        {"LogMode", h.LogMode, HeaderModeDown},
        {"step", h.step, plan.depthInterval},
        {"Startdepth", h.Startdepth, records.front().record.depthMm},
        {"EndDepth", h.EndDepth, records.back().record.depthMm},
        {"EndTime", h.EndTime, records.back().record.elapsedMs},
        {"StartTime", h.StartTime, 0},
        {"SerialNumber", h.SerialNumber, kDemoSondeSerial},
        {"SondeLength", h.SondeLength, kDemoSondeLength},
        {"OffsetGamma", h.OffsetGamma, static_cast<std::int64_t>(kDemoGammaOffset)},
    };
    for (const Key& key : keys) {
        if (key.found != key.wanted) {
            problem = std::string("header key ") + key.name + " is " + std::to_string(key.found) +
                      " instead of " + std::to_string(key.wanted);
            return false;
        }
    }
    if (h.Wellname != kDemoWellName) {
        problem = "header key Wellname is \"" + h.Wellname + "\"";
        return false;
    }
    // FileName is read straight from the file and must be the bare name, without the folder.
    CIni ini(headerPath, 1);
    const std::string fileName = ini.GetString(std::string("File1"), std::string("FileName"), "");
    if (fileName != plan.DataFileName()) {
        problem = "header key FileName is \"" + fileName + "\"";
        return false;
    }
    return true;
}

} // namespace

bool CheckDemoRun(const std::string& dataPath, const std::string& headerPath, const DemoRunPlan& plan,
                  DemoRunSummary& summary, std::string& problem)
{
    summary = {};
    problem.clear();
    std::error_code ec;
    // With the error code, a missing file becomes a reported problem instead of an exception.
    const auto size = std::filesystem::file_size(dataPath, ec);
    if (ec) {
        problem = "no run data file " + dataPath;
        return false;
    }
    summary.fileBytes = static_cast<std::int64_t>(size);

    std::vector<ReadBack> records;
    // The result is held back until the summary is filled: if the fifth record is bad, the summary
    // still shows 4 records and their last depth.
    const bool read = ReadAllRecords(dataPath, summary.fileBytes, records, problem);
    summary.records = static_cast<int>(records.size());
    if (!records.empty()) {
        summary.firstDepthMm = records.front().record.depthMm;
        summary.lastDepthMm = records.back().record.depthMm;
        summary.lastElapsedMs = records.back().record.elapsedMs;
    }
    return read && CheckRecords(records, plan, problem) && CheckReplay(dataPath, records, problem) &&
           CheckHeader(headerPath, plan, records, problem);
}

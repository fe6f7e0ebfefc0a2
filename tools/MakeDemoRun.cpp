// Records the demo run that a fresh configuration opens, from the logger-box
// emulator through the program's own link, decoders and writers, checks it
// through the program's own readers, and only then puts it in place:
//   make_demo_run <folder of the emulator's libftd2xx.so> <output folder>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "DemoRecorder.h"
#include "DemoRunCheck.h"
#include "DemoRunPlan.h"
#include "DemoSonde.h"

namespace fs = std::filesystem;

namespace {

bool MoveInto(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        std::fprintf(stderr, "make_demo_run: cannot move %s to %s: %s\n", from.c_str(), to.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo_run <emulator library folder> <output folder>\n");
        return 2;
    }
    std::string driverFolder = argv[1];
    if (driverFolder.empty() || driverFolder.back() != '/') {
        driverFolder += '/';
    }
    const fs::path output(argv[2]);
    // Recorded and checked beside the output folder, so that a failed run
    // never replaces a good one nor leaves half a run behind.
    const fs::path partial = output.string() + ".partial";
    std::error_code ec;
    fs::remove_all(partial, ec);

    const DemoRunPlan plan;
    DemoRecorder recorder(driverFolder);
    if (!recorder.Record(plan, partial.string())) {
        std::fprintf(stderr, "make_demo_run: %s\n", recorder.Error().c_str());
        return 1;
    }
    const fs::path data = partial / plan.DataFileName();
    const fs::path header = partial / plan.HeaderFileName();
    DemoRunSummary summary;
    std::string problem;
    if (!CheckDemoRun(data.string(), header.string(), plan, summary, problem)) {
        std::fprintf(stderr, "make_demo_run: the recorded run does not read back: %s\n", problem.c_str());
        return 1;
    }

    fs::create_directories(output, ec);
    if (!MoveInto(header, output / plan.HeaderFileName()) || !MoveInto(data, output / plan.DataFileName())) {
        return 1;
    }
    fs::remove_all(partial, ec);
    if (!WriteDemoSondeFile((output / kDemoSondeFileName).string())) {
        std::fprintf(stderr, "make_demo_run: cannot write the demo sonde file\n");
        return 1;
    }
    std::printf("Demo run %s: %d records from %.2f m to %.2f m, %.1f s, %lld bytes\n",
                (output / plan.DataFileName()).c_str(), summary.records, summary.firstDepthMm / 1000.0,
                summary.lastDepthMm / 1000.0, summary.lastElapsedMs / 1000.0,
                static_cast<long long>(summary.fileBytes));
    return 0;
}

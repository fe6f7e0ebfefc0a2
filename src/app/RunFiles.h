#pragma once
#include <optional>
#include <string>

// The parts of a run data file's path that the open flow, the replay and the
// exports work with.
struct RunFileNames
{
    std::string folder;    // with its trailing separator
    std::string runName;   // the file name without its extension
    std::string extension; // without the dot, as written
};

RunFileNames SplitRunPath(const std::string& runPath);

// True when the extension is "qvd" in any letter case.
bool HasRunExtension(const std::string& runPath);

// The header file beside a run: the run's path with "hed" for its extension.
// The file system tells letter cases apart where the operator's files came
// from one that does not, so a header written "RUN.HED" beside "RUN.QVD" (or
// "run.Hed" beside "run.qvd") is found too. Empty when there is none, or when
// several spellings stand side by side and none is the exact one.
std::optional<std::string> FindRunHeader(const std::string& runPath);

// The header path a new run writes: the run's path with "hed" for its extension.
std::string HeaderPathForRun(const std::string& runPath);

/*
 * Takes a run's path apart and derives the path of its header file from it. SplitRunPath does the
 * cutting for the other functions, and FindRunHeader searches the disk for the name that
 * HeaderPathForRun builds.
 */
#include "app/RunFiles.h"

#include "platform/FileChooser.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts matter because tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

RunFileNames SplitRunPath(const std::string& runPath)
{
    const std::size_t slash = runPath.find_last_of('/');
    RunFileNames names;
    names.folder = slash == std::string::npos ? std::string() : runPath.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? runPath : runPath.substr(slash + 1);
    // The dot is searched in the file name alone, so one in a folder name does not count:
    // "/data/run.1/log.a.QVD" gives the folder "/data/run.1/", the name "log.a" and the extension
    // "QVD".
    const std::size_t dot = file.find_last_of('.');
    names.runName = dot == std::string::npos ? file : file.substr(0, dot);
    names.extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    return names;
}

bool HasRunExtension(const std::string& runPath)
{
    return EqualIgnoringCase(SplitRunPath(runPath).extension, "qvd");
}

std::string HeaderPathForRun(const std::string& runPath)
{
    const RunFileNames names = SplitRunPath(runPath);
    return names.folder + names.runName + ".hed";
}

std::optional<std::string> FindRunHeader(const std::string& runPath)
{
    std::string found = FindFileIgnoringCase(HeaderPathForRun(runPath));
    if (found.empty()) {
        return std::nullopt;
    }
    return found;
}

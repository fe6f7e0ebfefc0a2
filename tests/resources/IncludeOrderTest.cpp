/*
 * Reads the source tree as plain text and fails when a file includes a folder that stands later in
 * a fixed list than its own folder. A folder's place in the list is its rank. One helper gathers
 * the offending lines for both levels, first the folders under src and then those under src/ui,
 * and each test expects that list to be empty, so a failure prints the lines at fault.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// A folder may include only the folders before it in its list, so that the
// libraries link in one order and a window's parts never reach sideways.
const std::vector<std::string> kSourceFolders = {"platform", "resources", "app",    "settings",
                                                 "stream",   "link",      "header", "ui",
                                                 "setup",    "export",    "mainwnd"};
// Same rule one level down: the order here is that of the folders inside src/ui.
const std::vector<std::string> kUiFolders = {"base",       "print",    "palette",   "scope",  "depthlog",
                                             "depthpanel", "probebar", "headerdlg", "dialogs"};

// Gives the place counted from 0, or -1 for a folder that is not in the list.
std::ptrdiff_t RankIn(const std::vector<std::string>& order, const std::string& folder)
{
    const auto found = std::find(order.begin(), order.end(), folder);
    return found == order.end() ? -1 : found - order.begin();
}

// The project includes that break `order`: "file -> included".
std::vector<std::string> IncludesOutOfOrder(const std::filesystem::path& root, const std::string& prefix,
                                            const std::vector<std::string>& order)
{
    // The capture is the path part right after the prefix: "ui/print/X.h" gives "ui" with an empty
    // prefix and "print" with the prefix "ui/".
    const std::regex include("^#include \"" + prefix + "([a-z]+)/");
    std::vector<std::string> offenders;
    for (const std::string& folder : order) {
        const auto own = RankIn(order, folder);
        // A listed folder that does not exist makes this iterator throw, which fails the test.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") {
                continue;
            }
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line)) {
                // With own = 1 for "resources", an include of "stream/" ranks 4 and is reported,
                // while "platform/" at 0 and the folder itself pass. An unlisted folder ranks -1
                // and passes too.
                if (std::regex_search(line, match, include) && RankIn(order, match[1]) > own) {
                    offenders.push_back(entry.path().string() + " -> " + line);
                }
            }
        }
    }
    return offenders;
}

} // namespace

TEST(IncludeOrder, EverySourceFolderIncludesOnlyTheFoldersBeforeIt)
{
    const std::filesystem::path src = std::filesystem::path(ZEV_SOURCE_DIR) / "src";
    EXPECT_EQ(IncludesOutOfOrder(src, "", kSourceFolders), std::vector<std::string>{});
}

TEST(IncludeOrder, EveryWindowFolderIncludesOnlyTheWindowFoldersBeforeIt)
{
    const std::filesystem::path ui = std::filesystem::path(ZEV_SOURCE_DIR) / "src" / "ui";
    // IncludesOutOfOrder walks only listed folders, so an entry missing from the list would go
    // unread; this loop makes it fail instead.
    for (const auto& entry : std::filesystem::directory_iterator(ui)) {
        EXPECT_TRUE(entry.is_directory()) << entry.path() << " lies outside the window folders";
        if (entry.is_directory()) {
            EXPECT_NE(RankIn(kUiFolders, entry.path().filename().string()), -1)
                << entry.path() << " has no place in the order";
        }
    }
    EXPECT_EQ(IncludesOutOfOrder(ui, "ui/", kUiFolders), std::vector<std::string>{});
}

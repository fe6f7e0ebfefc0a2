/*
 * Checks when the "Data wait ..." text comes and goes, as the indicator counts empty reads, tells
 * the caller through Action what to do next and writes to pane 1 of the status bar.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/DataWaitIndicator.h"
#include "link/LinkStatusBar.h"

namespace {

struct Pane1 : LinkStatusBar
{
    std::vector<std::string> texts;
    void SetPaneText(int part, const std::string& text) override
    {
        if (part == 1) {
            texts.push_back(text);
        }
    }
};

using Action = DataWaitIndicator::Action;

TEST(DataWait, ShownFromTheTenthEmptyReadUntilAPartialRead)
{
    Pane1 pane;
    DataWaitIndicator wait(&pane);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(wait.OnRead(0, 24, "Link"), Action::Skip) << i;
    }
    EXPECT_TRUE(pane.texts.empty());
    EXPECT_EQ(wait.OnRead(0, 24, "Link"), Action::WaitIdle);
    // From the tenth on, an empty read sets the text again, hence the two entries below.
    EXPECT_EQ(wait.OnRead(0, 24, "Link"), Action::WaitIdle);
    EXPECT_EQ(pane.texts, (std::vector<std::string>{"Data wait ...", "Data wait ..."}));
    // A full read may be a backlog: the text stays.
    EXPECT_EQ(wait.OnRead(24, 24, "Link"), Action::Process);
    EXPECT_TRUE(wait.Showing());
    EXPECT_EQ(pane.texts.size(), 2u);
    EXPECT_EQ(wait.OnRead(5, 24, "Link"), Action::Process);
    EXPECT_FALSE(wait.Showing());
    EXPECT_EQ(pane.texts.back(), "Link");
    EXPECT_EQ(wait.EmptyReads(), 0);
}

TEST(DataWait, FullReadsDoNotResetTheEmptyCount)
{
    DataWaitIndicator wait;
    for (int i = 0; i < 9; ++i) {
        wait.OnRead(0, 24, "");
    }
    // Nine empty reads are on the count; had this read cleared it, the next empty one would give
    // Skip.
    wait.OnRead(24, 24, "");
    EXPECT_EQ(wait.OnRead(0, 24, ""), Action::WaitIdle);
}

} // namespace

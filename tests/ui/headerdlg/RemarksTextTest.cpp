/*
 * Checks how a remarks text and the comments of a well header turn into each other. A text splits
 * at CR LF into comment lines, the lines join back into a text, and ten of them pass through a
 * WellHeaderBlock and come out unchanged.
 */
#include <gtest/gtest.h>

#include "ui/headerdlg/RemarksText.h"

namespace {

CommentLines Lines(std::initializer_list<const char*> texts)
{
    // Entries past the given texts stay as a fresh CommentLines holds them, so Lines({"A"}) also
    // says what the rest of a split must look like.
    CommentLines lines;
    std::size_t i = 0;
    for (const char* text : texts) {
        lines[i++] = text;
    }
    return lines;
}

struct SplitCase
{
    std::string text;
    CommentLines lines;
};

TEST(RemarksText, SplitsAtEachLineEnd)
{
    const SplitCase cases[] = {
        {"", Lines({})},
        {"A", Lines({"A"})},
        {"A\r\n\r\nB", Lines({"A", "", "B"})},
        {"A\r\nB\r\n", Lines({"A", "B", ""})},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10",
         Lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
         Lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})},
    };
    for (const SplitCase& c : cases) {
        const auto lines = SplitRemarks(c.text);
        // Stops here on a refused text, since *lines below needs a value.
        ASSERT_TRUE(lines.has_value()) << c.text;
        EXPECT_EQ(*lines, c.lines) << c.text;
    }
}

TEST(RemarksText, MoreLinesThanCommentsAreRefused)
{
    // Ten line ends with text after the last make an eleventh line. Ten line ends with nothing
    // after them are accepted above.
    EXPECT_FALSE(SplitRemarks("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11").has_value());
}

TEST(RemarksText, JoinSkipsEmptyCommentsAfterTheFirst)
{
    EXPECT_EQ(JoinRemarks(Lines({"A", "", "B"})), "A\r\nB");
    // The first comment gives its line end even when empty, which keeps "X" on the second line. An
    // empty comment further down vanishes, so a join followed by a split can move later comments
    // up.
    EXPECT_EQ(JoinRemarks(Lines({"", "X"})), "\r\nX");
    EXPECT_EQ(JoinRemarks(Lines({})), "");
}

TEST(RemarksText, CommentsGoToTheirFields)
{
    WellHeaderBlock block;
    SetComments(block, Lines({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    EXPECT_EQ(block.Comment1, "a");
    EXPECT_EQ(block.Comment10, "j");
    EXPECT_EQ(CommentsOf(block), Lines({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
}

} // namespace

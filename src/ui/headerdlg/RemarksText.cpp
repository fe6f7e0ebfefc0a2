/*
 * Converts between the ten separate comment members of the header and the single text the operator
 * edits. CommentsOf and SetComments copy the members to and from an array, while JoinRemarks and
 * SplitRemarks turn that array into text and back.
 */
#include "ui/headerdlg/RemarksText.h"

const char* const g_msgTooManyRemarks = "The remarks hold at most 10 lines; please shorten them.";

namespace {

constexpr const char* kLineEnd = "\r\n";

using CommentField = std::string WellHeaderBlock::*;
// The order is the line order of the text: entry 0 is the first line.
constexpr CommentField kCommentFields[kCommentLines] = {
    &WellHeaderBlock::Comment1,  &WellHeaderBlock::Comment2, &WellHeaderBlock::Comment3,
    &WellHeaderBlock::Comment4,  &WellHeaderBlock::Comment5, &WellHeaderBlock::Comment6,
    &WellHeaderBlock::Comment7,  &WellHeaderBlock::Comment8, &WellHeaderBlock::Comment9,
    &WellHeaderBlock::Comment10,
};

} // namespace

CommentLines CommentsOf(const WellHeaderBlock& block)
{
    CommentLines lines;
    for (std::size_t i = 0; i < kCommentLines; ++i) {
        lines[i] = block.*kCommentFields[i];
    }
    return lines;
}

void SetComments(WellHeaderBlock& block, const CommentLines& lines)
{
    for (std::size_t i = 0; i < kCommentLines; ++i) {
        block.*kCommentFields[i] = lines[i];
    }
}

std::string JoinRemarks(const CommentLines& lines)
{
    // Added even when empty, so later remarks then start below a blank first line.
    std::string text = lines[0];
    for (std::size_t i = 1; i < kCommentLines; ++i) {
        if (!lines[i].empty()) {
            text += kLineEnd + lines[i];
        }
    }
    return text;
}

std::optional<CommentLines> SplitRemarks(const std::string& text)
{
    // Lines that the text does not reach stay empty, and SetComments then clears their members.
    CommentLines lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < kCommentLines; ++i) {
        const std::size_t end = text.find(kLineEnd, start);
        if (end == std::string::npos) {
            lines[i] = text.substr(start);
            return lines;
        }
        lines[i] = text.substr(start, end - start);
        // Skips the two characters of kLineEnd.
        start = end + 2;
    }
    // A line end after the last comment adds no remark of its own.
    if (start == text.size()) {
        return lines;
    }
    return std::nullopt;
}

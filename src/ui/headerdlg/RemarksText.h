#pragma once
#include <array>
#include <optional>
#include <string>

#include "app/WellHeaderBlock.h"

// The remarks are one text to the operator and ten comment lines in the
// header; lines end in CR LF.
constexpr std::size_t kCommentLines = 10;
using CommentLines = std::array<std::string, kCommentLines>;

CommentLines CommentsOf(const WellHeaderBlock& block);
void SetComments(WellHeaderBlock& block, const CommentLines& lines);

// The first line, then every later line that is not empty.
std::string JoinRemarks(const CommentLines& lines);
// One comment per line; a text that ends in a line end ends in an empty
// comment. None when the text has more lines than there are comments.
std::optional<CommentLines> SplitRemarks(const std::string& text);

extern const char* const g_msgTooManyRemarks;

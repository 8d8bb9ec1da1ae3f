// The comments of a document as a pagination passes them to its output: one signal per comment
// with the comment's record, its content as an HTML fragment and as plain text, and the signal
// of the area a comment belongs to.
#pragma once

#include <cstdint>
#include <string>

namespace qel {
namespace Layout {

class iComment;
class iContentHandler;
struct IntBox;

// "{{comment}}" followed by the JSON object of the comment's record (WriteCommentRecord), then
// "rich_text" (the content as "body" holding one "p" of spans) and "plain_text".
std::string CommentSignalText(iComment& comment);
// Sends the comment's signal to the output; false, and nothing sent, without a comment.
bool EmitComment(iComment* comment, iContentHandler& output);
// "{{comment_bb}}" and the page number to the output's signal, then the area as a region of
// kind 16.
void EmitCommentBounds(iContentHandler& output, std::int32_t page_number, const IntBox& area);

}  // namespace Layout
}  // namespace qel

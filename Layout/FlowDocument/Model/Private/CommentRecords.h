// The records in which placed comments travel to the comment export, and the names of the
// annotations the export makes of them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qel {

class KeyValueSerializerBase;

namespace Layout {

class iComment;

// Writes "id", "author" (with an author), "date" in days with six decimals (when not 0),
// "resolved", "parent" (the root of the parent thread, with one) and "reactions" (each with
// "date" and "author", with any).
void WriteCommentRecord(const iComment& comment, KeyValueSerializerBase& serializer);

// The naming state of one page of the comment export.
class CommentExportContext {
public:
    // The names of the page of that index.
    explicit CommentExportContext(std::uint32_t page) : m_page(page) {}

    // The name the context gave the id, or "comment-<id>-page-<page>" for an id it has not
    // named: the name a reply gives the annotation it replies to.
    std::string CommentAnnotationName(std::int32_t id) const;
    // "comment-<id>-page-<page index>", then "-" and a counter from the second name on; the first
    // name given to an id is the one CommentAnnotationName gives for it.
    std::string UniqueCommentAnnotationName(std::int32_t id);

private:
    std::string PlainName(std::int32_t id) const;

    std::uint32_t m_page;
    std::int32_t m_counter = 0;
    std::map<std::int32_t, std::string> m_names;
};

}  // namespace Layout
}  // namespace qel

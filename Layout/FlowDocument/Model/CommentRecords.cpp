/*
 * Writes a comment as key-value fields and makes the names of its annotations. Dates are kept in
 * microseconds and written as text in days. The naming methods share the context's page, counter
 * and map of names, so a lookup finds a numbered name only after the unique name was made.
 */
#include "Layout/FlowDocument/Model/Private/CommentRecords.h"

#include <cstdio>

#include "Common/KeyValueSerializerBase.h"
#include "Layout/FlowDocument/Model/Comments.h"

namespace qel {
namespace Layout {

namespace {

// Microseconds per day.
constexpr double kMicrosecondsPerDay = 86400000000.0;

// Gives six decimals, "1.500000" for 1.5 days. The longest finite double needs about 317
// characters in this form, so the buffer holds it.
std::string DaysText(double days) {
    char text[512];
    std::snprintf(text, sizeof(text), "%f", days);
    return text;
}

}  // namespace

void WriteCommentRecord(const iComment& comment, KeyValueSerializerBase& serializer) {
    serializer.PutInt32("id", comment.GetId());
    if (const iAuthor* author = comment.GetAuthor()) {
        serializer.PutString("author", author->GetName());
    }
    const double days = static_cast<double>(comment.GetDate()) / kMicrosecondsPerDay;
    if (days != 0) {
        serializer.PutString("date", DaysText(days));
    }
    serializer.PutBool("resolved", comment.IsResolved());
    if (iCommentThread* parent = comment.GetParentThread()) {
        serializer.PutInt32("parent", parent->GetRootComment().GetId());
    }
    const std::pair<const Reaction*, std::uint32_t> reactions = comment.GetReactions();
    if (reactions.second != 0) {
        serializer.BeginArray("reactions");
        for (std::uint32_t i = 0; i < reactions.second; ++i) {
            const Reaction& reaction = reactions.first[i];
            serializer.BeginObject(StringRef());
            // Date and author are written for each reaction even when the date is 0 or the author
            // is absent, unlike the comment's own fields above.
            serializer.PutString(
                "date", DaysText(static_cast<double>(reaction.m_date) / kMicrosecondsPerDay));
            serializer.PutString("author", reaction.m_author != nullptr
                                               ? reaction.m_author->GetName()
                                               : StringRef());
            serializer.EndObject();
        }
        serializer.EndArray();
    }
}

std::string CommentExportContext::PlainName(std::int32_t id) const {
    char text[64];
    std::snprintf(text, sizeof(text), "comment-%lld-page-%u", static_cast<long long>(id), m_page);
    return text;
}

std::string CommentExportContext::CommentAnnotationName(std::int32_t id) const {
    const auto found = m_names.find(id);
    return found != m_names.end() ? found->second : PlainName(id);
}

// The counter runs across all ids: from 0, id 7 on page 2 gets "comment-7-page-2" and id 9 after
// it "comment-9-page-2-1". The map keeps the first name of an id, so a second call returns a name
// that CommentAnnotationName does not give.
std::string CommentExportContext::UniqueCommentAnnotationName(std::int32_t id) {
    std::string name = PlainName(id);
    if (m_counter != 0) {
        name += "-" + std::to_string(m_counter);
    }
    ++m_counter;
    m_names.emplace(id, name);
    return name;
}

}  // namespace Layout
}  // namespace qel

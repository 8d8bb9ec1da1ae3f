/*
 * Holds a document's comments with their text, replies and reactions, and hands out the authors
 * they name. The manager owns comments by id and authors by name, while comments point to authors,
 * replies and parent threads with plain pointers, so deleting a comment has to clear the pointers
 * to it first. A reply passes requests about replies on to its parent, which keeps a thread one
 * level deep. Each comment also owns a content tree from the provider's allocator, so the provider
 * must outlive it.
 */
#include "Layout/FlowDocument/Model/Comments.h"

#include <algorithm>
#include <cstdint>

#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"

namespace qel {
namespace Layout {

namespace {

const std::uint32_t kAuthorColors[20] = {
    0xFFD13438, 0xFF0078D4, 0xFF5C2E91, 0xFF498205, 0xFFCC3595, 0xFF7160E8, 0xFF038387,
    0xFF6D5700, 0xFFCF0F1F, 0xFF4E6AED, 0xFFB146C2, 0xFF394146, 0xFF0B6A0B, 0xFFCA5010,
    0xFF750B1C, 0xFF5D5A58, 0xFF881798, 0xFF69797E, 0xFF005B70, 0xFF8E562E,
};

// Appends the runs' text below `element` and its following siblings, a newline before each
// paragraph that has text before it.
void AppendCommentText(const iContentElement* element, std::string& text) {
    // Siblings are walked in the loop and only children recurse. Paragraphs "a", "" and "b" give
    // "a\n\nb", while empty paragraphs at the start add nothing.
    for (; element != nullptr; element = element->NextElement()) {
        if (element->AsConst<SimpleParagraph>() != nullptr && !text.empty()) {
            text += '\n';
        }
        if (const iTextRun* run = element->AsConst<iTextRun>()) {
            text += run->GetText().ToString();
        } else if (const iContentNode* node = element->AsNode()) {
            AppendCommentText(node->FirstChild(), text);
        }
    }
}

// Two absent authors count as the same one, so a comment holds at most one reaction without an
// author.
bool SameAuthor(const iAuthor* a, const iAuthor* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->GetId() == b->GetId();
}

}  // namespace

// The cast keeps the index in range for negative ids: -1 becomes 4294967295, and modulo 20 gives
// entry 15.
std::uint32_t iAuthorManager::Author::GetColor() const {
    return kAuthorColors[static_cast<std::uint32_t>(m_id) % 20];
}

iAuthor& iAuthorManager::GetOrCreateAuthor(StringRef name) {
    const std::string key = name.ToString();
    auto found = m_authors.find(key);
    if (found == m_authors.end()) {
        // Authors are not removed while the manager lives, so the map's size is an unused id: 0
        // for the first name, 1 for the second.
        const auto id = static_cast<std::int32_t>(m_authors.size());
        found = m_authors.emplace(key, std::make_unique<Author>(id, key)).first;
    }
    return *found->second;
}

const iAuthor& GetPresenterAuthor() {
    static const iAuthorManager::Author presenter(-1, "Presenter");
    return presenter;
}

// The content is built from the parameter, not from m_provider, because m_content is declared
// earlier and so initialised first.
CommentBase::CommentBase(iResourceProvider& provider, const iAuthor* author, std::int32_t id,
                         std::int64_t date, bool resolved)
    : m_date(date),
      m_id(id),
      m_author(author),
      m_resolved(resolved),
      m_content(MakeRootElement<SimpleGroup>(provider.GetAllocator(), provider)),
      m_provider(&provider) {}

CommentBase::~CommentBase() {
    FreeElement(m_content, m_provider->GetAllocator());
}

UString CommentBase::GetText() const {
    std::string text;
    AppendCommentText(m_content->FirstChild(), text);
    return UString(StringRef(text));
}

iCommentThread* CommentBase::GetThread() {
    if (HasReplies()) {
        return this;
    }
    return m_parent;
}

std::pair<const Reaction*, std::uint32_t> CommentBase::GetReactions() const {
    if (m_reactions.empty()) {
        return {nullptr, 0};
    }
    return {m_reactions.data(), static_cast<std::uint32_t>(m_reactions.size())};
}

// The returned pointer lies in the vector and holds only until the next reaction is added or
// removed.
Reaction* CommentBase::AddReaction(const iAuthor* author, std::int64_t date, std::uint8_t kind) {
    for (const Reaction& reaction : m_reactions) {
        if (SameAuthor(reaction.m_author, author)) {
            return nullptr;
        }
    }
    m_reactions.push_back(Reaction{author, kind, date});
    return &m_reactions.back();
}

bool CommentBase::RemoveReaction(const iAuthor* author) {
    for (auto it = m_reactions.begin(); it != m_reactions.end(); ++it) {
        if (SameAuthor(it->m_author, author)) {
            m_reactions.erase(it);
            return true;
        }
    }
    return false;
}

// For a reply this lists the whole thread, the reply itself included. The pointer goes stale once
// a reply is added to or removed from the thread.
std::pair<iComment* const*, std::uint32_t> CommentBase::GetReplies() const {
    if (m_parent != nullptr) {
        return m_parent->GetReplies();
    }
    if (m_replies.empty()) {
        return {nullptr, 0};
    }
    return {m_replies.data(), static_cast<std::uint32_t>(m_replies.size())};
}

void CommentBase::AddReply(iComment& comment) {
    if (m_parent != nullptr) {
        m_parent->AddReply(comment);
        return;
    }
    m_replies.push_back(&comment);
    comment.SetParentThread(this);
}

void CommentBase::ForgetReply(const iComment& comment) {
    m_replies.erase(std::remove(m_replies.begin(), m_replies.end(), &comment), m_replies.end());
}

SimpleCommentManager::~SimpleCommentManager() {
    // The comments go while the authors they point to still exist; those belong to the base class
    // and are destroyed after this body.
    m_comments.clear();
}

CommentBase* SimpleCommentManager::CreateComment(const iAuthor* author, std::int32_t id,
                                                 std::int64_t date, bool resolved) {
    // Tested first, so that no content tree is built for an id that is taken.
    if (m_comments.count(id) != 0) {
        return nullptr;
    }
    auto made = std::make_unique<CommentBase>(*m_provider, author, id, date, resolved);
    CommentBase* comment = made.get();
    m_comments.emplace(id, std::move(made));
    return comment;
}

CommentBase* SimpleCommentManager::GetComment(std::int32_t id) {
    const auto found = m_comments.find(id);
    return found != m_comments.end() ? found->second.get() : nullptr;
}

const CommentBase* SimpleCommentManager::GetComment(std::int32_t id) const {
    const auto found = m_comments.find(id);
    return found != m_comments.end() ? found->second.get() : nullptr;
}

std::vector<CommentBase*> SimpleCommentManager::GetComments() {
    std::vector<CommentBase*> all;
    for (auto& entry : m_comments) {
        all.push_back(entry.second.get());
    }
    return all;
}

std::vector<const CommentBase*> SimpleCommentManager::GetComments() const {
    std::vector<const CommentBase*> all;
    for (const auto& entry : m_comments) {
        all.push_back(entry.second.get());
    }
    return all;
}

void SimpleCommentManager::DeleteComment(std::int32_t id) {
    const auto found = m_comments.find(id);
    if (found == m_comments.end()) {
        return;
    }
    CommentBase& comment = *found->second;
    // No other comment may keep a pointer to the one that goes.
    if (iCommentThread* parent = comment.GetParentThread()) {
        // ForgetReply is not part of the thread interface, hence the cast to the concrete class.
        if (CommentBase* root = dynamic_cast<CommentBase*>(&parent->GetRootComment())) {
            root->ForgetReply(comment);
        }
    }
    // A reply's GetReplies would answer with its parent's list, and the loop below would then cut
    // its siblings off the thread. Only a comment without a parent is asked.
    const std::pair<iComment* const*, std::uint32_t> replies =
        comment.GetParentThread() == nullptr ? comment.GetReplies()
                                             : std::pair<iComment* const*, std::uint32_t>();
    for (std::uint32_t i = 0; i < replies.second; ++i) {
        replies.first[i]->SetParentThread(nullptr);
    }
    // Last, since both the comment reference and the reply list point into the object that is
    // destroyed here.
    m_comments.erase(found);
}

std::int32_t SimpleCommentManager::GetNextCommentId() const {
    if (m_comments.empty()) {
        return 0;
    }
    // The largest id leaves no room above it: it is given again rather than wrapping.
    const std::int32_t largest = m_comments.rbegin()->first;
    // Ids 0 and 4 give 5. With INT32_MAX in use the result is a taken id, which CreateComment
    // refuses.
    return largest < INT32_MAX ? largest + 1 : largest;
}

}  // namespace Layout
}  // namespace qel

// Review information of a flow document: authors with their colours, and comments with their
// replies and reactions, kept by the comment manager.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/StringRef.h"
#include "Common/UString.h"

namespace qel {
namespace Layout {

class iResourceProvider;
class SimpleGroup;

class iAuthor {
public:
    virtual ~iAuthor() = default;
    virtual StringRef GetName() const = 0;
    // The colour of the palette entry of the id (taken unsigned, modulo 20), 0xAARRGGBB.
    virtual std::uint32_t GetColor() const = 0;
    virtual std::int32_t GetId() const = 0;
};

// Keeps the authors of one manager by name; authors live as long as the manager.
class iAuthorManager {
public:
    class Author final : public iAuthor {
    public:
        Author(std::int32_t id, std::string name) : m_id(id), m_name(std::move(name)) {}
        StringRef GetName() const override { return m_name; }
        std::uint32_t GetColor() const override;
        std::int32_t GetId() const override { return m_id; }

    private:
        std::int32_t m_id;
        std::string m_name;
    };

    virtual ~iAuthorManager() = default;

    // The author of the name; a new one gets the number of authors made before as its id.
    iAuthor& GetOrCreateAuthor(StringRef name);

private:
    std::map<std::string, std::unique_ptr<Author>> m_authors;
};

// The process-wide author "Presenter", id -1, that the comment export names.
const iAuthor& GetPresenterAuthor();

class iComment;

// A thread of comments: its root and the replies, one level deep.
class iCommentThread {
public:
    virtual ~iCommentThread() = default;
    virtual iComment& GetRootComment() = 0;
    // (first, count) of the replies, or (none, 0).
    virtual std::pair<iComment* const*, std::uint32_t> GetReplies() const = 0;
    // Appends to the thread the comment belongs to (its parent's when it is a reply).
    virtual void AddReply(iComment& comment) = 0;
};

struct Reaction {
    const iAuthor* m_author;
    std::uint8_t m_kind;
    std::int64_t m_date;
};

class iComment {
public:
    virtual ~iComment() = default;
    virtual std::int64_t GetDate() const = 0;
    virtual const iAuthor* GetAuthor() const = 0;
    virtual SimpleGroup& GetContent() = 0;
    // The text of every run of the content, paragraphs separated by one "\n".
    virtual UString GetText() const = 0;
    virtual std::int32_t GetId() const = 0;
    virtual bool IsResolved() const = 0;
    virtual void SetResolved(bool resolved) = 0;
    virtual void SetParentThread(iCommentThread* thread) = 0;
    virtual iCommentThread* GetParentThread() const = 0;
    // This comment's thread when it has replies, else its parent thread (or none).
    virtual iCommentThread* GetThread() = 0;
    virtual bool HasReplies() const = 0;
    virtual iCommentThread& AsThread() = 0;
    virtual std::pair<const Reaction*, std::uint32_t> GetReactions() const = 0;
    // None when the author (by id) has reacted already.
    virtual Reaction* AddReaction(const iAuthor* author, std::int64_t date, std::uint8_t kind) = 0;
    // Whether a reaction of the author (by id) was removed.
    virtual bool RemoveReaction(const iAuthor* author) = 0;
};

class CommentBase final : public iComment, public iCommentThread {
public:
    CommentBase(iResourceProvider& provider, const iAuthor* author, std::int32_t id,
                std::int64_t date, bool resolved);
    // Destroys the content.
    ~CommentBase() override;
    CommentBase(const CommentBase&) = delete;
    CommentBase& operator=(const CommentBase&) = delete;

    std::int64_t GetDate() const override { return m_date; }
    const iAuthor* GetAuthor() const override { return m_author; }
    SimpleGroup& GetContent() override { return *m_content; }
    UString GetText() const override;
    std::int32_t GetId() const override { return m_id; }
    bool IsResolved() const override { return m_resolved; }
    void SetResolved(bool resolved) override { m_resolved = resolved; }
    void SetParentThread(iCommentThread* thread) override { m_parent = thread; }
    iCommentThread* GetParentThread() const override { return m_parent; }
    iCommentThread* GetThread() override;
    bool HasReplies() const override { return !m_replies.empty(); }
    iCommentThread& AsThread() override { return *this; }
    std::pair<const Reaction*, std::uint32_t> GetReactions() const override;
    Reaction* AddReaction(const iAuthor* author, std::int64_t date, std::uint8_t kind) override;
    bool RemoveReaction(const iAuthor* author) override;

    iComment& GetRootComment() override { return *this; }
    // The parent thread's replies for a reply, else the own ones.
    std::pair<iComment* const*, std::uint32_t> GetReplies() const override;
    void AddReply(iComment& comment) override;
    // Forgets a reply (one being deleted).
    void ForgetReply(const iComment& comment);

private:
    std::int64_t m_date;
    std::int32_t m_id;
    const iAuthor* m_author;
    bool m_resolved;
    SimpleGroup* m_content;
    iResourceProvider* m_provider;
    std::vector<iComment*> m_replies;
    std::vector<Reaction> m_reactions;
    iCommentThread* m_parent = nullptr;
};

class SimpleCommentManager final : public iAuthorManager {
public:
    explicit SimpleCommentManager(iResourceProvider& provider) : m_provider(&provider) {}
    // Destroys every comment, then the authors.
    ~SimpleCommentManager() override;

    // A new comment with a body group of its own; none when the id is taken.
    CommentBase* CreateComment(const iAuthor* author, std::int32_t id, std::int64_t date = 0,
                               bool resolved = false);
    CommentBase* GetComment(std::int32_t id);
    const CommentBase* GetComment(std::int32_t id) const;
    // Every comment in ascending id order.
    std::vector<CommentBase*> GetComments();
    std::vector<const CommentBase*> GetComments() const;
    // Destroys the comment of the id: the replies of a root stay, without parent thread; a
    // reply leaves its thread. Nothing for an absent id.
    void DeleteComment(std::int32_t id);
    bool HasComments() const { return !m_comments.empty(); }
    std::int32_t GetCommentSetting() const { return m_setting; }
    void SetCommentSetting(std::int32_t value) { m_setting = value; }
    // The largest id + 1, 0 without comments.
    std::int32_t GetNextCommentId() const;

private:
    iResourceProvider* m_provider;
    std::map<std::int32_t, std::unique_ptr<CommentBase>> m_comments;
    std::int32_t m_setting = 0;
};

}  // namespace Layout
}  // namespace qel

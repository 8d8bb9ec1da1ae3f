// The structure-tag tree: opening, closing, anchors and detached content, end-of-page clean-up.
#include "PDF/Layout/StructTagTree.h"

#include <algorithm>
#include <unordered_set>

namespace qel {
namespace PDF {

namespace {

// Keeps a stack of open tags over a document root and joins content with anchors that may arrive
// before or after it. A new tag normally goes under the innermost open one; content without an
// anchor waits in m_detached, which owns it, and an anchor without content waits in
// m_pending_anchors, which only notes its parent. The stack is therefore not always a path down
// the tree. ResolvePending drops what never met its counterpart. Before tags are destroyed or
// merged, the stack, the anchors and the callers' references are updated so that none dangles.
constexpr std::size_t kOpenTagRoom = 32;

// The tags of the subtrees of `tags`, walked without recursion.
std::unordered_set<const StructTag*> SubtreesOf(const std::vector<StructTag*>& tags) {
    std::unordered_set<const StructTag*> seen;
    std::vector<const StructTag*> pending(tags.begin(), tags.end());
    while (!pending.empty()) {
        const StructTag* const tag = pending.back();
        pending.pop_back();
        if (tag == nullptr || !seen.insert(tag).second) {
            continue;
        }
        pending.insert(pending.end(), tag->Kids().begin(), tag->Kids().end());
    }
    return seen;
}

}  // namespace

StructTagTree::StructTagTree() : m_root("document", StringRef(), StringRef()) {
    m_open.reserve(kOpenTagRoom);
    Push(&m_root);
}

// Detached tags hang under no parent, so the root's destructor would not reach them.
StructTagTree::~StructTagTree() {
    std::vector<StructTag*> detached;
    for (auto& entry : m_detached) {
        detached.push_back(entry.second);
    }
    m_detached.clear();
    DestroyStructNodeArray(detached);
}

void StructTagTree::Push(StructTag* tag) {
    m_open.push_back(tag);
    tag->SetOpen(true);
}

// `size` must be at least 1, since the root at index 0 stays open for the tree's whole life.
void StructTagTree::CloseFrom(std::size_t size) {
    for (std::size_t i = size; i < m_open.size(); ++i) {
        m_open[i]->SetOpen(false);
    }
    m_open.resize(size);
}

bool StructTagTree::OpenTag(const TagDescriptor& desc) {
    if (desc.m_type.IsEmpty()) {
        return false;
    }
    StructTag& innermost = *m_open.back();
    StructTag* tag = nullptr;
    if ((desc.m_flags & TagDescriptor::kContentElsewhere) != 0) {
        const std::string key = desc.BuildKey();
        const auto anchor = m_pending_anchors.find(key);
        if (anchor != m_pending_anchors.end()) {
            // The anchor came first: its kid is the place for this content. The anchor is used up
            // even when the kid is no longer there.
            tag = anchor->second->FindKid(key);
            m_pending_anchors.erase(anchor);
            if (tag == nullptr) {
                return false;
            }
        } else {
            // A new map entry starts as null. Later openings with the same key find the same tag,
            // so the content gathers in one place until its anchor adopts it.
            StructTag*& detached = m_detached[key];
            if (detached == nullptr) {
                detached = new StructTag(desc.m_type, desc.m_label, desc.m_detail);
            }
            tag = detached;
        }
    } else if ((desc.m_flags & TagDescriptor::kAnchor) != 0) {
        const std::string key = desc.BuildKey();
        const auto detached = m_detached.find(key);
        if (detached != m_detached.end()) {
            // Adopting a tag into its own subtree would make a cycle: content that is still
            // open, or that holds the innermost open tag, stays detached.
            if (detached->second->IsOpen() ||
                SubtreesOf({detached->second}).count(&innermost) != 0) {
                return false;
            }
            tag = &innermost.AdoptKid(detached->second);
            m_detached.erase(detached);
        } else {
            // The parent is stored rather than the kid, which is looked up again by key when the
            // content arrives.
            m_pending_anchors[key] = &innermost;
            tag = &innermost.AddKid(desc.m_type, desc.m_label, desc.m_detail);
        }
    } else {
        tag = &innermost.AddKid(desc.m_type, desc.m_label, desc.m_detail);
        if (tag->IsTableRow() && innermost.IsTable()) {
            MarkRepeatedRow(innermost, *tag);
        }
    }
    // A tag is on the stack at most once; with two entries, closing one would clear the open mark
    // while the other remained.
    if (tag->IsOpen()) {
        return false;
    }
    Push(tag);
    // An empty detail or extra keeps what a tag found by key already has.
    if (!desc.m_detail.IsEmpty()) {
        tag->SetDetail(desc.m_detail);
    }
    if (!desc.m_extra.IsEmpty()) {
        tag->SetExtra(desc.m_extra);
    }
    return true;
}

void StructTagTree::MarkRepeatedRow(const StructTag& table, StructTag& row) {
    std::int32_t number = 0;
    if (table.GetDetail().IsEmpty() || !row.GetDetail().ToLong(number) || number < 0) {
        return;
    }
    // emplace keeps an existing number, so `last` is the highest row seen for this table detail.
    // After rows 0, 1, 2, another row 0 becomes an artifact, while 2 again or 3 does not. The mark
    // is set before the row gets kids, which inherit it.
    const auto last = m_table_last_rows.emplace(table.GetDetail().ToString(), number).first;
    if (number < last->second) {
        row.SetArtifact();
    } else {
        last->second = number;
    }
}

bool StructTagTree::CloseTag(const TagDescriptor& desc) {
    if (desc.m_type.IsEmpty()) {
        return false;
    }
    const std::string key = desc.BuildKey();
    // The innermost match wins, and everything opened after it closes too: with Table, TR and P
    // open, closing Table closes all three. The root is not tried, and without a match nothing
    // closes.
    for (std::size_t i = m_open.size() - 1; i > 0; --i) {
        if (m_open[i]->Matches(key)) {
            CloseFrom(i);
            return true;
        }
    }
    return false;
}

StructTag* StructTagTree::Current() const {
    return m_open.size() > 1 ? m_open.back() : nullptr;
}

// The caller must already have taken the tags out of their parents' kids or the detached map, or
// they would be freed twice.
void StructTagTree::DestroyTags(std::vector<StructTag*>& tags, TagRefs refs) {
    const std::unordered_set<const StructTag*> gone = SubtreesOf(tags);
    m_open.erase(std::remove_if(m_open.begin() + 1, m_open.end(),
                                [&gone](const StructTag* tag) { return gone.count(tag) != 0; }),
                 m_open.end());
    for (auto anchor = m_pending_anchors.begin(); anchor != m_pending_anchors.end();) {
        anchor = gone.count(anchor->second) != 0 ? m_pending_anchors.erase(anchor) : ++anchor;
    }
    for (StructTag** const ref : refs) {
        if (*ref != nullptr && gone.count(*ref) != 0) {
            *ref = nullptr;
        }
    }
    DestroyStructNodeArray(tags);
}

void StructTagTree::ResolvePending(TagRefs refs) {
    while (!m_pending_anchors.empty()) {
        const auto anchor = m_pending_anchors.begin();
        // The key is copied because erasing the entry destroys it. Each pass starts again from
        // begin(), as DestroyTags may erase further anchors whose parents lie in the removed
        // subtree.
        const std::string key = anchor->first;
        StructTag& parent = *anchor->second;
        m_pending_anchors.erase(anchor);
        std::vector<StructTag*>& kids = parent.Kids();
        for (std::size_t i = 0; i < kids.size(); ++i) {
            if (kids[i] != nullptr && kids[i]->Matches(key)) {
                std::vector<StructTag*> gone{parent.RemoveKid(i)};
                DestroyTags(gone, refs);
                break;
            }
        }
    }
    std::vector<StructTag*> detached;
    for (auto& entry : m_detached) {
        detached.push_back(entry.second);
    }
    // Cleared first, so that the map no longer owns tags about to be freed.
    m_detached.clear();
    DestroyTags(detached, refs);
}

void StructTagTree::NormalizeCurrent(TagRefs refs) {
    StructTag* const current = Current();
    if (current == nullptr) {
        return;
    }
    current->Normalize([this, refs](StructTag* gone, StructTag* heir) {
        // Swap leaves open marks alone, so when an open kid is merged into its parent, the heir
        // takes over both its stack entry and its mark.
        if (gone->IsOpen()) {
            std::replace(m_open.begin(), m_open.end(), gone, heir);
            heir->SetOpen(true);
        }
        for (StructTag** const ref : refs) {
            if (*ref == gone) {
                *ref = heir;
            }
        }
    });
}

}  // namespace PDF
}  // namespace qel

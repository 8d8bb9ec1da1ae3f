// The tree of structure tags that tagged layout output builds while pages are drawn: tags open
// and close by their descriptors, anchors ("&") and content drawn elsewhere ("*") meet through
// their keys on one page, and the marked-content ids of a page are counted here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "PDF/Layout/StructTag.h"
#include "PDF/Layout/TagDescriptor.h"

namespace qel {
namespace PDF {

class StructTagTree {
public:
    // Pointers to tags that the caller keeps elsewhere; the tree clears or moves them when it
    // destroys the tags they point to.
    using TagRefs = std::initializer_list<StructTag**>;

    StructTagTree();
    StructTagTree(const StructTagTree&) = delete;
    StructTagTree& operator=(const StructTagTree&) = delete;
    ~StructTagTree();

    // Whether a tag was opened (pushed): a new kid of the innermost open tag, the kid an anchor
    // made for content drawn elsewhere, or the detached tag of such content. False for an empty
    // type, for a tag that is open already and for content whose anchor's kid is gone. A row
    // opened in a table whose later row was opened already, on this page or an earlier one (a
    // header row repeated at a page's top), is an artifact.
    bool OpenTag(const TagDescriptor& desc);
    // Whether a tag was closed: the innermost open tag that matches the descriptor's key, with
    // every tag opened after it. The root never closes.
    bool CloseTag(const TagDescriptor& desc);
    // The innermost open tag, none when only the root is open.
    StructTag* Current() const;
    StructTag& Root() { return m_root; }
    // The open tags, the root first.
    const std::vector<StructTag*>& OpenTags() const { return m_open; }

    // At the end of a page: the kids of anchors whose content did not come and content whose
    // anchor did not come are destroyed. A destroyed tag first leaves the open tags, and every
    // pointer of `refs` to it (or into its subtree) is cleared.
    void ResolvePending(TagRefs refs);
    // Destroys every kid of the root with its subtree, once a page's tags are written; the
    // open tags, the pending anchors and `refs` lose them as in ResolvePending.
    void DestroyRootKids(TagRefs refs) { DestroyTags(m_root.Kids(), refs); }
    // Normalize on the innermost open tag, when there is one; a pointer of `refs` or an open tag
    // that names a record the rewrite destroys moves to the record that holds its content.
    void NormalizeCurrent(TagRefs refs);

    std::int32_t NextMarkedContentId() { return m_next_mcid++; }
    void ResetMarkedContentIds() { m_next_mcid = 0; }

private:
    void Push(StructTag* tag);
    // Marks `row`, just opened in `table`, as an artifact when a later row of the table was
    // opened before; else records its number as the table's last row.
    void MarkRepeatedRow(const StructTag& table, StructTag& row);
    // Closes the open tags from index `size` on.
    void CloseFrom(std::size_t size);
    // Destroys the tags with their subtrees after taking them out of the open tags, the pending
    // anchors (as parents) and `refs`.
    void DestroyTags(std::vector<StructTag*>& tags, TagRefs refs);

    StructTag m_root;
    std::vector<StructTag*> m_open;
    std::map<std::string, StructTag*> m_pending_anchors;
    std::map<std::string, StructTag*> m_detached;
    // The number of the last row opened in each table, by the table's detail.
    std::map<std::string, std::int32_t> m_table_last_rows;
    std::int32_t m_next_mcid = 0;
};

}  // namespace PDF
}  // namespace qel

// The structure tags of tagged layout output: one record per tag text, owning its kids, with the
// marked-content ids drawn directly in it; the type tests, the list markers of list items, the
// end-of-page rewrite that collapses single-kid paragraphs and groups list items into lists, and
// the teardown of a tag array that walks the tree without recursion.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "Layout/FlowDocument/StructTagRecord.h"

namespace qel {
namespace PDF {

class StructTag final : public Layout::iStructTagRecord {
public:
    using Text = SmallString<16>;

    StructTag(StringRef type, StringRef label, StringRef detail);
    StructTag(const StructTag&) = delete;
    StructTag& operator=(const StructTag&) = delete;
    // Destroys the kids without recursion (DestroyStructNodeArray).
    ~StructTag() override;

    StringRef GetTypeText() const { return m_type.AsStringRef(); }
    StringRef GetLabel() const { return m_label.AsStringRef(); }
    StringRef GetDetail() const { return m_detail.AsStringRef(); }
    StringRef GetExtra() const { return m_extra.AsStringRef(); }
    void SetLabel(StringRef label) { m_label.Assign(label); }
    void SetDetail(StringRef detail) { m_detail.Assign(detail); }
    void SetExtra(StringRef extra) { m_extra.Assign(extra); }

    // The kids in document order, owned; a slot is none only while a rewrite moves kids.
    std::vector<StructTag*>& Kids() { return m_kids; }
    const std::vector<StructTag*>& Kids() const { return m_kids; }
    // The ids of the marked-content sequences drawn directly in the tag, in opening order.
    const std::vector<std::int32_t>& MarkedContentIds() const { return m_mcids; }
    // For each id, the number of kids drawn before it: the id comes before kid
    // MarkedContentSlots()[i] and after the kids before that.
    const std::vector<std::size_t>& MarkedContentSlots() const { return m_mcid_slots; }
    // Records an id drawn after the kids the tag has now.
    void AddMarkedContentId(std::int32_t id) {
        m_mcids.push_back(id);
        m_mcid_slots.push_back(m_kids.size());
    }

    // A new last kid, an artifact when this tag is one.
    StructTag& AddKid(StringRef type, StringRef label, StringRef detail);
    // Appends the tag, whose ownership passes to this one.
    StructTag& AdoptKid(StructTag* kid);
    // Whether `key` is the type, then the label, then exactly the detail.
    bool Matches(StringRef key) const;
    // The first kid that matches `key`, or none.
    StructTag* FindKid(StringRef key) const;
    // Removes and destroys the first kid that matches `key`; nothing when none does.
    void DestroyKid(StringRef key);
    // Takes kid `index` out of the kids (the caller owns it); the ids drawn after it stay after
    // the kids before it.
    StructTag* RemoveKid(std::size_t index);
    // Whether the tag's content is an artifact (a table's header row repeated at a page's top):
    // drawn without marked-content ids and left out of the structure tree. Kids made by AddKid
    // take the mark of their parent.
    bool IsArtifact() const { return m_artifact; }
    void SetArtifact() { m_artifact = true; }
    // Whether the tag is on its tree's stack of open tags (kept by the tree).
    bool IsOpen() const { return m_open; }
    void SetOpen(bool open) { m_open = open; }
    // Exchanges type, label, detail, extra, kids, ids (with their slots) and the artifact mark
    // with `other`.
    void Swap(StructTag& other);
    // Told of a record that a rewrite destroys (`gone`) and of the record that now holds its
    // content (`heir`), so that pointers to the one can be moved to the other.
    using ReplacedTag = std::function<void(StructTag* gone, StructTag* heir)>;
    // The end-of-page rewrite of the tag and, depth first, of its kids: a paragraph or heading
    // with one kid and no ids of its own becomes that kid; runs of list items of one list become
    // a list ("UL" or "OL") of "LI" items whose "LBody" holds the item, nested by level. The tree
    // is walked without recursion.
    void Normalize(const ReplacedTag& replaced = ReplacedTag());

    // IsParagraphOrHeadingType of the type.
    bool IsParagraphOrHeading() const;
    bool IsTable() const { return m_type.AsStringRef() == "Table"; }
    bool IsTableRow() const { return m_type.AsStringRef() == "TR"; }
    bool IsTableCell() const;
    bool IsLink() const { return m_type.AsStringRef() == "Link"; }
    bool IsDecorative() const { return m_type.AsStringRef() == "Decorative"; }
    // A "Table" without kids; any other tag without extra, kids and ids.
    bool IsEmpty() const;

    // The record the table code reads: the id text is the detail, the attribute text the extra.
    StringRef GetType() const override { return m_type.AsStringRef(); }
    StringRef GetIdText() const override { return m_detail.AsStringRef(); }
    StringRef GetAttributeText() const override { return m_extra.AsStringRef(); }
    std::uint32_t GetChildCount() const override;
    Layout::iStructTagRecord& GetChild(std::uint32_t index) override { return *m_kids[index]; }
    Layout::iStructTagRecord& AddChild(StringRef type, StringRef id_text,
                                       StringRef attribute_text) override;
    void ReorderChildren(const std::uint32_t* order) override;

private:
    // The two steps of Normalize on this tag alone: before its kids are visited, and after.
    void CollapseSingleKid(const ReplacedTag& replaced);
    void GroupListRuns();
    // Wraps the run of `count` list items from kid `first` into one list.
    void WrapListRun(std::size_t first, std::size_t count);

    Text m_type;
    Text m_label;
    Text m_detail;
    Text m_extra;
    std::vector<StructTag*> m_kids;
    std::vector<std::int32_t> m_mcids;
    std::vector<std::size_t> m_mcid_slots;
    bool m_open = false;
    bool m_artifact = false;
};

// Whether a tag type is a paragraph ("P") or a numbered heading ("H" and a digit, then
// anything): the elements that continue across pages and that in-document links jump to.
bool IsParagraphOrHeadingType(StringRef type);

// The list marker of a list item's label: "UL|" or "OL|", a decimal level, "_" and the list id.
struct ListMarker {
    StringRef m_id;
    std::uint32_t m_level = 0;
};

// The deepest list level a marker may name; deeper markers are no markers, so that one label
// cannot make millions of nested lists.
constexpr std::uint32_t kMaxListLevel = 64;

// Whether `label` is a list marker with a non-empty id and a level of at most kMaxListLevel;
// `out` holds it then.
bool ParseListMarker(StringRef label, ListMarker& out);

// Destroys the tags of the array with their subtrees, last first, and leaves it empty. Deep
// trees are walked with a stack of arrays, not by recursion.
void DestroyStructNodeArray(std::vector<StructTag*>& tags);

}  // namespace PDF
}  // namespace qel

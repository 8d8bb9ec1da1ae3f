// The structure tags of tagged layout output: kids, matching, the end-of-page rewrite and the
// teardown without recursion.
#include "PDF/Layout/StructTag.h"

#include <utility>

namespace qel {
namespace PDF {

namespace {

// Finds, rewrites and frees a tree in which each tag owns its kids through raw pointers. Lookups
// compare one joined key with a tag's type, label and detail. Normalize collapses a tag on the way
// down and groups its list items on the way up, once the kids are done. The marked-content slots
// count positions in the kids, so a step that removes or merges kids has to correct them too.
// Destructors and DestroyKid free kids through DestroyStructNodeArray, which keeps deep trees off
// the call stack.
bool IsDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

}  // namespace

StructTag::StructTag(StringRef type, StringRef label, StringRef detail)
    : m_type(type), m_label(label), m_detail(detail) {}

StructTag::~StructTag() {
    DestroyStructNodeArray(m_kids);
}

StructTag& StructTag::AddKid(StringRef type, StringRef label, StringRef detail) {
    // Room is made before the tag is allocated, so push_back cannot throw and leak the new tag.
    m_kids.reserve(m_kids.size() + 1);
    m_kids.push_back(new StructTag(type, label, detail));
    m_kids.back()->m_artifact = m_artifact;
    return *m_kids.back();
}

StructTag& StructTag::AdoptKid(StructTag* kid) {
    m_kids.push_back(kid);
    return *kid;
}

bool StructTag::Matches(StringRef key) const {
    // The parts are joined without separators: type "P", an empty label and detail "12" match
    // "P12", but not "P123", since the rest must equal the whole detail.
    if (!key.ConsumePrefix(m_type.AsStringRef()) || !key.ConsumePrefix(m_label.AsStringRef())) {
        return false;
    }
    return key == m_detail.AsStringRef();
}

StructTag* StructTag::FindKid(StringRef key) const {
    for (StructTag* const kid : m_kids) {
        if (kid != nullptr && kid->Matches(key)) {
            return kid;
        }
    }
    return nullptr;
}

void StructTag::DestroyKid(StringRef key) {
    for (std::size_t i = 0; i < m_kids.size(); ++i) {
        if (m_kids[i] != nullptr && m_kids[i]->Matches(key)) {
            std::vector<StructTag*> gone{RemoveKid(i)};
            DestroyStructNodeArray(gone);
            return;
        }
    }
}

StructTag* StructTag::RemoveKid(std::size_t index) {
    StructTag* const kid = m_kids[index];
    m_kids.erase(m_kids.begin() + static_cast<std::ptrdiff_t>(index));
    // A slot equal to the index stays, as its id was drawn before the removed kid. Removing kid 1
    // turns slots 0, 1, 3 into 0, 1, 2.
    for (std::size_t& slot : m_mcid_slots) {
        if (slot > index) {
            --slot;
        }
    }
    return kid;
}

// The open mark is not exchanged: it belongs to the record on the tree's stack, not to the
// content, so a caller that moves content must settle it.
void StructTag::Swap(StructTag& other) {
    m_type.Swap(other.m_type);
    m_label.Swap(other.m_label);
    m_detail.Swap(other.m_detail);
    m_extra.Swap(other.m_extra);
    m_kids.swap(other.m_kids);
    m_mcids.swap(other.m_mcids);
    m_mcid_slots.swap(other.m_mcid_slots);
    std::swap(m_artifact, other.m_artifact);
}

bool IsParagraphOrHeadingType(StringRef type) {
    if (type == "P") {
        return true;
    }
    return type.Length() >= 2 && type.Data()[0] == 'H' && IsDigit(type.Data()[1]);
}

bool StructTag::IsParagraphOrHeading() const {
    return IsParagraphOrHeadingType(m_type.AsStringRef());
}

bool StructTag::IsTableCell() const {
    const StringRef type = m_type.AsStringRef();
    return type == "TD" || type == "TH";
}

bool StructTag::IsEmpty() const {
    if (IsTable()) {
        return m_kids.empty();
    }
    return m_extra.IsEmpty() && m_kids.empty() && m_mcids.empty();
}

std::uint32_t StructTag::GetChildCount() const {
    return static_cast<std::uint32_t>(m_kids.size());
}

Layout::iStructTagRecord& StructTag::AddChild(StringRef type, StringRef id_text,
                                              StringRef attribute_text) {
    StructTag& kid = AddKid(type, StringRef(), id_text);
    kid.SetExtra(attribute_text);
    return kid;
}

// Entry i of `order` is the old index of the kid that goes to place i: kids A, B, C with 2, 0, 1
// become C, A, B. It must name each kid exactly once, or one tag would be owned twice and another
// lost.
void StructTag::ReorderChildren(const std::uint32_t* order) {
    std::vector<StructTag*> reordered(m_kids.size());
    for (std::size_t i = 0; i < m_kids.size(); ++i) {
        reordered[i] = m_kids[order[i]];
    }
    m_kids.swap(reordered);
}

void StructTag::Normalize(const ReplacedTag& replaced) {
    // The tags being visited, each with the index of its next kid to visit.
    std::vector<std::pair<StructTag*, std::size_t>> path;
    CollapseSingleKid(replaced);
    path.emplace_back(this, 0);
    while (!path.empty()) {
        StructTag& tag = *path.back().first;
        std::size_t& next = path.back().second;
        if (next < tag.m_kids.size()) {
            // The index advances before emplace_back below, which may move the pairs and leave
            // `next` dangling.
            StructTag* const kid = tag.m_kids[next++];
            if (kid != nullptr) {
                kid->CollapseSingleKid(replaced);
                path.emplace_back(kid, 0);
            }
            continue;
        }
        // The kids are finished here, so replacing them with lists cannot upset an index still in
        // use on the path.
        tag.GroupListRuns();
        path.pop_back();
    }
}

void StructTag::CollapseSingleKid(const ReplacedTag& replaced) {
    if (m_kids.size() != 1 || m_kids[0] == nullptr || !m_mcids.empty() || !IsParagraphOrHeading()) {
        return;
    }
    StructTag* const kid = m_kids[0];
    // The kid must leave the array before the swap; otherwise it would receive an array holding
    // itself and be destroyed twice.
    m_kids.clear();
    Swap(*kid);
    if (replaced) {
        // The swap is done and the kid still exists, so the callback can read its open mark and
        // redirect pointers to this record, whose address its parent keeps.
        replaced(kid, this);
    }
    delete kid;
}

void StructTag::GroupListRuns() {
    // The runs (first kid, item count), in kid order.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    StringRef run_id;
    bool in_run = false;
    for (std::size_t i = 0; i < m_kids.size(); ++i) {
        ListMarker marker;
        const bool item = m_kids[i] != nullptr && ParseListMarker(m_kids[i]->GetLabel(), marker);
        // Only the id is compared: "UL|0_7" and "OL|1_7" share a run, and the first item's marker
        // gives the list its type. `run_id` points into a kid's label, so labels must not change
        // during this scan.
        if (in_run && item && marker.m_id == run_id) {
            ++runs.back().second;
            continue;
        }
        in_run = item;
        if (item) {
            run_id = marker.m_id;
            runs.emplace_back(i, 1);
        }
    }
    // Wrapping shortens the kids, so the last run goes first and the indexes of earlier runs stay
    // valid.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        WrapListRun(run->first, run->second);
    }
}

void StructTag::WrapListRun(std::size_t first, std::size_t count) {
    // "UL|0_7" gives a list of type "UL" with detail "0_7".
    const std::pair<StringRef, StringRef> split = m_kids[first]->GetLabel().SplitFirst('|');
    StructTag* const list = new StructTag(split.first, StringRef(), split.second);
    std::vector<StructTag*> nesting{list};
    for (std::size_t i = first; i < first + count; ++i) {
        StructTag* const item = m_kids[i];
        ListMarker marker;
        ParseListMarker(item->GetLabel(), marker);
        // nesting[k] is the open list of level k. From one list, an item of level 2 adds two inner
        // lists; a following item of level 0 pops both and continues the outer one.
        while (marker.m_level >= nesting.size()) {
            StructTag& inner = *nesting.back();
            nesting.push_back(&inner.AddKid(inner.GetTypeText(), StringRef(), StringRef()));
        }
        while (nesting.size() > marker.m_level + 1 && nesting.size() > 1) {
            nesting.pop_back();
        }
        StructTag& body = nesting.back()
                              ->AddKid("LI", StringRef(), StringRef())
                              .AddKid("LBody", StringRef(), StringRef());
        // With its marker left on, the item would be wrapped again if Normalize later visited the
        // "LBody".
        item->SetLabel(StringRef());
        body.AdoptKid(item);
        m_kids[i] = nullptr;
    }
    m_kids[first] = list;
    m_kids.erase(m_kids.begin() + static_cast<std::ptrdiff_t>(first + 1),
                 m_kids.begin() + static_cast<std::ptrdiff_t>(first + count));
    // Ids drawn between the items go after the list, the later ones keep their place.
    for (std::size_t& slot : m_mcid_slots) {
        // With first 1 and count 3, slots 1, 2, 4, 5 become 1, 2, 2, 3.
        if (slot > first + count) {
            slot -= count - 1;
        } else if (slot > first) {
            slot = first + 1;
        }
    }
}

// "OL|2_7" gives level 2 and id "7"; "OL|2_" fails for want of an id. The id points into the
// label's text, so it is valid only as long as that text. `out` is written only on success.
bool ParseListMarker(StringRef label, ListMarker& out) {
    if (!label.ConsumePrefix("UL|") && !label.ConsumePrefix("OL|")) {
        return false;
    }
    if (label.IsEmpty() || !IsDigit(label.Data()[0])) {
        return false;
    }
    std::uint32_t level = 0;
    while (!label.IsEmpty() && IsDigit(label.Data()[0])) {
        level = level * 10 + static_cast<std::uint32_t>(label.Data()[0] - '0');
        // Testing after each digit also keeps a long number from overflowing.
        if (level > kMaxListLevel) {
            return false;
        }
        label = label.Substr(1);
    }
    if (!label.ConsumePrefix('_') || label.IsEmpty()) {
        return false;
    }
    out.m_level = level;
    out.m_id = label;
    return true;
}

void DestroyStructNodeArray(std::vector<StructTag*>& tags) {
    // The arrays whose tags are being destroyed, innermost last.
    std::vector<std::vector<StructTag*>*> arrays{&tags};
    while (!arrays.empty()) {
        std::vector<StructTag*>& current = *arrays.back();
        if (current.empty()) {
            arrays.pop_back();
            if (!arrays.empty()) {
                // The kids of the last tag of the enclosing array are gone: that tag goes.
                std::vector<StructTag*>& parent = *arrays.back();
                // The tag's kids are already gone, so its destructor calls back here with an empty
                // array and returns at once. For A with kid B, followed by C, the order is C, B,
                // A.
                delete parent.back();
                parent.pop_back();
            }
            continue;
        }
        StructTag* const last = current.back();
        if (last == nullptr) {
            current.pop_back();
            continue;
        }
        arrays.push_back(&last->Kids());
    }
}

}  // namespace PDF
}  // namespace qel

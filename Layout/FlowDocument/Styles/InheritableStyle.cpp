/*
 * Resolves style properties through a graph of parent styles and keeps that graph free of cycles.
 * A lookup walks the parents depth first under an AncestryBudget and falls back to the store's
 * default paragraph style when no ancestor sets the property. The set-property mask ties the parts
 * together: it tells own values from inherited ones, picks the flag groups a style overlays on the
 * inherited word, and selects what is serialised and hashed. AddParent, SetBaseAt and
 * CopyInheritanceFrom test a candidate parent with IsOrInheritsFrom before they store it.
 */
#include "Layout/FlowDocument/Styles/InheritableStyle.h"

#include <algorithm>

#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"
#include "Layout/FlowDocument/Styles/StylePropertySerialization.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// The flag-word bits of each flag group, by inheritance index.
struct FlagGroup {
    std::int32_t m_index;
    std::uint32_t m_bits;
};
// The groups share no bit and together cover bits 0 to 17, so merging one group cannot disturb
// another. The indexes here must stay the same set as kFlagGroupIndexes, since ResolvedFlags skips
// the ancestry when all of those are set.
constexpr FlagGroup kFlagGroups[] = {
    {kIndexBold, 0x1},
    {kIndexCaps, 0x30},
    {kIndexContextualAlternatives, 0x2000},
    {kIndexFlowDirection, 0x1C000},
    {kIndexItalic, 0x2},
    {kIndexKerning, 0x200},
    {kIndexLigatures, 0x1D00},
    {kIndexRightToLeft, 0x20000},
    {kIndexStrikethrough, 0xC},
    {kIndexScript, 0xC0},
};

// The flag bits that belong to no group: the precise ascender and descender switches.
constexpr std::uint32_t kUngroupedFlags = kTextUsePreciseAscender | kTextUsePreciseDescender;

bool WalkFinds(const iInheritableStyle& a, const iInheritableStyle& b, AncestryBudget& budget) {
    // Running out counts as a match, so a caller that refuses on true also refuses an ancestry too
    // large to check.
    if (!budget.Take()) {
        return true;
    }
    if (IsSameStyle(a, b)) {
        return true;
    }
    for (iInheritableStyle* parent : a.GetParents()) {
        if (WalkFinds(*parent, b, budget)) {
            return true;
        }
    }
    return false;
}

}  // namespace

const iInheritableStyle* iInheritableStyle::FindStyleWithProperty(std::uint32_t index) const {
    AncestryBudget budget;
    return FindStyleWithPropertyWithin(index, budget);
}

// `word` is input as well as output: a group that no style of the ancestry sets keeps the bits the
// caller passed in.
void iInheritableStyle::ResolveFlags(std::uint32_t& word) const {
    AncestryBudget budget;
    ResolveFlagsWithin(word, budget);
}

std::uint64_t iInheritableStyle::GetSetPropertyMask(bool include_inherited) const {
    AncestryBudget budget;
    return GetSetPropertyMaskWithin(include_inherited, budget);
}

bool IsSameStyle(const iInheritableStyle& a, const iInheritableStyle& b) {
    // Compares addresses, not values: two styles with equal properties are still different styles.
    return a.GetTextStyleView() == b.GetTextStyleView();
}

bool IsOrInheritsFrom(const iInheritableStyle& a, const iInheritableStyle& b) {
    AncestryBudget budget;
    return WalkFinds(a, b, budget);
}

// Example: a mask with just the bold and italic bits gives 0x1 | 0x2 = 0x3.
std::uint32_t FlagGroupMask(std::uint64_t set_mask) {
    std::uint32_t bits = 0;
    for (const FlagGroup& group : kFlagGroups) {
        if (((set_mask >> group.m_index) & 1) != 0) {
            bits |= group.m_bits;
        }
    }
    return bits;
}

const iInheritableStyle* InheritableStyle::FindStyleWithPropertyWithin(
    std::uint32_t index, AncestryBudget& budget) const {
    if (!budget.Take()) {
        return nullptr;
    }
    if (IsPropertySet(static_cast<std::int32_t>(index))) {
        return this;
    }
    for (iInheritableStyle* parent : m_parents) {
        if (const iInheritableStyle* found = parent->FindStyleWithPropertyWithin(index, budget)) {
            return found;
        }
        // With no visits left the remaining parents would all return none, so the loop stops. The
        // caller cannot tell this from a property that nobody sets; both lead to the default
        // style.
        if (budget.IsExhausted()) {
            break;
        }
    }
    return nullptr;
}

// The result points into this style's own list, so it must not be used after the list changes.
StyleParents InheritableStyle::GetParents() const {
    StyleParents parents;
    if (!m_parents.IsEmpty()) {
        parents.m_data = m_parents.GetData();
        parents.m_count = m_parents.GetCount();
    }
    return parents;
}

iInheritableStyle* InheritableStyle::GetBaseStyle(std::int32_t kind) const {
    return kind == 0 ? m_based_on : nullptr;
}

// Looks at direct parents only; an unnamed parent is skipped without asking for the names of its
// own parents.
StringRef InheritableStyle::GetBaseName() const {
    for (iInheritableStyle* parent : m_parents) {
        const StringRef name = parent->GetTextStyleView()->GetName();
        if (!name.IsEmpty()) {
            return name;
        }
    }
    return StringRef();
}

void InheritableStyle::AddParent(iInheritableStyle* parent, std::int32_t kind,
                                 std::uint32_t position) {
    // The walk starts at the new parent and looks for this style; finding it would mean that the
    // link closes a cycle. The test comes before any change, so a refused based-on parent leaves
    // the former one in place.
    if (parent == nullptr || IsOrInheritsFrom(*parent, *this)) {
        return;
    }
    if (kind == 0) {
        if (m_based_on != nullptr) {
            RemoveParent(m_based_on);
        }
        m_based_on = parent;
    }
    // Taken after the former based-on parent is gone, so the position counts in the shortened
    // list.
    const std::uint32_t at = std::min(position, m_parents.GetCount());
    m_parents.PushBack(parent);
    // Moves the appended entry into place and keeps the order of the rest: D at position 1 of [A,
    // B, C] goes from [A, B, C, D] to [A, D, B, C].
    std::rotate(m_parents.begin() + at, m_parents.end() - 1, m_parents.end());
}

void InheritableStyle::RemoveParent(iInheritableStyle* parent) {
    if (parent == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < m_parents.GetCount(); ++i) {
        if (IsSameStyle(*m_parents[i], *parent)) {
            // Closes the gap without reordering, because list order decides which parent wins a
            // lookup.
            std::move(m_parents.begin() + i + 1, m_parents.end(), m_parents.begin() + i);
            m_parents.Resize(m_parents.GetCount() - 1);
            return;
        }
    }
}

void InheritableStyle::RemoveBaseStyle(std::int32_t kind) {
    if (iInheritableStyle* base = GetBaseStyle(kind)) {
        RemoveParent(base);
    }
}

std::uint64_t InheritableStyle::GetSetPropertyMaskWithin(bool include_inherited,
                                                         AncestryBudget& budget) const {
    std::uint64_t mask = m_mask;
    // Once the budget is spent a style still adds its own mask, but its parents are left out of
    // the union.
    if (include_inherited && budget.Take()) {
        for (iInheritableStyle* parent : m_parents) {
            mask |= parent->GetSetPropertyMaskWithin(true, budget);
        }
    }
    return mask;
}

void InheritableStyle::SetBaseAt(std::uint32_t index, StringRef name) {
    // Setting indexes 0, 1, 2 in turn rebuilds the list from scratch. With three parents, index 1
    // keeps the first and puts the new one second, while index 5 cuts nothing and appends a
    // fourth.
    if (index < m_parents.GetCount()) {
        m_parents.Resize(index);
    }
    iInheritableStyle* base = nullptr;
    StyleHandle handle = m_store->FindNamedParagraphStyle(name);
    if (const iParagraphStyle* paragraph = handle.Resolve()) {
        base = paragraph->GetInheritance();
    }
    // Also reached when a paragraph style of that name exists but has no inheritance side.
    if (base == nullptr) {
        handle = m_store->FindNamedTextStyle(name);
        if (const iTextStyle* text = handle.ResolveText()) {
            base = text->GetInheritance();
        }
    }
    if (base != nullptr && !IsOrInheritsFrom(*base, *this)) {
        m_parents.PushBack(base);
    }
}

void InheritableStyle::CopyInheritanceFrom(const iInheritableStyle* source) {
    if (source == nullptr) {
        m_parents.Resize(0);
        return;
    }
    // Copied first: the source's list may be this one's.
    const StyleParents parents = source->GetParents();
    FlexVector<iInheritableStyle*, 1> copy(parents.begin(), parents.end());
    iInheritableStyle* based_on = source->GetBaseStyle(0);
    m_parents.Resize(0);
    for (iInheritableStyle* parent : copy) {
        if (!IsOrInheritsFrom(*parent, *this)) {
            m_parents.PushBack(parent);
        }
    }
    // Checked separately from the list, since the based-on parent need not be among the entries
    // just copied.
    m_based_on = based_on != nullptr && !IsOrInheritsFrom(*based_on, *this) ? based_on : nullptr;
}

void InheritableStyle::AdoptParentsOf(const InheritableStyle& body) {
    // Without this, emptying the list below would also empty the one being copied.
    if (&body == this) {
        return;
    }
    m_parents.Resize(0);
    for (iInheritableStyle* parent : body.m_parents) {
        if (!IsSameStyle(*parent, *this)) {
            m_parents.PushBack(parent);
        }
    }
    m_based_on = body.m_based_on;
}

void InheritableStyle::ClearParents() {
    m_parents.Resize(0);
    m_based_on = nullptr;
}

iSettableProperties* InheritableStyle::AddAnonymousBase(std::int32_t position) {
    const StyleHandle handle = m_store->CreateParagraphStyle();
    iParagraphStyle* base = handle.Resolve();
    if (base == nullptr) {
        return nullptr;
    }
    // Kind 1 makes it an ordinary parent and leaves the based-on parent alone. A negative position
    // becomes a huge unsigned value, which AddParent clamps to the end of the list.
    AddParent(base->GetInheritance(), 1, static_cast<std::uint32_t>(position));
    return base;
}

std::uint32_t InheritableStyle::ResolvedFlags(std::uint32_t own_flags) const {
    // With every flag group set locally nothing can be inherited, so the own word is already the
    // answer.
    if ((m_mask & kFlagGroupIndexes) == kFlagGroupIndexes) {
        return own_flags;
    }
    // The default style's flags go in first and the ancestry overlays them, so a group set nowhere
    // in the ancestry keeps the default. The ungrouped bits have no mask bit to inherit by and
    // come from the own word.
    std::uint32_t word = 0;
    if (const iInheritableStyle* fallback = m_store->GetDefaultParagraphStyle().GetInheritance()) {
        fallback->ResolveFlags(word);
    }
    ResolveFlags(word);
    return (word & ~kUngroupedFlags) | (own_flags & kUngroupedFlags);
}

void InheritableStyle::MergeFlags(std::uint32_t& word, std::uint32_t own_flags,
                                  AncestryBudget& budget) const {
    if (!budget.Take()) {
        return;
    }
    // Later merges overwrite earlier ones, so going backwards lets the first parent win, as it
    // does in FindStyleWithPropertyWithin.
    for (std::uint32_t i = m_parents.GetCount(); i > 0; --i) {
        m_parents[i - 1]->ResolveFlagsWithin(word, budget);
    }
    const std::uint32_t groups = FlagGroupMask(m_mask);
    // A group that is set but off must also override: with groups 0x3, own flags 0x1 and an
    // inherited word 0x2, the result is 0x1, and italic is switched off.
    word = (groups & own_flags) | (word & ~groups);
}

const iTextStyle& InheritableStyle::TextSource(std::int32_t index) const {
    AncestryBudget budget;
    const iInheritableStyle* found =
        FindStyleWithPropertyWithin(static_cast<std::uint32_t>(index), budget);
    // Getters come here for a property they do not own; handing back this style would make its
    // getter ask again without end.
    if (found != nullptr && found != this) {
        return *found->GetTextStyleView();
    }
    return m_store->GetDefaultParagraphStyle();
}

const iParagraphStyle& InheritableStyle::ParagraphSource(std::int32_t index) const {
    AncestryBudget budget;
    const iInheritableStyle* found =
        FindStyleWithPropertyWithin(static_cast<std::uint32_t>(index), budget);
    if (found != nullptr && found != this) {
        // An ancestor that is a text style has no paragraph view and cannot answer, so the default
        // does.
        if (const iParagraphStyle* paragraph = found->GetParagraphStyleView()) {
            return *paragraph;
        }
    }
    return m_store->GetDefaultParagraphStyle();
}

void InheritableStyle::SerializeBases(const iInheritableStyle& style, iTreeSerializer& serializer,
                                      AncestryBudget& budget) {
    serializer.BeginArrayAt(kPropBases);
    for (iInheritableStyle* parent : style.GetParents()) {
        const StringRef name = parent->GetTextStyleView()->GetName();
        if (!name.IsEmpty()) {
            serializer.PutString(StringRef(), name);
        } else if (budget.Take()) {
            serializer.BeginNode(parent->GetParagraphStyleView() != nullptr ? "PStyle" : "TStyle",
                                 StringRef());
            // The flags are not passed down, so a nested style without parents gets no empty
            // "Bases" array even when everything is serialised.
            SerializeInheriting(*parent, serializer, 0, budget);
            serializer.EndNode();
        }
    }
    serializer.EndArray();
}

void InheritableStyle::SerializeInheriting(const iInheritableStyle& style,
                                           iTreeSerializer& serializer, std::uint32_t flags,
                                           AncestryBudget& budget) {
    if (style.GetParents().m_count != 0 || (flags & kSerializeAll) != 0) {
        SerializeBases(style, serializer, budget);
    }
    // Own properties only; inherited ones are represented by the bases written above.
    const std::uint64_t mask = style.GetSetPropertyMask(false);
    if (const iParagraphStyle* paragraph = style.GetParagraphStyleView()) {
        SerializeSetParagraphProperties(*paragraph, serializer, mask, flags);
    } else {
        SerializeSetTextProperties(*style.GetTextStyleView(), serializer, mask, flags);
    }
}

// A named parent adds just its name to the hash, so changing that parent's properties leaves this
// hash as it was; an unnamed parent adds its contents.
std::uint32_t InheritableStyle::HashInheriting(const iInheritableStyle& style) {
    HashingTreeSerializer hashing;
    AncestryBudget budget;
    SerializeInheriting(style, hashing, kSerializeForHashing, budget);
    return hashing.GetHash();
}

}  // namespace Layout
}  // namespace qel

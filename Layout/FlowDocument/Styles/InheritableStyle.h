// Style inheritance: the inheritance side of a style (its parents, its based-on parent, its
// store and its set-property mask), the base that the inheriting styles share, and the bounded
// walks over an ancestry.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"

namespace qel {
namespace Layout {

class iInheritableStyle;
class iParagraphStyle;
class iSettableProperties;
class iStyleManager;
class iTextStyle;
class iTreeSerializer;

// The number of styles one walk over an ancestry may still visit. Ancestries are kept free of
// cycles, but a style may list a parent many times and parents share ancestors, so a walk can
// grow exponentially with the depth; every walk runs under one budget, and a parent whose walk
// exhausts it is refused as a parent would be that makes a cycle.
class AncestryBudget {
public:
    static constexpr std::uint32_t kMaxVisits = 256;

    // Takes one visit; false (for good) when none is left.
    bool Take() {
        if (m_left == 0) {
            return false;
        }
        --m_left;
        return true;
    }
    bool IsExhausted() const { return m_left == 0; }

private:
    std::uint32_t m_left = kMaxVisits;
};

// The parent list of a style, read only.
struct StyleParents {
    iInheritableStyle* const* m_data = nullptr;
    std::uint32_t m_count = 0;

    iInheritableStyle* const* begin() const { return m_data; }
    iInheritableStyle* const* end() const { return m_data + m_count; }
};

// The inheritance side of a style. A property that the style does not set comes from the
// nearest ancestor that sets it (depth first, parents in list order), else from the store's
// default paragraph style. Properties are named by their inheritance index (0 to 23 text, 24 to
// 52 paragraph), which is also their bit in the set-property mask. Two sides are the same style
// when their text views are the same object. Destroyed through the concrete class.
class iInheritableStyle {
public:
    // The nearest style of the ancestry (this one included) that sets the property, or none;
    // none also when the budget runs out.
    virtual const iInheritableStyle* FindStyleWithPropertyWithin(std::uint32_t index,
                                                                 AncestryBudget& budget) const = 0;
    virtual StyleParents GetParents() const = 0;
    // The based-on parent for kind 0, none for other kinds.
    virtual iInheritableStyle* GetBaseStyle(std::int32_t kind) const = 0;
    // The first non-empty name among the parents, in list order; empty when none.
    virtual StringRef GetBaseName() const = 0;
    virtual iStyleManager* GetStyleManager() const = 0;
    // Whether bit `index` of the own set-property mask is 1.
    virtual bool IsPropertySet(std::int32_t index) const = 0;
    virtual iTextStyle* GetTextStyleView() = 0;
    virtual const iTextStyle* GetTextStyleView() const = 0;
    // None for a text style.
    virtual iParagraphStyle* GetParagraphStyleView() = 0;
    virtual const iParagraphStyle* GetParagraphStyleView() const = 0;
    // Merges into `word`, flag group by flag group, the text flags of the nearest style of the
    // ancestry that sets the group: the parents from the last to the first, then the style's own.
    virtual void ResolveFlagsWithin(std::uint32_t& word, AncestryBudget& budget) const = 0;
    // Inserts a parent at min(position, count), the based-on parent for kind 0 (which first
    // removes the former one). Nothing when the parent is, or inherits from, this style.
    virtual void AddParent(iInheritableStyle* parent, std::int32_t kind,
                           std::uint32_t position) = 0;
    // Removes the first entry that is the same style; nothing when there is none.
    virtual void RemoveParent(iInheritableStyle* parent) = 0;
    // Removes the based-on parent of the kind from the list; the reference itself stays.
    virtual void RemoveBaseStyle(std::int32_t kind) = 0;
    // The own mask, or the union over the whole ancestry (the store's default not included).
    virtual std::uint64_t GetSetPropertyMaskWithin(bool include_inherited,
                                                   AncestryBudget& budget) const = 0;

    // The walks above, each under a budget of its own.
    const iInheritableStyle* FindStyleWithProperty(std::uint32_t index) const;
    void ResolveFlags(std::uint32_t& word) const;
    std::uint64_t GetSetPropertyMask(bool include_inherited) const;

protected:
    iInheritableStyle() = default;
    iInheritableStyle(const iInheritableStyle&) = default;
    iInheritableStyle& operator=(const iInheritableStyle&) = default;
    ~iInheritableStyle() = default;
};

// Whether a and b are the same style (their text views are one object).
bool IsSameStyle(const iInheritableStyle& a, const iInheritableStyle& b);
// Whether a is b or has b in its ancestry; true also when the walk exhausts its budget, so that
// such a parent is refused like one that makes a cycle.
bool IsOrInheritsFrom(const iInheritableStyle& a, const iInheritableStyle& b);

// The text flag bits that the flag groups of a set-property mask own.
std::uint32_t FlagGroupMask(std::uint64_t set_mask);
// The inheritance indexes that own flag bits, as a mask.
constexpr std::uint64_t kFlagGroupIndexes = 0x95DB;

// The implementation that the inheriting text and paragraph styles share: the parent list (its
// entries borrowed from the store, which owns every style), the based-on parent, the store and
// the set-property mask.
class InheritableStyle : public iInheritableStyle {
public:
    const iInheritableStyle* FindStyleWithPropertyWithin(std::uint32_t index,
                                                         AncestryBudget& budget) const override;
    StyleParents GetParents() const override;
    iInheritableStyle* GetBaseStyle(std::int32_t kind) const override;
    StringRef GetBaseName() const override;
    iStyleManager* GetStyleManager() const override { return m_store; }
    void AddParent(iInheritableStyle* parent, std::int32_t kind, std::uint32_t position) override;
    void RemoveParent(iInheritableStyle* parent) override;
    void RemoveBaseStyle(std::int32_t kind) override;
    std::uint64_t GetSetPropertyMaskWithin(bool include_inherited,
                                           AncestryBudget& budget) const override;

    std::uint64_t GetOwnMask() const { return m_mask; }

    // Writes the "Bases" array (id 10) of a style: a named parent by its name, an unnamed one
    // inline as a "PStyle" or "TStyle" resource holding its own bases and set properties.
    // Unnamed parents are written under one budget for the whole nesting; those past it are left
    // out.
    static void SerializeBases(const iInheritableStyle& style, iTreeSerializer& serializer,
                               AncestryBudget& budget);
    // The bases (when the style has parents or flags has 1, "serialise all") and the set
    // properties of an inheriting style, under integer keys.
    static void SerializeInheriting(const iInheritableStyle& style, iTreeSerializer& serializer,
                                    std::uint32_t flags, AncestryBudget& budget);
    // The hash of the bases and the set properties as written for hashing.
    static std::uint32_t HashInheriting(const iInheritableStyle& style);

protected:
    explicit InheritableStyle(iStyleManager* store) : m_store(store) {}
    InheritableStyle(const InheritableStyle&) = delete;
    InheritableStyle& operator=(const InheritableStyle&) = delete;
    ~InheritableStyle() = default;

    // Makes the style named so (a paragraph style before a text style) the parent at `index`:
    // the list is first cut to `index` entries; an unknown name, or a style that is or inherits
    // from this one, leaves it cut.
    void SetBaseAt(std::uint32_t index, StringRef name);
    // The parent list becomes the source's (or empty for none), leaving out every parent that
    // is or inherits from this style; the based-on parent becomes the source's unless there is
    // no source.
    void CopyInheritanceFrom(const iInheritableStyle* source);
    // The working-copy reset of the parents: the body's list and based-on parent as they are.
    // A working copy is a new style that nothing inherits from, so only an entry that is this
    // style itself is left out; walking the ancestries could only exhaust a budget and drop a
    // good parent.
    void AdoptParentsOf(const InheritableStyle& body);
    // The parent list empty and no based-on parent.
    void ClearParents();
    // A new anonymous paragraph style of the store made a parent at `position`: its settable
    // side.
    iSettableProperties* AddAnonymousBase(std::int32_t position);

    void MarkSet(std::int32_t index) { m_mask |= std::uint64_t{1} << index; }
    bool IsOwn(std::int32_t index) const {
        return index >= 0 && index < 64 && ((m_mask >> index) & 1) != 0;
    }
    void SetOwnMask(std::uint64_t mask) { m_mask = mask; }
    // The resolved text flag word over an own flag word (see GetFlags of the inheriting styles).
    std::uint32_t ResolvedFlags(std::uint32_t own_flags) const;
    // ResolveFlagsWithin over an own flag word.
    void MergeFlags(std::uint32_t& word, std::uint32_t own_flags, AncestryBudget& budget) const;
    // The text style that answers an unset property: the nearest ancestor that sets it, else the
    // store's default.
    const iTextStyle& TextSource(std::int32_t index) const;
    // The same for a paragraph property.
    const iParagraphStyle& ParagraphSource(std::int32_t index) const;

private:
    FlexVector<iInheritableStyle*, 1> m_parents;
    iInheritableStyle* m_based_on = nullptr;
    iStyleManager* m_store;
    std::uint64_t m_mask = 0;
};

}  // namespace Layout
}  // namespace qel

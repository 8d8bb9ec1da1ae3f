// The inheriting text style: a plain text style holding the values set on it, whose unset
// properties come from its parents and, at the end of every chain, from its store's default
// paragraph style.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Styles/InheritableStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Styles/StyleAccessorLists.h"

namespace qel {
namespace Layout {

// Every setter stores its value and marks the property's inheritance index; every getter of an
// unmarked property asks the nearest ancestor that sets it, else the store's default. Names
// and the precise-metrics switches do not inherit. The style store keeps its text styles as
// shared bodies of this class.
class InheritableTextStyle final : public InheritableStyle, public SimpleTextStyle {
public:
    explicit InheritableTextStyle(iStyleManager* store);
    // The source's parents and based-on parent, then, set locally, only the properties whose
    // values differ from what these give; equal to the source under Equals. The name is not
    // copied.
    InheritableTextStyle(iStyleManager* store, const iTextStyle& source);
    ~InheritableTextStyle() override;

    // The working-copy reset: the parents, the based-on parent, the set-property mask and every
    // own value of `body`.
    void ResetTo(const InheritableTextStyle& body);

    bool IsPropertySet(std::int32_t index) const override { return IsOwn(index); }
    iTextStyle* GetTextStyleView() override { return this; }
    const iTextStyle* GetTextStyleView() const override { return this; }
    iParagraphStyle* GetParagraphStyleView() override { return nullptr; }
    const iParagraphStyle* GetParagraphStyleView() const override { return nullptr; }
    void ResolveFlagsWithin(std::uint32_t& word, AncestryBudget& budget) const override;

    // A style without an inheritance side is not taken.
    bool AddBase(const iTextStyle& style, std::int32_t kind, std::uint32_t position) override;
    void RemoveBase(const iTextStyle& style) override;
    void RemoveBaseOfKind(std::int32_t kind) override { RemoveBaseStyle(kind); }
    // The source's parents (or none), then its set properties and its name when not empty.
    iTextStyle& CopyFrom(const iTextStyle& source) override;
    // Nothing set, no parents: every property comes from the store's default.
    void ResetToDefaults() override;
    void ClearProperty(std::int32_t index) override;
    void ClearProperties(std::uint32_t low, std::uint32_t high) override;
    // The own text border (not a copy of an inherited one), which from now on is the style's.
    iBorder& GetMutableTextBorder() override;
    // The own flag word when every flag group is set here, else the groups resolved over the
    // ancestry and the default; the precise-metrics bits are always the style's own.
    std::uint32_t GetFlags() const override;
    iInheritableStyle* GetInheritance() const override;
    // The bases and the set properties under integer keys.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    std::uint32_t GetHash() const override;
    // 10 "Bases": a string makes the style of that name the parent at place 0; other values are
    // ignored. Other ids as for every text style.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 10 "Bases": the style of the name becomes the parent at place `index`.
    bool SetPropertyAt(std::uint16_t id, const PropertyValue& value, std::int32_t index) override;
    // 10 "Bases": a new anonymous paragraph style made the parent at place `index` (at the end
    // for -1), to be filled; 50 "TextBorder": the own text border; none for other ids.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

    LAYOUT_INHERITED_TEXT_ACCESSORS(LAYOUT_DECLARE_ACCESSOR_PAIR)
    ColorValue GetColor() const override;
    void SetColor(std::uint32_t color, bool automatic) override;
};

}  // namespace Layout
}  // namespace qel

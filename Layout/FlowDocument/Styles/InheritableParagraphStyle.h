// The inheriting paragraph style, whose text and paragraph properties come from its parents when
// it does not set them, and the store's default paragraph style, which sets every property.
#pragma once

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/Styles/InheritableStyle.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/StyleAccessorLists.h"

namespace qel {
namespace Layout {

// Text properties inherit as in the inheriting text style; paragraph properties by their own
// indexes. AdjustRightIndent, ExcelLineAngle and AppendTabStop work on the style's own values
// only; the borders and the tab stops are copied from the ancestry before they are changed in
// place. The style store keeps its paragraph styles as shared bodies of this class.
class InheritableParagraphStyle : public InheritableStyle, public SimpleParagraphStyle {
public:
    explicit InheritableParagraphStyle(iStyleManager* store);
    // The source's parents and based-on parent, then, set locally, only the paragraph and text
    // properties whose values differ from what these give. A source without borders over
    // inherited borders sets "no borders" locally.
    InheritableParagraphStyle(iStyleManager* store, const iParagraphStyle& source);
    ~InheritableParagraphStyle() override;

    // The working-copy reset: the parents, the based-on parent, the set-property mask and every
    // own value of `body`.
    void ResetTo(const InheritableParagraphStyle& body);

    bool IsPropertySet(std::int32_t index) const override { return IsOwn(index); }
    iTextStyle* GetTextStyleView() override { return this; }
    const iTextStyle* GetTextStyleView() const override { return this; }
    iParagraphStyle* GetParagraphStyleView() override { return this; }
    const iParagraphStyle* GetParagraphStyleView() const override { return this; }
    void ResolveFlagsWithin(std::uint32_t& word, AncestryBudget& budget) const override;

    // A style without an inheritance side is not taken.
    bool AddBase(const iTextStyle& style, std::int32_t kind, std::uint32_t position) override;
    void RemoveBase(const iTextStyle& style) override;
    void RemoveBaseOfKind(std::int32_t kind) override { RemoveBaseStyle(kind); }
    void ClearProperty(std::int32_t index) override;
    void ClearProperties(std::uint32_t low, std::uint32_t high) override;
    // The own text border, from now on the style's.
    iBorder& GetMutableTextBorder() override;
    // As the inheriting text style's.
    std::uint32_t GetFlags() const override;
    iInheritableStyle* GetInheritance() const override;
    // The bases and the set text and paragraph properties under integer keys.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    std::uint32_t GetHash() const override;
    // 10 "Bases" as for the inheriting text style; other ids as for every paragraph style.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    bool SetPropertyAt(std::uint16_t id, const PropertyValue& value, std::int32_t index) override;
    // 10 "Bases": a new anonymous paragraph style made the parent at place `index`; 50 the own
    // text border; 81 the own borders (GetMutableBorders); 92 a new tab stop appended to the
    // own tab stops (index 0 empties them first, a later index first copies the inherited ones
    // when the style has none of its own); none for other ids.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // The own borders for changing: the inherited ones are copied into them first.
    iBoxBorder& GetMutableBorders() override;
    // "No borders" becomes the style's own, over any inherited ones.
    void RemoveBorders() override;
    // The inherited tab stops are copied into the own ones first when the style has none.
    void AddTabStop(const Tab& tab) override;
    // The source's parents (or none), the own values reset, then the source's set properties.
    iParagraphStyle& CopyParagraphFrom(const iParagraphStyle& source) override;

    bool HasBorders() const override;
    double GetLineHeight() const override;
    LAYOUT_INHERITED_TEXT_ACCESSORS(LAYOUT_DECLARE_ACCESSOR_PAIR)
    ColorValue GetColor() const override;
    void SetColor(std::uint32_t color, bool automatic) override;
    LAYOUT_INHERITED_PARAGRAPH_ACCESSORS(LAYOUT_DECLARE_ACCESSOR_PAIR)

protected:
    // Every own value back to the plain paragraph style's default, except the name, the two
    // borders' values and the two line limits; no borders.
    void ResetOwnValues();

private:
    // Sets each paragraph property whose value differs from the source's.
    void CopyParagraphDifferences(const iParagraphStyle& source);
};

// The store's default paragraph style, also its default text style: every inheritance index is
// set and stays set (clearing changes nothing), so every lookup ends here. Copying into it
// copies every property's value and keeps it without parents.
class DefaultInheritableParagraphStyle final : public InheritableParagraphStyle {
public:
    explicit DefaultInheritableParagraphStyle(iStyleManager* store);
    ~DefaultInheritableParagraphStyle() override;

    void ClearProperty(std::int32_t) override {}
    void ClearProperties(std::uint32_t, std::uint32_t) override {}
    iParagraphStyle& CopyParagraphFrom(const iParagraphStyle& source) override;
};

}  // namespace Layout
}  // namespace qel

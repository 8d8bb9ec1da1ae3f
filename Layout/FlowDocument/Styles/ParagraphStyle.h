// The interface of paragraph formatting: a text style with indents, spacing, line height,
// justification, borders, tab stops and the keep and break rules, and the operations written once
// for every paragraph style (setting by id, children, comparison, the next tab stop, copying
// without spacing, the writer and the hash).
#pragma once

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/Styles/Tab.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {

class iBoxBorder;

// The justifications of a paragraph's lines (SetJustification).
enum Justification : std::uint8_t {
    kJustifyLeft = 1,
    kJustifyRight = 2,
    kJustifyCenter = 3,
    kJustifyBoth = 4,
};

// The inheritance indexes of the paragraph properties (after the text ones).
enum ParagraphPropertyIndex : std::int32_t {
    kIndexBackground = 24,
    kIndexBorders = 25,
    kIndexDefaultTabStop = 26,
    kIndexDisplayRtl = 27,
    kIndexEndIndent = 28,
    kIndexJustification = 29,
    kIndexKeepLinesTogether = 30,
    kIndexKeepWithNext = 31,
    kIndexLineBreakingRule = 32,
    kIndexLineHeight = 33,
    kIndexLineHeightMultiple = 34,
    kIndexOrphanLineLimit = 35,
    kIndexOutlineLevel = 36,
    kIndexShouldSkipLineNumbering = 37,
    kIndexSpaceAfter = 38,
    kIndexSpaceAfterPercent = 39,
    kIndexSpaceAfterAuto = 40,
    kIndexSpaceBefore = 41,
    kIndexSpaceBeforePercent = 42,
    kIndexSpaceBeforeAuto = 43,
    kIndexSpacesPerTab = 44,
    kIndexStackingDirection = 45,
    kIndexStartIndent = 46,
    kIndexTabStops = 47,
    kIndexTextIndent = 48,
    kIndexTextIndentChar = 49,
    kIndexWidowLineLimit = 50,
    kIndexPageBreakBefore = 51,
    kIndexSuppressAutoHyphens = 52,
};

// Paragraph formatting over the text style of the paragraph's characters. Indents and spacing
// are doubles in points kept as given; the default tab stop and the line height are kept in
// layout units. The percents, the line counts and the two auto switches read 0 or false until
// they are set. One line-height value serves "exactly" (mode 3) and "at least" (mode 2).
class iParagraphStyle : public iTextStyle {
public:
    ~iParagraphStyle() override = default;

    iParagraphStyle* AsParagraphStyle() override { return this; }

    // This style, or the paragraph properties equal and the text parts IsIdentical.
    bool ParagraphIsIdentical(const iParagraphStyle& other) const;
    // This style, or the paragraph properties equal and the text parts Equals.
    bool ParagraphEquals(const iParagraphStyle& other) const;
    // The first tab stop after a position (units), else a made-up one on the default interval
    // (the position itself when the interval is 0), marked implicit.
    Tab GetNextTabStop(std::int32_t position) const;
    // CopyParagraphFrom, then the indents, the spacing and the tab stops emptied.
    void CopyFromResettingSpacing(const iParagraphStyle& other);
    // Copies the text part and the paragraph properties.
    virtual iParagraphStyle& CopyParagraphFrom(const iParagraphStyle& other) = 0;

    // The paragraph properties under their ids (the borders, when the style has them, as a
    // "Borders" node under 81, the tab stops as an array under 92), then the text writer.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // The paragraph properties as written, then the text part's hash under "TextStyle".
    std::uint32_t GetHash() const override;
    // A paragraph property by id (an empty value clears its index; Borders and TabStops take
    // only that), else a text property.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 81: the mutable borders; 92: a new tab stop appended (index 0 first empties the list);
    // else the text style's children.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

    virtual double GetSpaceAfterPercent() const = 0;
    virtual void SetSpaceAfterPercent(double percent) = 0;
    virtual double GetSpaceBeforePercent() const = 0;
    virtual void SetSpaceBeforePercent(double percent) = 0;
    virtual double GetStartIndent() const = 0;
    virtual void SetStartIndent(double points) = 0;
    virtual double GetEndIndent() const = 0;
    virtual void SetEndIndent(double points) = 0;
    virtual double GetTextIndent() const = 0;
    virtual void SetTextIndent(double points) = 0;
    virtual double GetTextIndentChar() const = 0;
    virtual void SetTextIndentChar(double value) = 0;
    virtual double GetSpaceBefore() const = 0;
    virtual void SetSpaceBefore(double points) = 0;
    virtual void SetSpaceBeforeAuto(bool on) = 0;
    virtual bool GetSpaceBeforeAuto() const = 0;
    virtual void SetSpaceAfterAuto(bool on) = 0;
    virtual bool GetSpaceAfterAuto() const = 0;
    virtual void SetSpaceBeforeLines(std::int32_t lines) = 0;
    virtual std::int32_t GetSpaceBeforeLines() const = 0;
    virtual void SetSpaceAfterLines(std::int32_t lines) = 0;
    virtual std::int32_t GetSpaceAfterLines() const = 0;
    virtual std::uint32_t GetBackground() const = 0;
    virtual void SetBackground(std::uint32_t color) = 0;
    virtual std::int32_t GetOutlineLevel() const = 0;
    virtual void SetOutlineLevel(std::int32_t level) = 0;
    virtual double GetSpaceAfter() const = 0;
    virtual void SetSpaceAfter(double points) = 0;
    virtual std::int32_t GetLineBreakingRule() const = 0;
    virtual void SetLineBreakingRule(std::int32_t rule) = 0;
    // A Justification: 1 left, 2 right, 3 center, 4 justify.
    virtual std::uint8_t GetJustification() const = 0;
    virtual void SetJustification(std::uint8_t justification) = 0;
    virtual bool HasBorders() const = 0;
    // The borders for reading (empty ones while the style has none).
    virtual const iBoxBorder& GetBorders() const = 0;
    // The style's own borders for changing; the style then has borders.
    virtual iBoxBorder& GetMutableBorders() = 0;
    // Copies the borders into the style's own; the style then has borders.
    virtual void SetBorders(const iBoxBorder& borders) = 0;
    // The style then has no borders; their values stay stored.
    virtual void RemoveBorders() = 0;
    virtual double GetDefaultTabStop() const = 0;
    virtual void SetDefaultTabStop(double points) = 0;
    virtual std::int32_t GetSpacesPerTab() const = 0;
    virtual void SetSpacesPerTab(std::int32_t spaces) = 0;
    virtual std::uint8_t GetStackingDirection() const = 0;
    virtual void SetStackingDirection(std::uint8_t direction) = 0;
    virtual double GetLineHeightMultiple() const = 0;
    virtual void SetLineHeightMultiple(double factor) = 0;
    // The stored line height in points, whatever the mode.
    virtual double GetLineHeight() const = 0;
    virtual double GetLineHeightExactly() const = 0;
    // Stores the line height and sets mode 3.
    virtual void SetLineHeightExactly(double points) = 0;
    virtual double GetLineHeightAtLeast() const = 0;
    // Stores the line height and sets mode 2.
    virtual void SetLineHeightAtLeast(double points) = 0;
    virtual std::int32_t GetLineHeightMode() const = 0;
    virtual void SetLineHeightMode(std::int32_t mode) = 0;
    // The tab stops, in position order unless AppendTabStop left them otherwise.
    virtual const std::vector<Tab>& GetTabStops() const = 0;
    // Copies of the tab stops (not the style's own), sorted by position.
    virtual void SetTabStops(const std::vector<Tab>& tabs) = 0;
    // Inserts a copy in position order; a tab stop at a position already held only replaces that
    // one's alignment.
    virtual void AddTabStop(const Tab& tab) = 0;
    // A new tab stop (position 0, alignment 1) at the end, unsorted, for the caller to fill.
    virtual Tab& AppendTabStop() = 0;
    virtual bool GetShouldSkipLineNumbering() const = 0;
    virtual void SetShouldSkipLineNumbering(bool on) = 0;
    virtual bool GetDisplayRtl() const = 0;
    virtual void SetDisplayRtl(bool on) = 0;
    virtual bool GetKeepWithNext() const = 0;
    virtual void SetKeepWithNext(bool on) = 0;
    virtual bool GetKeepLinesTogether() const = 0;
    virtual void SetKeepLinesTogether(bool on) = 0;
    virtual std::int32_t GetOrphanLineLimit() const = 0;
    virtual void SetOrphanLineLimit(std::int32_t lines) = 0;
    virtual std::int32_t GetWidowLineLimit() const = 0;
    virtual void SetWidowLineLimit(std::int32_t lines) = 0;
    virtual bool GetAdjustRightIndent() const = 0;
    virtual void SetAdjustRightIndent(bool on) = 0;
    virtual bool GetPageBreakBefore() const = 0;
    virtual void SetPageBreakBefore(bool on) = 0;
    virtual std::int8_t GetExcelLineAngle() const = 0;
    virtual void SetExcelLineAngle(std::int8_t angle) = 0;
    virtual bool GetSuppressAutoHyphens() const = 0;
    virtual void SetSuppressAutoHyphens(bool on) = 0;

protected:
    iParagraphStyle() = default;
    iParagraphStyle(const iParagraphStyle&) = default;
    iParagraphStyle& operator=(const iParagraphStyle&) = default;

private:
    // Whether the paragraph properties (not the text part) are equal.
    bool ParagraphPropertiesEqual(const iParagraphStyle& other) const;
    // Writes the paragraph properties in their fixed order.
    void SerializeParagraphProperties(iTreeSerializer& serializer, std::uint32_t flags) const;
};

}  // namespace Layout
}  // namespace qel

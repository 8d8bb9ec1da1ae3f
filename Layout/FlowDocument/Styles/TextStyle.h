// The interface of character formatting: every text property by accessor and by property id, and
// the operations written once for every text style (setting by id, comparison, copying, hashing,
// the string-key writer and the drawing of the text background).
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/SettableProperties.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"

namespace qel {
namespace Layout {

class iBorder;
class iInheritableStyle;
class iParagraphStyle;
class iTreeSerializer;

// A colour word (0xAARRGGBB) and whether it is the automatic colour.
struct ColorValue {
    std::uint32_t m_color = 0;
    bool m_auto = false;
};

// The bits of the text flag word: every boolean of a style and its flow direction (2 is the
// absence of the three direction bits).
enum TextFlag : std::uint32_t {
    kTextBold = 1u << 0,
    kTextItalic = 1u << 1,
    kTextDoubleStrikethrough = 1u << 2,
    kTextStrikethrough = 1u << 3,
    kTextAllCaps = 1u << 4,
    kTextSmallCaps = 1u << 5,
    kTextSuperscript = 1u << 6,
    kTextSubscript = 1u << 7,
    kTextStandardLigatures = 1u << 8,
    kTextKerning = 1u << 9,
    kTextHistoricalLigatures = 1u << 10,
    kTextContextualLigatures = 1u << 11,
    kTextDiscretionaryLigatures = 1u << 12,
    kTextContextualAlternatives = 1u << 13,
    kTextDirection3 = 1u << 14,
    kTextDirection1 = 1u << 15,
    kTextDirection0 = 1u << 16,
    kTextRightToLeft = 1u << 17,
    kTextUsePreciseAscender = 1u << 18,
    kTextUsePreciseDescender = 1u << 19,
};

// The inheritance indexes of the text properties: the bit of each in the set-property mask of
// inheriting styles. Properties sharing an index are set and cleared together.
enum TextPropertyIndex : std::int32_t {
    kIndexBold = 0,
    kIndexCaps = 1,
    kIndexColor = 2,
    kIndexContextualAlternatives = 3,
    kIndexFlowDirection = 4,
    kIndexFontFamily = 5,
    kIndexItalic = 6,
    kIndexKerning = 7,
    kIndexLigatures = 8,
    kIndexFontSize = 9,
    kIndexRightToLeft = 10,
    kIndexSpacingAdjustment = 11,
    kIndexStrikethrough = 12,
    kIndexStrokeColor = 13,
    kIndexStrokeWidth = 14,
    kIndexScript = 15,
    kIndexTextBackgroundColor = 16,
    kIndexTextBorder = 17,
    kIndexUnderlineColor = 18,
    kIndexUnderlineStyle = 19,
    kIndexVerticalPositionAdjustment = 20,
    kIndexXScaling = 21,
    kIndexLocale = 22,
    kIndexTextClass = 23,
};

// Character formatting. Point values are doubles in points; colours are 0xAARRGGBB words (0 no
// colour); strings are UTF-8 views valid until the style changes. Styles are property receivers:
// SetProperty takes a text property by id, GetSubProperties(50 "TextBorder") gives the mutable
// text border.
class iTextStyle : public iDrawableBox, public iSettableProperties {
public:
    // The inheritance indexes 0 to 21: what every style reports as its text properties.
    static constexpr std::uint32_t kTextPropertyMask = 0x3fffff;

    ~iTextStyle() override = default;

    // Draws the text background colour over the box: a box border with colourless edges and
    // that background.
    void Draw(const PaddingX4& box, iContentHandler& foreground,
              iContentHandler& background) const override;

    // Equals, then equal locales, names and property masks, then the same inheritance: both
    // without an inheritance side, or both with the same own set-property mask and the same
    // parents in the same order.
    virtual bool IsIdentical(const iTextStyle& other) const;
    // Formatting equality: size, border, face, spacing, colour (two automatic colours are equal),
    // stroke, background, scaling, underline, the flag word, text class and vertical
    // adjustment; locale and name are not compared.
    virtual bool Equals(const iTextStyle& other) const;
    // The style's own text border, for changing.
    virtual iBorder& GetMutableTextBorder() = 0;
    // Copies every text property of `other` (not the name) through the setters; raises
    // LayoutAssertException "face.size()!=0" before anything changes when other's face is empty.
    virtual iTextStyle& CopyFrom(const iTextStyle& other);
    // The string-key writer: FontSize under its id 34, then the other properties under their
    // keys, most only when they differ from the default. The flags are not read.
    virtual void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const;

    // A text property by id: an empty value clears the property's inheritance index, another
    // value is converted (a value of another kind gives the zero value) and set. False for an id
    // that is not a text property.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 50 "TextBorder": the mutable text border; none for other ids.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

    // The hash of what SerializeProperties writes, through a hashing tree serializer.
    virtual std::uint32_t GetHash() const;

    // Adds the inheritance side of `style` as a parent of the given kind (0 the based-on
    // parent) at a position of the parent list. Whether the call was taken: false here, and for
    // a style without an inheritance side.
    virtual bool AddBase(const iTextStyle& style, std::int32_t kind, std::uint32_t position);
    // Removes the first parent that is `style`; nothing here.
    virtual void RemoveBase(const iTextStyle& style);
    // Removes the based-on parent of the kind from the parent list; nothing here.
    virtual void RemoveBaseOfKind(std::int32_t kind);
    // The style's inheritance side, none here. The parents a style keeps are borrowed from its
    // store, so the side is handed out for changing also from a style seen read-only.
    virtual iInheritableStyle* GetInheritance() const { return nullptr; }

    virtual StringRef GetName() const = 0;
    virtual void SetName(StringRef name) = 0;
    virtual double GetFontSize() const = 0;
    virtual void SetFontSize(double points) = 0;
    virtual const iBorder& GetTextBorder() const = 0;
    // Copies the border into the style's own text border.
    virtual void SetTextBorder(const iBorder& border) = 0;
    virtual StringRef GetFontFace() const = 0;
    // Raises LayoutAssertException "face.size()!=0" for an empty face; the face is kept.
    virtual void SetFontFace(StringRef face) = 0;
    virtual bool GetBold() const = 0;
    virtual void SetBold(bool on) = 0;
    virtual std::int32_t GetTextClass() const = 0;
    virtual void SetTextClass(std::int32_t text_class) = 0;

    // Whether the property of an inheritance index is set in the style itself.
    virtual bool IsPropertySet(std::int32_t index) const = 0;
    // Removes the style's own value of an inheritance index.
    virtual void ClearProperty(std::int32_t index) = 0;
    // Removes the style's own values of every index of the mask (low and high word).
    virtual void ClearProperties(std::uint32_t low, std::uint32_t high) = 0;

    virtual bool GetItalic() const = 0;
    virtual void SetItalic(bool on) = 0;
    virtual bool GetAllCaps() const = 0;
    virtual void SetAllCaps(bool on) = 0;
    virtual bool GetSmallCaps() const = 0;
    virtual void SetSmallCaps(bool on) = 0;
    virtual bool GetSuperscript() const = 0;
    virtual void SetSuperscript(bool on) = 0;
    virtual std::int32_t GetSpacingAdjustment() const = 0;
    virtual void SetSpacingAdjustment(std::int32_t value) = 0;
    virtual bool GetSubscript() const = 0;
    virtual void SetSubscript(bool on) = 0;
    virtual std::int32_t GetUnderlineStyle() const = 0;
    virtual void SetUnderlineStyle(std::int32_t style) = 0;
    virtual std::uint32_t GetUnderlineColor() const = 0;
    virtual void SetUnderlineColor(std::uint32_t color) = 0;
    virtual bool GetStrikethrough() const = 0;
    virtual void SetStrikethrough(bool on) = 0;
    virtual bool GetDoubleStrikethrough() const = 0;
    virtual void SetDoubleStrikethrough(bool on) = 0;
    virtual ColorValue GetColor() const = 0;
    virtual void SetColor(std::uint32_t color, bool automatic) = 0;
    virtual std::uint32_t GetStrokeColor() const = 0;
    virtual void SetStrokeColor(std::uint32_t color) = 0;
    virtual std::int32_t GetStrokeWidth() const = 0;
    virtual void SetStrokeWidth(std::int32_t width) = 0;
    // 0 to 3 (an index into the unit vectors left, up, right, down); 2 is left to right.
    virtual std::uint8_t GetFlowDirection() const = 0;
    virtual void SetFlowDirection(std::uint8_t direction) = 0;
    virtual bool GetKerning() const = 0;
    virtual void SetKerning(bool on) = 0;
    virtual bool GetStandardLigatures() const = 0;
    virtual void SetStandardLigatures(bool on) = 0;
    virtual bool GetContextualLigatures() const = 0;
    virtual void SetContextualLigatures(bool on) = 0;
    virtual bool GetContextualAlternatives() const = 0;
    virtual void SetContextualAlternatives(bool on) = 0;
    virtual bool GetHistoricalLigatures() const = 0;
    virtual void SetHistoricalLigatures(bool on) = 0;
    virtual bool GetDiscretionaryLigatures() const = 0;
    virtual void SetDiscretionaryLigatures(bool on) = 0;
    virtual bool GetRightToLeft() const = 0;
    virtual void SetRightToLeft(bool on) = 0;
    virtual std::uint32_t GetTextBackgroundColor() const = 0;
    virtual void SetTextBackgroundColor(std::uint32_t color) = 0;
    virtual void SetUsePreciseAscender(bool on) = 0;
    virtual bool GetUsePreciseAscender() const = 0;
    virtual void SetUsePreciseDescender(bool on) = 0;
    virtual bool GetUsePreciseDescender() const = 0;
    // Every boolean and the flow direction packed as the TextFlag bits.
    virtual std::uint32_t GetFlags() const = 0;
    virtual double GetXScaling() const = 0;
    virtual void SetXScaling(double factor) = 0;
    virtual double GetVerticalPositionAdjustment() const = 0;
    virtual void SetVerticalPositionAdjustment(double points) = 0;
    virtual StringRef GetLocale() const = 0;
    virtual void SetLocale(StringRef locale) = 0;

    // The style as a paragraph style, none for a text style.
    virtual iParagraphStyle* AsParagraphStyle() { return nullptr; }
    std::uint32_t GetTextPropertyMask() const { return kTextPropertyMask; }

protected:
    iTextStyle() = default;
    iTextStyle(const iTextStyle&) = default;
    iTextStyle& operator=(const iTextStyle&) = default;
};

// The flow direction of a flag word: bit 15 gives 1, else bit 14 gives 3, else bit 16 gives 0,
// else 2.
std::uint8_t FlowDirectionOfFlags(std::uint32_t flags);
// The flag word with its direction bits replaced by those of a direction (none for 2 or any
// value above 3).
std::uint32_t FlagsWithFlowDirection(std::uint32_t flags, std::uint8_t direction);

}  // namespace Layout
}  // namespace qel

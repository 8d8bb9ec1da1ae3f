// The plain text style: every text property held in the object and always set, sizes in layout
// units (1/40 point), the booleans and the flow direction in one flag word.
#pragma once

#include <cstdint>
#include <string>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {

// A value type: copies hold every field, the name and the text border included. A new style is
// 12 pt (480 units), automatic black, scaling 1.0, flow direction 2, everything else 0, false or
// empty. Point setters store the nearest unit (halves to even) of 40 x points.
class SimpleTextStyle : public iTextStyle {
public:
    SimpleTextStyle();
    SimpleTextStyle(const SimpleTextStyle& other);
    // The properties of `source` (not its name); a font size in units other than 0 then replaces
    // the size. Raises LayoutAssertException "face.size()!=0" when source's face is empty.
    SimpleTextStyle(const iTextStyle& source, std::int32_t font_size_units);
    SimpleTextStyle& operator=(const SimpleTextStyle& other);
    // CopyFrom: the name stays; raises as the constructor does, before anything changes.
    SimpleTextStyle& operator=(const iTextStyle& source);
    ~SimpleTextStyle() override;

    // Every property back to its default; the name and the text border stay.
    virtual void ResetToDefaults();
    // Replaces the flag word as it is.
    virtual void SetFlags(std::uint32_t flags) { m_flags = flags; }

    iBorder& GetMutableTextBorder() override { return m_text_border; }
    StringRef GetName() const override { return m_name; }
    void SetName(StringRef name) override { m_name = name.ToString(); }
    double GetFontSize() const override { return PointsFromUnits(m_font_size); }
    void SetFontSize(double points) override { m_font_size = UnitsFromPoints(points); }
    const iBorder& GetTextBorder() const override { return m_text_border; }
    void SetTextBorder(const iBorder& border) override;
    StringRef GetFontFace() const override { return m_font_face; }
    void SetFontFace(StringRef face) override;
    bool GetBold() const override { return Flag(kTextBold); }
    void SetBold(bool on) override { SetFlag(kTextBold, on); }
    std::int32_t GetTextClass() const override { return m_text_class; }
    void SetTextClass(std::int32_t text_class) override { m_text_class = text_class; }

    // A plain style sets every property and clears none.
    bool IsPropertySet(std::int32_t) const override { return true; }
    void ClearProperty(std::int32_t) override {}
    void ClearProperties(std::uint32_t, std::uint32_t) override {}

    bool GetItalic() const override { return Flag(kTextItalic); }
    void SetItalic(bool on) override { SetFlag(kTextItalic, on); }
    bool GetAllCaps() const override { return Flag(kTextAllCaps); }
    void SetAllCaps(bool on) override { SetFlag(kTextAllCaps, on); }
    bool GetSmallCaps() const override { return Flag(kTextSmallCaps); }
    void SetSmallCaps(bool on) override { SetFlag(kTextSmallCaps, on); }
    bool GetSuperscript() const override { return Flag(kTextSuperscript); }
    void SetSuperscript(bool on) override { SetFlag(kTextSuperscript, on); }
    std::int32_t GetSpacingAdjustment() const override { return m_spacing_adjustment; }
    void SetSpacingAdjustment(std::int32_t value) override { m_spacing_adjustment = value; }
    bool GetSubscript() const override { return Flag(kTextSubscript); }
    void SetSubscript(bool on) override { SetFlag(kTextSubscript, on); }
    std::int32_t GetUnderlineStyle() const override { return m_underline_style; }
    void SetUnderlineStyle(std::int32_t style) override { m_underline_style = style; }
    std::uint32_t GetUnderlineColor() const override { return m_underline_color; }
    void SetUnderlineColor(std::uint32_t color) override { m_underline_color = color; }
    bool GetStrikethrough() const override { return Flag(kTextStrikethrough); }
    // Setting either strikethrough clears the other.
    void SetStrikethrough(bool on) override;
    bool GetDoubleStrikethrough() const override { return Flag(kTextDoubleStrikethrough); }
    void SetDoubleStrikethrough(bool on) override;
    ColorValue GetColor() const override { return ColorValue{m_color, m_color_auto}; }
    void SetColor(std::uint32_t color, bool automatic) override;
    std::uint32_t GetStrokeColor() const override { return m_stroke_color; }
    void SetStrokeColor(std::uint32_t color) override { m_stroke_color = color; }
    std::int32_t GetStrokeWidth() const override { return m_stroke_width; }
    void SetStrokeWidth(std::int32_t width) override { m_stroke_width = width; }
    std::uint8_t GetFlowDirection() const override { return FlowDirectionOfFlags(m_flags); }
    void SetFlowDirection(std::uint8_t direction) override;
    bool GetKerning() const override { return Flag(kTextKerning); }
    void SetKerning(bool on) override { SetFlag(kTextKerning, on); }
    bool GetStandardLigatures() const override { return Flag(kTextStandardLigatures); }
    void SetStandardLigatures(bool on) override { SetFlag(kTextStandardLigatures, on); }
    bool GetContextualLigatures() const override { return Flag(kTextContextualLigatures); }
    void SetContextualLigatures(bool on) override { SetFlag(kTextContextualLigatures, on); }
    bool GetContextualAlternatives() const override { return Flag(kTextContextualAlternatives); }
    void SetContextualAlternatives(bool on) override { SetFlag(kTextContextualAlternatives, on); }
    bool GetHistoricalLigatures() const override { return Flag(kTextHistoricalLigatures); }
    void SetHistoricalLigatures(bool on) override { SetFlag(kTextHistoricalLigatures, on); }
    bool GetDiscretionaryLigatures() const override { return Flag(kTextDiscretionaryLigatures); }
    void SetDiscretionaryLigatures(bool on) override { SetFlag(kTextDiscretionaryLigatures, on); }
    bool GetRightToLeft() const override { return Flag(kTextRightToLeft); }
    void SetRightToLeft(bool on) override { SetFlag(kTextRightToLeft, on); }
    std::uint32_t GetTextBackgroundColor() const override { return m_text_background; }
    void SetTextBackgroundColor(std::uint32_t color) override { m_text_background = color; }
    void SetUsePreciseAscender(bool on) override { SetFlag(kTextUsePreciseAscender, on); }
    bool GetUsePreciseAscender() const override { return Flag(kTextUsePreciseAscender); }
    void SetUsePreciseDescender(bool on) override { SetFlag(kTextUsePreciseDescender, on); }
    bool GetUsePreciseDescender() const override { return Flag(kTextUsePreciseDescender); }
    std::uint32_t GetFlags() const override { return m_flags; }
    double GetXScaling() const override { return m_x_scaling; }
    void SetXScaling(double factor) override { m_x_scaling = factor; }
    double GetVerticalPositionAdjustment() const override {
        return PointsFromUnits(m_vertical_adjustment);
    }
    void SetVerticalPositionAdjustment(double points) override {
        m_vertical_adjustment = UnitsFromPoints(points);
    }
    StringRef GetLocale() const override { return m_locale; }
    void SetLocale(StringRef locale) override { m_locale = locale.ToString(); }

private:
    bool Flag(std::uint32_t bit) const { return (m_flags & bit) != 0; }
    void SetFlag(std::uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

    std::string m_font_face;
    std::string m_name;
    SimpleBorder m_text_border;
    std::int32_t m_font_size = 480;
    std::int32_t m_vertical_adjustment = 0;
    std::int32_t m_spacing_adjustment = 0;
    std::uint32_t m_color = 0xff000000u;
    bool m_color_auto = true;
    std::uint32_t m_stroke_color = 0;
    std::uint32_t m_underline_color = 0;
    std::int32_t m_stroke_width = 0;
    std::uint32_t m_text_background = 0;
    std::uint32_t m_flags = 0;
    std::int32_t m_underline_style = 0;
    std::int32_t m_text_class = 0;
    double m_x_scaling = 1.0;
    std::string m_locale;
};

}  // namespace Layout
}  // namespace qel

// The metafile converter's path services: path data replayed into builders, element outlines,
// and the pending path element.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "EMF2PDF/EMF_ConvertOptions.h"
#include "EMF2PDF/PathServices.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/GStateImpl.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/Dict.h"
#include "SDF/Str.h"
#include "Tests/EMF2PDF/ConverterRig.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

// An element without codes has a null pointer, which becomes an empty vector here, so a test can
// compare it like any other path. The bytes are copied and stay as they were when the builder goes
// on to another element.
std::vector<std::uint8_t> Codes(const Element& element) {
    const std::uint8_t* codes = element.GetSegmentCodes();
    return codes == nullptr
               ? std::vector<std::uint8_t>()
               : std::vector<std::uint8_t>(codes, codes + element.GetSegmentCodeCount());
}

// Two values a point, x then y, in the order the codes use them: codes {1, 2}, a move-to and a
// line-to, go with four values, and a close (6) has none.
std::vector<double> Coordinates(const Element& element) {
    const double* c = element.GetPathCoordinates();
    return c == nullptr ? std::vector<double>()
                        : std::vector<double>(c, c + element.GetPathCoordinateCount());
}

// A font of 1000 units per em whose glyphs are 500 thousandths wide and drawn as the unit
// square's diagonal, (0, 0) to (1000, -1000) in glyph path data.
class DiagonalFont : public FontImpl {
public:
    explicit DiagonalFont(SDF::Obj* dict) : FontImpl(dict) {}
    Font::Type GetType() const override { return Font::e_TrueType; }
    bool IsSimple() const override { return true; }
    bool IsHorizontalMode() const override { return true; }
    // In thousandths of the font size: at size 10 each glyph advances 500 / 1000 * 10 = 5 units,
    // whatever its code.
    double GetWidth(std::uint32_t, std::uint32_t) override { return 500; }
    double GetMaxWidth() override { return 500; }
    const char* const* GetEncoding() override { return nullptr; }
    // No character has a Unicode value; the count is zeroed too, so a caller that reads it finds
    // no characters.
    bool MapToUnicode(std::uint32_t, std::uint32_t&, std::uint16_t*, std::int32_t,
                      std::int32_t& count, std::uint8_t) override {
        count = 0;
        return false;
    }
    std::uint16_t GetUnitsPerEm() override { return 1000; }
    // The code is the glyph index itself, so no code lacks a glyph.
    bool GetGlyphIndex(std::uint32_t code, std::uint32_t& glyph) override {
        glyph = code;
        return true;
    }
    double GetGIDHorzAdvance(std::uint32_t) override { return 500; }
    // Replaces what both vectors held with one move-to and one line-to, then maps each point in
    // place. The transform is used without a null test, so the caller has to pass one.
    bool GetGlyphPath(std::uint32_t, std::vector<std::uint8_t>& operators,
                      std::vector<double>& points, bool, const Matrix2D* transform, bool,
                      std::uint32_t*) override {
        operators = {1, 2};
        points = {0, 0, 1000, -1000};
        for (std::size_t i = 0; i < points.size(); i += 2) {
            transform->Mult(points[i], points[i + 1]);
        }
        return true;
    }
};

TEST(PathServices, PathDataReplays) {
    ElementBuilder builder;
    builder.GetImpl().PrepareNewElement();
    PathData rectangle;
    // The rectangle takes the first four values as corner, width and height, and comes out as a
    // move-to, three line-tos and a close: 10 + 30 = 40 and 20 + 40 = 60 give the far corner. The
    // codes passed over use no coordinates, so (1, 2) is left for the first move-to and nothing
    // for the second.
    rectangle.m_coordinates = {10, 20, 30, 40, 1, 2};
    // A quadratic code is skipped; a move-to without coordinates ends the replay.
    rectangle.m_codes = {5, 4, 0, 1, 1};
    AppendPathData(builder, rectangle);
    const Element& element = builder.GetImpl();
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 2, 2, 6, 1}), Codes(element));
    EXPECT_EQ((std::vector<double>{10, 20, 40, 20, 40, 60, 10, 60, 1, 2}), Coordinates(element));

    ElementBuilder other;
    other.GetImpl().PrepareNewElement();
    // Empty path data adds neither codes nor points.
    AppendPathData(other, PathData());
    EXPECT_TRUE(Codes(other.GetImpl()).empty());
}

TEST(PathServices, OwnPendingElementStartsOnceAndFinishesOnce) {
    testing::ConverterRig rig;
    EMF_ConvertBase& converter = *rig;
    // ResetBuilder returns 1 when it starts an element and 0 when the converter's own builder
    // already has one pending, so the second call must not raise the count.
    EXPECT_EQ(1, converter.ResetBuilder(converter.m_builder));
    EXPECT_EQ(0, converter.ResetBuilder(converter.m_builder));
    EXPECT_EQ(1, converter.m_pending_count);
    // The path's first point comes from the device context's current position, hence the 5, 6
    // ahead of the line's 7, 8 in the saved path.
    converter.m_dc->m_currentPos = {5, 6};
    converter.MoveToCurrentPosition();
    converter.m_builder.GetImpl().PathLineTo(7, 8);
    converter.ClosePathIfPending(converter.m_builder);
    // Finishing clears the pending flag, takes the count back to 0 and keeps the path in
    // m_saved_path, which the checks below read.
    converter.FinishPathElement(converter.m_builder);
    EXPECT_FALSE(converter.m_element_pending);
    EXPECT_EQ(0, converter.m_pending_count);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 6}), converter.m_saved_path.m_codes);
    EXPECT_EQ((std::vector<double>{5, 6, 7, 8}), converter.m_saved_path.m_coordinates);
    // Nothing pending: nothing changes.
    converter.FinishPathElement(converter.m_builder);
    EXPECT_EQ(0, converter.m_pending_count);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 6}), converter.m_saved_path.m_codes);

    // No ResetBuilder call is needed first: the quadrilateral starts and finishes its own element,
    // so the count is 0 again afterwards and its path replaces the saved one.
    Element& quad = converter.AddQuadrilateral(converter.m_builder, {0, 0}, {1, 0}, {1, 1}, {0, 1});
    EXPECT_TRUE(converter.m_builder.GetImpl().ElementReady());
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 2, 2, 6}), Codes(quad));
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 2, 2, 6}), converter.m_saved_path.m_codes);
    EXPECT_EQ(0, converter.m_pending_count);

    // Another builder is started every time and leaves the converter's state alone.
    ElementBuilder other;
    EXPECT_EQ(1, converter.ResetBuilder(other));
    EXPECT_EQ(1, converter.ResetBuilder(other));
    converter.AddQuadrilateral(other, {0, 0}, {2, 0}, {2, 2}, {0, 2});
    EXPECT_EQ(0, converter.m_pending_count);
    // Still the unit square drawn with the converter's own builder, not the square of side 2 just
    // added to the other one.
    EXPECT_EQ((std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}), converter.m_saved_path.m_coordinates);
}

TEST(PathServices, TextOutlinesFollowTheRunAdvance) {
    // Declared before the font that points to it, so that it is destroyed after the font.
    SDF::Dict dict;
    const Font font(new DiagonalFont(&dict));
    ElementBuilder source;
    ElementBuilderImpl& text = source.GetImpl();
    text.Reset();
    text.GetGStateImpl().SetFont(font, 10);
    text.BT();
    text.SetTextFont(font, 10);
    std::unique_ptr<SDF::Obj> run(new SDF::Str("ab"));
    text.Tj(std::move(run));
    // The outline below needs a finished text element, so the test stops here if Tj made something
    // else.
    ASSERT_EQ(Element::e_text, text.GetType());

    testing::ConverterRig rig;
    EMF_ConvertBase& converter = *rig;
    ElementBuilder target;
    target.GetImpl().PrepareNewElement();
    ElementBuilder begin;
    // The text-begin element goes in ahead of the run; it adds no path and only puts the converter
    // into its text state.
    begin.GetImpl().MakeReady(Element::e_text_begin);
    converter.AppendElementOutline(target, begin.GetImpl());
    EXPECT_TRUE(converter.m_in_text);
    converter.AppendElementOutline(target, text);
    // Two diagonals of 10 units, the second 5 units right of the first; y drawn upwards.
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 1, 2}), Codes(target.GetImpl()));
    // The glyph's (1000, -1000) at size 10 over 1000 units per em is (10, 10) once y is turned;
    // the second glyph adds the first one's advance of 5 to x, giving (5, 0) to (15, 10).
    EXPECT_EQ((std::vector<double>{0, 0, 10, 10, 5, 0, 15, 10}), Coordinates(target.GetImpl()));
    // Two advances of 5, the place where a following run would start.
    EXPECT_EQ(10, converter.m_text_advance);
}

TEST(PathServices, ConvertOptionsDefaults) {
    const EMF_ConvertOptions options;
    // Compared exactly, which holds only while the member is a double: 0.0005 kept as a float
    // would differ.
    EXPECT_EQ(0.0005, options.m_hairline_pen_width);
    EXPECT_EQ(0.0012, options.m_brush_pixel_size);
    EXPECT_EQ(0u, options.m_resolution);
    // 612 by 792 points is a US Letter page, 8.5 by 11 inches at 72 points an inch.
    EXPECT_EQ(612, options.m_target_box.Width());
    EXPECT_EQ(792, options.m_target_box.Height());
    EXPECT_TRUE(options.m_keep_aspect_ratio);
    EXPECT_TRUE(options.m_label.empty());
    EXPECT_FALSE(options.m_translated_from_wmf);
    EXPECT_EQ(1.0, options.m_embedded_page_opacity);
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel

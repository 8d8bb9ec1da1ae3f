// What elements answer: a fresh record, image elements over their XObjects, the kinds' checks,
// marked-content identifiers and the overlay.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "Common/Exception.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ShadowElement.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// Gives the text of a stream object with no data: /Length 0 agrees with the empty body, so
// whatever an element answers about size or colour must come from the dictionary entries.
std::string Stream(const std::string& entries) {
    return "<< " + entries + " /Length 0 >>\nstream\n\nendstream";
}

// The tests write PDF objects as text, open them as a document and have the builder place them.
// The builder works on one element: each Create call or Placed changes the element that earlier
// pointers and references name, which several tests rely on.
class ElementModelTest : public ::testing::Test {
protected:
    // Object 1 is overwritten with the catalog, so callers number their objects from 2. The
    // catalog has no page tree, because the objects are fetched by number.
    void Open(std::map<std::uint32_t, std::string> objects) {
        objects[1] = "<< /Type /Catalog >>";
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    }
    SDF::Obj* Object(std::uint32_t number) { return m_doc->GetEntryOrNull(number); }
    // The builder's element made an image or form element of object `number`.
    ElementBuilderImpl& Placed(std::uint32_t number) {
        m_builder.CreateImage(Object(number), Matrix2D());
        return m_builder.GetImpl();
    }

    // Declared before the builder, so it is destroyed after it: the builder's element may still
    // point at objects of this document.
    RefCountedPtr<SDF::SDFDoc> m_doc;
    ElementBuilder m_builder;
};

TEST_F(ElementModelTest, FreshElement) {
    const ElementBuilderImpl& element = m_builder.GetImpl();
    EXPECT_EQ(Element::e_null, element.GetType());
    EXPECT_FALSE(element.ElementReady());
    EXPECT_TRUE(element.IsOptionalContentVisible());
    EXPECT_EQ(nullptr, element.GetSegmentCodes());
    EXPECT_EQ(nullptr, element.GetPathCoordinates());
    EXPECT_EQ(0, element.GetSegmentCodeCount());
    EXPECT_EQ(0, element.GetPathCoordinateCount());
    // No identifier is told by -1, since 0 is a valid /MCID.
    EXPECT_EQ(-1, element.GetMarkedContentId());
    ElementBuilderImpl fresh;
    // A text getter of another kind warns and gives the stored value.
    EXPECT_EQ(-999, fresh.GetPosAdjustment());
    EXPECT_EQ(-999, fresh.GetTextLength());
}

TEST_F(ElementModelTest, ImageQuestionsOfAnXObject) {
    Open({{2, Stream("/Subtype /Image /Width 3 /Height 2 /BitsPerComponent 8 /ColorSpace "
                     "/DeviceRGB /Intent /Foo")},
          {3, Stream("/Subtype /Image /Width 10 /Height 1 /ImageMask true")},
          {4, Stream("/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8")},
          {5, Stream("/Subtype /Image /Width 1 /Height 1 /Filter /JPXDecode /Decode [0 1]")},
          {6, Stream("/Subtype /Image /Width 1 /Height 1 /Intent /Perceptual /ColorSpace /G")}});
    // A row is 3 pixels of 3 components of 8 bits, 9 bytes, and two rows make 18.
    EXPECT_EQ(18u, Placed(2).GetDataSize());
    // An intent name that is not known gives 4, a value apart from both /Perceptual (3) and the
    // absent entry (1) below.
    EXPECT_EQ(4, Placed(2).GetRenderingIntent());
    EXPECT_EQ(3, Placed(6).GetRenderingIntent());
    // Rows are padded to whole bytes: 10 pixels of one bit take 2 bytes, not 1.25.
    EXPECT_EQ(2u, Placed(3).GetDataSize());
    // Without /Intent the graphics state's intent.
    EXPECT_EQ(1, Placed(3).GetRenderingIntent());
    // A stencil mask has no colour space of its own, so without defaults the handle is empty
    // instead of an exception being thrown.
    EXPECT_EQ(nullptr, Placed(3).GetImageColorSpace().GetImpl());
    // Object 6 names /G and the mask names no space, so an answer of RGB for either can come from
    // nowhere but these defaults.
    m_builder.GetImpl().SetDefaultColorSpaces(ColorSpace::CreateDeviceRGB(),
                                              ColorSpace::CreateDeviceRGB(),
                                              ColorSpace::CreateDeviceCMYK());
    EXPECT_EQ(ColorSpace::e_device_rgb, Placed(3).GetImageColorSpace().GetType());
    // Defaults stand in for the device spaces of images too.
    EXPECT_EQ(ColorSpace::e_device_rgb, Placed(6).GetImageColorSpace().GetType());
    m_builder.Reset();
    try {
        // Object 4 is neither a mask nor JPX data and has no /ColorSpace. That is an error, unlike
        // the empty handle the mask gets above.
        Placed(4).GetImageColorSpace();
        FAIL();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Bad cs", e.GetMessage());
        EXPECT_EQ("GetImageColorSpace", e.GetFunction());
    }
    // The dictionary does hold /Decode [0 1], but for /JPXDecode data the entry is not given out.
    EXPECT_EQ(nullptr, Placed(5).GetDecodeArray());
}

TEST_F(ElementModelTest, KindChecks) {
    Open({{2, Stream("/Subtype /Image /Width 1 /Height 1")}, {3, Stream("/Subtype /Form")}});
    ElementBuilderImpl& element = Placed(2);
    // The reference taken above now names a path, as the builder reuses its element.
    m_builder.CreateRect(0, 0, 1, 1);
    // A path has no XObject, even after an image.
    EXPECT_EQ(nullptr, element.GetXObject());
    EXPECT_EQ("Bad xobj", CaughtMessage([&] { element.SetXObject(Object(2)); }));
    EXPECT_EQ("Not an e_form", CaughtMessage([&] { element.GetFormXObj(); }));
    Placed(2);
    EXPECT_EQ("Bad xobj", CaughtMessage([&] { element.SetXObject(nullptr); }));
    // The kind follows the new object's /Subtype: the image element becomes a form without the
    // builder being called again.
    element.SetXObject(Object(3));
    EXPECT_EQ(Element::e_form, element.GetType());
    EXPECT_EQ(Object(3), element.GetFormXObj().GetSDFObj());
    EXPECT_EQ(Object(3), element.GetXObjectSDF());
}

TEST_F(ElementModelTest, TextRunsAnswerLikePathsByRenderingMode) {
    SDF::Str run(reinterpret_cast<const std::uint8_t*>("ab"), 2);
    ElementBuilderImpl& element = m_builder.GetImpl();
    // In PDF, mode 7 adds the glyphs to the clipping path without painting them, and mode 2 fills
    // and then strokes. The run answers from the state at the time of the question, so changing
    // the mode later changes the answers.
    element.GetGStateImpl().SetTextRenderMode(7);
    element.MakeTextRun(&run);
    EXPECT_TRUE(element.IsClippingPath());
    EXPECT_FALSE(element.IsStroked());
    EXPECT_FALSE(element.IsFilled());
    element.GetGStateImpl().SetTextRenderMode(2);
    EXPECT_FALSE(element.IsClippingPath());
    EXPECT_TRUE(element.IsStroked());
    EXPECT_TRUE(element.IsFilled());
    EXPECT_EQ(2, element.GetTextDataSize());
    // Without a font the run has no characters.
    EXPECT_TRUE(element.CharactersBegin() == element.CharactersEnd());
    EXPECT_EQ(0u, element.GetUnicodeText().GetLength());
    // New text data replaces the run's string, which stays as it was.
    element.SetTextData(UString("xyz"));
    // Three characters take two bytes each, high byte first: 'x' is stored as 0 and then 'x'.
    EXPECT_EQ(6, element.GetTextDataSize());
    EXPECT_EQ(0, element.GetTextData()[0]);
    EXPECT_EQ('x', element.GetTextData()[1]);
    EXPECT_EQ(2u, run.Size());
}

TEST_F(ElementModelTest, MarkedContentIdentifier) {
    Open({{2, "<< /MCID 5.7 >>"}, {3, "<< /Other 1 >>"}});
    m_builder.CreateMarkedContentBegin("Span", Object(2));
    // A real number is cut to its integer part: 5.7 gives 5, where rounding would give 6.
    EXPECT_EQ(5, m_builder.GetImpl().GetMarkedContentId());
    m_builder.CreateMarkedContentBegin("Span", Object(3));
    // The element is the one that held 5 a moment ago; the answer is -1 because a new begin does
    // not inherit the identifier.
    EXPECT_EQ(-1, m_builder.GetImpl().GetMarkedContentId());
}

TEST_F(ElementModelTest, OverlayChangesOnlyItself) {
    const double base_coords[] = {1, 2, 3, 4};
    const std::uint8_t base_codes[] = {5};
    Element* const base = m_builder.CreatePath(base_coords, 4, base_codes, 1);
    ShadowElement shadow(base);
    const double coords[] = {7, 8};
    const std::uint8_t codes[] = {1};
    shadow.SetPathCoordinates(coords, 2);
    shadow.SetSegmentCodes(codes, 1);
    shadow.SetStrokeFlag(true);
    // The state reached through the overlay is its own, so the width of 4 must not show in the
    // base, which is checked below to keep 1.
    shadow.GetGState()->SetLineWidth(4);
    EXPECT_EQ(7, shadow.GetPathCoordinates()[0]);
    EXPECT_EQ(2, shadow.GetPathCoordinateCount());
    EXPECT_TRUE(shadow.IsStroked());
    EXPECT_EQ(4, shadow.GetGState()->GetLineWidth());
    EXPECT_EQ(1, base->GetPathCoordinates()[0]);
    EXPECT_FALSE(base->IsStroked());
    EXPECT_EQ(1, base->GetGState()->GetLineWidth());
    // Moving on shows the next element's values.
    Element* const next = m_builder.CreateRect(9, 9, 1, 1);
    // Changing the base drops the values set on the overlay: the coordinates 7 and 8 and the width
    // of 4 give way to the rectangle's four numbers and the width of 1.
    shadow.SetBase(next);
    EXPECT_EQ(9, shadow.GetPathCoordinates()[0]);
    EXPECT_EQ(4, shadow.GetPathCoordinateCount());
    EXPECT_EQ(1, shadow.GetGState()->GetLineWidth());
    EXPECT_EQ(0, shadow.GetOperatorIndex());
    EXPECT_FALSE(shadow.GetTextRunFlag());
}

TEST_F(ElementModelTest, BoundingBoxes) {
    Open({{2, Stream("/Subtype /Form /BBox [0 0 10 20] /Matrix [1 0 0 1 5 0]")}});
    Rect box;
    // Set before the first box is asked for, to show that a path that is not stroked ignores the
    // line width.
    m_builder.GetImpl().GetGStateImpl().SetLineWidth(2);
    Element* const rect = m_builder.CreateRect(10, 10, 5, 5);
    ASSERT_TRUE(rect->GetBBox(box));
    EXPECT_EQ(10, box.m_x1);
    m_builder.GetImpl().StrokePath();
    ASSERT_TRUE(rect->GetBBox(box));
    // Half the width of 2 lies on each side of the outline: 10 - 1 = 9 on the left and 10 + 5 + 1
    // = 16 at the top.
    EXPECT_EQ(9, box.m_x1);
    EXPECT_EQ(16, box.m_y2);
    Element* const form = m_builder.CreateImage(Object(2), Matrix2D(2, 0, 0, 2, 0, 0));
    ASSERT_TRUE(form->GetBBox(box));
    // The form's /Matrix is applied before the placing matrix: x from 0 to 10 moves to 5 to 15 and
    // is then doubled to 10 to 30. The other order would give 5 to 25.
    EXPECT_EQ(10, box.m_x1);
    EXPECT_EQ(30, box.m_x2);
    EXPECT_EQ(40, box.m_y2);
}

}  // namespace
}  // namespace PDF
}  // namespace qel

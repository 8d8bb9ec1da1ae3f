// The element builder: paths and their repair, the graphics-state stack, and the image, form
// and marked-content elements.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/ShadowElement.h"
#include "PDF/Image/Image.h"
#include "PDF/PDFDoc.h"
#include "PDF/Rect.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// Copies the codes of the path segments, so a result does not change when the element does; a null
// pointer gives an empty vector. In the values expected below, 1 is a move, 2 a line, 3 a curve, 5
// a rectangle and 6 a close.
std::vector<std::uint8_t> Codes(const Element& element) {
    const std::uint8_t* codes = element.GetSegmentCodes();
    return codes == nullptr
               ? std::vector<std::uint8_t>()
               : std::vector<std::uint8_t>(codes, codes + element.GetSegmentCodeCount());
}

// Copies the coordinates in the same way. The count is of numbers, not of points: a move and a
// line give 4. A curve adds 6, a rectangle 4 and a close none.
std::vector<double> Coordinates(const Element& element) {
    const double* coords = element.GetPathCoordinates();
    return coords == nullptr
               ? std::vector<double>()
               : std::vector<double>(coords, coords + element.GetPathCoordinateCount());
}

// Each block takes a new builder, so no path or current point is carried over from the block
// before.
TEST(ElementBuilderTest, PathOperationsOutsidePathModeAreRepaired) {
    {
        TestSupport::WarningRecorder warnings;
        ElementBuilder builder;
        ElementBuilderImpl& element = builder.GetImpl();
        // A line with no current point gets a move to its own end point first, hence the point
        // (10, 20) twice and a segment of no length.
        element.PathLineTo(10, 20);
        element.StrokePath();
        EXPECT_EQ((std::vector<std::uint8_t>{1, 2}), Codes(element));
        EXPECT_EQ((std::vector<double>{10, 20, 10, 20}), Coordinates(element));
        EXPECT_EQ((std::vector<std::string>{"We should be in path mode"}), warnings.Messages());
        EXPECT_EQ(Element::e_path, element.GetType());
        EXPECT_TRUE(element.ElementReady());
        EXPECT_TRUE(element.IsStroked());
    }
    {
        ElementBuilder builder;
        ElementBuilderImpl& element = builder.GetImpl();
        // A curve without a start is repaired differently from a line: the move put before it goes
        // to the fixed point (-999, -999), not to a point of the curve.
        element.PathCurveTo(1, 2, 3, 4, 5, 6);
        element.StrokePath();
        EXPECT_EQ((std::vector<std::uint8_t>{1, 3}), Codes(element));
        EXPECT_EQ((std::vector<double>{-999, -999, 1, 2, 3, 4, 5, 6}), Coordinates(element));
    }
    {
        TestSupport::WarningRecorder warnings;
        ElementBuilder builder;
        ElementBuilderImpl& element = builder.GetImpl();
        // Closing when there is no path adds no segment and gives no warning.
        element.PathClosePath();
        EXPECT_TRUE(Codes(element).empty());
        EXPECT_TRUE(warnings.Messages().empty());
        element.PathMoveTo(1, 1);
        element.PathLineTo(5, 1);
        element.PathClosePath();
        // The second close in a row is dropped, so just one code 6 is stored.
        element.PathClosePath();
        EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 6}), Codes(element));
        double x = 0;
        double y = 0;
        // After a close the current point is the start of the subpath, (1, 1), and not the end of
        // the last line, (5, 1). The curve that follows depends on this.
        element.GetCurrentPoint(x, y);
        EXPECT_EQ(1, x);
        EXPECT_EQ(1, y);
        // v and y curves are stored as full curves.
        element.PathCurveToV(2, 2, 3, 3);
        element.PathCurveToY(4, 4, 6, 6);
        // The first four numbers are the move and the line. The v curve takes the current point as
        // its first control point, giving 1 1 2 2 3 3; the y curve repeats its end point as the
        // second one, giving 4 4 6 6 6 6.
        EXPECT_EQ((std::vector<double>{1, 1, 5, 1, 1, 1, 2, 2, 3, 3, 4, 4, 6, 6, 6, 6}),
                  Coordinates(element));
    }
}

TEST(ElementBuilderTest, PaintingFlagsAndWhatTheNextElementKeeps) {
    ElementBuilder builder;
    ElementBuilderImpl& element = builder.GetImpl();
    element.PathRect(0, 0, 1, 1);
    element.ClipPath();
    // ClipPath alone does not finish the element. It is complete only after a painting operation,
    // even one that paints nothing.
    EXPECT_FALSE(element.ElementReady());
    element.EndPathNoPaint();
    EXPECT_TRUE(element.IsClippingPath());
    EXPECT_TRUE(element.IsClipNonzero());
    EXPECT_FALSE(element.IsStroked());
    EXPECT_FALSE(element.IsFilled());
    // The path was ended above, so preparing the next element empties it and resets the clipping
    // flag.
    element.PrepareNewElement();
    EXPECT_TRUE(Codes(element).empty());
    EXPECT_FALSE(element.IsClippingPath());
    // A path that was never painted keeps its data.
    element.PathMoveTo(3, 3);
    element.PrepareNewElement();
    EXPECT_EQ((std::vector<std::uint8_t>{1}), Codes(element));
    // This paints the kept path, so the next PrepareNewElement can drop it. The even-odd rule
    // shows as IsFillNonzero being false while IsFilled is true.
    element.FillStrokePathEvenOdd();
    EXPECT_TRUE(element.IsFilled());
    EXPECT_FALSE(element.IsFillNonzero());
    element.PrepareNewElement();
    element.PathRect(0, 0, 1, 1);
    // A plain fill uses the nonzero rule again; the even-odd choice of the previous element does
    // not stay.
    element.FillPath();
    EXPECT_TRUE(element.IsFillNonzero());
}

// The creators return a pointer to the builder's one element, so a later call changes what an
// earlier pointer shows. Each result is therefore checked before the next call.
TEST(ElementBuilderTest, WholePathCreators) {
    ElementBuilder builder;
    // The corners are given in reverse order and come out sorted. A rectangle is stored as x, y,
    // width and height, which equal the upper corner here because the lower one is at the origin.
    Element* rect = builder.CreateRect(Rect(10, 10, 0, 0));
    EXPECT_EQ((std::vector<double>{0, 0, 10, 10}), Coordinates(*rect));
    EXPECT_EQ((std::vector<std::uint8_t>{5}), Codes(*rect));
    EXPECT_TRUE(rect->GetType() == Element::e_path && builder.GetImpl().ElementReady());
    // A dot is a very short vertical line through the point, reaching 0.001 to each side: for (4,
    // 5) it goes from y = 4.999 to y = 5.001.
    Element* dot = builder.CreateDotPath({4, 5});
    EXPECT_EQ((std::vector<double>{4, 4.999, 4, 5.001}), Coordinates(*dot));
    const double coords[] = {1, 2, 3, 4};
    const std::uint8_t codes[] = {1, 2};
    // The 4 counts numbers and the 2 counts codes: a move and a line with two numbers each. The
    // path comes back with neither stroke nor fill set.
    Element* path = builder.CreatePath(coords, 4, codes, 2);
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4}), Coordinates(*path));
    EXPECT_FALSE(path->IsStroked() || path->IsFilled());
    // The polyline is appended, since the path before it was never painted. Its three points give
    // one move and two lines after the codes 1, 2 already there, and the earlier pointer sees
    // them.
    builder.PathPolyline({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 1, 2, 2}), Codes(*path));
}

TEST(ElementBuilderTest, GroupsNestAndReuseStates) {
    ElementBuilder builder;
    ElementBuilderImpl& element = builder.GetImpl();
    const GState* const bottom = element.GetGState();
    // An end without a begin gives a null element and leaves the graphics state at the bottom of
    // the stack in place.
    Element* end = builder.CreateGroupEnd();
    EXPECT_EQ(Element::e_null, end->GetType());
    EXPECT_FALSE(element.ElementReady());
    EXPECT_EQ(bottom, element.GetGState());
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Element::e_group_begin, builder.CreateGroupBegin()->GetType());
            // The nested states get the widths 2, 3 and 4, so a state that was not restored
            // properly would show in the width checked after the ends.
            element.GetGStateImpl().SetLineWidth(i + 2);
        }
        // The second round takes every state from the spares.
        EXPECT_EQ(0u, element.GetSpareCount());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Element::e_group_end, builder.CreateGroupEnd()->GetType());
        }
        // Three spares after the second round as well, not six: the states were reused instead of
        // being made anew. The width is back at 1, the value outside the groups.
        EXPECT_EQ(3u, element.GetSpareCount());
        EXPECT_EQ(1, element.GetGState()->GetLineWidth());
    }
    TestSupport::WarningRecorder warnings;
    // Pushing a state while a path is open gives a warning, but the group still begins.
    element.PathMoveTo(0, 0);
    element.PushGState();
    EXPECT_EQ((std::vector<std::string>{"Bad content stream"}), warnings.Messages());
    EXPECT_EQ(Element::e_group_begin, element.GetType());
}

TEST(ElementBuilderTest, ExistingElementsMustBeBuilderElements) {
    ElementBuilder owner;
    // The wrapper builds into the owner's element and has none of its own, so the rectangle shows
    // up in the owner. The owner is declared first and thus outlives the wrapper.
    ElementBuilder wrapper(&owner.GetImpl());
    wrapper.CreateRect(1, 1, 1, 1);
    EXPECT_EQ(Element::e_path, owner.GetImpl().GetType());
    // A shadow of a builder's element is an Element too, yet it is refused with the same message
    // as a null pointer.
    ShadowElement shadow(&owner.GetImpl());
    EXPECT_EQ("Cannot use existing Element", CaughtMessage([&] { ElementBuilder b(&shadow); }));
    EXPECT_EQ("Cannot use existing Element", CaughtMessage([&] { ElementBuilder b(nullptr); }));
}

TEST(ElementBuilderTest, AnElementOfAReaderCannotBeWrapped) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                  "/Resources << >> >>");
    // Two filled rectangles make two elements. They differ in position and size, so the box read
    // later tells which one the reader has reached.
    pdf.AddStream(4, "", "0 0 50 50 re f 10 10 5 5 re f");
    pdf.WriteXRefTable("/Root 1 0 R");
    const std::string bytes = pdf.Bytes();
    PDFDoc doc(TestSupport::OpenDoc(bytes));
    ElementReader reader;
    reader.Begin(doc.GetPage(1));
    Element* first = reader.Next();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("Cannot use existing Element", CaughtMessage([&] { ElementBuilder b(first); }));
    // The read goes on as if nothing had been asked.
    Element* second = reader.Next();
    ASSERT_NE(nullptr, second);
    Rect box;
    // The box is that of the second rectangle alone, from 10 to 10 + 5 = 15. Had the first one
    // been left in the path, the box would start at 0.
    ASSERT_TRUE(second->GetBBox(box));
    EXPECT_EQ(10, box.m_x1);
    EXPECT_EQ(15, box.m_y2);
    reader.End();
}

TEST(ElementBuilderTest, XObjectsByTheirSubtype) {
    // Objects 3 and 4 have no /Subtype, object 5 is a form that /Subtype2 marks as PS, and object
    // 7 has the right word in the wrong case.
    const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(
        TestSupport::MakePdf(
            {{1, "<< /Type /Catalog >>"},
             {2, "<< /Subtype /Image /Length 0 >>\nstream\n\nendstream"},
             {3, "<< /BitsPerComponent 8 /Length 0 >>\nstream\n\nendstream"},
             {4, "<< /Length 0 >>\nstream\n\nendstream"},
             {5, "<< /Subtype /Form /Subtype2 /PS /Length 0 >>\nstream\n\nendstream"},
             {6, "<< /Subtype /PS /Length 0 >>\nstream\n\nendstream"},
             {7, "<< /Subtype /image /Length 0 >>\nstream\n\nendstream"}},
            "/Root 1 0 R"),
        false);
    struct Case {
        std::uint32_t object;
        std::int32_t result;
        Element::Type type;
        const char* subtype;
    };
    // Without a /Subtype, /BitsPerComponent decides: object 3 has it and is an image, object 4
    // does not and is a form. Result 0 means accepted and 1 declined. Names are compared with
    // case, so "image" is declined.
    const Case cases[] = {{2, 0, Element::e_image, "Image"}, {3, 0, Element::e_image, "Image"},
                          {4, 0, Element::e_form, "Form"},   {5, 1, Element::e_null, "Form"},
                          {6, 1, Element::e_null, "PS"},     {7, 1, Element::e_null, "image"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        ElementBuilder builder;
        ElementBuilderImpl& element = builder.GetImpl();
        SDF::Obj* const xobject = doc->GetEntryOrNull(c.object);
        EXPECT_EQ(c.result, element.InitXObject(xobject));
        EXPECT_EQ(c.type, element.GetType());
        EXPECT_EQ(c.result == 0, element.ElementReady());
        EXPECT_EQ(c.result == 0 ? xobject : nullptr, element.GetXObject());
        // Must come after InitXObject, which writes the /Subtype it settled on into objects 3 and
        // 4, where it was absent. Names already there stay as they are, those of the declined
        // objects included.
        EXPECT_STREQ(c.subtype, xobject->FindObj(SDF::Name("Subtype"))->GetName());
    }
    ElementBuilder builder;
    // Position (10, 20) and size 100 by 50 become the matrix 100 0 0 50 10 20, which takes the
    // corner (1, 1) of the unit square to (110, 70).
    Element* const image = builder.CreateImage(Image(doc->GetEntryOrNull(2)), 10, 20, 100, 50);
    EXPECT_FALSE(Matrix2D(100, 0, 0, 50, 10, 20).NotEqual(image->GetCTM()));
    EXPECT_FALSE(Matrix2D(100, 0, 0, 50, 10, 20).NotEqual(image->GetGState()->GetTransform()));
    // A declined XObject leaves an empty element; the matrix is concatenated all the same.
    Element* const declined = builder.CreateImage(doc->GetEntryOrNull(6), Matrix2D());
    EXPECT_EQ(Element::e_null, declined->GetType());
    EXPECT_FALSE(builder.GetImpl().ElementReady());
}

TEST(ElementBuilderTest, MarkedContent) {
    ElementBuilder builder;
    Element* const begin = builder.CreateMarkedContentBegin("Span");
    EXPECT_EQ(Element::e_marked_content_begin, begin->GetType());
    EXPECT_STREQ("Span", begin->GetMarkedContentTag()->GetName());
    EXPECT_EQ(nullptr, begin->GetMarkedContentProperties());
    Element* const end = builder.CreateMarkedContentEnd();
    EXPECT_EQ(Element::e_marked_content_end, end->GetType());
    // The end carries neither the tag nor the properties of its begin.
    EXPECT_EQ(nullptr, end->GetMarkedContentTag());
    EXPECT_EQ(nullptr, end->GetMarkedContentProperties());

    // Held as an Obj and not as a Dict because the builder takes this very pointer by reference
    // and empties it: after the call the builder owns the dictionary.
    std::unique_ptr<SDF::Obj> first = std::make_unique<SDF::Dict>();
    first->PutNumber("MCID", 1);
    builder.CreateMarkedContentBeginOwned("P", first);
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(1, builder.GetImpl().GetMarkedContentId());
    std::unique_ptr<SDF::Obj> second = std::make_unique<SDF::Dict>();
    second->PutNumber("MCID", 2);
    // The first dictionary is deleted when the second replaces it (the sanitizer checks).
    builder.CreateMarkedContentBeginOwned("P", second);
    EXPECT_EQ(2, builder.GetImpl().GetMarkedContentId());

    // The builder makes the dictionary itself and leaves it to the caller to fill. The MCID put in
    // afterwards is still found, so the id is read from the dictionary when asked for.
    Element* const point = builder.CreateMarkedContentPointWithDict("Tag");
    EXPECT_EQ(Element::e_marked_content_point, point->GetType());
    ASSERT_NE(nullptr, point->GetMarkedContentProperties());
    point->GetMarkedContentProperties()->PutNumber("MCID", 3);
    EXPECT_EQ(3, point->GetMarkedContentId());
    // Starting a path drops the properties of the marked-content element before it.
    builder.CreateRect(0, 0, 1, 1);
    EXPECT_EQ(nullptr, builder.GetImpl().GetMarkedContentProperties());
}

}  // namespace
}  // namespace PDF
}  // namespace qel

// Page attributes: inheritance through the tree, rotation, the page boxes, the view matrices,
// annotations and the bounding-box readers.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Common/Warning.h"
#include "PDF/Content/BBoxReaders.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDF/PageTreeFixture.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using testing::OpenPdf;
using TestSupport::CaughtMessage;

// The observer is a plain function without a context argument, so the messages go to a global. A
// test that reads it clears it first.
std::vector<std::string> g_warnings;

void RecordWarning(const char*, std::int32_t, const char*, const char*, const char* message) {
    g_warnings.push_back(message);
}

// A document whose one page (object 3) has the entries `page`, under a root with `root`.
RefCountedPtr<SDF::SDFDoc> OnePage(const std::string& page, const std::string& root = "") {
    // Object 3 is the page under test; the others serve single tests. Object 4 is an annotation
    // that names its page through P, object 5 has only a Rect, and objects 6 to 8 are a page whose
    // ancestors form a cycle. Objects 5 to 8 are not reachable from the catalog, so tests fetch
    // them by number.
    return OpenPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                    {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 " + root + " >>"},
                    {3, "<< /Type /Page /Parent 2 0 R " + page + " >>"},
                    {4, "<< /Subtype /Link /Rect [10 20 30 40] /P 3 0 R >>"},
                    {5, "<< /Rect [15 10 30 40] >>"},
                    {6, "<< /Type /Page /Parent 7 0 R >>"},
                    {7, "<< /Type /Pages /Parent 8 0 R /Rotate 90 >>"},
                    {8, "<< /Type /Pages /Parent 7 0 R /MediaBox [0 0 10 10] >>"}});
}

// The page is built on an object that belongs to the document, so the document has to stay alive
// while the page is used. A temporary document lasts only to the end of the full expression.
Page PageOf(const RefCountedPtr<SDF::SDFDoc>& doc) {
    return Page(doc->GetEntryOrNull(3));
}

// The corners are compared as stored, without normalising, so a rectangle with swapped corners
// does not match.
void ExpectRect(const Rect& rect, double x1, double y1, double x2, double y2) {
    EXPECT_DOUBLE_EQ(x1, rect.m_x1);
    EXPECT_DOUBLE_EQ(y1, rect.m_y1);
    EXPECT_DOUBLE_EQ(x2, rect.m_x2);
    EXPECT_DOUBLE_EQ(y2, rect.m_y2);
}

TEST(PageAttributesTest, RotationIsNormalisedToQuarterTurns) {
    // The result is the number of quarter turns, 0 to 3. 450 is five turns, which leaves 1; -90 is
    // one turn back, which gives 3; -630 is seven turns back, which gives 1. A fraction is
    // dropped, so 90.7 counts as 90, and 45 holds no whole turn. A name, or a number as large as
    // 1e30, counts as no rotation.
    const struct {
        const char* rotate;
        std::int32_t expected;
    } cases[] = {
        {"", 0},
        {"/Rotate 0", 0},
        {"/Rotate 90", 1},
        {"/Rotate 180", 2},
        {"/Rotate 270", 3},
        {"/Rotate -90", 3},
        {"/Rotate 45", 0},
        {"/Rotate 450", 1},
        {"/Rotate 90.7", 1},
        {"/Rotate -630", 1},
        {"/Rotate /R90", 0},
        {"/Rotate 1e30", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotate);
        EXPECT_EQ(c.expected, PageOf(OnePage(c.rotate)).GetRotation());
    }
    // Inherited from the root unless the page has its own.
    EXPECT_EQ(2, PageOf(OnePage("", "/Rotate 180")).GetRotation());
    // The page's own 90 wins over the root's 180, as the search starts at the page and stops at
    // the first node that has the key.
    EXPECT_EQ(1, PageOf(OnePage("/Rotate 90", "/Rotate 180")).GetRotation());
}

TEST(PageAttributesTest, InheritedAttributesComeFromTheNearestNode) {
    RefCountedPtr<SDF::SDFDoc> doc =
        OnePage("/Contents [] /Annots [4 0 R]",
                "/MediaBox [0 0 200 300] /Resources << /Font << >> >> /CropBox [0 0 50 50]");
    const Page page = PageOf(doc);
    ExpectRect(page.GetMediaBox(), 0, 0, 200, 300);
    // The rectangle keeps hold of the array it was read from. Here that is the very array in the
    // Pages node, so a change made through it would affect every page that inherits it.
    EXPECT_EQ(doc->GetEntryOrNull(2)->FindObj(SDF::Name("MediaBox")),
              page.GetMediaBox().GetAttachedArray());
    EXPECT_NE(nullptr, page.GetResourceDict()->FindObj(SDF::Name("Font")));
    // The lookup takes any key, and gives null when neither the page nor an ancestor has it.
    EXPECT_NE(nullptr, FindInheritedAttribute(page.GetSDFObj(), "CropBox"));
    EXPECT_EQ(nullptr, FindInheritedAttribute(page.GetSDFObj(), "Nothing"));
    // Contents and Annots are the page's own.
    EXPECT_NE(nullptr, page.FindContents());
    EXPECT_EQ(1u, page.GetNumAnnots());
    EXPECT_EQ(doc->GetEntryOrNull(4), page.GetAnnot(0));
    // An index past the end gives null and does not raise.
    EXPECT_EQ(nullptr, page.GetAnnot(1));
    // The Pages node has no Contents itself, and the lookup does not go down to its kids.
    EXPECT_EQ(nullptr, Page(doc->GetEntryOrNull(2)).FindContents());
}

TEST(PageAttributesTest, MissingAttributesGiveDefaults) {
    g_warnings.clear();
    // The observer is set for the whole process, not for one document, so it must be taken out
    // again before the test ends.
    Common::SetWarningObserver(RecordWarning);
    // Three numbers make no rectangle, so this MediaBox is treated like a missing one: the default
    // of 612 by 792 is returned with no array attached, and a warning is issued.
    const RefCountedPtr<SDF::SDFDoc> doc = OnePage("/MediaBox [0 0 100]");
    const Page page = PageOf(doc);
    ExpectRect(page.GetMediaBox(), 0, 0, 612, 792);
    EXPECT_EQ(nullptr, page.GetMediaBox().GetAttachedArray());
    // Resources have no default: a page without them raises, where a missing media box only warns.
    EXPECT_EQ("Page resources not found.", CaughtMessage([&] { page.GetResourceDict(); }));
    EXPECT_EQ(0u, page.GetNumAnnots());
    // Unusable page objects answer the defaults and raise nothing.
    const Page none;
    EXPECT_EQ(0, none.GetRotation());
    ExpectRect(none.GetBoxRect(Page::e_crop), 0, 0, 612, 792);
    EXPECT_EQ(nullptr, none.FindContents());
    // The observer is removed before the ASSERT below, because a failing ASSERT leaves the
    // function at once and would keep the recorder installed for later tests.
    Common::SetWarningObserver(nullptr);
    ASSERT_FALSE(g_warnings.empty());
    EXPECT_EQ("MediaBox missing.", g_warnings.front());
}

TEST(PageAttributesTest, ParentCyclesInheritNothing) {
    RefCountedPtr<SDF::SDFDoc> doc = OnePage("");
    // Page 6 has Parent 7, whose Parent 8 has Parent 7 again: only 7's own key is found.
    const Page page(doc->GetEntryOrNull(6));
    // The page has no Rotate, and its parent, object 7, has 90, which is one quarter turn.
    EXPECT_EQ(1, page.GetRotation());
    // MediaBox stands on object 8, two steps up, and is reached before the chain returns to object
    // 7.
    EXPECT_NE(nullptr, FindInheritedAttribute(page.GetSDFObj(), "MediaBox"));
    // No node of the cycle has Resources, so this lookup ends only because the walk notices that
    // it is going round.
    EXPECT_EQ(nullptr, FindInheritedAttribute(page.GetSDFObj(), "Resources"));
}

TEST(PageAttributesTest, UsablePageDictionaries) {
    // Object 3 is left out, which makes its number free. Kids holds a reference to an array and a
    // plain number, two things that are not dictionaries.
    RefCountedPtr<SDF::SDFDoc> doc = OpenPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                              {2, "<< /Type /Pages /Kids [4 0 R 5] >>"},
                                              {4, "[1 2]"}});
    SDF::Obj* kids = doc->GetEntryOrNull(2)->FindObj(SDF::Name("Kids"));
    EXPECT_FALSE(Page::IsValidDict(nullptr));
    EXPECT_TRUE(Page::IsValidDict(doc->GetEntryOrNull(2)));
    // The check gives the same answer for the indirect object and for the dictionary it holds.
    EXPECT_TRUE(Page::IsValidDict(doc->GetEntryOrNull(2)->GetDirectObj(true)));
    EXPECT_FALSE(Page::IsValidDict(doc->GetEntryOrNull(3)));  // free
    EXPECT_FALSE(Page::IsValidDict(kids->GetAt(0)));
    EXPECT_FALSE(Page::IsValidDict(kids->GetAt(1)));
}

TEST(PageAttributesTest, BoxesAreDerivedFromMediaAndCropBoxes) {
    // Clipping is plain intersection: the crop box [-10 100 300 900] in the media box [0 0 600
    // 800] leaves [0 100 300 800]. A side of length zero is widened by 0.0001. A user crop box
    // that starts at x = 350 misses a crop box ending at 300, so the crop box is returned. The
    // last case passes 9 as the kind, which also gives the crop box.
    const struct {
        const char* entries;
        std::int32_t kind;
        double x1, y1, x2, y2;
    } cases[] = {
        // Media box, widened when it has no width or height.
        {"/MediaBox [0 0 612 792]", Page::e_media, 0, 0, 612, 792},
        {"/MediaBox [0 0 0 792]", Page::e_media, 0, 0, 0.0001, 792},
        {"/MediaBox [10 50 300 50]", Page::e_media, 10, 50, 300, 50.0001},
        // Crop box clipped to the media box; outside it, the crop box itself; a degenerate crop
        // box outside it gives the media box.
        {"/MediaBox [0 0 600 800] /CropBox [-10 100 300 900]", Page::e_crop, 0, 100, 300, 800},
        {"/MediaBox [0 0 600 800] /CropBox [700 900 800 1000]", Page::e_crop, 700, 900, 800, 1000},
        {"/MediaBox [0 0 600 800] /CropBox [700 900 800 900]", Page::e_crop, 0, 0, 600, 800},
        {"/MediaBox [0 0 600 800] /CropBox [0 0 600]", Page::e_crop, 0, 0, 600, 800},
        {"/MediaBox [0 0 600 800]", Page::e_crop, 0, 0, 600, 800},
        // Bleed, trim and art boxes clipped to the media box; all zero outside it; the crop
        // box without them.
        {"/MediaBox [0 0 600 800] /BleedBox [-5 -5 605 805]", Page::e_bleed, 0, 0, 600, 800},
        {"/MediaBox [0 0 600 800] /TrimBox [10 10 20 20]", Page::e_trim, 10, 10, 20, 20},
        {"/MediaBox [0 0 600 800] /ArtBox [700 0 900 10]", Page::e_art, 0, 0, 0, 0},
        {"/MediaBox [0 0 600 800] /CropBox [0 0 300 400]", Page::e_art, 0, 0, 300, 400},
        // The user crop box clipped to the crop box, or the crop box.
        {"/MediaBox [0 0 600 800] /CropBox [0 0 300 400] /QEL_UserCrop [100 100 500 500]",
         Page::e_user_crop, 100, 100, 300, 400},
        {"/MediaBox [0 0 600 800] /CropBox [0 0 300 400] /QEL_UserCrop [350 0 500 500]",
         Page::e_user_crop, 0, 0, 300, 400},
        {"/MediaBox [0 0 600 800] /CropBox [0 0 300 400]", 9, 0, 0, 300, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        // The same entries occur with different kinds, so both go into the trace to identify a
        // failing case.
        SCOPED_TRACE(c.kind);
        ExpectRect(PageOf(OnePage(c.entries)).GetBoxRect(c.kind), c.x1, c.y1, c.x2, c.y2);
    }
}

TEST(PageAttributesTest, PageSizeFollowsRotationOfTheVisibleBox) {
    // At 90 degrees the sides change places: a box 595 wide and 842 high gives a page width of
    // 842.
    const RefCountedPtr<SDF::SDFDoc> a4_doc = OnePage("/MediaBox [0 0 595 842] /Rotate 90");
    const Page a4 = PageOf(a4_doc);
    EXPECT_EQ(842, a4.GetPageWidth());
    EXPECT_EQ(595, a4.GetPageHeight());
    const RefCountedPtr<SDF::SDFDoc> cropped_doc =
        OnePage("/MediaBox [0 0 595 842] /CropBox [100 0 300 900]");
    const Page cropped = PageOf(cropped_doc);
    // The crop box reaches up to 900 but is cut at the media box's 842. The width is 300 - 100 =
    // 200.
    ExpectRect(cropped.GetVisibleBox(), 100, 0, 300, 842);
    EXPECT_EQ(200, cropped.GetPageWidth());
    EXPECT_EQ(842, cropped.GetPageHeight());
}

// Each rotation maps the box onto [0, w] x [0, h] of its upright view; flipping turns y into
// h - y.
TEST(PageAttributesTest, BoxMatricesMapTheBoxUpright) {
    // The box is not square and does not start at the origin, so swapped sides or a missing shift
    // would show in the results.
    const Rect box(10, 20, 110, 220);
    const Matrix2D::Point corners[] = {{10, 20}, {110, 20}, {10, 220}, {110, 220}};
    for (std::int32_t rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        // Odd rotations lay the box on its side, so its 100 by 200 becomes 200 by 100.
        const double width = rotation % 2 == 0 ? 100 : 200;
        const double height = rotation % 2 == 0 ? 200 : 100;
        const Matrix2D upright = Page::GetBoxMatrix(rotation, false, box, 0);
        const Matrix2D flipped = Page::GetBoxMatrix(rotation, true, box, 0);
        // The rectangle starts as a single mapped corner and grows with each point. Started at the
        // origin, it would contain (0, 0) whatever the matrix did.
        Rect mapped(upright.MultPoint(corners[0]).x, upright.MultPoint(corners[0]).y,
                    upright.MultPoint(corners[0]).x, upright.MultPoint(corners[0]).y);
        for (const Matrix2D::Point& corner : corners) {
            const Matrix2D::Point p = upright.MultPoint(corner);
            const Matrix2D::Point q = flipped.MultPoint(corner);
            mapped.IncludePoint(p.x, p.y);
            EXPECT_DOUBLE_EQ(p.x, q.x);
            // The flip uses the height of the rotated view, not that of the box: at rotation 1 a
            // point at y = 100 goes to 0.
            EXPECT_DOUBLE_EQ(height - p.y, q.y);
        }
        mapped.Normalize();
        ExpectRect(mapped, 0, 0, width, height);
        // The extra rotation adds quarter turns.
        const Matrix2D sum = Page::GetBoxMatrix((rotation + 3) % 4, false, box, 1);
        // Both sums wrap at four: rotation 0 is asked for as 3 plus one extra turn. The matrices
        // are compared with NotEqual, the class's own comparison.
        EXPECT_FALSE(sum.NotEqual(upright));
    }
    // A quarter turn clockwise brings the lower left corner to the upper left.
    const Matrix2D::Point p = Page::GetBoxMatrix(1, false, box, 0).MultPoint({10, 20});
    // The view is 200 wide and 100 high after the turn, so (0, 100) is its upper left corner.
    EXPECT_DOUBLE_EQ(0, p.x);
    EXPECT_DOUBLE_EQ(100, p.y);
    // The rotation argument itself has to be 0 to 3. A 4 gives the identity, without even the
    // shift of the box to the origin, unlike the 3 plus 1 above.
    EXPECT_TRUE(Page::GetBoxMatrix(4, false, box, 0).IsIdentity());
}

TEST(PageAttributesTest, DefaultMatrixAndViewPoints) {
    const RefCountedPtr<SDF::SDFDoc> doc =
        OnePage("/MediaBox [0 0 600 800] /CropBox [100 200 300 500]");
    const Page page = PageOf(doc);
    const Matrix2D matrix = page.GetDefaultMatrix(Page::e_crop);
    // The default matrix moves the crop box's lower left corner to the origin, with y still
    // pointing up.
    const Matrix2D::Point origin = matrix.MultPoint({100, 200});
    EXPECT_DOUBLE_EQ(0, origin.x);
    EXPECT_DOUBLE_EQ(0, origin.y);
    // The top left corner of the flipped view is the crop box's upper left corner.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // The point is converted in place: (0, 0) goes in as a view position and (100, 500) comes out
    // in page coordinates.
    page.ViewPointToPage(x, y, width, height);
    EXPECT_DOUBLE_EQ(100, x);
    EXPECT_DOUBLE_EQ(500, y);
    EXPECT_DOUBLE_EQ(300, width);
    EXPECT_DOUBLE_EQ(200, height);
}

TEST(PageAttributesTest, AnnotationHelpers) {
    RefCountedPtr<SDF::SDFDoc> doc = OnePage("/Rotate 270");
    // The page is found through the annotation's P entry, and its 270 degrees are three quarter
    // turns. Object 5 has no P, which counts as no rotation.
    EXPECT_EQ(3, GetAnnotPageRotation(doc->GetEntryOrNull(4)));
    EXPECT_EQ(0, GetAnnotPageRotation(doc->GetEntryOrNull(5)));
    double dx = 1;
    double dy = 1;
    // The offset runs from the first rectangle's lower left corner to the second's: 15 - 10 = 5
    // and 10 - 20 = -10.
    RectOffset(doc->GetEntryOrNull(4), doc->GetEntryOrNull(5), dx, dy);
    EXPECT_EQ(5, dx);
    EXPECT_EQ(-10, dy);
    // The page has no Rect. Both outputs are then set to zero, so the 5 and -10 of the call before
    // do not remain.
    RectOffset(doc->GetEntryOrNull(4), doc->GetEntryOrNull(3), dx, dy);
    EXPECT_EQ(0, dx);
    EXPECT_EQ(0, dy);
}

TEST(PageAttributesTest, BoundingBoxReaders) {
    // Object 3 has a BBox one number short, and object 4 is a soft mask whose group G is the form
    // in object 2.
    RefCountedPtr<SDF::SDFDoc> doc = OpenPdf({
        {1, "<< /Type /Catalog >>"},
        {2, "<< /Subtype /Form /BBox [1 2 3 4] >>"},
        {3, "<< /Subtype /Form /BBox [1 2 3] >>"},
        {4, "<< /S /Luminosity /G 2 0 R >>"},
        {5, "<< /ShadingType 2 >>"},
        {6, "<< /PatternType 1 /PaintType 2 /BBox [0 0 8 8] >>"},
        {7, "<< /PatternType 2 /Shading 5 0 R >>"},
    });
    Rect box;
    EXPECT_TRUE(GetFormBBox(doc->GetEntryOrNull(2), box));
    ExpectRect(box, 1, 2, 3, 4);
    EXPECT_NE(nullptr, box.GetAttachedArray());
    // A malformed BBox is reported through the return value and raises nothing.
    EXPECT_FALSE(GetFormBBox(doc->GetEntryOrNull(3), box));
    Rect mask;
    // The mask has no box itself; the numbers are those of the form that G refers to.
    EXPECT_TRUE(GetSoftMaskBBox(doc->GetEntryOrNull(4), mask));
    ExpectRect(mask, 1, 2, 3, 4);
    const Rect shading = GetShadingBBox(doc->GetEntryOrNull(5));
    ExpectRect(shading, 0, 0, 0, 0);
    // An absent BBox gives a rectangle of zeros, so the missing array is what tells it from a box
    // that really is all zero.
    EXPECT_EQ(nullptr, shading.GetAttachedArray());
    ExpectRect(GetPatternBBox(doc->GetEntryOrNull(6)), 0, 0, 8, 8);
    // Only the tiling pattern, type 1, has a BBox to read here. A shading pattern raises, even
    // though its shading could be asked for a box itself.
    EXPECT_EQ("GetBBox() can't be applied to this type of pattern.",
              CaughtMessage([&] { GetPatternBBox(doc->GetEntryOrNull(7)); }));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

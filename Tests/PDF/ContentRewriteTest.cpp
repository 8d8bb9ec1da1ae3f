// The content rewriter over an element injector: what a dropped element carried, and a page
// written again without an edit, compared element for element.
#include "PDF/Content/ContentRewrite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/IElementInjector.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Rect.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

// Drops the elements of the positions and injects nothing, counting the questions.
class DroppingInjector : public IElementInjector {
public:
    explicit DroppingInjector(std::set<std::int32_t> dropped) : m_dropped(std::move(dropped)) {}
    bool IsRemoved(std::int32_t position) override {
        ++m_questions;
        return m_dropped.count(position) != 0;
    }
    bool Inject(std::int32_t, ElementBuilder&) override { return false; }
    void Rewind() override { m_questions = 0; }

    std::int32_t m_questions = 0;

private:
    std::set<std::int32_t> m_dropped;
};

// The page-space boxes of the page's paths, with their content positions.
struct PathBox {
    std::int32_t position;
    double box[4];
};
std::vector<PathBox> PathBoxes(const Page& page) {
    std::vector<PathBox> boxes;
    ElementReader reader;
    reader.Begin(page);
    for (Element* e = reader.Next(); e; e = reader.Next()) {
        Rect rect;
        if (e->GetType() == Element::e_path && e->GetBBox(rect)) {
            PathBox box{e->GetOperatorIndex(), {}};
            rect.Get(box.box[0], box.box[1], box.box[2], box.box[3]);
            boxes.push_back(box);
        }
    }
    reader.End();
    return boxes;
}

TEST(ContentRewrite, ElementsAfterADroppedOneKeepTheTransformationItCarried) {
    // As TeX drivers write pages: a scale, and its inverse carried by the next element.
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                  "/Resources << >> >>");
    pdf.AddStream(4, "",
                  "q 0.1 0 0 0.1 0 0 cm 0 0 50 50 re f 10 0 0 10 0 0 cm 10 10 5 5 re f "
                  "20 20 5 5 re f Q 30 30 5 5 re f");
    pdf.WriteXRefTable("/Root 1 0 R");
    const std::string bytes = pdf.Bytes();
    PDFDoc doc(TestSupport::OpenDoc(bytes));
    const std::vector<PathBox> before = PathBoxes(doc.GetPage(1));
    ASSERT_EQ(4u, before.size());

    // The path that carried the second scale goes.
    DroppingInjector injector({before[1].position});
    RewritePageContent(doc.GetPage(1), injector);
    const std::vector<PathBox> after = PathBoxes(doc.GetPage(1));
    ASSERT_EQ(3u, after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const PathBox& kept = before[i == 0 ? 0 : i + 1];
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(kept.box[k], after[i].box[k], 1e-9) << i << " " << k;
        }
    }
    // Asked once for each position that has elements.
    EXPECT_EQ(6, injector.m_questions);
}

// Injects nothing and drops nothing.
class KeepingInjector : public IElementInjector {
public:
    bool IsRemoved(std::int32_t) override { return false; }
    bool Inject(std::int32_t, ElementBuilder&) override { return false; }
    void Rewind() override {}
};

// An element as the page shows it: its kind, its path's segment codes and its points (the
// path's coordinates, or the corners of an image's unit square) in page space.
struct Shown {
    Element::Type type;
    std::vector<std::uint8_t> codes;
    std::vector<double> points;
};
std::vector<Shown> ShownElements(const Page& page) {
    std::vector<Shown> shown;
    ElementReader reader;
    reader.Begin(page);
    for (Element* e = reader.Next(); e; e = reader.Next()) {
        Shown one{e->GetType(), {}, {}};
        const Matrix2D ctm = e->GetCTM();
        std::vector<double> local;
        if (one.type == Element::e_path) {
            one.codes.assign(e->GetSegmentCodes(), e->GetSegmentCodes() + e->GetSegmentCodeCount());
            local.assign(e->GetPathCoordinates(),
                         e->GetPathCoordinates() + e->GetPathCoordinateCount());
        } else if (one.type == Element::e_image) {
            local = {0, 0, 1, 1};
        }
        for (std::size_t i = 0; i + 1 < local.size(); i += 2) {
            double x = local[i];
            double y = local[i + 1];
            ctm.Mult(x, y);
            one.points.push_back(x);
            one.points.push_back(y);
        }
        shown.push_back(one);
    }
    reader.End();
    return shown;
}

// A path built before a text object is painted once after it, whether the text object shows a
// run, nothing, or a string without a font.
TEST(ContentRewrite, APathBuiltBeforeATextObjectIsPaintedOnce) {
    for (const char* text : {"BT /F1 12 Tf 72 700 Td (H) Tj ET", "BT ET",
                             "BT /F1 12 Tf 72 700 Td ET", "BT (H) Tj ET"}) {
        SCOPED_TRACE(text);
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(3,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 596 842] /Contents 4 0 R "
                      "/Resources << /Font << /F1 5 0 R >> >> >>");
        pdf.AddStream(4, "", std::string("0 0 m 10 10 l ") + text + " f*");
        pdf.AddObject(5,
                      "<< /Type /Font /Subtype /Type1 /BaseFont /Plain /FirstChar 72 "
                      "/LastChar 72 /Widths [600] >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        PDFDoc doc(TestSupport::OpenDoc(pdf.Bytes()));
        std::vector<std::vector<std::uint8_t>> paths;
        for (const Shown& one : ShownElements(doc.GetPage(1))) {
            if (one.type == Element::e_path) {
                paths.push_back(one.codes);
            }
        }
        EXPECT_EQ((std::vector<std::vector<std::uint8_t>>{{1, 2}}), paths);
    }
}

TEST(ContentRewrite, APageWrittenAgainWithoutAnEditShowsTheSameElements) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 596 842] /Contents 4 0 R "
                  "/Resources << /XObject << /Im0 5 0 R >> /Font << /F1 6 0 R >> >> >>");
    // A full-page image under a scale that six digits would round, and a path built before a
    // text object and painted after it, as some drivers write them.
    pdf.AddStream(4, "",
                  "q 595.1999969 0 0 841.8000031 0.0000004 0 cm /Im0 Do Q "
                  "10.123456789 20.5 m 100 100.000001 l 3.3333333333 1 2 3 5 6 c "
                  "BT /F1 12 Tf 72 700 Td (H) Tj ET S");
    pdf.AddStream(5,
                  "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                  "/BitsPerComponent 8",
                  std::string(1, '\x80'));
    pdf.AddObject(6,
                  "<< /Type /Font /Subtype /Type1 /BaseFont /Plain /FirstChar 72 /LastChar 72 "
                  "/Widths [600] >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    const std::string bytes = pdf.Bytes();
    PDFDoc doc(TestSupport::OpenDoc(bytes));
    const std::vector<Shown> before = ShownElements(doc.GetPage(1));
    // The path keeps the segments built before the text object.
    const std::vector<std::uint8_t> segments = {1, 2, 3};
    bool stroked = false;
    for (const Shown& one : before) {
        stroked = stroked || (one.type == Element::e_path && one.codes == segments);
    }
    EXPECT_TRUE(stroked);

    KeepingInjector injector;
    RewritePageContent(doc.GetPage(1), injector);
    const std::vector<Shown> after = ShownElements(doc.GetPage(1));
    std::vector<Element::Type> kinds_before;
    std::vector<Element::Type> kinds_after;
    for (const Shown& one : before) {
        if (one.type == Element::e_path || one.type == Element::e_image ||
            one.type == Element::e_text) {
            kinds_before.push_back(one.type);
        }
    }
    std::vector<const Shown*> drawn;
    for (const Shown& one : after) {
        if (one.type == Element::e_path || one.type == Element::e_image ||
            one.type == Element::e_text) {
            kinds_after.push_back(one.type);
            drawn.push_back(&one);
        }
    }
    ASSERT_EQ(kinds_before, kinds_after);
    std::size_t k = 0;
    for (const Shown& one : before) {
        if (one.type != Element::e_path && one.type != Element::e_image) {
            k += one.type == Element::e_text ? 1 : 0;
            continue;
        }
        const Shown& again = *drawn[k++];
        EXPECT_EQ(one.codes, again.codes);
        ASSERT_EQ(one.points.size(), again.points.size());
        for (std::size_t i = 0; i < one.points.size(); ++i) {
            // Six digits would move them by a millionth of their size.
            EXPECT_NEAR(one.points[i], again.points[i], 1e-9) << k << " " << i;
        }
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel

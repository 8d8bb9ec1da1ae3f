// The content rewriter over an element injector: what a dropped element carried.
#include "PDF/Content/ContentRewrite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "PDF/Content/Element.h"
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

}  // namespace
}  // namespace PDF
}  // namespace qel

#include "PDF/XFDFAnnotSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

// Page 3 holds annotations 10 (popup 11, shared with 12), 11, 12 and 20 (popup 21, its own),
// 21; 30 is a popup that has a popup of its own (31).
class RemoveAnnotTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(3,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [10 0 R 11 0 "
                      "R 12 0 R 20 0 R 21 0 R 30 0 R 31 0 R] >>");
        pdf.AddObject(10, "<< /Type /Annot /Subtype /Text /P 3 0 R /Rotate 90 /Popup 11 0 R >>");
        pdf.AddObject(11, "<< /Type /Annot /Subtype /Popup /Parent 10 0 R >>");
        pdf.AddObject(12, "<< /Type /Annot /Subtype /Text /Popup 11 0 R >>");
        pdf.AddObject(20, "<< /Type /Annot /Subtype /Text /P 3 0 R /Popup 21 0 R >>");
        pdf.AddObject(21, "<< /Type /Annot /Subtype /Popup /Parent 20 0 R >>");
        pdf.AddObject(30, "<< /Type /Annot /Subtype /Text /Popup 31 0 R >>");
        pdf.AddObject(31, "<< /Type /Annot /Subtype /Popup /Popup 30 0 R >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        m_doc = TestSupport::OpenDoc(pdf.Bytes());
    }
    SDF::Obj* Obj(std::uint32_t number) { return m_doc->GetXRef().GetEntry(number); }
    std::vector<std::uint32_t> Annots() {
        std::vector<std::uint32_t> numbers;
        SDF::Obj* annots = Obj(3)->FindObj(SDF::Name("Annots"));
        for (std::uint32_t i = 0; i < annots->Size(); ++i) {
            numbers.push_back(annots->GetAt(i)->GetObjNum());
        }
        return numbers;
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

TEST_F(RemoveAnnotTest, ASharedPopupStaysAndAnOwnPopupGoes) {
    RemoveAnnotFromPage(Obj(3), Obj(10));
    EXPECT_EQ((std::vector<std::uint32_t>{11, 12, 20, 21, 30, 31}), Annots());
    EXPECT_EQ(nullptr, Obj(10)->FindObj(SDF::Name("P")));
    EXPECT_EQ(nullptr, Obj(10)->FindObj(SDF::Name("Rotate")));
    RemoveAnnotFromPage(Obj(3), Obj(20));
    EXPECT_EQ((std::vector<std::uint32_t>{11, 12, 30, 31}), Annots());
}

TEST_F(RemoveAnnotTest, PopupsThatNameEachOtherEndTheWalk) {
    // 31 has a popup of its own, so it stays.
    RemoveAnnotFromPage(Obj(3), Obj(30));
    EXPECT_EQ((std::vector<std::uint32_t>{10, 11, 12, 20, 21, 31}), Annots());
    RemoveAnnotFromPage(Obj(3), Obj(31));
    EXPECT_EQ((std::vector<std::uint32_t>{10, 11, 12, 20, 21}), Annots());
}

TEST_F(RemoveAnnotTest, NothingForAPageWithoutAnnotsOrNoAnnotation) {
    RemoveAnnotFromPage(Obj(3), nullptr);
    RemoveAnnotFromPage(Obj(2), Obj(10));
    EXPECT_EQ(7u, Annots().size());
    EXPECT_NE(nullptr, Obj(10)->FindObj(SDF::Name("P")));
}

TEST_F(RemoveAnnotTest, ObjToStdString) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    pdf.AddObject(3, "(Caf\\351)");
    pdf.AddObject(4, "<FEFF00E9>");
    pdf.AddObject(5, "/Down");
    pdf.AddObject(6, "12");
    pdf.WriteXRefTable("/Root 1 0 R");
    m_doc = TestSupport::OpenDoc(pdf.Bytes());
    EXPECT_EQ("Caf\xC3\xA9", ObjToStdString(Obj(3)));
    EXPECT_EQ("\xC3\xA9", ObjToStdString(Obj(4)));
    EXPECT_EQ("Down", ObjToStdString(Obj(5)));
    EXPECT_EQ("", ObjToStdString(Obj(6)));
    EXPECT_EQ("", ObjToStdString(nullptr));
}

TEST_F(RemoveAnnotTest, RecordAnnotPageGivesThePageNumber) {
    AnnotPageCollector collector;
    // Object 12 has no /P; the fifth record moves the collector to the heap.
    for (std::uint32_t number : {10u, 12u, 20u, 10u, 20u}) {
        RecordAnnotPage(collector, Obj(number));
    }
    ASSERT_EQ(5u, collector.GetCount());
    const std::int32_t pages[] = {1, 0, 1, 1, 1};
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(pages[i], collector[i].page_number) << i;
    }
    EXPECT_TRUE(collector[1].annot->IsEqual(Obj(12)));
}

TEST(CreateFDFDocument, ARootWithAnEmptyFDFDictionaryAndNoInfo) {
    RefCountedPtr<SDF::SDFDoc> doc = CreateFDFDocument();
    SDF::Obj* trailer = doc->GetTrailer();
    EXPECT_EQ(nullptr, trailer->FindObj(SDF::Name("Info")));
    SDF::Obj* root = trailer->FindObj(SDF::Name("Root"));
    ASSERT_TRUE(SDF::ObjIsDict(root));
    EXPECT_TRUE(root->IsIndirect());
    SDF::Obj* fdf = root->FindObj(SDF::Name("FDF"));
    ASSERT_TRUE(SDF::ObjIsDict(fdf));
    EXPECT_FALSE(fdf->IsIndirect());
    EXPECT_EQ(0u, fdf->Size());
}

}  // namespace
}  // namespace PDF
}  // namespace qel

/*
 * Checks the annotation helpers by running them on small PDFs assembled in memory and then reading
 * the changed objects back by number. The removal, text and page-number tests share a fixture
 * whose page lists annotations linked through popups; removal edits that document in place, so it
 * is rebuilt for each test. The appearance test builds its own pages, calls the conversion
 * repeatedly on one annotation, and ends by saving the result and running qpdf on it. The object
 * numbers given to the builder are the identities that the expectations compare.
 */
#include "PDF/Forms/XFDFAnnotSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "Filters/FilterReader.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/SaveFlags.h"
#include "SDF/XRefTable.h"
#include "Tests/Common/RunCommand.h"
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
        // 11 names 10 as its parent, yet 12 points to it as well; this second reference is what
        // must keep 11 on the page when 10 is removed.
        pdf.AddObject(12, "<< /Type /Annot /Subtype /Text /Popup 11 0 R >>");
        pdf.AddObject(20, "<< /Type /Annot /Subtype /Text /P 3 0 R /Popup 21 0 R >>");
        pdf.AddObject(21, "<< /Type /Annot /Subtype /Popup /Parent 20 0 R >>");
        pdf.AddObject(30, "<< /Type /Annot /Subtype /Text /Popup 31 0 R >>");
        // The link back to 30 closes a loop, 30 to 31 to 30, so code following popups needs a
        // stopping condition.
        pdf.AddObject(31, "<< /Type /Annot /Subtype /Popup /Popup 30 0 R >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        m_doc = TestSupport::OpenDoc(pdf.Bytes());
    }
    // Looks in the current m_doc at each call, so it still works after a test has replaced the
    // document.
    SDF::Obj* Obj(std::uint32_t number) { return m_doc->GetXRef().GetEntry(number); }
    // Keeps array order, so comparisons check that the remaining annotations are not reordered.
    // Object 3 must have an /Annots array.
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
    // Removal takes 10 out of the page's array, but the object stays in the document and can still
    // be inspected for the entries it lost.
    EXPECT_EQ(nullptr, Obj(10)->FindObj(SDF::Name("P")));
    EXPECT_EQ(nullptr, Obj(10)->FindObj(SDF::Name("Rotate")));
    RemoveAnnotFromPage(Obj(3), Obj(20));
    EXPECT_EQ((std::vector<std::uint32_t>{11, 12, 30, 31}), Annots());
}

TEST_F(RemoveAnnotTest, PopupsThatNameEachOtherEndTheWalk) {
    // 31 has a popup of its own, so it stays.
    RemoveAnnotFromPage(Obj(3), Obj(30));
    EXPECT_EQ((std::vector<std::uint32_t>{10, 11, 12, 20, 21, 31}), Annots());
    // 31 still names 30, which has already left the array; the call must cope with that and take
    // out just 31.
    RemoveAnnotFromPage(Obj(3), Obj(31));
    EXPECT_EQ((std::vector<std::uint32_t>{10, 11, 12, 20, 21}), Annots());
}

TEST_F(RemoveAnnotTest, NothingForAPageWithoutAnnotsOrNoAnnotation) {
    RemoveAnnotFromPage(Obj(3), nullptr);
    // Object 2 is the page tree node and has no /Annots. That 10 keeps its /P afterwards shows
    // that the annotation is not stripped when there is no array to remove it from.
    RemoveAnnotFromPage(Obj(2), Obj(10));
    EXPECT_EQ(7u, Annots().size());
    EXPECT_NE(nullptr, Obj(10)->FindObj(SDF::Name("P")));
}

TEST_F(RemoveAnnotTest, ObjToStdString) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    // The doubled backslash puts the PDF octal escape \351 in the file: byte 0xE9, é in
    // PDFDocEncoding, expected as the two UTF-8 bytes C3 A9.
    pdf.AddObject(3, "(Caf\\351)");
    // FEFF marks the string as big-endian UTF-16, so 00E9 is the same é and must give the same
    // UTF-8.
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
    // Page numbers count from 1, and 0 stands for an annotation without a page. Repeated
    // annotations are recorded again, hence five entries from three objects.
    const std::int32_t pages[] = {1, 0, 1, 1, 1};
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(pages[i], collector[i].page_number) << i;
    }
    EXPECT_TRUE(collector[1].annot->IsEqual(Obj(12)));
}

// Reads until Get returns -1; the int keeps that end marker apart from a data byte of 255. The
// reader works on a raw pointer, so the filter is declared first and outlives it.
std::string Decoded(SDF::Obj* stream) {
    std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    std::string data;
    for (int byte = reader.Get(); byte != -1; byte = reader.Get()) {
        data.push_back(static_cast<char>(byte));
    }
    return data;
}

// Page 3 draws with two content streams inside a crop box; page 7 with one stream; page 9 has
// no content. Annotation 6 has no appearance yet.
TEST(AppearanceFromPage, AFormXObjectOfThePageSizedToItsVisibleBox) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 7 0 R 9 0 R] /Count 3 >>");
    // The crop box differs from the media box, so the result shows which was used. Object 99 is
    // not defined, so the third content entry has to be passed over.
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /CropBox [10 10 90 90] "
                  "/Contents [4 0 R 5 0 R 99 0 R] /Resources << /ProcSet [/PDF] >> /Annots "
                  "[6 0 R] >>");
    pdf.AddObject(4, "<< /Length 5 >>\nstream\n0 0 m\nendstream");
    pdf.AddObject(5, "<< /Length 9 >>\nstream\n50 50 l S\nendstream");
    pdf.AddObject(6, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 20 20] /P 3 0 R >>");
    pdf.AddObject(7, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 40] /Contents 8 0 R >>");
    pdf.AddObject(8, "<< /Length 7 >>\nstream\n1 0 0 1\nendstream");
    pdf.AddObject(9, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 40] >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
    SDF::Obj* annot = doc->GetXRef().GetEntry(6);
    const auto entry = [&](std::uint32_t number) { return doc->GetXRef().GetEntry(number); };

    AppearanceFromPage(entry(3), annot, Annot::e_normal, nullptr, *doc);
    SDF::Obj* form = Annot(annot).GetAppearance(Annot::e_normal);
    ASSERT_NE(nullptr, form);
    EXPECT_STREQ("Form", form->FindObj(SDF::Name("Subtype"))->GetName());
    EXPECT_STREQ("FlateDecode", form->FindObj(SDF::Name("Filter"))->GetName());
    SDF::Obj* bbox = form->FindObj(SDF::Name("BBox"));
    ASSERT_EQ(4u, bbox->Size());
    // Entries 0 and 3 are the left and top edges: 10 and 90 come from the crop box, where the
    // media box would give 0 and 100.
    EXPECT_EQ(10, bbox->GetAt(0)->GetNumber());
    EXPECT_EQ(90, bbox->GetAt(3)->GetNumber());
    // The newline between the two parts keeps the last operator of one stream from running into
    // the first number of the next, as in "m50".
    EXPECT_EQ("0 0 m\n50 50 l S", Decoded(form));
    EXPECT_NE(nullptr, form->FindObj(SDF::Name("Resources"))->FindObj(SDF::Name("ProcSet")));

    // The same page again: the appearance is equal, nothing is copied.
    const std::uint32_t form_number = form->GetObjNum();
    // Taken before the second call, because any object added by it would raise the table size.
    const std::uint32_t objects = doc->GetXRef().GetSize();
    AppearanceFromPage(entry(3), annot, Annot::e_normal, nullptr, *doc);
    EXPECT_EQ(form_number, Annot(annot).GetAppearance(Annot::e_normal)->GetObjNum());
    EXPECT_EQ(objects, doc->GetXRef().GetSize());

    // One stream is taken as it is, under the state of the down appearance.
    AppearanceFromPage(entry(7), annot, Annot::e_down, "On", *doc);
    SDF::Obj* down = Annot(annot).GetAppearance(Annot::e_down, "On");
    ASSERT_NE(nullptr, down);
    EXPECT_EQ("1 0 0 1", Decoded(down));
    // Page 7 has no crop box, so the right edge comes from its media box, 50 wide.
    EXPECT_EQ(50, down->FindObj(SDF::Name("BBox"))->GetAt(2)->GetNumber());
    EXPECT_EQ(nullptr, down->FindObj(SDF::Name("Filter")));

    // No content: nothing changes.
    AppearanceFromPage(entry(9), annot, Annot::e_rollover, nullptr, *doc);
    EXPECT_EQ(nullptr, Annot(annot).GetAppearance(Annot::e_rollover));

    // The unusable third content entry of the fixture goes before the written file is checked.
    entry(3)->FindObj(SDF::Name("Contents"))->EraseAt(2);
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc->SaveToMemory(bytes, size, SDF::SaveFlags::e_prune_unused, nullptr, "%PDF-1.7");
    // The process id keeps test runs going on at the same time from writing to the same file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("appearance-from-page-" + std::to_string(getpid()) + ".pdf");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before qpdf opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::string output;
    // qpdf must be installed; it exits with 0 when it finds neither errors nor warnings. EXPECT
    // rather than ASSERT lets a failure continue to the removal of the file.
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path.string(), output)) << output;
    std::filesystem::remove(path);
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
    // The root is an object of its own, while the FDF dictionary is stored directly inside it.
    EXPECT_FALSE(fdf->IsIndirect());
    EXPECT_EQ(0u, fdf->Size());
}

}  // namespace
}  // namespace PDF
}  // namespace qel

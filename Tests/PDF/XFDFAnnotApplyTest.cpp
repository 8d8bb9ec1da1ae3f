/*
 * Applies annotation records, as read from XFDF, to a PDF document and checks what becomes of the
 * page's annotation list, popups, appearances, structure links and form fields. The fixture opens
 * a target with fixed object numbers, and MakeRecords opens a second document with the records,
 * which has to happen before Record is used. The tests pass a record to ApplyXFDFAnnotation or
 * ApplyAppearanceRefs together with kContext, whose difference score decides whether an annotation
 * is replaced and whether a referenced appearance is close enough to take. The closing test reads
 * and deletes custom data without the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Filters/Filter.h"
#include "PDF/Forms/XFDFAnnotSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/ObjCompare.h"
#include "SDF/SDFDoc.h"
#include "SDF/SaveFlags.h"
#include "SDF/XRefTable.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

// What these tests need of a difference count: the entries in which the two dictionaries
// differ deeply (numbers within 0.006), passing over the entries that place an annotation in
// its document, its appearance, its custom data and the record's own entries of the merge.
class DeepDifferenceContext : public AnnotationContextBase {
public:
    // Works in two passes: the first scores entries of the annotation that the record lacks or
    // holds with another value, the second adds entries that only the record has. A changed entry
    // therefore counts once, not twice. If either object is no dictionary the score is 0, the same
    // as for an equal pair.
    std::int32_t GetNumAnnotationDifferences(SDF::Obj* doc_annot, SDF::Obj* record) const override {
        if (!SDF::ObjIsDict(doc_annot) || !SDF::ObjIsDict(record)) {
            return 0;
        }
        std::int32_t score = 0;
        for (SDF::DictIterator pos = doc_annot->DictBegin(); pos.HasNext(); pos.Next()) {
            SDF::Obj* value = doc_annot->FindObj(*pos.Key());
            // An entry whose value is looked up as null counts as absent, and the second pass
            // treats the record's entries in the same way.
            if (value == nullptr || IsPassedOver(pos.Key()->GetName())) {
                continue;
            }
            SDF::Obj* other = record->FindObj(*pos.Key());
            // The tolerance lets 10.004 equal 10, while 121 against 120 is a difference. The
            // options are made anew for each entry, so no comparison sees what an earlier one may
            // have left in them.
            SDF::ObjCompareOptions options(0.006);
            if (other == nullptr || !value->IsEqualDeep(other, true, options)) {
                ++score;
            }
        }
        for (SDF::DictIterator pos = record->DictBegin(); pos.HasNext(); pos.Next()) {
            if (!IsPassedOver(pos.Key()->GetName()) && record->FindObj(*pos.Key()) != nullptr &&
                doc_annot->FindObj(*pos.Key()) == nullptr) {
                ++score;
            }
        }
        return score;
    }
    // The other overrides do nothing beyond accepting the annotation, so what the tests see of
    // widgets and fonts does not come from the context.
    bool ImportSupportsAnnot(const Annot&) const override { return true; }
    void UpdateImportedWidget(SDF::SDFDoc&, SDF::Obj*, FieldValueTexts&) const override {}
    void FindOrAddFontInDR(SDF::Obj*, SDF::SDFDoc&) const override {}

private:
    // NM, Rect, C and AS are not in this list and therefore score. The appearance tests count on
    // that when they place a record at a distance of 0, 2 or 3 from the stamp.
    static bool IsPassedOver(const std::string& key) {
        for (const char* passed : {"P", "Parent", "Popup", "StructParent", "AP", "QelCustomData",
                                   "Page", "Aprefs", "imagedata"}) {
            if (key == passed) {
                return true;
            }
        }
        return false;
    }
};

const DeepDifferenceContext kContext;

// The target: page 3 holds a square (10) with its popup (11), a stamp (20) with appearance
// states and a down appearance, and a text field merged with its widget (30); page 8 draws
// inside a crop box and has no annotations. Structure element 41 has the identifier E1.
// The records are objects of a second document, as the XFDF reader makes them.
class ApplyXFDFAnnotTest : public ::testing::Test {
protected:
    // One test calls this again in a loop to get a fresh target. That replaces m_doc, so object
    // pointers taken before the call belong to the earlier document and must not be used after it.
    void SetUp() override {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1,
                      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [30 0 R] >> "
                      "/StructTreeRoot 40 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 8 0 R] /Count 2 >>");
        pdf.AddObject(3,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                      "/Annots [10 0 R 11 0 R 20 0 R 30 0 R] >>");
        pdf.AddObject(4, "<< /Length 5 >>\nstream\n0 0 m\nendstream");
        pdf.AddObject(8,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /CropBox [5 5 95 45] "
                      "/Contents 9 0 R /Resources << /ProcSet [/PDF] >> >>");
        pdf.AddObject(9, "<< /Length 8 >>\nstream\n1 0 0 RG\nendstream");
        pdf.AddObject(10,
                      "<< /Type /Annot /Subtype /Square /NM (sq) /Rect [10 10 50 50] /C [1 0 0] "
                      "/P 3 0 R /Popup 11 0 R >>");
        pdf.AddObject(11, "<< /Type /Annot /Subtype /Popup /Parent 10 0 R /Rect [60 60 90 90] >>");
        pdf.AddObject(20,
                      "<< /Type /Annot /Subtype /Stamp /NM (st) /Rect [0 0 30 30] /P 3 0 R /AS /On "
                      "/AP << /N << /On 21 0 R /Off 23 0 R >> /D 22 0 R >> >>");
        // The three forms have the same content, so only their object numbers tell which
        // appearance was taken: 21 and 23 are the normal states On and Off, 22 is the down
        // appearance without states.
        for (std::uint32_t number : {21u, 22u, 23u}) {
            pdf.AddObject(number,
                          "<< /Type /XObject /Subtype /Form /BBox [0 0 30 30] /Length 3 >>\n"
                          "stream\nq Q\nendstream");
        }
        pdf.AddObject(30,
                      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [0 100 100 120] "
                      "/P 3 0 R >>");
        // There is no ParentTree here, only the next key, so linking an annotation to element 41
        // has to create the tree.
        pdf.AddObject(40,
                      "<< /Type /StructTreeRoot /IDTree << /Names [(E1) 41 0 R] >> "
                      "/ParentTreeNextKey 0 >>");
        pdf.AddObject(41, "<< /Type /StructElem /S /Figure /P 40 0 R /ID (E1) >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        m_doc = TestSupport::OpenDoc(pdf.Bytes());
    }

    // Opens a records document whose objects from 5 on are the texts given.
    void MakeRecords(const std::vector<std::string>& records) {
        // Record i becomes object 5 + i, so "/Popup 6 0 R" in a record text means the second text
        // of the list. Object 3 is a small stream that records can name as their appearance. A
        // second call replaces the earlier records document.
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
        pdf.AddObject(3, "<< /Length 3 >>\nstream\n0 g\nendstream");
        for (std::size_t i = 0; i < records.size(); ++i) {
            pdf.AddObject(static_cast<std::uint32_t>(5 + i), records[i]);
        }
        pdf.WriteXRefTable("/Root 1 0 R");
        m_records = TestSupport::OpenDoc(pdf.Bytes());
    }

    SDF::Obj* Obj(std::uint32_t number) { return m_doc->GetXRef().GetEntry(number); }
    SDF::Obj* Record(std::uint32_t index) { return m_records->GetXRef().GetEntry(5 + index); }
    SDF::Obj* Annots(std::uint32_t page) { return Obj(page)->FindObj(SDF::Name("Annots")); }
    // Tests compare the whole list, so it shows order, replaced entries and duplicates at once.
    // The page must have an Annots array; page 8 gets one only when a first annotation is applied
    // to it.
    std::vector<std::uint32_t> AnnotNumbers(std::uint32_t page) {
        std::vector<std::uint32_t> numbers;
        for (std::uint32_t i = 0; i < Annots(page)->Size(); ++i) {
            numbers.push_back(Annots(page)->GetAt(i)->GetObjNum());
        }
        return numbers;
    }

    // Saves the target and lets qpdf check the file.
    void ExpectSavedFileChecks() {
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        m_doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
        // The process id in the name keeps test runs that go on side by side from overwriting each
        // other's file. The check below is an EXPECT, which does not end the function, so the file
        // is removed even when qpdf complains.
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("xfdf-annot-apply-" + std::to_string(getpid()) + ".pdf"))
                                     .string();
        TestSupport::WriteFile(path, std::string(reinterpret_cast<const char*>(bytes), size));
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
        std::filesystem::remove(path);
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
    RefCountedPtr<SDF::SDFDoc> m_records;
};

TEST_F(ApplyXFDFAnnotTest, AnUnchangedRecordAddsNothingUnlessAnOverrideIsSet) {
    // The rectangle differs by less than the tolerance; /P, /Popup and "Page" take no part.
    MakeRecords(
        {"<< /Type /Annot /Subtype /Square /NM (sq) /Rect [10.004 10 50 50] /C [1 0 0] "
         "/Page 0 >>"});
    // An unchanged object count shows that the record was not even copied into the target before
    // it was found equal.
    const std::uint32_t objects = m_doc->GetXRef().GetSize();
    AnnotPageCollector collector;
    EXPECT_EQ(nullptr, ApplyXFDFAnnotation(*m_doc, Record(0), Annots(3), 0, Obj(3), {}, &collector,
                                           kContext));
    EXPECT_EQ(objects, m_doc->GetXRef().GetSize());
    EXPECT_EQ((std::vector<std::uint32_t>{10, 11, 20, 30}), AnnotNumbers(3));
    EXPECT_EQ(0u, collector.GetCount());

    // Each flag is tried alone and is enough to force the replacement. The target is not rebuilt
    // in between: from the second round on, index 0 holds the annotation made in the round before,
    // which again equals the record.
    for (bool ModifyAnnotOptions::*flag :
         {&ModifyAnnotOptions::m_in_add, &ModifyAnnotOptions::m_in_modify,
          &ModifyAnnotOptions::m_in_delete}) {
        ModifyAnnotOptions options;
        options.*flag = true;
        SDF::Obj* annot = ApplyXFDFAnnotation(*m_doc, Record(0), Annots(3), 0, Obj(3), options,
                                              nullptr, kContext);
        ASSERT_NE(nullptr, annot);
        EXPECT_TRUE(Annots(3)->GetAt(0)->IsEqual(annot));
    }
}

TEST_F(ApplyXFDFAnnotTest, AChangedRecordReplacesTheAnnotationAndItsPopup) {
    // The colour is the one difference that scores here, since Page, Popup and QelCustomData are
    // passed over, and a score of 1 is enough to replace the annotation.
    MakeRecords(
        {"<< /Type /Annot /Subtype /Square /NM (sq) /Rect [10 10 50 50] /C [0 0 1] /Page "
         "0 /Popup 6 0 R /QelCustomData (" +
             std::string("{\"StructNodeID\":\"E1\",\"x\":\"1\"}") + ") >>",
         "<< /Subtype /Popup /Rect [60 60 90 90] /Page 0 >>"});
    std::vector<ReplacedAnnotRect> rects;
    ModifyAnnotOptions options;
    options.mp_replaced_rects = &rects;
    // The number is handed through to the reported rectangle as it is: 7 comes back although the
    // target has two pages. The collector, by contrast, works out the page itself and counts from
    // 1, so object 3 is page 1.
    options.m_rect_page = 7;
    AnnotPageCollector collector;
    SDF::Obj* annot =
        ApplyXFDFAnnotation(*m_doc, Record(0), Annots(3), 0, Obj(3), options, &collector, kContext);
    ASSERT_NE(nullptr, annot);

    // The new popup takes the old popup's place.
    SDF::Obj* popup = annot->FindObj(SDF::Name("Popup"));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ((std::vector<std::uint32_t>{annot->GetObjNum(), popup->GetObjNum(), 20, 30}),
              AnnotNumbers(3));
    EXPECT_STREQ("Annot", popup->FindObj(SDF::Name("Type"))->GetName());
    EXPECT_TRUE(popup->FindObj(SDF::Name("Parent"))->IsEqual(annot));
    EXPECT_FALSE(popup->HasKey("Page"));
    EXPECT_FALSE(annot->HasKey("Page"));
    EXPECT_TRUE(annot->FindObj(SDF::Name("P"))->IsEqual(Obj(3)));

    ASSERT_EQ(1u, rects.size());
    EXPECT_EQ(7, rects[0].page);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    rects[0].rect.Get(x1, y1, x2, y2);
    EXPECT_EQ((std::vector<double>{10, 10, 50, 50}), (std::vector<double>{x1, y1, x2, y2}));
    ASSERT_EQ(1u, collector.GetCount());
    EXPECT_EQ(1, collector[0].page_number);

    // The structure identifier links the annotation to element 41 and leaves the custom data.
    ASSERT_NE(nullptr, annot->FindObj(SDF::Name("StructParent")));
    // Nums holds keys and values in turn, so one link makes two entries: the number that the
    // annotation carries as StructParent, then element 41. If the two keys differed, the element
    // could not be found from the annotation.
    const std::int32_t key =
        static_cast<std::int32_t>(annot->FindObj(SDF::Name("StructParent"))->GetNumber());
    SDF::Obj* nums = Obj(40)->FindObjWithPath("ParentTree/Nums");
    ASSERT_EQ(2u, nums->Size());
    EXPECT_EQ(key, nums->GetAt(0)->GetNumber());
    EXPECT_EQ(41u, nums->GetAt(1)->GetObjNum());
    // The element holds the annotation as a kid, on the annotation's page.
    SDF::Obj* kids = Obj(41)->FindObj(SDF::Name("K"));
    ASSERT_NE(nullptr, kids);
    ASSERT_TRUE(kids->IsArray());
    ASSERT_EQ(1u, kids->Size());
    SDF::Obj* reference = kids->GetAt(0);
    EXPECT_STREQ("OBJR", reference->FindObj(SDF::Name("Type"))->GetName());
    EXPECT_TRUE(reference->FindObj(SDF::Name("Obj"))->IsEqual(annot));
    EXPECT_TRUE(reference->FindObj(SDF::Name("Pg"))->IsEqual(Obj(3)));
    EXPECT_EQ("{\"x\":\"1\"}", ObjToStdString(annot->FindObj(SDF::Name("QelCustomData"))));
    ExpectSavedFileChecks();
}

TEST_F(ApplyXFDFAnnotTest, APopupThatAnotherAnnotationSharesStays) {
    // The second annotation also points to popup 11, so taking 11 off the page would leave it with
    // a popup that no page lists.
    SDF::Obj* sharing = m_doc->AddObj(new SDF::Dict());
    sharing->PutName("Subtype", "Text");
    sharing->Put(SDF::Name("Popup"), Obj(11));
    Annots(3)->PushBack(sharing);
    MakeRecords(
        {"<< /Type /Annot /Subtype /Square /NM (sq) /Rect [10 10 50 50] /C [0 0 1] "
         "/Popup 6 0 R >>",
         "<< /Subtype /Popup /Rect [60 60 90 90] >>"});
    SDF::Obj* annot =
        ApplyXFDFAnnotation(*m_doc, Record(0), Annots(3), 0, Obj(3), {}, nullptr, kContext);
    ASSERT_NE(nullptr, annot);
    // The new popup cannot take the place of 11 this time. It is inserted right behind the new
    // annotation, and 11, 20, 30 and the sharing annotation each move back by one.
    EXPECT_EQ((std::vector<std::uint32_t>{annot->GetObjNum(),
                                          annot->FindObj(SDF::Name("Popup"))->GetObjNum(), 11, 20,
                                          30, sharing->GetObjNum()}),
              AnnotNumbers(3));
}

// A replacement that brings no popup takes over the old popup, wherever it stands, unless
// another annotation shares it.
TEST_F(ApplyXFDFAnnotTest, ARecordWithoutPopupTakesOverTheOldPopup) {
    const struct {
        bool popup_first;
        bool shared;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.popup_first) + " " + std::to_string(c.shared));
        // The test framework runs SetUp once for the whole test, but each case replaces annotation
        // 10 and may reorder the page, so the next one needs a new target.
        SetUp();
        if (c.popup_first) {
            // Swapping the first two entries puts the popup before its annotation. The annotation
            // to replace is then at index 1, and the index passed below has to follow.
            Annots(3)->Replace(0, Obj(11));
            Annots(3)->Replace(1, Obj(10));
        }
        SDF::Obj* sharing = nullptr;
        if (c.shared) {
            sharing = m_doc->AddObj(new SDF::Dict());
            sharing->PutName("Subtype", "Text");
            sharing->Put(SDF::Name("Popup"), Obj(11));
            Annots(3)->PushBack(sharing);
        }
        MakeRecords(
            {"<< /Type /Annot /Subtype /Square /NM (sq) /Rect [10 10 50 50] /C [0 0 1] "
             ">>"});
        const std::int32_t index = c.popup_first ? 1 : 0;
        SDF::Obj* annot =
            ApplyXFDFAnnotation(*m_doc, Record(0), Annots(3), index, Obj(3), {}, nullptr, kContext);
        ASSERT_NE(nullptr, annot);
        // With the popup first the list reads 11, new annotation, 20, 30; otherwise the first two
        // are the other way round. In both the old popup keeps its place, and a sharing annotation
        // stays at the end.
        std::vector<std::uint32_t> expected{11, annot->GetObjNum(), 20, 30};
        if (!c.popup_first) {
            expected = {annot->GetObjNum(), 11, 20, 30};
        }
        if (c.shared) {
            expected.push_back(sharing->GetObjNum());
        }
        EXPECT_EQ(expected, AnnotNumbers(3));
        SDF::Obj* const popup = annot->FindObj(SDF::Name("Popup"));
        // Both directions of the link are checked. An unshared popup is named by the new
        // annotation and names it as Parent; a shared one is left out of the new annotation and
        // keeps 10 as its Parent, although 10 is no longer on the page.
        EXPECT_EQ(!c.shared, popup != nullptr && popup->IsEqual(Obj(11)));
        EXPECT_TRUE(Obj(11)->FindObj(SDF::Name("Parent"))->IsEqual(c.shared ? Obj(10) : annot));
        ExpectSavedFileChecks();
    }
}

TEST_F(ApplyXFDFAnnotTest, ANewRecordIsAppendedWithItsPopup) {
    MakeRecords({"<< /Type /Annot /Subtype /Square /NM (new) /Rect [0 0 5 5] /Popup 6 0 R >>",
                 "<< /Subtype /Popup /Rect [60 60 90 90] /Page 1 >>",
                 "<< /Type /Annot /Subtype /Square /NM (self) /Rect [0 0 5 5] /Popup 7 0 R >>"});
    SDF::Obj* annot =
        ApplyXFDFAnnotation(*m_doc, Record(0), nullptr, -1, Obj(8), {}, nullptr, kContext);
    ASSERT_NE(nullptr, annot);
    EXPECT_EQ((std::vector<std::uint32_t>{annot->FindObj(SDF::Name("Popup"))->GetObjNum(),
                                          annot->GetObjNum()}),
              AnnotNumbers(8));
    EXPECT_TRUE(annot->FindObj(SDF::Name("P"))->IsEqual(Obj(8)));

    // A record that is its own popup stands in the page once.
    SDF::Obj* self =
        ApplyXFDFAnnotation(*m_doc, Record(2), nullptr, -1, Obj(8), {}, nullptr, kContext);
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(3u, AnnotNumbers(8).size());
    // The popup's usual Parent entry would make this annotation its own parent, so it is left out.
    EXPECT_FALSE(self->HasKey("Parent"));
    ExpectSavedFileChecks();
}

// Each record differs from stamp 20 in its name and its missing /AS (a score of 2) and names
// one appearance; the new annotation has no appearance, so references within 2 are taken.
TEST_F(ApplyXFDFAnnotTest, AppearanceReferences) {
    struct Case {
        const char* ref;
        Annot::AppearanceKind kind;
        const char* state;
        std::uint32_t shared;  // the object the appearance is, 0: none
    };
    // AppearanceState picks a state of the normal appearance and may be a name or a string, while
    // AnnotState picks the kind. A reference with a FileName is refused even when its numbers fit.
    // ObjNum has to be a whole number in range, but a GenNum of 65536 passes as 0, which is what
    // its low 16 bits are.
    const Case cases[] = {
        {"/ObjNum 20 /GenNum 0 /AppearanceState /On", Annot::e_normal, "On", 21},
        {"/ObjNum 20 /GenNum 0 /AppearanceState (Off)", Annot::e_normal, "Off", 23},
        {"/ObjNum 20 /GenNum 65536 /AnnotState (Down)", Annot::e_down, nullptr, 22},
        {"/FileName (other.pdf) /ObjNum 20 /GenNum 0 /AnnotState (Down)", Annot::e_down, nullptr,
         0},
        {"/ObjNum (20) /GenNum 0 /AnnotState (Down)", Annot::e_down, nullptr, 0},
        {"/ObjNum 20.5 /GenNum 0 /AnnotState (Down)", Annot::e_down, nullptr, 0},
        // 2^32 + 20 and 20 - 2^32 are no numbers of the table, though 20 in 32 bits.
        {"/ObjNum 4294967316 /GenNum 0 /AnnotState (Down)", Annot::e_down, nullptr, 0},
        {"/ObjNum -4294967276 /GenNum 0 /AnnotState (Down)", Annot::e_down, nullptr, 0},
        {"/ObjNum 20 /GenNum 1 /AnnotState (Down)", Annot::e_down, nullptr, 0},
        {"/ObjNum 20 /AnnotState (Down)", Annot::e_down, nullptr, 0},
        // The popup has no appearance to lend.
        {"/ObjNum 11 /GenNum 0", Annot::e_normal, nullptr, 0},
    };
    std::vector<std::string> records;
    for (const Case& c : cases) {
        records.push_back(
            "<< /Type /Annot /Subtype /Stamp /NM (copy) /Rect [0 0 30 30] /Aprefs [<< " +
            std::string(c.ref) + " >>] >>");
    }
    // A third difference (the rectangle) puts the stamp out of reach.
    records.push_back(
        "<< /Type /Annot /Subtype /Stamp /NM (copy) /Rect [0 0 31 30] /Aprefs [<< "
        "/ObjNum 20 /GenNum 0 /AnnotState (Down) >>] >>");
    MakeRecords(records);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The extra record at the end has no row in the table and is given one that expects no
        // appearance. It differs from the stamp in name, AS and rectangle, a score of 3.
        const Case c = i < std::size(cases) ? cases[i] : Case{"", Annot::e_down, nullptr, 0};
        // The record is copied into the target and not put on a page, so each round starts without
        // an appearance and leaves the stamp as it was for the next.
        SDF::Obj* annot = m_doc->ImportObj(Record(static_cast<std::uint32_t>(i)));
        ApplyAppearanceRefs(*m_doc, annot, Record(static_cast<std::uint32_t>(i)), kContext);
        SDF::Obj* appearance = Annot(annot).GetAppearance(c.kind, c.state);
        if (c.shared == 0) {
            // Where nothing is to be taken, the whole AP entry must be missing, not just the state
            // asked for; an empty AP dictionary would fail here.
            EXPECT_EQ(nullptr, annot->FindObj(SDF::Name("AP"))) << records[i];
        } else {
            ASSERT_NE(nullptr, appearance) << records[i];
            EXPECT_EQ(c.shared, appearance->GetObjNum()) << records[i];
        }
    }
}

TEST_F(ApplyXFDFAnnotTest, AReferenceThatCannotBeReadIsPassedOver) {
    // A page outside the tree whose only content stream has a filter that no one knows.
    SDF::Obj* page = m_doc->AddObj(new SDF::Dict());
    page->PutName("Type", "Page");
    page->PutRect("MediaBox", 0, 0, 10, 10);
    SDF::Obj* contents = page->PutArray("Contents");
    const std::string garbage = "data";
    SDF::Obj* stream = m_doc->CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size(), nullptr);
    stream->PutName("Filter", "NoSuchDecode");
    contents->PushBack(stream);
    // The page must be added before this text is built, because its object number goes into the
    // first reference. That reference would give the normal appearance and fails on the unknown
    // filter; the second, to page 8, still has to give the down appearance.
    MakeRecords({"<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /Aprefs [<< /ObjNum " +
                 std::to_string(page->GetObjNum()) +
                 " /GenNum 0 >> << /ObjNum 8 /GenNum 0 /AnnotState (Down) >>] >>"});
    SDF::Obj* annot =
        ApplyXFDFAnnotation(*m_doc, Record(0), nullptr, -1, Obj(8), {}, nullptr, kContext);
    ASSERT_NE(nullptr, annot);
    EXPECT_EQ(nullptr, Annot(annot).GetAppearance(Annot::e_normal));
    EXPECT_NE(nullptr, Annot(annot).GetAppearance(Annot::e_down));
}

TEST_F(ApplyXFDFAnnotTest, AReferencedPageBecomesAFormOfItsVisibleBox) {
    // Page 8 has a crop box inside its media box, and the form's BBox is the crop box, 5 5 95 45.
    // Page 3 has no crop box, so its form gets the media box, 200 wide. The second reference also
    // names a state, so its form goes below the normal appearance as On.
    MakeRecords(
        {"<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /Aprefs [<< /ObjNum 8 /GenNum 0 "
         "/AnnotState (Rollover) >> << /ObjNum 3 /GenNum 0 /AppearanceState /On >>] >>"});
    SDF::Obj* annot =
        ApplyXFDFAnnotation(*m_doc, Record(0), nullptr, -1, Obj(8), {}, nullptr, kContext);
    ASSERT_NE(nullptr, annot);
    SDF::Obj* form = Annot(annot).GetAppearance(Annot::e_rollover);
    ASSERT_NE(nullptr, form);
    EXPECT_STREQ("Form", form->FindObj(SDF::Name("Subtype"))->GetName());
    SDF::Obj* bbox = form->FindObj(SDF::Name("BBox"));
    ASSERT_EQ(4u, bbox->Size());
    EXPECT_EQ((std::vector<double>{5, 5, 95, 45}),
              (std::vector<double>{bbox->GetAt(0)->GetNumber(), bbox->GetAt(1)->GetNumber(),
                                   bbox->GetAt(2)->GetNumber(), bbox->GetAt(3)->GetNumber()}));
    // The page's resources have to come along, or the content in the form would lose what it
    // refers to by name.
    EXPECT_NE(nullptr, form->FindObjWithPath("Resources/ProcSet"));
    SDF::Obj* on = Annot(annot).GetAppearance(Annot::e_normal, "On");
    ASSERT_NE(nullptr, on);
    EXPECT_EQ(200, on->FindObj(SDF::Name("BBox"))->GetAt(2)->GetNumber());
    ExpectSavedFileChecks();
}

// An appearance made from image data stays unless a referenced annotation does not differ
// from the record at all; the mark of the image appearance never stays.
TEST_F(ApplyXFDFAnnotTest, AnImageAppearanceGivesWayOnlyToAnEqualReference) {
    // In a PDF name #2F stands for a slash. The records bring their appearance ready made, with
    // object 3 in the role of the image form.
    const std::string image_ap = "/AP << /N 3 0 R >> /imagedata /data:image#2Fpng;base64,AAAA ";
    const std::string down_ref = "/Aprefs [<< /ObjNum 20 /GenNum 0 /AnnotState (Down) >>]";
    // The first record differs from the stamp in name and AS, a score of 2, which would do for a
    // reference if there were no image appearance. The second matches in both and scores 0, so its
    // reference wins. The third has neither an appearance nor a reference, so its image data have
    // to be turned into one.
    MakeRecords({
        "<< /Type /Annot /Subtype /Stamp /NM (copy) /Rect [0 0 30 30] " + image_ap + down_ref +
            " >>",
        "<< /Type /Annot /Subtype /Stamp /NM (st) /Rect [0 0 30 30] /AS /On " + image_ap +
            down_ref + " >>",
        "<< /Type /Annot /Subtype /Stamp /NM (st) /Rect [0 0 30 30] /AS /On "
        "/imagedata /data:image#2Fpng;base64,AAAA >>",
    });
    TestSupport::WarningRecorder warnings;
    SDF::Obj* kept =
        ApplyXFDFAnnotation(*m_doc, Record(0), nullptr, -1, Obj(8), {}, nullptr, kContext);
    SDF::Obj* replaced =
        ApplyXFDFAnnotation(*m_doc, Record(1), nullptr, -1, Obj(8), {}, nullptr, kContext);
    ASSERT_NE(nullptr, kept);
    ASSERT_NE(nullptr, replaced);
    // The same image data give a warning for the third record below. None may appear here, where
    // the records already have an appearance.
    EXPECT_TRUE(warnings.Get().empty());
    EXPECT_EQ(nullptr, Annot(kept).GetAppearance(Annot::e_down));
    EXPECT_NE(nullptr, Annot(kept).GetAppearance(Annot::e_normal));
    ASSERT_NE(nullptr, Annot(replaced).GetAppearance(Annot::e_down));
    EXPECT_EQ(22u, Annot(replaced).GetAppearance(Annot::e_down)->GetObjNum());
    for (SDF::Obj* annot : {kept, replaced}) {
        EXPECT_FALSE(annot->FindObj(SDF::Name("AP"))->HasKey("__qelFromImage"));
        EXPECT_FALSE(annot->HasKey("imagedata"));
    }

    // Image data that cannot become an appearance (three zero bytes are no image) go all the
    // same, with a warning.
    SDF::Obj* plain =
        ApplyXFDFAnnotation(*m_doc, Record(2), nullptr, -1, Obj(8), {}, nullptr, kContext);
    ASSERT_NE(nullptr, plain);
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_EQ("IMPL_QEL_FDFDocPutAP", warnings.Get()[0].function);
    EXPECT_FALSE(plain->HasKey("imagedata"));
    EXPECT_FALSE(plain->HasKey("AP"));
    ExpectSavedFileChecks();
}

TEST_F(ApplyXFDFAnnotTest, WidgetsJoinTheFormAndAReplacedWidgetLeavesIt) {
    // The first record is one unit taller than widget 30, enough for a score of 1 and a
    // replacement; an equal record would return null. Index 3 is the place of 30 in the page's
    // list.
    MakeRecords({"<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [0 100 100 121] >>",
                 "<< /Type /Annot /Subtype /Widget /FT /Tx /T (other) /Rect [0 0 10 10] >>"});
    SDF::Obj* widget =
        ApplyXFDFAnnotation(*m_doc, Record(0), Annots(3), 3, Obj(3), {}, nullptr, kContext);
    ASSERT_NE(nullptr, widget);
    EXPECT_TRUE(Annots(3)->GetAt(3)->IsEqual(widget));
    SDF::Obj* fields = m_doc->GetRoot()->FindObjWithPath("AcroForm/Fields");
    // Widget 30 was field and widget in one. After the replacement the form still has a single
    // field called "name", with the new widget as its only kid, so the old widget is in neither
    // the field list nor the kids.
    ASSERT_EQ(1u, fields->Size());
    SDF::Obj* field = fields->GetAt(0);
    EXPECT_EQ("name", ObjToStdString(field->FindObj(SDF::Name("T"))));
    SDF::Obj* kids = field->FindObj(SDF::Name("Kids"));
    ASSERT_NE(nullptr, kids);
    ASSERT_EQ(1u, kids->Size());
    EXPECT_TRUE(kids->GetAt(0)->IsEqual(widget));

    // No field is called "other" yet, so this widget goes into the field list itself, without a
    // separate field above it as for the replaced one.
    SDF::Obj* other =
        ApplyXFDFAnnotation(*m_doc, Record(1), Annots(3), -1, Obj(3), {}, nullptr, kContext);
    ASSERT_NE(nullptr, other);
    ASSERT_EQ(2u, fields->Size());
    EXPECT_TRUE(fields->GetAt(1)->IsEqual(other));
    ExpectSavedFileChecks();
}

TEST(AnnotCustomData, ReadAndShrunkByKey) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    pdf.AddObject(3, "<< /QelCustomData ({\"a\":\"1\",\"b\":2}) >>");
    pdf.AddObject(4, "<< /QelCustomData (not json) >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
    const Annot annot(doc->GetXRef().GetEntry(3));
    // The text comes back empty both for a key that is missing and for a value that is no string,
    // such as the number 2 of b, so an empty result does not prove that the key is absent.
    const auto get = [&](const Annot& a, const char* key) {
        return a.GetCustomData(UString(StringRef(key))).ConvertToUtf8();
    };
    EXPECT_EQ("1", get(annot, "a"));
    EXPECT_EQ("", get(annot, "b"));
    EXPECT_EQ("", get(annot, "c"));
    annot.DeleteCustomData(UString(StringRef("a")));
    EXPECT_EQ("{\"b\":2}", ObjToStdString(annot.GetSDFObj()->FindObj(SDF::Name("QelCustomData"))));
    // Deleting works on b although reading it gives an empty text. As b is the last key, the whole
    // entry goes instead of staying behind as an empty object.
    annot.DeleteCustomData(UString(StringRef("b")));
    EXPECT_FALSE(annot.GetSDFObj()->HasKey("QelCustomData"));

    const Annot other(doc->GetXRef().GetEntry(4));
    EXPECT_EQ("", get(other, "a"));
    // Text that cannot be parsed as JSON is kept unchanged by a delete, so custom data in some
    // other form are not lost.
    other.DeleteCustomData(UString(StringRef("a")));
    EXPECT_EQ("not json", ObjToStdString(other.GetSDFObj()->FindObj(SDF::Name("QelCustomData"))));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

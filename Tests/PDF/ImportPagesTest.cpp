// Page import between documents: what the new pages hold, how links, widgets, optional content,
// form resources, scripts and the outline travel, and that the source stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/ImportTestSupport.h"
#include "Tests/PDF/PageTreeFixture.h"
#include "Tests/Support/DamagedPdfs.h"
#include "Tests/Support/OpenTestPdf.h"

namespace qel {
namespace PDF {
namespace {

using testing::ObjNum;
using testing::OpenPdf;
using testing::WrittenValue;

const char* const kEmptyStream = "<< /Length 0 >>\nstream\n\nendstream";

// Three pages under a root that holds /MediaBox, /Resources and /Rotate; pages 1 and 2 are
// imported, page 3 is not. Page 1: links to page 2, to page 3 and to the named destination
// (chapter), and a widget of the two-page text field "name". Page 2: the other "name" widget,
// the check box "choice" and the signed signature field "sig"; it uses group 60, page 3 group
// 61.
std::map<std::uint32_t, std::string> SourceObjects() {
    return {
        {1,
         "<< /Type /Catalog /Pages 2 0 R /AcroForm 30 0 R /Outlines 40 0 R "
         "/Names << /Dests 50 0 R /JavaScript 55 0 R >> /PageLabels << /Nums [0 << /S /r >>] >> "
         "/OCProperties << /OCGs [60 0 R 61 0 R 62 0 R] /D << /ON [60 0 R] /OFF [61 0 R] "
         "/Order [60 0 R 61 0 R] >> >> /StructTreeRoot 100 0 R >>"},
        {2,
         "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 300] "
         "/Resources 6 0 R /Rotate 90 >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /Contents 7 0 R "
         "/Annots [10 0 R 11 0 R 12 0 R 13 0 R] /StructParents 0 /B [] /ID (x) "
         "/PrivateKey 8 0 R >>"},
        {4,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] "
         "/Resources << /Properties << /oc1 60 0 R >> >> /Annots [14 0 R 15 0 R 16 0 R 18 0 R 19 0 "
         "R] >>"},
        {5,
         "<< /Type /Page /Parent 2 0 R /Resources << /Properties << /oc2 61 0 R >> >> "
         "/Annots [17 0 R] >>"},
        {6, "<< /Font << /F1 9 0 R >> >>"},
        {7, kEmptyStream},
        {8, "<< /Private true >>"},
        {9, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        {10, "<< /Subtype /Link /Rect [0 0 10 10] /Dest [4 0 R /Fit] /P 3 0 R >>"},
        {11, "<< /Subtype /Link /Rect [0 0 10 10] /Dest [5 0 R /XYZ 0 0 0] /P 5 0 R >>"},
        {12, "<< /Subtype /Link /Rect [0 0 10 10] /A << /S /GoTo /D (chapter) >> >>"},
        {13,
         "<< /Subtype /Widget /Parent 20 0 R /Rect [0 0 10 10] /P 3 0 R "
         "/AA << /C 90 0 R >> >>"},
        {14,
         "<< /Subtype /Widget /Parent 20 0 R /Rect [0 0 10 10] /P 4 0 R "
         "/AA << /U << /S /GoTo /D [3 0 R /FitV 5] >> >> >>"},
        {15,
         "<< /Subtype /Widget /FT /Btn /T (choice) /Rect [0 0 10 10] "
         "/AP << /N << /Yes 70 0 R /Off 70 0 R >> >> /AS /Yes /V /Yes >>"},
        {16, "<< /Subtype /Widget /FT /Sig /T (sig) /V 80 0 R /Rect [0 0 10 10] >>"},
        {17, "<< /Subtype /Link /Rect [0 0 10 10] /Dest [3 0 R /Fit] >>"},
        {18, "<< /Subtype /Text /Rect [0 0 10 10] /Popup 19 0 R /OC 62 0 R >>"},
        {19, "<< /Subtype /Popup /Rect [0 0 10 10] /Parent 18 0 R >>"},
        {20, "<< /FT /Tx /T (name) /Kids [13 0 R 14 0 R] /V (hello) /DA (/Helv 0 Tf 0 g) >>"},
        {30,
         "<< /Fields [20 0 R 15 0 R 16 0 R] /DR << /Font << /Helv 9 0 R >> >> /SigFlags 3 "
         "/CO [20 0 R] >>"},
        {40, "<< /Type /Outlines /First 41 0 R /Last 42 0 R /Count 3 >>"},
        {41,
         "<< /Title (To two) /Parent 40 0 R /Next 42 0 R /Dest [4 0 R /Fit] /C [1 0 0] "
         "/F 2 >>"},
        {42,
         "<< /Title (To three) /Parent 40 0 R /Prev 41 0 R /Dest [5 0 R /Fit] "
         "/First 43 0 R /Last 43 0 R /Count 1 >>"},
        {43, "<< /Title (Chapter) /Parent 42 0 R /A << /S /GoTo /D (chapter) >> >>"},
        {50, "<< /Names [(chapter) [4 0 R /FitH 700]] >>"},
        {55, "<< /Names [(init) 56 0 R] >>"},
        {56, "<< /S /JavaScript /JS (app.alert\\(1\\)) >>"},
        {60, "<< /Type /OCG /Name (used) >>"},
        {61, "<< /Type /OCG /Name (unused) >>"},
        {62, "<< /Type /OCG /Name (annotation) >>"},
        {70, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream"},
        {80, "<< /Type /Sig /Filter /Adobe.PPKLite /Contents <00> /ByteRange [0 0 0 0] >>"},
        {90, "<< /S /JavaScript /JS (1) >>"},
        {100,
         "<< /Type /StructTreeRoot /K [101 0 R 103 0 R] /ParentTree 102 0 R "
         "/ParentTreeNextKey 2 >>"},
        {101, "<< /Type /StructElem /S /P /P 100 0 R /Pg 3 0 R /K 0 >>"},
        {102, "<< /Nums [0 [101 0 R] 1 [103 0 R]] >>"},
        {103, "<< /Type /StructElem /S /Figure /P 100 0 R /Pg 5 0 R /K 0 >>"},
    };
}

// One page; the radio field "choice" (NoToggleToOff) whose kid uses the on state /Yes; the
// form font /Helv is Courier; one outline item.
std::map<std::uint32_t, std::string> TargetObjects() {
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R /Outlines 8 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 50] /Annots [6 0 R] >>"},
        {4, "<< /FT /Btn /Ff 49152 /T (choice) /Kids [6 0 R] >>"},
        {5, "<< /Fields [4 0 R] /DR << /Font << /Helv 7 0 R >> >> >>"},
        {6,
         "<< /Subtype /Widget /Parent 4 0 R /P 3 0 R /Rect [0 0 5 5] "
         "/AP << /N << /Yes 9 0 R /Off 9 0 R >> >> /AS /Off >>"},
        {7, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"},
        {8, "<< /Type /Outlines /First 10 0 R /Last 10 0 R /Count 1 >>"},
        {9, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream"},
        {10, "<< /Title (Existing) /Parent 8 0 R /Dest [3 0 R /Fit] >>"},
    };
}

UString U(const char* text) {
    return UString(text, static_cast<std::int32_t>(std::string(text).size()), e_utf8_text);
}

std::string Value(SDF::Obj* obj, const char* path) {
    return WrittenValue(obj->FindObjWithPath(path));
}

class ImportPages : public ::testing::Test {
protected:
    void Import(std::uint32_t flags, std::int32_t insert_pos,
                const std::map<std::uint32_t, std::string>& target = TargetObjects()) {
        m_source = OpenPdf(SourceObjects());
        m_target = OpenPdf(target);
        const std::vector<Page> pages = {Page(ObjNum(*m_source, 3)), Page(ObjNum(*m_source, 4))};
        m_new = PDFDoc::ImportPages(*m_target, pages, flags, insert_pos);
        ASSERT_EQ(2u, m_new.size());
    }
    SDF::Obj* NewPage(std::size_t i) { return m_new[i].GetSDFObj(); }
    SDF::Obj* Field(const char* name) {
        const FieldTreeIterator it = FindFieldByFullName(*m_target, U(name));
        return it.IsEnd() ? nullptr : it.Current().GetSDFObj();
    }

    RefCountedPtr<SDF::SDFDoc> m_source;
    RefCountedPtr<SDF::SDFDoc> m_target;
    std::vector<Page> m_new;
};

TEST_F(ImportPages, NewPagesKeepAllowedKeysAndGetInheritedAttributes) {
    Import(PDFDoc::e_none, 2147483647);
    SDF::Obj* first = NewPage(0);
    ASSERT_TRUE(first->IsIndirect());
    EXPECT_EQ(m_target->GetImpl(), first->GetIndirectObj()->GetDocImpl());
    std::string keys;
    for (SDF::DictIterator pos = first->DictBegin(); pos.HasNext(); pos.Next()) {
        keys += std::string(pos.Key()->GetName()) + " ";
    }
    // "StructParents" is given anew by the structure step; "B", "ID" and the private key stay
    // behind.
    EXPECT_EQ("Annots Contents MediaBox Resources Rotate StructParents Type __vortiq_tag ", keys);
    // Inherited values arrive as references to new indirect objects.
    for (const char* key : {"MediaBox", "Resources", "Rotate"}) {
        EXPECT_TRUE(first->FindObj(SDF::Name(key))->IsIndirect()) << key;
    }
    EXPECT_EQ("90", Value(first, "Rotate"));
    EXPECT_EQ("[0 0 200 300]", Value(first, "MediaBox"));
    EXPECT_EQ("/Helvetica", Value(first, "Resources/Font/F1/BaseFont"));
    // Page 2 keeps its own box and resources and inherits the rotation.
    EXPECT_EQ("[0 0 100 100]", Value(NewPage(1), "MediaBox"));
    EXPECT_EQ("90", Value(NewPage(1), "Rotate"));
    // The catalog's page labels do not travel.
    EXPECT_FALSE(m_target->GetRoot()->HasKey("PageLabels"));
}

TEST_F(ImportPages, LinksKeepOnlyDestinationsIntoImportedPages) {
    Import(PDFDoc::e_none, 2147483647);
    SDF::Obj* annots = NewPage(0)->FindObj(SDF::Name("Annots"));
    SDF::Obj* to_two = annots->GetAt(0);
    ASSERT_NE(nullptr, to_two->FindObjWithPath("Dest/0"));
    EXPECT_EQ(NewPage(1)->GetObjNum(), to_two->FindObjWithPath("Dest/0")->GetObjNum());
    EXPECT_EQ("/Fit", Value(to_two, "Dest/1"));
    EXPECT_EQ(NewPage(0)->GetObjNum(), to_two->FindObj(SDF::Name("P"))->GetObjNum());
    // Into page 3, which was not imported: no destination and no page.
    SDF::Obj* to_three = annots->GetAt(1);
    EXPECT_FALSE(to_three->HasKey("Dest"));
    EXPECT_FALSE(to_three->HasKey("P"));
    // The named destination is registered again in the target, for the new page.
    SDF::Obj* named = annots->GetAt(2);
    EXPECT_EQ("(chapter)", Value(named, "Dest"));
    EXPECT_FALSE(named->HasKey("A"));
    SDF::Obj* tree = m_target->GetRoot()->FindObjWithPath("Names/Dests");
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ("(chapter)", Value(tree, "Names/0"));
    EXPECT_EQ(NewPage(1)->GetObjNum(), tree->FindObjWithPath("Names/1/0")->GetObjNum());
    EXPECT_EQ("/FitH", Value(tree, "Names/1/1"));
}

TEST_F(ImportPages, WidgetsJoinTheTargetForm) {
    Import(PDFDoc::e_none, 2147483647);
    // The two widgets of "name" form one field with the value, each widget on its new page.
    SDF::Obj* name = Field("name");
    ASSERT_NE(nullptr, name);
    EXPECT_EQ("(hello)", WrittenValue(FindInheritableAttribute(name, "V")));
    const std::vector<SDF::Obj*> widgets = PDF::Field(name).GetWidgets();
    ASSERT_EQ(2u, widgets.size());
    EXPECT_EQ(NewPage(0)->GetObjNum(), widgets[0]->FindObj(SDF::Name("P"))->GetObjNum());
    EXPECT_EQ(NewPage(1)->GetObjNum(), widgets[1]->FindObj(SDF::Name("P"))->GetObjNum());
    // Every widget of the new pages is part of the target's field tree.
    std::string widget_pages;
    for (FieldTreeIterator it = FieldTreeIterator::Begin(*m_target); !it.IsEnd(); it.Next()) {
        const UString full_name = it.Current().GetFullyQualifiedName();
        widget_pages += full_name.ConvertToUtf8() + " ";
    }
    EXPECT_NE(std::string::npos, widget_pages.find("name"));
    EXPECT_NE(std::string::npos, widget_pages.find("sig"));
    // The check box joins the existing radio field: its on state is renamed, the field's
    // flags stay.
    SDF::Obj* choice = ObjNum(*m_target, 4);
    EXPECT_EQ("49152", Value(choice, "Ff"));
    SDF::Obj* kids = choice->FindObj(SDF::Name("Kids"));
    ASSERT_EQ(2u, kids->Size());
    SDF::Obj* joined = kids->GetAt(1);
    EXPECT_TRUE(joined->FindObjWithPath("AP/N")->HasKey("Yes2"));
    EXPECT_FALSE(joined->FindObjWithPath("AP/N")->HasKey("Yes"));
    EXPECT_EQ("/Yes", Value(joined, "AS"));
    // The signed field arrives unsigned; the source keeps its signature and flags.
    SDF::Obj* sig = Field("sig");
    ASSERT_NE(nullptr, sig);
    EXPECT_FALSE(sig->HasKey("V"));
    EXPECT_EQ("80 0 R", testing::Written(*ObjNum(*m_source, 16)->FindObj(SDF::Name("V"))));
    EXPECT_EQ("3", Value(ObjNum(*m_source, 30), "SigFlags"));
}

// The element of page 1 joins the target's new structure tree for the new page; the element
// of page 3 stays behind.
TEST_F(ImportPages, StructureOfImportedPagesJoinsTheTarget) {
    Import(PDFDoc::e_none, 2147483647);
    SDF::Obj* root = m_target->GetRoot()->FindObj(SDF::Name("StructTreeRoot"));
    ASSERT_NE(nullptr, root);
    SDF::Obj* element = root->FindObjWithPath("K");
    ASSERT_NE(nullptr, element);
    if (element->IsArray()) {
        ASSERT_EQ(1u, element->Size());
        element = element->GetAt(0);
    }
    EXPECT_EQ("/P", Value(element, "S"));
    EXPECT_EQ(NewPage(0)->GetObjNum(), element->FindObj(SDF::Name("Pg"))->GetObjNum());
    EXPECT_EQ("true", Value(m_target->GetRoot(), "MarkInfo/Marked"));
    // With the structure left alone nothing of it arrives.
    Import(PDFDoc::e_no_struct_tree, 2147483647);
    EXPECT_FALSE(m_target->GetRoot()->HasKey("StructTreeRoot"));
}

// A go-to additional action of a widget is rebuilt for the new page it leads to.
TEST_F(ImportPages, WidgetActionsLeadToNewPages) {
    Import(PDFDoc::e_none, 2147483647);
    SDF::Obj* widget = NewPage(1)->FindObj(SDF::Name("Annots"))->GetAt(0);
    EXPECT_EQ("/GoTo", Value(widget, "AA/U/S"));
    EXPECT_EQ(NewPage(0)->GetObjNum(), widget->FindObjWithPath("AA/U/D/0")->GetObjNum());
    EXPECT_EQ("/FitV", Value(widget, "AA/U/D/1"));
    EXPECT_EQ("5", Value(widget, "AA/U/D/2"));
}

// Without NoToggleToOff on the radio field the joining check box keeps its on-state name.
TEST_F(ImportPages, OnStateKeepsItsNameWithoutNoToggleToOff) {
    std::map<std::uint32_t, std::string> target = TargetObjects();
    target[4] = "<< /FT /Btn /Ff 32768 /T (choice) /Kids [6 0 R] >>";
    Import(PDFDoc::e_none, 2147483647, target);
    SDF::Obj* kids = ObjNum(*m_target, 4)->FindObj(SDF::Name("Kids"));
    ASSERT_EQ(2u, kids->Size());
    EXPECT_TRUE(kids->GetAt(1)->FindObjWithPath("AP/N")->HasKey("Yes"));
}

// A text field named like the imported check box refuses that widget only: it stays as copied,
// outside the form, and the other widgets join.
TEST_F(ImportPages, WidgetOfAClashingTypeStaysOutOfTheForm) {
    std::map<std::uint32_t, std::string> target = TargetObjects();
    target[4] = "<< /FT /Tx /T (choice) /Kids [6 0 R] >>";
    static std::vector<std::string> warnings;
    warnings.clear();
    Common::SetWarningObserver([](const char*, std::int32_t, const char*, const char*,
                                  const char* message) { warnings.push_back(message); });
    Import(PDFDoc::e_none, 2147483647, target);
    Common::SetWarningObserver(nullptr);
    bool named = false;
    for (const std::string& warning : warnings) {
        named = named || warning.find("The following field could not be created: choice") !=
                             std::string::npos;
    }
    EXPECT_TRUE(named);
    SDF::Obj* kids = ObjNum(*m_target, 4)->FindObj(SDF::Name("Kids"));
    EXPECT_EQ(1u, kids->Size());
    SDF::Obj* widget = NewPage(1)->FindObj(SDF::Name("Annots"))->GetAt(1);
    EXPECT_EQ("/Widget", Value(widget, "Subtype"));
    EXPECT_FALSE(widget->HasKey("Parent"));
    EXPECT_NE(nullptr, Field("sig"));
}

// A widget without a name makes no field: it is reported and stays as copied, its entries
// with it, and nothing made for the refused field outlives the import (the sanitizer build
// reports what does).
TEST_F(ImportPages, WidgetWithoutANameStaysOutOfTheForm) {
    m_source = OpenPdf({
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 50] /Annots [4 0 R] >>"},
        {4, "<< /Subtype /Widget /FT /Tx /DA (/Helv 12 Tf 0 g) /Rect [0 0 10 10] /V (x) >>"},
    });
    m_target = OpenPdf(TargetObjects());
    static std::vector<std::string> warnings;
    warnings.clear();
    Common::SetWarningObserver([](const char*, std::int32_t, const char*, const char*,
                                  const char* message) { warnings.push_back(message); });
    m_new = PDFDoc::ImportPages(*m_target, {Page(ObjNum(*m_source, 3))}, PDFDoc::e_none, 1);
    Common::SetWarningObserver(nullptr);
    ASSERT_EQ(1u, m_new.size());
    bool reported = false;
    for (const std::string& warning : warnings) {
        reported = reported ||
                   warning.find("The following field could not be created") != std::string::npos;
    }
    EXPECT_TRUE(reported);
    SDF::Obj* widget = NewPage(0)->FindObj(SDF::Name("Annots"))->GetAt(0);
    EXPECT_EQ("(/Helv 12 Tf 0 g)", Value(widget, "DA"));
    EXPECT_EQ(1u, ObjNum(*m_target, 5)->FindObj(SDF::Name("Fields"))->Size());
}

TEST_F(ImportPages, OnlyGroupsInUseTravel) {
    Import(PDFDoc::e_none, 2147483647);
    SDF::Obj* groups = m_target->GetRoot()->FindObjWithPath("OCProperties/OCGs");
    ASSERT_NE(nullptr, groups);
    // The group of page 3 stays behind; the one an annotation's "OC" names travels.
    ASSERT_EQ(2u, groups->Size());
    EXPECT_EQ("(used)", Value(groups->GetAt(0), "Name"));
    EXPECT_EQ("(annotation)", Value(groups->GetAt(1), "Name"));
    EXPECT_EQ("[" + std::to_string(groups->GetAt(0)->GetObjNum()) + " 0 R]",
              WrittenValue(m_target->GetRoot()->FindObjWithPath("OCProperties/D/Order")));
}

// A markup annotation and its popup stay linked both ways in the copy.
TEST_F(ImportPages, PopupStaysLinkedToItsAnnotation) {
    Import(PDFDoc::e_none, 2147483647);
    SDF::Obj* annots = NewPage(1)->FindObj(SDF::Name("Annots"));
    ASSERT_EQ(5u, annots->Size());
    SDF::Obj* text = annots->GetAt(3);
    SDF::Obj* popup = annots->GetAt(4);
    EXPECT_EQ(popup->GetObjNum(), text->FindObj(SDF::Name("Popup"))->GetObjNum());
    EXPECT_EQ(text->GetObjNum(), popup->FindObj(SDF::Name("Parent"))->GetObjNum());
}

TEST_F(ImportPages, DocumentPartsTravel) {
    Import(PDFDoc::e_none, 2147483647);
    // The form font of the source replaces the target's font of the same name.
    EXPECT_EQ("/Helvetica", Value(m_target->GetRoot(), "AcroForm/DR/Font/Helv/BaseFont"));
    // The calculated field "name" joins the calculation order.
    SDF::Obj* order = m_target->GetRoot()->FindObjWithPath("AcroForm/CO");
    ASSERT_NE(nullptr, order);
    ASSERT_EQ(1u, order->Size());
    EXPECT_EQ("(name)", Value(order->GetAt(0), "T"));
    SDF::Obj* scripts = m_target->GetRoot()->FindObjWithPath("Names/JavaScript");
    ASSERT_NE(nullptr, scripts);
    EXPECT_EQ("(init)", Value(scripts, "Names/0"));
    EXPECT_EQ("/JavaScript", Value(scripts, "Names/1/S"));
    // The flags ask for no outline.
    EXPECT_EQ("1", Value(m_target->GetRoot(), "Outlines/Count"));
}

// A source form whose field appearances were not regenerated ("NeedAppearances" true) passes
// the flag on with the widgets it brings; pages without widgets, and a source form without the
// flag, leave the target's form as it was.
TEST(ImportNeedAppearances, TheFlagTravelsWithWidgets) {
    struct Case {
        const char* flag;  // the source form's entry
        std::uint32_t page;
        const char* expected;
    };
    const Case cases[] = {{" /NeedAppearances true", 3, "true"},
                          {" /NeedAppearances true", 5, "none"},
                          {" /NeedAppearances false", 3, "none"},
                          {" /NeedAppearances (true)", 3, "none"},
                          {"", 4, "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " page " + std::to_string(c.page));
        std::map<std::uint32_t, std::string> source_objects = SourceObjects();
        source_objects[30] = "<< /Fields [20 0 R 15 0 R 16 0 R]" + std::string(c.flag) + " >>";
        RefCountedPtr<SDF::SDFDoc> source = OpenPdf(source_objects);
        RefCountedPtr<SDF::SDFDoc> target = OpenPdf(TargetObjects());
        ASSERT_EQ(1u, PDFDoc::ImportPages(*target, {Page(ObjNum(*source, c.page))}, PDFDoc::e_none,
                                          2147483647)
                          .size());
        EXPECT_EQ(c.expected, Value(target->GetRoot(), "AcroForm/NeedAppearances"));
    }
}

TEST_F(ImportPages, OutlineItemsLeadingToImportedPages) {
    struct Case {
        std::int32_t insert_pos;
        const char* titles;
    };
    for (const Case& c : {Case{2147483647, "(Existing) (To two) (To three) "},
                          Case{1, "(To two) (To three) (Existing) "}}) {
        SCOPED_TRACE(c.insert_pos);
        Import(PDFDoc::e_insert_bookmark, c.insert_pos);
        std::string titles;
        SDF::Obj* to_three = nullptr;
        for (SDF::Obj* item = m_target->GetRoot()->FindObjWithPath("Outlines/First");
             item != nullptr; item = item->FindObj(SDF::Name("Next"))) {
            titles += Value(item, "Title") + " ";
            if (Value(item, "Title") == "(To three)") {
                to_three = item;
            }
        }
        EXPECT_EQ(c.titles, titles);
        // The item into page 3 stays for its child, without an action of its own; the child
        // goes to the re-registered named destination.
        ASSERT_NE(nullptr, to_three);
        EXPECT_FALSE(to_three->HasKey("Dest"));
        EXPECT_FALSE(to_three->HasKey("A"));
        EXPECT_EQ("(Chapter)", Value(to_three, "First/Title"));
        EXPECT_EQ("(chapter)", Value(to_three, "First/A/D"));
    }
}

// An outline whose items lead back to their ancestors is imported once per item.
TEST_F(ImportPages, CyclicOutlineEnds) {
    std::map<std::uint32_t, std::string> source = SourceObjects();
    source[43] =
        "<< /Title (Chapter) /Parent 42 0 R /First 42 0 R /Last 42 0 R /Next 41 0 R "
        "/A << /S /GoTo /D (chapter) >> >>";
    m_source = OpenPdf(source);
    m_target = OpenPdf(TargetObjects());
    const std::vector<Page> copies = PDFDoc::ImportPages(*m_target, {Page(ObjNum(*m_source, 4))},
                                                         PDFDoc::e_insert_bookmark, 2147483647);
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ("(To two)", Value(m_target->GetRoot(), "Outlines/First/Next/Title"));
}

// A damaged item whose "Title" is no text (a dictionary that refers to a page, a page) travels
// with an empty title: the copy holds nothing of the source document, which may be gone.
TEST_F(ImportPages, AnItemTitleThatIsNoTextTravelsEmpty) {
    for (const char* title : {"<< /D [4 0 R /XYZ 0 0 null] >>", "4 0 R"}) {
        SCOPED_TRACE(title);
        std::map<std::uint32_t, std::string> source = SourceObjects();
        source[41] = std::string("<< /Title ") + title +
                     " /Parent 40 0 R /Next 42 0 R /Dest [4 0 R /Fit] >>";
        m_source = OpenPdf(source);
        m_target = OpenPdf(TargetObjects());
        ASSERT_EQ(1u, PDFDoc::ImportPages(*m_target, {Page(ObjNum(*m_source, 4))},
                                          PDFDoc::e_insert_bookmark, 2147483647)
                          .size());
        m_source.Reset();
        EXPECT_EQ("()", Value(m_target->GetRoot(), "Outlines/First/Next/Title"));
    }
}

TEST_F(ImportPages, FailuresAndEmptyInput) {
    m_source = OpenPdf(SourceObjects());
    EXPECT_TRUE(PDFDoc::ImportPages(*m_source, {}, 0, 1).empty());
    struct Case {
        const char* message;
        SDF::SDFDoc* target;
        SDF::Obj* page;
    };
    m_target = OpenPdf(TargetObjects());
    SDF::Obj* direct_page = ObjNum(*m_source, 3)->GetDirectObj(true);
    SDF::Dict loose_page;
    loose_page.PutName("Type", "Page");
    for (const Case& c :
         {Case{"Same doc", m_source.Get(), ObjNum(*m_source, 3)},
          Case{"Page dictionary must be indirect object", m_target.Get(), direct_page},
          Case{"Page dictionary must be indirect object", m_target.Get(), &loose_page},
          Case{"Page dictionary must be indirect object", m_target.Get(), nullptr}}) {
        try {
            PDFDoc::ImportPages(*c.target, {Page(c.page)}, 0, 1);
            ADD_FAILURE() << c.message;
        } catch (const Common::Exception& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what();
        }
    }
}

TEST_F(ImportPages, AnObjectThatCannotBeLoadedNamesItsCause) {
    // The content stream's definition holds a string where its dictionary belongs.
    std::string bytes = TestSupport::MakeUndefinedEntryPastTheEndPdf("Hello");
    const std::string dict = "<< /Length 36>>";
    ASSERT_NE(std::string::npos, bytes.find(dict));
    bytes.replace(bytes.find(dict), dict.size(), "(not a dict)   ");
    m_source = TestSupport::OpenDoc(bytes, false);
    m_target = OpenPdf(TargetObjects());
    try {
        PDFDoc::ImportPages(*m_target, {Page(ObjNum(*m_source, 3))}, 0, 1);
        ADD_FAILURE() << "imported";
    } catch (const Common::Exception& e) {
        // The message is the import's own, followed by the cause's text form.
        const std::string message = e.GetMessage();
        EXPECT_EQ(0u, message.rfind("An error occurred during page import: Exception: \n\t "
                                    "Message: Stream expects a dictionary as an argument\n",
                                    0))
            << message;
    }
}

// An entry past the end of the file whose object the file defines nowhere (the page's
// "ProcSet" array) reads as null: the page is imported with its text.
TEST_F(ImportPages, AnEntryPastTheEndWithoutDefinitionReadsAsNull) {
    m_source = TestSupport::OpenDoc(TestSupport::MakeUndefinedEntryPastTheEndPdf("Potato"), false);
    PDFDoc merged;
    const std::vector<Page> pages = merged.ImportPagesToList({Page(ObjNum(*m_source, 3))}, true);
    ASSERT_EQ(1u, pages.size());
    merged.PagePushBack(pages[0]);
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    merged.Save(bytes, size, 0, nullptr);
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("import-past-end-" + std::to_string(getpid()) + ".pdf");
    std::ofstream(path, std::ios::binary)
        << std::string(reinterpret_cast<const char*>(bytes), size);
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path.string(), output)) << output;
    output.clear();
    EXPECT_EQ(0, Testing::RunCommand("pdftotext -q " + path.string() + " -", output));
    EXPECT_EQ(0u, output.find("Potato\n")) << output;
    std::filesystem::remove(path);
}

TEST_F(ImportPages, PageListedTwiceIsCopiedOnce) {
    m_source = OpenPdf(SourceObjects());
    m_target = OpenPdf(TargetObjects());
    const Page page(ObjNum(*m_source, 4));
    const std::vector<Page> copies = PDFDoc::ImportPages(*m_target, {page, page}, 0, 2147483647);
    ASSERT_EQ(2u, copies.size());
    EXPECT_EQ(copies[0].GetSDFObj(), copies[1].GetSDFObj());
}

// Objects the import read only to copy them are given back and read again where needed: the
// source still holds what it held, and a second import of the same pages copies the same.
TEST_F(ImportPages, ASourceImportedTwiceGivesEqualCopiesAndStaysAsItWas) {
    m_source = OpenPdf(SourceObjects());
    const std::vector<Page> pages = {Page(ObjNum(*m_source, 3)), Page(ObjNum(*m_source, 4))};
    RefCountedPtr<SDF::SDFDoc> first = OpenPdf(TargetObjects());
    RefCountedPtr<SDF::SDFDoc> second = OpenPdf(TargetObjects());
    ASSERT_EQ(2u, PDFDoc::ImportPages(*first, pages, PDFDoc::e_insert_bookmark, 2147483647).size());
    ASSERT_EQ(2u,
              PDFDoc::ImportPages(*second, pages, PDFDoc::e_insert_bookmark, 2147483647).size());
    const std::uint32_t size = first->GetXRef().GetSize();
    ASSERT_EQ(size, second->GetXRef().GetSize());
    for (std::uint32_t number = 1; number < size; ++number) {
        EXPECT_EQ(WrittenValue(ObjNum(*first, number)), WrittenValue(ObjNum(*second, number)))
            << number;
    }
    const RefCountedPtr<SDF::SDFDoc> unread = OpenPdf(SourceObjects());
    for (const auto& [number, text] : SourceObjects()) {
        EXPECT_EQ(WrittenValue(ObjNum(*unread, number)), WrittenValue(ObjNum(*m_source, number)))
            << number;
    }
}

// The same document imported twice into one target (as a merge of two documents that share
// destination names does): the links and outline items of each copy lead to that copy's pages,
// for a name of the catalog's "Dests" and a string of the name tree alike.
TEST_F(ImportPages, EachCopyKeepsItsNamedDestinationsOnItsOwnPages) {
    std::map<std::uint32_t, std::string> by_name = SourceObjects();
    by_name[1] = std::regex_replace(by_name[1], std::regex("/Outlines 40 0 R"),
                                    "/Outlines 40 0 R /Dests 51 0 R");
    by_name[12] = "<< /Subtype /Link /Rect [0 0 10 10] /A << /S /GoTo /D /chapter >> >>";
    by_name[43] = "<< /Title (Chapter) /Parent 42 0 R /A << /S /GoTo /D /chapter >> >>";
    by_name[51] = "<< /chapter [4 0 R /FitH 700] >>";
    for (const auto& source_objects : {SourceObjects(), by_name}) {
        m_source = OpenPdf(source_objects);
        m_target = OpenPdf(TargetObjects());
        const std::vector<Page> pages = {Page(ObjNum(*m_source, 3)), Page(ObjNum(*m_source, 4))};
        std::vector<std::uint32_t> second_pages;
        for (int copy = 0; copy < 2; ++copy) {
            const std::vector<Page> copied =
                PDFDoc::ImportPages(*m_target, pages, PDFDoc::e_insert_bookmark, 2147483647);
            ASSERT_EQ(2u, copied.size());
            second_pages.push_back(copied[1].GetSDFObj()->GetObjNum());
            m_new.push_back(copied[0]);
        }
        const auto page_of = [](SDF::Obj* dest) {
            SDF::Obj* page = Destination(Destination::ResolveNamed(dest)).GetExplicitDestPage();
            return page != nullptr ? page->GetObjNum() : 0u;
        };
        std::vector<std::uint32_t> link_pages;
        for (const Page& first : m_new) {
            SDF::Obj* link = first.GetSDFObj()->FindObjWithPath("Annots/2");
            ASSERT_NE(nullptr, link);
            link_pages.push_back(page_of(link->FindObj(SDF::Name("Dest"))));
        }
        EXPECT_EQ(second_pages, link_pages);
        std::vector<std::uint32_t> outline_pages;
        for (SDF::Obj* item = m_target->GetRoot()->FindObjWithPath("Outlines/First");
             item != nullptr; item = item->FindObj(SDF::Name("Next"))) {
            if (SDF::Obj* chapter = item->FindObjWithPath("First/A/D")) {
                outline_pages.push_back(page_of(chapter));
            }
        }
        EXPECT_EQ(second_pages, outline_pages);
        m_new.clear();
    }
}

// The merge of the command line: pages imported into a new document and appended, saved, and
// checked by independent tools; the import's private page marker does not reach the file.
TEST_F(ImportPages, MergedDocumentPassesIndependentChecks) {
    m_source = OpenPdf(SourceObjects());
    PDFDoc merged;
    const std::vector<Page> pages =
        merged.ImportPagesToList({Page(ObjNum(*m_source, 3)), Page(ObjNum(*m_source, 4))}, true);
    for (const Page& page : pages) {
        merged.PagePushBack(page);
    }
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    merged.Save(bytes, size, 0, nullptr);
    const std::string file(reinterpret_cast<const char*>(bytes), size);
    EXPECT_EQ(std::string::npos, file.find("__vortiq_tag"));
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("import-merge-" + std::to_string(getpid()) + ".pdf");
    std::ofstream(path, std::ios::binary) << file;
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path.string(), output)) << output;
    output.clear();
    EXPECT_EQ(0, Testing::RunCommand("pdfinfo " + path.string(), output)) << output;
    EXPECT_TRUE(std::regex_search(output, std::regex("Pages: +2\n"))) << output;
    std::filesystem::remove(path);
}

// A page placed as a form: imported once, drawn by a form XObject, and left out of the tree.
TEST_F(ImportPages, CreateFormDrawsAnImportedPage) {
    m_source = OpenPdf(SourceObjects());
    m_target = OpenPdf(TargetObjects());
    ElementBuilder builder;
    Element* const element = builder.CreateForm(Page(ObjNum(*m_source, 3)), *m_target);
    EXPECT_EQ(Element::e_form, element->GetType());
    SDF::Obj* form = element->GetXObject();
    ASSERT_NE(nullptr, form);
    EXPECT_TRUE(form->IsStream());
    EXPECT_EQ("/Form", Value(form, "Subtype"));
    EXPECT_EQ("[0 0 200 300]", Value(form, "BBox"));
    EXPECT_EQ("/Helvetica", Value(form, "Resources/Font/F1/BaseFont"));
    EXPECT_EQ(1, GetPageTreeCount(*m_target));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

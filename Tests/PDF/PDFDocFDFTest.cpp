// A widget merged from XFDF joins the form: an existing field of its name, or "Fields" as a
// field of its own with a pending value; its appearance is rebuilt and its recorded on state
// applied; the recorded on-state entries never stay.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Common/UString.h"
#include "PDF/Forms/PDFDocFDF.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

// Makes the key under which the tests store a field's value, or look for it, in the values map.
UString A(const char* text) {
    return UString(text, -1, e_ascii_bytes);
}

// A catalog (1) with `catalog_extra`, an empty page tree (2), the widget (10) and `objects`.
RefCountedPtr<SDF::SDFDoc> Doc(const std::string& widget, const std::string& catalog_extra = "",
                               std::map<std::uint32_t, std::string> objects = {}) {
    // The fixed objects are written after the caller's, so an entry in `objects` numbered 1, 2, 10
    // or 20 would be overwritten. Object 20 is an empty stream that test widgets can name as an
    // appearance.
    objects[1] = "<< /Type /Catalog /Pages 2 0 R " + catalog_extra + " >>";
    objects[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
    objects[10] = widget;
    objects[20] = "<< /Length 0 >>\nstream\n\nendstream";
    return TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"));
}

class PDFDocFDFTest : public StandardFontsTest {};

SDF::Obj* Widget(const RefCountedPtr<SDF::SDFDoc>& doc) {
    return doc->GetEntryOrNull(10);
}

SDF::Obj* Fields(const RefCountedPtr<SDF::SDFDoc>& doc) {
    return doc->GetRoot()->FindObjWithPath("AcroForm/Fields");
}

std::string Entry(SDF::Obj* dict, const char* key) {
    SDF::Obj* value = dict->FindObj(SDF::Name(key));
    if (value == nullptr) {
        return "<none>";
    }
    return SDF::ObjIsName(value) ? std::string("/") + value->GetName() : value->GetAsPDFText();
}

TEST_F(PDFDocFDFTest, RecordedOnStateOfAWidget) {
    struct Case {
        const char* entries;
        const char* state;
    };
    // An empty "OnState" leads on to "Aprefs". In the fifth row the first entry is passed over as
    // an off state in capitals, the second because it has an "AnnotState", and the third gives
    // "C". With no "Aprefs" the empty string itself is the answer, while a widget with neither
    // entry, or only an off state, gives "Yes".
    const Case cases[] = {
        {"", "Yes"},
        {"/OnState (A)", "A"},
        {"/OnState /B", "B"},
        {"/OnState ()", ""},
        {"/OnState () /Aprefs [<< /AppearanceState /OFF >> "
         "<< /AppearanceState /B /AnnotState /x >> << /AppearanceState (C) >>]",
         "C"},
        {"/Aprefs [<< /AppearanceState /Off >>]", "Yes"},
    };
    for (const Case& c : cases) {
        const auto doc = Doc(std::string("<< ") + c.entries + " >>");
        EXPECT_EQ(c.state, GetWidgetOnState(Widget(doc), false)) << c.entries;
        // The second call runs on the same widget and must still find the state, so a call with
        // false has to leave both entries in place. Only the call with true removes them, which
        // the next two checks confirm.
        EXPECT_EQ(c.state, GetWidgetOnState(Widget(doc), true)) << c.entries;
        EXPECT_FALSE(Widget(doc)->HasKey("OnState"));
        EXPECT_FALSE(Widget(doc)->HasKey("Aprefs"));
    }
}

TEST_F(PDFDocFDFTest, WidgetOfAnExistingNameJoinsThatField) {
    const auto doc =
        Doc("<< /Type /Annot /Subtype /Widget /T (name) /FT /Tx /Rect [0 0 50 20] >>",
            "/AcroForm << /Fields [11 0 R] >>",
            {{11, "<< /T (name) /FT /Tx /V (kept) /Kids [12 0 R] >>"},
             {12, "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [0 0 50 20] >>"}});
    FieldValueTexts values;
    // Widget 10 has the same "T" as field 11, which already has widget 12 as a kid. The widget
    // must become the second kid, so "Fields" keeps its single entry, and with no value given the
    // field's own "V" stays.
    UpdateFieldsAndRefreshWidgetAPEntry(*doc, Widget(doc), values, true);
    ASSERT_EQ(1u, Fields(doc)->Size());
    EXPECT_EQ(static_cast<SDF::Obj*>(doc->GetEntryOrNull(11)),
              Widget(doc)->FindObj(SDF::Name("Parent")));
    EXPECT_EQ(2u, doc->GetEntryOrNull(11)->FindObj(SDF::Name("Kids"))->Size());
    EXPECT_EQ("kept", Entry(doc->GetEntryOrNull(11), "V"));
}

TEST_F(PDFDocFDFTest, NewNameMakesTheFormAndTakesOnlyAGivenValue) {
    struct Case {
        const char* type;
        const char* value;  // none: no entry in the values
        const char* v;
    };
    // A missing entry and an empty value both leave "V" out. A given value is stored according to
    // the field type: text for /Tx, a name for /Btn.
    const Case cases[] = {
        {"/Tx", nullptr, "<none>"}, {"/Btn", nullptr, "<none>"},
        {"/Tx", "", "<none>"},      {"/Tx", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"/Btn", "On", "/On"},
    };
    for (const Case& c : cases) {
        const auto doc = Doc(std::string("<< /Type /Annot /Subtype /Widget /T (n) /FT ") + c.type +
                             " /Rect [0 0 50 20] >>");
        FieldValueTexts values;
        if (c.value != nullptr) {
            values[A("n")] = c.value;
        }
        UpdateFieldsAndRefreshWidgetAPEntry(*doc, Widget(doc), values, true);
        ASSERT_NE(nullptr, Fields(doc));
        ASSERT_EQ(1u, Fields(doc)->Size());
        // Widget and field are one dictionary here, so "Fields" holds the widget itself and no
        // separate parent.
        EXPECT_EQ(Widget(doc), Fields(doc)->GetAt(0));
        EXPECT_EQ(c.v, Entry(Widget(doc), "V")) << c.type << " " << (c.value ? c.value : "");
        // This holds for rows that gave no value too: after the call the map has an entry for the
        // field's name, so its presence does not tell that a value was given.
        EXPECT_EQ(1u, values.count(A("n")));
    }
}

TEST_F(PDFDocFDFTest, RecordedOnStateRenamesTheOnAppearanceUnlessYes) {
    struct Case {
        const char* on_state;
        const char* key;
    };
    // The appearance starts with the states "Off" and "Yes". A recorded state of "On" must appear
    // as a key in place of "Yes", while a recorded "Yes" already fits; "Off" stays in both rows.
    const Case cases[] = {{"On", "On"}, {"Yes", "Yes"}};
    for (const Case& c : cases) {
        const auto doc = Doc(std::string("<< /Type /Annot /Subtype /Widget /T (c) /FT /Btn "
                                         "/Rect [0 0 9 9] /AS /Off /OnState /") +
                             c.on_state + " /AP << /N << /Off 20 0 R /Yes 20 0 R >> >> >>");
        FieldValueTexts values;
        UpdateFieldsAndRefreshWidgetAPEntry(*doc, Widget(doc), values, true);
        SDF::Obj* normal = Widget(doc)->FindObjWithPath("AP/N");
        EXPECT_TRUE(normal->HasKey(c.key)) << c.on_state;
        EXPECT_TRUE(normal->HasKey("Off"));
        EXPECT_FALSE(Widget(doc)->HasKey("OnState"));
    }
}

TEST_F(PDFDocFDFTest, WithoutRefreshOnlyTheFormChanges) {
    const auto doc =
        Doc("<< /Type /Annot /Subtype /Widget /T (n) /FT /Tx /Rect [0 0 50 20] /OnState /On >>");
    FieldValueTexts values = {{A("n"), "x"}};
    // Without the refresh the widget still joins "Fields" and loses its recorded on state, but the
    // given "x" does not reach "V" and no appearance is built.
    UpdateFieldsAndRefreshWidgetAPEntry(*doc, Widget(doc), values, false);
    EXPECT_EQ(1u, Fields(doc)->Size());
    EXPECT_FALSE(Widget(doc)->HasKey("OnState"));
    EXPECT_FALSE(Widget(doc)->HasKey("V"));
    EXPECT_FALSE(Widget(doc)->HasKey("AP"));
}

TEST_F(PDFDocFDFTest, NoWidgetNoChangeAndNoCatalogRaises) {
    // A text annotation with a "T" is no widget: no form is made for it, yet its recorded on state
    // is removed all the same.
    const auto text = Doc("<< /Type /Annot /Subtype /Text /T (n) /Rect [0 0 9 9] /OnState /A >>");
    FieldValueTexts values;
    UpdateFieldsAndRefreshWidgetAPEntry(*text, Widget(text), values, true);
    EXPECT_EQ(nullptr, text->GetRoot()->FindObj(SDF::Name("AcroForm")));
    EXPECT_FALSE(Widget(text)->HasKey("OnState"));

    const auto doc = Doc("<< /Type /Annot /Subtype /Widget /T (n) /FT /Tx /Rect [0 0 9 9] >>");
    // The root is erased only after opening, so that the failure comes from the update and not
    // from the opening; the widget is still found by its object number.
    doc->GetTrailer()->Erase(SDF::Name("Root"));
    EXPECT_EQ("Document root must be valid", TestSupport::CaughtMessage([&] {
                  UpdateFieldsAndRefreshWidgetAPEntry(*doc, Widget(doc), values, true);
              }));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

// Field value changes with scripts off (as the program runs): values set directly, button
// values as names, booleans as on states, the import of XFDF values by name and the update of
// an imported widget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JS/FieldValueChanges.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "SDF/DocScriptState.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"
#include "Tests/JS/JSTestSupport.h"

namespace qel {
namespace JS {
namespace {

using namespace testing;

// A name that is not found gives an empty Field, whose object is null; the last test relies on
// that.
PDF::Field FieldOf(const RefCountedPtr<SDF::SDFDoc>& doc, const char* name) {
    const PDF::FieldTreeIterator found =
        PDF::FindFieldByFullName(*doc, UString(name, -1, e_ascii_bytes));
    return found.IsEnd() ? PDF::Field() : found.Current();
}

std::string ValueOf(const PDF::Field& field) {
    const SDF::Obj* value = field.GetValue();
    if (value == nullptr) {
        return "<none>";
    }
    return SDF::ObjIsName(value) ? std::string("/") + value->GetName() : value->GetAsPDFText();
}

// A text field "t" with a validate action, a check box "c" whose on state is Agree, a radio
// group "r" of one widget, a push button "p" and a signature "s".
RefCountedPtr<SDF::SDFDoc> Form() {
    // Objects 1 to 3 come from FormDoc, so the fields start at 10. The validate action 15 refuses
    // whatever it is asked about, and stream 20 is an empty appearance shared by all button
    // states.
    return FormDoc({{10, "<< /T (t) /FT /Tx /V (old) /AA << /V 15 0 R >> >>"},
                    {11,
                     "<< /Type /Annot /Subtype /Widget /T (c) /FT /Btn /Rect [0 0 9 9] "
                     "/AP << /N << /Off 20 0 R /Agree 20 0 R >> >> >>"},
                    {12, "<< /T (r) /FT /Btn /Ff 32768 /V /a /Kids [16 0 R] >>"},
                    {13, "<< /T (p) /FT /Btn /Ff 65536 >>"},
                    {14, "<< /T (s) /FT /Sig >>"},
                    {15, "<< /S /JavaScript /JS (event.rc = false;) >>"},
                    {16,
                     "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /Rect [0 0 9 9] "
                     "/AP << /N << /Off 20 0 R /a 20 0 R >> >> >>"},
                    {20, "<< /Length 0 >>\nstream\n\nendstream"}},
                   "[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R]", "[11 0 R 16 0 R]", "/CO [10 0 R]");
}

TEST(FieldValueChanges, ScriptsOffSetValuesDirectlyAndListChangesOnce) {
    const auto doc = Form();
    const PDF::Field text = FieldOf(doc, "t");
    const SDF::Str value(UString("new", -1, e_ascii_bytes));
    // If scripts ran, action 15 would reject the change and the value would stay "old".
    const FieldChangeSet changed = SetFieldValueObj(text, &value, kScriptsWhenCalledFor);
    ASSERT_EQ(1u, changed.m_changed_fields.size());
    EXPECT_EQ(text.GetSDFObj(), changed.m_changed_fields[0].GetSDFObj());
    EXPECT_EQ(-1, changed.m_requested_page);
    EXPECT_EQ("new", ValueOf(text));
    // Setting the value the field already has is not a change, so the list comes back empty.
    EXPECT_TRUE(SetFieldValueObj(text, &value, kScriptsWhenCalledFor).m_changed_fields.empty());
    // No heap was made although the form has a calculation order and a validate action.
    EXPECT_EQ(nullptr, doc->GetScriptState().m_heap);
}

TEST(FieldValueChanges, BytesTextAndBooleansByFieldType) {
    struct Case {
        const char* field;
        const char* bytes;  // none: SetFieldValueBool
        // Read only when `bytes` is null.
        bool flag;
        const char* value;
        std::size_t changes;
    };
    // Text for a button is stored as a name: "OFF" becomes /Off, but "On" stays /On even though
    // the on state is Agree. Only the boolean true looks up the on state. The push button and the
    // signature take no value and report no change.
    const Case cases[] = {
        {"c", "OFF", false, "/Off", 1},    {"c", "On", false, "/On", 1},
        {"c", nullptr, true, "/Agree", 1}, {"c", nullptr, false, "/Off", 1},
        {"t", nullptr, true, "Yes", 1},    {"t", nullptr, false, "Off", 1},
        {"r", "off", false, "/Off", 1},    {"p", "x", false, "<none>", 0},
        {"s", "x", false, "<none>", 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new form, as a value left by the case before could turn a change into
        // none.
        const auto doc = Form();
        const PDF::Field field = FieldOf(doc, c.field);
        const FieldChangeSet changes =
            c.bytes != nullptr ? SetFieldValueText(field, UString(c.bytes, -1, e_ascii_bytes),
                                                   kScriptsWhenCalledFor)
                               : SetFieldValueBool(field, c.flag);
        EXPECT_EQ(c.value, ValueOf(field)) << c.field << " " << (c.bytes ? c.bytes : "bool");
        EXPECT_EQ(c.changes, changes.m_changed_fields.size()) << c.field;
    }
}

TEST(FieldValueChanges, ImportByNameDefersUnknownNamesAndGivesRadiosEmptyText) {
    // Declared before the import, which is given its bare pointer, so that the document outlives
    // it.
    const auto doc = Form();
    FieldValueImport import;
    import.mp_doc = doc.Get();
    import.m_refresh = true;
    // An empty value reaches a radio group as empty text (not deferred, no error); the field
    // then stores it as every button value, as a name.
    ImportFieldValueByName(import, UString("r", -1, e_ascii_bytes), UString());
    EXPECT_EQ("/", ValueOf(FieldOf(doc, "r")));
    ImportFieldValueByName(import, UString("c", -1, e_ascii_bytes),
                           UString("Agree", -1, e_ascii_bytes));
    EXPECT_EQ("/Agree", ValueOf(FieldOf(doc, "c")));
    ImportFieldValueByName(import, UString("s", -1, e_ascii_bytes),
                           UString("x", -1, e_ascii_bytes));
    // The signature field exists but takes no text. Its value is dropped rather than deferred, as
    // the count of two below confirms.
    EXPECT_EQ("<none>", ValueOf(FieldOf(doc, "s")));
    ImportFieldValueByName(import, UString("t.sub", -1, e_ascii_bytes),
                           UString("1", -1, e_ascii_bytes));
    ImportFieldValueByName(import, UString("later", -1, e_ascii_bytes),
                           UString("2", -1, e_ascii_bytes));
    ImportFieldValueByName(import, UString("t", -1, e_ascii_bytes),
                           UString("imported", -1, e_ascii_bytes));
    EXPECT_EQ("imported", ValueOf(FieldOf(doc, "t")));
    // The two deferred names are those without a field: "t" exists but has no child "sub", and
    // "later" is unknown. They are kept in the order of import, each with its value.
    ASSERT_EQ(2u, import.m_deferred_values.size());
    EXPECT_EQ("t.sub", import.m_deferred_values[0].first.ConvertToUtf8());
    EXPECT_EQ("later", import.m_deferred_values[1].first.ConvertToUtf8());
    EXPECT_EQ("2", import.m_deferred_values[1].second.ConvertToUtf8());
}

TEST(FieldValueChanges, ImportedWidgetTakesItsValueAndJoinsTheForm) {
    // Widget 11 is listed among the page's annotations but not in the form's fields, the state in
    // which an import leaves a new widget.
    const auto doc = FormDoc({{10, "<< /T (t) /FT /Tx /V (old) >>"},
                              {11,
                               "<< /Type /Annot /Subtype /Widget /T (n) /FT /Tx "
                               "/Rect [0 0 50 20] /OnState /On >>"}},
                             "[10 0 R]", "[11 0 R]");
    SDF::Obj* widget = doc->GetTrailer()->FindObjWithPath("Root/Pages/Kids/0/Annots/0");
    ASSERT_NE(nullptr, widget);
    // A map that lacks the name "n" comes first, to show that a widget without a value of its own
    // does not join the form.
    PDF::FieldValueTexts values = {{UString("other", -1, e_ascii_bytes), "x"}};
    UpdateImportedWidget(*doc, widget, values);
    EXPECT_EQ(nullptr, FieldOf(doc, "n").GetSDFObj());
    // The text is UTF-8, with C3 A9 as one accented letter, and has to come back from the field
    // unchanged.
    values[UString("n", -1, e_ascii_bytes)] = "caf\xC3\xA9";
    UpdateImportedWidget(*doc, widget, values);
    EXPECT_EQ("caf\xC3\xA9", ValueOf(FieldOf(doc, "n")));
    // The widget was appended to the field "t", which makes two; a repeated entry or a lost "t"
    // would change the size.
    EXPECT_EQ(2u, doc->GetRoot()->FindObjWithPath("AcroForm/Fields")->Size());
    // The "OnState" key serves the import alone and is removed from the widget by the update.
    EXPECT_EQ(nullptr, widget->FindObj(SDF::Name("OnState")));
}

}  // namespace
}  // namespace JS
}  // namespace qel

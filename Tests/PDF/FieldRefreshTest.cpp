// The field appearance refresh: same-name field nodes joined, widget values lifted to their
// field, every widget drawn from its value, one broken field reported, and the unlock step that
// runs it only for a boolean "NeedAppearances" true.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PDF/Forms/NeedAppearances.h"
#include "PDF/Forms/PDFAcroFormsImpl.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/FormTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

class FieldRefreshTest : public StandardFontsTest {};

// A widget dictionary with a rectangle; with a name, also a field ("T" and "FT").
SDF::Obj* Widget(PDFDoc& doc, const char* name = nullptr, const char* type = "Tx") {
    SDF::Obj* widget = Node(doc, name);
    widget->PutName("Type", "Annot");
    widget->PutName("Subtype", "Widget");
    widget->PutRect("Rect", 0, 0, 120, 20);
    if (name != nullptr) {
        widget->PutName("FT", type);
    }
    return widget;
}

TEST_F(FieldRefreshTest, SameNameRootFieldsBecomeOneFieldWithBothWidgets) {
    PDFDoc doc;
    SDF::Obj* first = Fields(doc)->PushBack(Widget(doc, "n"));
    first->PutText("V", U("one"));
    first->PutText("DV", U("d"));
    SDF::Obj* second = Fields(doc)->PushBack(Widget(doc, "n"));
    second->PutText("V", U("two"));
    second->PutNumber("Ff", 4096);

    IMPL_QEL_PDFDocRefreshFieldAppearances(doc.GetSDFDoc());

    ASSERT_EQ(1u, Fields(doc)->Size());
    SDF::Obj* field = Fields(doc)->GetAt(0);
    EXPECT_NE(first, field);
    EXPECT_EQ("n", TextOf(Entry(field, "T")));
    EXPECT_EQ("one", TextOf(Entry(field, "V")));
    EXPECT_EQ("d", TextOf(Entry(field, "DV")));
    const SDF::Obj* kids = Entry(field, "Kids");
    ASSERT_EQ(2u, kids->Size());
    EXPECT_EQ(first, kids->GetAt(0));
    EXPECT_EQ(second, kids->GetAt(1));
    for (const char* key : {"T", "FT", "V", "DV", "Ff"}) {
        EXPECT_FALSE(Has(second, key)) << key;
        EXPECT_FALSE(Has(first, key)) << key;
    }
    EXPECT_EQ(field, Entry(second, "Parent"));
    EXPECT_TRUE(ShowsText(first, "one"));
    EXPECT_TRUE(ShowsText(second, "one"));
}

TEST_F(FieldRefreshTest, WidgetValuesMoveToTheirField) {
    struct Case {
        const char* name;
        const char* type;
        const char* field_value;
        const char* widget_value;
        int kids;
        const char* expected;
    };
    const Case cases[] = {
        {"two kids take the widget's value", "Tx", "xyz", "abc", 2, "abc"},
        {"an only widget's empty value leaves the text", "Tx", "xyz", "", 1, "xyz"},
        {"an empty value of one of two widgets wins", "Tx", "xyz", "", 2, ""},
        {"a button takes even an empty value", "Btn", "On", "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PDFDoc doc;
        SDF::Obj* field = Fields(doc)->PushBack(Node(doc, "f"));
        field->PutName("FT", c.type);
        field->PutText("V", U(c.field_value));
        std::vector<SDF::Obj*> widgets;
        for (int i = 0; i < c.kids; ++i) {
            widgets.push_back(AddKid(field, Widget(doc)));
            widgets.back()->PutText("V", U(i == 0 ? c.widget_value : "other"));
        }
        // Only the first widget is refreshed; the others keep their appearances.
        RefreshFieldNode(Field(widgets[0]));
        EXPECT_EQ(c.expected, TextOf(Entry(field, "V")));
        for (const SDF::Obj* widget : widgets) {
            EXPECT_FALSE(Has(widget, "V"));
        }
    }
}

TEST_F(FieldRefreshTest, NodesThatAreNoWidgetsOrNoFieldsAreLeftAlone) {
    PDFDoc doc;
    SDF::Obj* untyped = Widget(doc);
    untyped->PutText("V", U("v"));
    RefreshFieldNode(Field(untyped));
    EXPECT_FALSE(Has(untyped, "AP"));
    SDF::Obj* field = Node(doc, "plain");
    field->PutName("FT", "Tx");
    RefreshFieldNode(Field(field));
    EXPECT_FALSE(Has(field, "AP"));
}

TEST_F(FieldRefreshTest, ButtonsFollowTheirValueAndOnlyOtherTypesRedrawPerField) {
    PDFDoc doc;
    SDF::Obj* check = Fields(doc)->PushBack(Widget(doc, "c", "Btn"));
    check->PutName("V", "Yes");
    RefreshFieldNode(Field(check));
    EXPECT_STREQ("Yes", Entry(check, "AS")->GetName());
    ASSERT_NE(nullptr, check->FindObjWithPath("AP/N/Off"));
    check->PutName("V", "Off");
    RefreshFieldNode(Field(check));
    EXPECT_STREQ("Off", Entry(check, "AS")->GetName());

    // RefreshWidgets passes over buttons.
    check->Erase(SDF::Name("AP"));
    Field(check).RefreshWithDefaultOptions();
    EXPECT_FALSE(Has(check, "AP"));
    SDF::Obj* text = Fields(doc)->PushBack(Widget(doc, "t"));
    text->PutText("V", U("a(b)"));
    SDF::Obj* mk = text->PutDict("MK");
    mk->PutArray("BG")->PushBackNumber(0.5);
    SDF::Obj* border = mk->PutArray("BC");
    for (const double component : {0.0, 0.0, 1.0}) {
        border->PushBackNumber(component);
    }
    Field(text).RefreshWithDefaultOptions();
    EXPECT_TRUE(ShowsText(text, "a(b)"));
    const std::string drawn = NormalAppearance(text);
    EXPECT_NE(std::string::npos, drawn.find("0.5 g\r0.5 0.5 119 19 re\rf\r"));
    EXPECT_NE(std::string::npos, drawn.find("0 0 1 RG\r1 w\r0.5 0.5 119 19 re\rS\r"));
}

// A check box whose on state has an empty dictionary for its appearance (as pdflatex writes
// them) gets that state drawn too when the refresh draws only the active state; a state that
// has its stream keeps it.
TEST_F(FieldRefreshTest, AStateWithoutAnAppearanceIsDrawnBesideTheActiveOne) {
    PDFDoc doc;
    SDF::Obj* check = Fields(doc)->PushBack(Widget(doc, "c", "Btn"));
    check->PutName("V", "Off");
    check->PutName("AS", "Off");
    SDF::Obj* normal = check->PutDict("AP")->PutDict("N");
    normal->PutDict("Yes");
    normal->Put(SDF::Name("Off"), doc.GetSDFDoc().CreateIndirectStream(
                                      reinterpret_cast<const std::uint8_t*>("0 g"), 3));
    RefreshFieldNode(Field(check));
    EXPECT_STREQ("Off", Entry(check, "AS")->GetName());
    SDF::Obj* const on = check->FindObjWithPath("AP/N/Yes");
    ASSERT_NE(nullptr, on);
    ASSERT_TRUE(on->IsStream());
    EXPECT_NE(std::string::npos, StreamBytes(on).find("(4) Tj")) << StreamBytes(on);
    ASSERT_TRUE(check->FindObjWithPath("AP/N/Off")->IsStream());

    // Both states with streams: the active one is drawn, the other stays as it was.
    SDF::Obj* const kept = check->FindObjWithPath("AP/N/Yes");
    RefreshFieldNode(Field(check));
    EXPECT_EQ(kept, check->FindObjWithPath("AP/N/Yes"));

    // An on state of another name, still to be drawn, keeps its name: a radio button that is
    // on shows its dot.
    SDF::Obj* radio = Fields(doc)->PushBack(Widget(doc, "r", "Btn"));
    radio->PutNumber("Ff", 1 << 15);
    radio->PutName("V", "Choice1");
    radio->PutName("AS", "Choice1");
    SDF::Obj* states = radio->PutDict("AP")->PutDict("N");
    states->PutDict("Choice1");
    states->PutDict("Off");
    EXPECT_EQ("Choice1", Field::GetOnStateName(radio));
    RefreshFieldNode(Field(radio));
    EXPECT_STREQ("Choice1", Entry(radio, "AS")->GetName());
    SDF::Obj* const dot = radio->FindObjWithPath("AP/N/Choice1");
    ASSERT_TRUE(dot != nullptr && dot->IsStream());
    EXPECT_NE(std::string::npos, StreamBytes(dot).find(" c\rh\rf\r")) << StreamBytes(dot);
    EXPECT_TRUE(radio->FindObjWithPath("AP/N/Off")->IsStream());
}

TEST_F(FieldRefreshTest, PushButtonsAreDrawnFromTheirCaptionUnlessTheyHaveAnIcon) {
    PDFDoc doc;
    const auto button = [&doc](const char* name) {
        SDF::Obj* widget = Fields(doc)->PushBack(Widget(doc, name, "Btn"));
        widget->PutNumber("Ff", 65536);
        SDF::Obj* old = doc.GetSDFDoc().CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>("(Old) Tj"), 8);
        widget->PutDict("AP")->Put(SDF::Name("N"), old);
        widget->PutDict("MK")->PutArray("BC")->PushBackNumber(0);
        return widget;
    };
    SDF::Obj* captioned = button("a");
    captioned->FindObj(SDF::Name("MK"))->PutString("CA", "Go");
    SDF::Obj* plain = button("b");
    SDF::Obj* icon = button("c");
    icon->FindObj(SDF::Name("MK"))->Put(SDF::Name("I"), plain->FindObjWithPath("AP/N"));
    for (SDF::Obj* widget : {captioned, plain, icon}) {
        RefreshFieldNode(Field(widget));
    }
    EXPECT_TRUE(ShowsText(captioned, "Go"));
    EXPECT_NE(std::string::npos, NormalAppearance(captioned).find("0 G\r1 w"));
    // Without a caption the box alone, as a viewer that rebuilds appearances shows it.
    EXPECT_EQ(std::string::npos, NormalAppearance(plain).find("Old"));
    EXPECT_NE(std::string::npos, NormalAppearance(plain).find(" re\rS"));
    EXPECT_EQ("(Old) Tj", NormalAppearance(icon));
}

TEST_F(FieldRefreshTest, ScriptChangedFieldsLoseTheirCachedDrawingData) {
    PDFDoc doc;
    SDF::Obj* text = Fields(doc)->PushBack(Widget(doc, "t"));
    text->PutText("V", U("new"));
    text->PutText("QelCustomData",
                  U("{\"qel-formatted-value\":\"old\",\"qel-wrapped-text-lines\":[],\"k\":1}"));
    SDF::Obj* other = Fields(doc)->PushBack(Widget(doc, "u"));
    other->PutText("QelCustomData", U("{\"qel-formatted-value\":\"old\"}"));
    RefreshScriptChangedFields({Field(text), Field(other)});
    EXPECT_TRUE(ShowsText(text, "new"));
    EXPECT_EQ("{\"k\":1}", TextOf(Entry(text, "QelCustomData")));
    EXPECT_FALSE(Has(other, "QelCustomData"));
}

TEST_F(FieldRefreshTest, UnlockRefreshesOnlyForTheBooleanTrue) {
    struct Case {
        const char* name;
        void (*put)(SDF::Obj* form);
        bool refreshed;
    };
    const Case cases[] = {
        {"true", [](SDF::Obj* form) { form->PutBool("NeedAppearances", true); }, true},
        {"false", [](SDF::Obj* form) { form->PutBool("NeedAppearances", false); }, false},
        {"string", [](SDF::Obj* form) { form->PutString("NeedAppearances", "true"); }, false},
        {"number", [](SDF::Obj* form) { form->PutNumber("NeedAppearances", 1); }, false},
        {"missing", [](SDF::Obj*) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PDFDoc doc;
        SDF::Obj* widget = Fields(doc)->PushBack(Widget(doc, "t"));
        widget->PutText("V", U("v"));
        SDF::Obj* form = PDFDoc::GetAcroForm(doc);
        c.put(form);
        SDF::Obj* before = form->FindObj(SDF::Name("NeedAppearances"));
        RefreshNeedAppearances(doc.GetSDFDoc());
        EXPECT_EQ(c.refreshed, Has(widget, "AP"));
        SDF::Obj* after = form->FindObj(SDF::Name("NeedAppearances"));
        if (c.refreshed) {
            EXPECT_FALSE(after->GetBool());
        } else {
            EXPECT_EQ(before, after);
        }
    }
}

// The walk passes over entries of the form's list that are no fields (a freed object, a number,
// null), so it reaches every field and the flag is cleared; the values are those of the XFA
// data, which the unlock keeps.
TEST_F(FieldRefreshTest, TheUnlockReachesEveryFieldPastEntriesThatAreNoFieldsAndKeepsTheXFA) {
    PDFDoc doc;
    SDF::Obj* freed = doc.CreateIndirectDict();
    SDF::Obj* fields = Fields(doc);
    fields->PushBack(freed);
    freed->GetIndirectObj()->SetState(SDF::Indirect::e_free);
    fields->PushBackNumber(3);
    fields->PushBackNull();
    SDF::Obj* widget = fields->PushBack(Widget(doc, "after"));
    widget->PutText("V", U("reached"));
    SDF::Obj* form = PDFDoc::GetAcroForm(doc);
    form->PutBool("NeedAppearances", true);
    form->PutString("XFA", "<xdp:xdp/>");
    WarningRecorder warnings;
    RefreshNeedAppearances(doc.GetSDFDoc());
    EXPECT_TRUE(ShowsText(widget, "reached")) << NormalAppearance(widget);
    EXPECT_FALSE(Entry(form, "NeedAppearances")->GetBool());
    EXPECT_EQ("<xdp:xdp/>", TextOf(Entry(form, "XFA")));
    EXPECT_TRUE(warnings.Get().empty());
}

TEST_F(FieldRefreshTest, OneFieldThatCannotBeDrawnIsReportedAndTheOthersAreDrawn) {
    PDFDoc doc;
    SDF::Obj* broken = Fields(doc)->PushBack(Widget(doc, "broken"));
    broken->PutText("V", U("no"));
    broken->PutString("DA", "12 Tf");
    SDF::Obj* kept =
        doc.GetSDFDoc().CreateIndirectStream(reinterpret_cast<const std::uint8_t*>("(Old) Tj"), 8);
    broken->PutDict("AP")->Put(SDF::Name("N"), kept);
    SDF::Obj* good = Fields(doc)->PushBack(Widget(doc, "good"));
    good->PutText("V", U("ok"));
    PDFDoc::GetAcroForm(doc)->PutBool("NeedAppearances", true);
    WarningRecorder warnings;
    RefreshNeedAppearances(doc.GetSDFDoc());
    EXPECT_TRUE(ShowsText(good, "ok"));
    EXPECT_FALSE(Entry(PDFDoc::GetAcroForm(doc), "NeedAppearances")->GetBool());
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_EQ("IMPL_QEL_PDFDocRefreshFieldAppearances", warnings.Get()[0].function);
    EXPECT_EQ("(Old) Tj", NormalAppearance(broken));
}

// Two root fields claim a parent that does not list them: joining them fails once the second
// is out of the form, and the refresh runs again without the appearances and succeeds.
TEST_F(FieldRefreshTest, AFailedJoinIsRetriedWithoutTheAppearances) {
    PDFDoc doc;
    SDF::Obj* parent = Node(doc, "d");
    std::vector<SDF::Obj*> widgets;
    for (int i = 0; i < 2; ++i) {
        widgets.push_back(Fields(doc)->PushBack(Widget(doc, "k")));
        widgets.back()->Put(SDF::Name("Parent"), parent);
    }
    PDFDoc::GetAcroForm(doc)->PutBool("NeedAppearances", true);
    WarningRecorder warnings;
    RefreshNeedAppearances(doc.GetSDFDoc());
    EXPECT_FALSE(Entry(PDFDoc::GetAcroForm(doc), "NeedAppearances")->GetBool());
    EXPECT_TRUE(ShowsText(widgets[0], ""));
    EXPECT_EQ(1u, Fields(doc)->Size());
}

// Three root fields claim a parent that does not list them: each try fails at its first join.
// The appearances the second try removed come back, so the field that cannot be drawn keeps its
// own, and the flag stays true.
TEST_F(FieldRefreshTest, AppearancesComeBackWhenTheRetryFailsToo) {
    PDFDoc doc;
    SDF::Obj* broken = Fields(doc)->PushBack(Widget(doc, "broken"));
    broken->PutString("DA", "12 Tf");
    SDF::Obj* kept =
        doc.GetSDFDoc().CreateIndirectStream(reinterpret_cast<const std::uint8_t*>("(Old) Tj"), 8);
    broken->PutDict("AP")->Put(SDF::Name("N"), kept);
    SDF::Obj* parent = Node(doc, "d");
    for (int i = 0; i < 3; ++i) {
        Fields(doc)->PushBack(Widget(doc, "k"))->Put(SDF::Name("Parent"), parent);
    }
    PDFDoc::GetAcroForm(doc)->PutBool("NeedAppearances", true);
    WarningRecorder warnings;
    RefreshNeedAppearances(doc.GetSDFDoc());
    EXPECT_TRUE(Entry(PDFDoc::GetAcroForm(doc), "NeedAppearances")->GetBool());
    EXPECT_EQ("(Old) Tj", NormalAppearance(broken));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

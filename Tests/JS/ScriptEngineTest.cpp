// Form scripts switched on: values through validate and calculate scripts, the script's
// updated fields written back (number texts, display flags, the requested page), keystroke
// results, the host's event callback, and the engine's failures and bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JS/FieldValueChanges.h"
#include "JS/JSContext.h"
#include "JS/JSEngine.h"
#include "JS/Private/ScriptHeap.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "SDF/DocScriptState.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"
#include "Tests/JS/JSTestSupport.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace JS {
namespace {

using namespace testing;

UString A(const char* text) {
    return UString(text, -1, e_ascii_bytes);
}

// The field is looked up anew on each call, so a check after a change reads the document as it is
// then. An unknown name gives a default-made field.
PDF::Field FieldOf(const RefCountedPtr<SDF::SDFDoc>& doc, const char* name) {
    const PDF::FieldTreeIterator found = PDF::FindFieldByFullName(*doc, A(name));
    return found.IsEnd() ? PDF::Field() : found.Current();
}

// The marker keeps a field without a value apart from one whose value is an empty text.
std::string TextOf(const PDF::Field& field) {
    const SDF::Obj* value = field.GetValue();
    return value != nullptr ? value->GetAsPDFText() : "<none>";
}

// PDF string syntax for a script text.
std::string PdfString(const std::string& text) {
    std::string out = "(";
    for (const char c : text) {
        // Every parenthesis is escaped, balanced or not, so a script may hold a lone one. For
        // example, f(1) becomes (f\(1\)).
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}

// A text field "t" whose validate script is `validate` (and keystroke script `keystroke`), a
// text field "total" with two widgets, and a calculation order of "total" whose calculate
// script is `calculate`.
RefCountedPtr<SDF::SDFDoc> ScriptForm(const std::string& validate,
                                      const std::string& keystroke = "",
                                      const std::string& calculate = "") {
    // The validate action is attached even when its text is empty; a keystroke or calculate action
    // is attached only when its text is not.
    std::string actions = "<< /V 15 0 R";
    if (!keystroke.empty()) {
        actions += " /K 16 0 R";
    }
    actions += " >>";
    // Objects 16 and 17 are written in any case, but without a script nothing refers to them. The
    // field t must stay first in /Fields, because a test below reaches its keystroke action by the
    // path Fields/0.
    return FormDoc(
        {{10, "<< /T (t) /FT /Tx /V (old) /AA " + actions + " >>"},
         {11, "<< /T (total) /FT /Tx /Kids [12 0 R 13 0 R]" +
                  (calculate.empty() ? std::string() : " /AA << /C 17 0 R >>") + " >>"},
         {12, "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [0 0 50 20] /F 2 >>"},
         {13, "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [0 30 50 50] /F 6 >>"},
         {15, "<< /S /JavaScript /JS " + PdfString(validate) + " >>"},
         {16, "<< /S /JavaScript /JS " + PdfString(keystroke) + " >>"},
         {17, "<< /S /JavaScript /JS " + PdfString(calculate) + " >>"}},
        "[10 0 R 11 0 R]", "[12 0 R 13 0 R]", "/CO [11 0 R]");
}

// The text goes through the same entry point as a host's change, with scripts allowed, so
// keystroke, validate and calculate actions can all take part.
FieldChangeSet SetText(const RefCountedPtr<SDF::SDFDoc>& doc, const char* name, const char* text) {
    return SetFieldValueText(FieldOf(doc, name), A(text), kScriptsWhenCalledFor);
}

// The names keep the order of the change set, so comparing them checks the order of the changes as
// well as their members.
std::vector<std::string> Names(const FieldChangeSet& changes) {
    std::vector<std::string> names;
    for (const PDF::Field& field : changes.m_changed_fields) {
        names.push_back(field.GetFullyQualifiedName().ConvertToUtf8());
    }
    return names;
}

// The text "new" becomes "new!" in validation. The calculation of total then reads t and must
// already see "new!", which gives "new!?"; had it run before t was updated, the result would be
// "old?".
TEST(ScriptEngine, ValidateAndCalculateReachTheDocumentThroughTheScript) {
    ScriptsOn scripts;
    const auto doc = ScriptForm("event.value = event.value + '!';", "",
                                "event.value = this.getField('t').value + '?';");
    const FieldChangeSet changes = SetText(doc, "t", "new");
    EXPECT_EQ((std::vector<std::string>{"t", "total"}), Names(changes));
    EXPECT_EQ("new!", TextOf(FieldOf(doc, "t")));
    EXPECT_EQ("new!?", TextOf(FieldOf(doc, "total")));
    // The heap made for the first script stays in the document's script state after the call.
    EXPECT_NE(nullptr, doc->GetScriptState().m_heap);
}

TEST(ScriptEngine, UpdatedNumbersBecomeFieldTexts) {
    struct Case {
        const char* script;
        const char* text;
    };
    // Fractions are cut to six decimals, so 1/3 gives 0.333333, and a value too small for them
    // gives a plain 0 without a minus sign. 1e21 is where JavaScript itself turns to exponent
    // form.
    const Case cases[] = {
        {"event.value = 1/3;", "0.333333"},
        {"event.value = 2.5;", "2.5"},
        {"event.value = 1e21;", "1e+21"},
        {"event.value = -0.0000004;", "0"},
    };
    ScriptsOn scripts;
    for (const Case& c : cases) {
        const auto doc = ScriptForm(c.script);
        SetText(doc, "t", "x");
        EXPECT_EQ(c.text, TextOf(FieldOf(doc, "t"))) << c.script;
    }
}

TEST(ScriptEngine, RejectedAndThrowingScriptsLeaveTheFieldAlone) {
    ScriptsOn scripts;
    const char* const validates[] = {"event.rc = false;", "throw new Error('no');"};
    for (const char* validate : validates) {
        const auto doc = ScriptForm(validate);
        // A script that throws counts as a refusal: the change list is empty and no exception
        // leaves SetText.
        EXPECT_TRUE(SetText(doc, "t", "new").m_changed_fields.empty()) << validate;
        EXPECT_EQ("old", TextOf(FieldOf(doc, "t"))) << validate;
    }
    // A keystroke that refuses skips validation; what the script updated still applies.
    const auto doc = ScriptForm("event.value = 'validated';",
                                "this.getField('total').value = 'sum'; event.rc = false;");
    // The text "validated" turns up nowhere, which shows that the validate script did not run.
    // Only total is listed, since t was refused.
    EXPECT_EQ((std::vector<std::string>{"total"}), Names(SetText(doc, "t", "new")));
    EXPECT_EQ("old", TextOf(FieldOf(doc, "t")));
    EXPECT_EQ("sum", TextOf(FieldOf(doc, "total")));
}

TEST(ScriptEngine, DisplayChangesTheFlagsOfEveryWidget) {
    struct Case {
        const char* display;
        bool hidden, print, no_view;
    };
    // The widgets start Hidden (2) and Hidden with Print (6).
    const Case cases[] = {
        {"0", false, true, false},
        {"1", false, true, true},
        {"2", false, false, false},
        {"3.9", false, true, true},
    };
    ScriptsOn scripts;
    for (const Case& c : cases) {
        const auto doc =
            ScriptForm(std::string("this.getField('total').display = ") + c.display + ";");
        // A field that the validate script itself updates is listed before the field being set;
        // one reached by calculation comes after it, as in the first test.
        EXPECT_EQ((std::vector<std::string>{"total", "t"}), Names(SetText(doc, "t", "x")));
        for (SDF::Obj* widget : FieldOf(doc, "total").GetWidgets()) {
            const PDF::Annot annot(widget);
            EXPECT_EQ(c.hidden, annot.GetFlag(PDF::Annot::e_hidden)) << c.display;
            EXPECT_EQ(c.print, annot.GetFlag(PDF::Annot::e_print)) << c.display;
            EXPECT_EQ(c.no_view, annot.GetFlag(PDF::Annot::e_no_view)) << c.display;
        }
    }
    // Another display code changes no flag, but the field is listed.
    const auto doc = ScriptForm("this.getField('total').display = 7;");
    EXPECT_EQ((std::vector<std::string>{"total", "t"}), Names(SetText(doc, "t", "x")));
    EXPECT_TRUE(PDF::Annot(FieldOf(doc, "total").GetWidgets()[0]).GetFlag(PDF::Annot::e_hidden));
}

TEST(ScriptEngine, RequestedPageIsTakenOnce) {
    ScriptsOn scripts;
    struct Case {
        const char* script;
        int page;
    };
    // The result -1 stands for no requested page, so a text that is no number gives the same
    // answer as an explicit -1.
    const Case cases[] = {
        {"this.pageNum = 3;", 3}, {"this.pageNum = -1;", -1}, {"this.pageNum = 'x';", -1}};
    for (const Case& c : cases) {
        const auto doc = ScriptForm(c.script);
        EXPECT_EQ(c.page, SetText(doc, "t", "x").m_requested_page) << c.script;
        // The heap exists here because SetText has just run a script in this document.
        ScriptHeap& heap = *FindScriptHeap(doc->GetScriptState());
        // Once handed to the caller, the request is set back to -1 inside the script, so a later
        // change does not report page 3 again.
        if (c.page != -1) {
            EXPECT_EQ("-1", EvaluateToText(heap, "docViewer._pageNum"));
        }
    }
}

// The script upper-cases the change and copies willCommit into rc, so one script shows both
// results.
TEST(ScriptEngine, KeystrokeGivesTheScriptsResult) {
    ScriptsOn scripts;
    const auto doc = ScriptForm("",
                                "event.change = event.change.toUpperCase(); event.rc = "
                                "event.willCommit;");
    // The action belongs to the document, so doc must stay alive for as long as the action is
    // used.
    SDF::Obj* action = doc->GetTrailer()->FindObjWithPath("Root/AcroForm/Fields/0/AA/K");
    KeystrokeRecord record;
    record.m_name = A("t");
    record.m_change = A("ab");
    // The last argument is what the script sees as willCommit: false makes it refuse, true makes
    // it accept. The altered change "AB" comes back even with the refusal.
    const KeystrokeResult pending = RunKeystrokeEvent(action, record, false);
    EXPECT_FALSE(pending.m_rc);
    EXPECT_EQ("AB", pending.m_change.ConvertToUtf8());
    EXPECT_TRUE(RunKeystrokeEvent(action, record, true).m_rc);
}

TEST(ScriptEngine, ScriptsSeeOnlyPrintAndNativeEvent) {
    ScriptsOn scripts;
    // Declared before the document, so it outlives the script state that holds its address.
    struct Seen {
        std::string kind, payload;
    } seen;
    // The value joins three facts: print is a function, require does not exist, and print returns
    // undefined. The number 42 reaches the callback as text, and the event given null instead of
    // p_doc does not reach it.
    const auto doc = ScriptForm(
        "event.value = typeof print + ' ' + typeof require + ' ' + String(print('x'));"
        "Native_Event(p_doc, 'kind', 42); Native_Event(null, 'other', 1);");
    SDF::DocScriptState& state = doc->GetScriptState();
    state.m_event_user_data = &seen;
    // The lambda captures nothing and finds its target through user_data. It appends instead of
    // assigning, so a second event would show as "kindother".
    state.m_event_callback = [](const char* kind, const char* payload, void* user_data) {
        static_cast<Seen*>(user_data)->kind += kind;
        static_cast<Seen*>(user_data)->payload += payload;
    };
    SetText(doc, "t", "x");
    EXPECT_EQ("function undefined undefined", TextOf(FieldOf(doc, "t")));
    EXPECT_EQ("kind", seen.kind);
    EXPECT_EQ("42", seen.payload);
}

// The null argument leaves the engine without its built-in script. The failure reaches the caller
// as an exception, before the field is changed and without a heap left in the state.
TEST(ScriptEngine, MissingBuiltInScriptRaisesAndKeepsNoHeap) {
    ScriptsOn scripts(nullptr);
    const auto doc = ScriptForm("event.value = 'x';");
    EXPECT_EQ("JavaScript implementation not in resource file.",
              TestSupport::CaughtMessage([&] { SetText(doc, "t", "new"); }));
    EXPECT_EQ(nullptr, doc->GetScriptState().m_heap);
    EXPECT_EQ("old", TextOf(FieldOf(doc, "t")));
}

TEST(ScriptEngine, FailuresAndBoundsStopTheEngineForGood) {
    struct Case {
        const char* compiled;  // none: the built-in script
        const char* validate;
        const char* reason;
    };
    // The first case fails in the built-in script, before any form script runs. The third and
    // fourth catch exceptions inside an endless loop, so they show that a script cannot hold on by
    // catching the engine's stop.
    const Case cases[] = {
        {"throw 'broken';", "event.value = 'x';", "broken"},
        {nullptr, "while (1) {}", "time limit exceeded"},
        {nullptr, "for (;;) { try { while (1) {} } catch (e) {} }", "time limit exceeded"},
        {nullptr, "var a = []; for (;;) { try { a.push(new Array(65536)); } catch (e) {} }",
         "memory limit exceeded"},
    };
    for (const Case& c : cases) {
        // Held by pointer because the constructor depends on the case; each round ends with its
        // own object destroyed.
        std::unique_ptr<ScriptsOn> scripts = c.compiled != nullptr
                                                 ? std::make_unique<ScriptsOn>(c.compiled)
                                                 : std::make_unique<ScriptsOn>();
        // Small bounds, 300 ms and 8 MiB, keep the endless scripts short. They are set in every
        // round, after the scripts are switched on.
        SetScriptTimeLimitMs(300);
        SetScriptHeapLimit(8u * 1024u * 1024u);
        const auto doc = ScriptForm(c.validate);
        TestSupport::WarningRecorder warnings;
        EXPECT_TRUE(SetText(doc, "t", "new").m_changed_fields.empty()) << c.validate;
        // One failure must give exactly one warning; the lines below index it, so a wrong count
        // ends the test.
        ASSERT_EQ(1u, warnings.Get().size()) << c.validate;
        EXPECT_EQ("JS/JSContext", warnings.Get()[0].file);
        EXPECT_EQ("fatal_handler", warnings.Get()[0].function);
        EXPECT_TRUE(warnings.Has("Fatal JavaScript error occurred: ", c.reason))
            << warnings.Get()[0].message;
        EXPECT_NE(std::string::npos,
                  warnings.Get()[0].message.find(".Shutting down JS engine.", 0));
        // The switch is part of this document's state, and it is what the second SetText below
        // depends on.
        EXPECT_FALSE(doc->GetScriptState().m_scripts_allowed);
        // Later changes run no script: the value is set directly.
        EXPECT_EQ(1u, SetText(doc, "t", "direct").m_changed_fields.size());
        EXPECT_EQ("direct", TextOf(FieldOf(doc, "t")));
    }
}

}  // namespace
}  // namespace JS
}  // namespace qel

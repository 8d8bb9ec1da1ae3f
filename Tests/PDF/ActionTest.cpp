// Actions: the type by "S", the destination of go-to actions, the next action, trigger events
// and new go-to actions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Navigation/Action.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using SDF::Name;
using Testing::Raised;

// Catalog 1 with named destinations, pages 2 (tree) and 3, 4, and the objects from 10 on.
RefCountedPtr<SDF::SDFDoc> OpenWithObjects(const std::vector<std::string>& objects) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1,
                  "<< /Type /Catalog /Pages 2 0 R /Dests << /here [4 0 R /Fit] >> /Names << "
                  "/Dests << /Names [(there) [3 0 R /FitH 5]] >> >> >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.AddObject(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        pdf.AddObject(static_cast<std::uint32_t>(10 + i), objects[i]);
    }
    pdf.WriteXRefTable("/Root 1 0 R");
    return TestSupport::OpenDoc(pdf.Bytes());
}

TEST(ActionGetType, ByNameOrDestinationKind) {
    struct Case {
        const char* action;
        Action::Type type;
        bool warns;
    };
    const Case cases[] = {
        {"<< /S /GoTo /D /here >>", Action::e_GoTo, false},
        {"<< /S /URI /URI (https://example.org) >>", Action::e_URI, false},
        {"<< /S /GoToDp >>", Action::e_GoToDp, false},
        {"<< /S /Frobnicate >>", Action::e_Unknown, false},
        {"<< /Type /Action >>", Action::e_Unknown, false},
        {"<< /S (GoTo) >>", Action::e_Unknown, false},  // a damaged "S"
        {"[3 0 R /Fit]", Action::e_GoTo, false},
        {"/here", Action::e_GoTo, false},
        {"(there)", Action::e_GoTo, false},
        {"12", Action::e_GoTo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        RefCountedPtr<SDF::SDFDoc> doc = OpenWithObjects({c.action});
        TestSupport::WarningRecorder warnings;
        EXPECT_EQ(c.type, Action(doc->GetEntryOrNull(10)).GetType());
        EXPECT_EQ(c.warns ? std::vector<std::string>{"Bad Action"} : std::vector<std::string>{},
                  warnings.Messages());
    }
    const Common::Exception e = Raised([] { Action().GetType(); });
    EXPECT_EQ(std::string("Invalid Action"), e.GetMessage());
    EXPECT_EQ("mp_obj", e.GetCondition());
}

// The destination of an action, unresolved (GetDestObj), resolved from the action's own
// destination (ResolveNamedEntry) and resolved always (GetDest); each as the page it leads to.
TEST(ActionDestination, GotoKindsResolveTheirD) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenWithObjects({
        "<< /S /GoTo /D /here >>",          // 10
        "<< /S /GoToR /D (there) >>",       // 11
        "<< /S /GoToE /D [4 0 R /Fit] >>",  // 12
        "<< /S /GoTo >>",                   // 13
        "<< /S /URI /D /here >>",           // 14
        "/here",                            // 15
        "[3 0 R /Fit]",                     // 16
    });
    auto page = [](SDF::Obj* dest) -> SDF::Obj* {
        return dest != nullptr ? Destination(dest).GetExplicitDestPage() : nullptr;
    };
    SDF::Obj* p3 = doc->GetEntryOrNull(3);
    SDF::Obj* p4 = doc->GetEntryOrNull(4);
    struct Case {
        std::uint32_t action;
        const char* dest_obj;  // kind of GetDestObj: "name", "string", "array" or "none"
        SDF::Obj* entry_page;  // page of ResolveNamedEntry
        SDF::Obj* dest_page;   // page of GetDest
    };
    const Case cases[] = {
        {10, "name", p4, p4},
        {11, "string", p3, p3},
        {12, "array", p4, p4},
        {13, "none", nullptr, nullptr},
        {14, "none", nullptr, nullptr},
        // A destination in place of an action: ResolveNamedEntry leaves a name unresolved.
        {15, "name", nullptr, p4},
        {16, "array", p3, p3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        SDF::Obj* action = doc->GetEntryOrNull(c.action);
        SDF::Obj* dest_obj = Action::GetDestObj(action);
        const std::string kind = dest_obj == nullptr    ? "none"
                                 : dest_obj->IsName()   ? "name"
                                 : dest_obj->IsString() ? "string"
                                 : dest_obj->IsArray()  ? "array"
                                                        : "other";
        EXPECT_EQ(c.dest_obj, kind);
        SDF::Obj* entry = Destination::ResolveNamedEntry(action);
        if (c.action == 15) {
            EXPECT_EQ(action, entry);
        } else {
            EXPECT_EQ(c.entry_page, page(entry));
        }
        EXPECT_EQ(c.dest_page, page(Action(action).GetDest().GetSDFObj()));
    }
    EXPECT_EQ(Destination(), Action().GetDest());
}

TEST(ActionNext, OnlyOfDictionaries) {
    RefCountedPtr<SDF::SDFDoc> doc =
        OpenWithObjects({"<< /S /GoTo /D /here /Next 11 0 R >>", "<< /S /URI >>", "[3 0 R /Fit]"});
    EXPECT_EQ(doc->GetEntryOrNull(11), Action::GetNext(doc->GetEntryOrNull(10)));
    EXPECT_EQ(nullptr, Action::GetNext(doc->GetEntryOrNull(11)));
    EXPECT_EQ(nullptr, Action::GetNext(doc->GetEntryOrNull(12)));
    EXPECT_EQ(nullptr, Action::GetNext(nullptr));
}

TEST(ActionTrigger, KeysOfEventsInAA) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenWithObjects({
        "<< /Type /Page /A 11 0 R /AA << /C 12 0 R /O 13 0 R >> >>",
        "<< /S /URI >>",
        "<< /S /JavaScript >>",
        "<< /S /Named >>",
        "<< /AA 7 >>",
    });
    SDF::Obj* node = doc->GetEntryOrNull(10);
    struct Case {
        std::int32_t event;
        const char* key;
        std::uint32_t action;  // 0: none
    };
    const Case cases[] = {
        {Action::e_activate, "A", 11},
        {Action::e_page_closed, "C", 12},
        {Action::e_calculate, "C", 12},
        {Action::e_page_opened, "O", 13},
        {Action::e_keystroke, "K", 0},
        {Action::e_doc_did_print, "DP", 0},
        {Action::e_focus, "Fo", 0},
        {30, "", 0},
        {-1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const auto event = static_cast<Action::TriggerEvent>(c.event);
        EXPECT_STREQ(c.key, Action::GetTriggerKey(event));
        EXPECT_EQ(c.action != 0 ? doc->GetEntryOrNull(c.action) : nullptr,
                  Action::GetTriggerAction(node, event));
    }
    // "AA" that is not a dictionary, a node that is not one, a free object.
    EXPECT_EQ(nullptr, Action::GetTriggerAction(doc->GetEntryOrNull(14), Action::e_page_closed));
    EXPECT_EQ(nullptr, Action::GetTriggerAction(doc->GetEntryOrNull(11)->FindObj(Name("S")),
                                                Action::e_activate));
    EXPECT_EQ(nullptr, Action::GetTriggerAction(doc->GetEntryOrNull(5), Action::e_activate));
    EXPECT_EQ(nullptr, Action::GetTriggerAction(nullptr, Action::e_activate));
}

TEST(ActionCreateGoto, NamedDestinationsCopiedExplicitOnesReferenced) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenWithObjects({
        "/here",                     // 10
        "(there)",                   // 11
        "[3 0 R /Fit]",              // 12
        "<< /D 12 0 R >>",           // 13
        "<< /D [4 0 R /FitH 7] >>",  // 14
    });
    auto check_goto = [&](SDF::Obj* action) {
        ASSERT_TRUE(action->IsIndirect());
        EXPECT_EQ(doc.Get(), action->GetDoc());
        EXPECT_STREQ("GoTo", action->FindObj(Name(SDF::e_S))->GetName());
        EXPECT_EQ(Action::e_GoTo, Action(action).GetType());
    };
    // Named: "D" is a direct copy of the name or string the destination refers to.
    for (std::uint32_t number : {10u, 11u}) {
        SCOPED_TRACE(number);
        SDF::Obj* action = Action::CreateGoto(doc->GetEntryOrNull(number));
        check_goto(action);
        SDF::Obj* d = action->FindObj(Name(SDF::e_D));
        EXPECT_FALSE(d->IsIndirect());
        EXPECT_NE(doc->GetEntryOrNull(number)->GetDirectObj(true), d);
        EXPECT_EQ(number == 10 ? "here" : "there", d->GetAsPDFText());
        EXPECT_EQ(number == 10, d->IsName());
    }
    // Explicit: an indirect array is referenced, a direct one copied.
    for (std::uint32_t number : {12u, 13u}) {
        SDF::Obj* action = Action::CreateGoto(doc->GetEntryOrNull(number));
        check_goto(action);
        EXPECT_EQ(doc->GetEntryOrNull(12), action->FindObj(Name(SDF::e_D)));
    }
    SDF::Obj* direct = doc->GetEntryOrNull(14)->FindObj(Name(SDF::e_D));
    SDF::Obj* action = Action::CreateGotoExplicit(doc->GetEntryOrNull(14));
    check_goto(action);
    SDF::Obj* d = action->FindObj(Name(SDF::e_D));
    EXPECT_FALSE(d->IsIndirect());
    EXPECT_NE(direct, d);
    EXPECT_EQ(doc->GetEntryOrNull(4), d->GetAt(0));
    EXPECT_EQ(7, d->GetAt(2)->GetNumber());

    EXPECT_EQ(std::string("The Destination is not valid"),
              Raised([] { Action::CreateGoto(nullptr); }).GetMessage());
}

}  // namespace
}  // namespace PDF
}  // namespace qel

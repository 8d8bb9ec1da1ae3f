// Paragraphs, text runs and signals: the control characters at the start of a text, run text
// storage, validation, serialisation, copying and reading back.
#include <gtest/gtest.h>

#include <algorithm>

#include "Common/BinaryKeyValueSerializer.h"
#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Model/TreeDeserializer.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/TreeSerializer.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::PropertiesOf;
using TestFixtures::TopLevelKeysOf;

TEST(TextSignal, ClassifiesTheFirstBytes) {
    struct Case {
        const char* text;
        std::int32_t kind;
        std::uint32_t length;
    };
    for (const Case& c :
         {Case{"\tx", 2, 1}, Case{"\r\nx", 3, 2}, Case{"\n\rx", 3, 2}, Case{"\nx", 3, 1},
          Case{"\rx", 5, 1}, Case{"\fx", 4, 1}, Case{"\xEF\xBB\xBFx", 7, 3},
          Case{"\xEF\xBBx", 1, 0}, Case{"\xEF\xBB", 1, 0}, Case{"ab", 1, 0}}) {
        const TextSignal signal = GetTextSignal(c.text);
        EXPECT_EQ(signal.m_kind, c.kind) << c.text;
        EXPECT_EQ(signal.m_length, c.length) << c.text;
    }
    try {
        GetTextSignal(StringRef());
        FAIL() << "no exception";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(str.size() > 0)");
        EXPECT_EQ(e.GetFunction(), "GetTextSignal");
    }
}

TEST(TextSignal, SplitsAtTheFirstSignal) {
    StringRef text;
    StringRef rest("ab\r\ncd");
    EXPECT_EQ(SplitAtSignal(text, rest), 3);
    EXPECT_EQ(text, StringRef("ab"));
    EXPECT_EQ(rest, StringRef("cd"));
    EXPECT_EQ(SplitAtSignal(text, rest), 1);
    EXPECT_EQ(text, StringRef("cd"));
    EXPECT_TRUE(rest.IsEmpty());
}

TEST(TextRun, Utf8IsKeptAndValidateReportsIt) {
    struct Case {
        const char* bytes;
        std::uint32_t length;
        bool valid;
    };
    for (const Case& c :
         {Case{"plain", 5, true}, Case{"\xC3\xA9t\xC3\xA9", 6, true}, Case{"a\0b", 3, true},
          Case{"\xC3\x28", 2, false}, Case{"\xE2\x82", 2, false}, Case{"\xFF", 1, false},
          Case{"\xED\xA0\x80", 3, false}, Case{"\xC0\xAF", 2, false},
          Case{"\xE0\x80\xAF", 3, false}, Case{"\xF4\x90\x80\x80", 4, false},
          Case{"\xF0\x9F\x98\x80", 4, true}}) {
        const StringRef text(c.bytes, c.length);
        EXPECT_EQ(IsValidUtf8(text), c.valid) << c.bytes;
        SimpleFlowDocument doc;
        SimpleTextRun* run = doc.AddParagraph()->AddTextRun(text);
        EXPECT_EQ(run->GetText(), text);
        std::vector<std::string> messages;
        EXPECT_EQ(run->Validate(&messages), c.valid);
        EXPECT_EQ(messages.size(), c.valid ? 0u : 1u);
    }
}

TEST(TextRun, TextEditsKeepOrReplaceTheBuffer) {
    SimpleFlowDocument doc;
    SimpleTextRun* run = doc.AddParagraph()->AddTextRun("hello");
    const char* buffer = run->GetText().Data();
    run->SetText("hey");
    EXPECT_EQ(run->GetText().Data(), buffer);
    run->SetText("hell");  // longer than the text, though the buffer would hold it
    EXPECT_NE(run->GetText().Data(), buffer);
    EXPECT_EQ(run->GetText(), StringRef("hell"));
    buffer = run->GetText().Data();
    run->SetText("a longer text");
    EXPECT_NE(run->GetText().Data(), buffer);
    run->SetText("hello");
    run->EraseText(2, 10);
    EXPECT_EQ(run->GetText(), StringRef("he"));
    run->SetText("hello");
    run->EraseText(1, 2);
    EXPECT_EQ(run->GetText(), StringRef("hlo"));
    run->InsertText("EL", 1);
    EXPECT_EQ(run->GetText(), StringRef("hELlo"));
    run->InsertText("!", 99);
    EXPECT_EQ(run->GetText(), StringRef("hELlo!"));
    run->AssignFlags(0);
    run->InsertText(StringRef(), 0);
    EXPECT_EQ(run->GetFlags(), 0);
    run->EraseText(0, 0);
    EXPECT_EQ(run->GetFlags(), 0x20);
    EXPECT_FALSE(run->IsPageBreak());
    run->SetText("\f");
    EXPECT_TRUE(run->IsPageBreak());
    run->SetText("\r");
    EXPECT_TRUE(run->IsCarriageReturn());
}

TEST(TextRun, HyperlinksWriteTheirTargetAndCopyAsPlainRuns) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    SimpleHyperLinkTextRun* link =
        p->InsertHyperLinkTextRun("site", p->MakeTextStyleHandle(), "", ChildPosition::AtEnd());
    EXPECT_EQ(TopLevelKeysOf(*link, 0), (std::vector<std::string>{"4", "3", "7", "6"}));
    EXPECT_EQ(PropertiesOf(*link, 0).back(), "S 6");
    EXPECT_TRUE(link->SetProperty(6, PropertyValue::String("https://example.org")));
    iContentElement* copy = link->CloneInto(*p, 0, ChildPosition::AtEnd());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dynamic_cast<SimpleHyperLinkTextRun*>(copy), nullptr);
    SimpleTextRun* plain = copy->As<SimpleTextRun>();
    EXPECT_EQ(plain->GetText(), StringRef("site"));
    EXPECT_TRUE(plain->GetLinkTarget().IsEmpty());
    EXPECT_FALSE(plain->GetStyleHandle().IsEmpty());
    EXPECT_EQ(link->GetLinkTarget(), StringRef("https://example.org"));
    EXPECT_TRUE(
        link->CloneInto(*p, 1, ChildPosition::AtEnd())->As<SimpleTextRun>()->GetText().IsEmpty());
}

TEST(TextRun, AFieldCopiesAsAFieldAndItsEmptyCopyIsAPlainRun) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    SimpleField* count = p->AddField(FieldKind::kPageCount);
    EXPECT_EQ(count->GetText(), StringRef(kPageCountSignal));
    EXPECT_TRUE(p->AddField(FieldKind::kPageNumber)->GetText().IsEmpty());
    count->SetFormat(3);
    const SimpleField* copy = count->CloneInto(*p, 0, ChildPosition::AtEnd())->As<SimpleField>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), FieldKind::kPageCount);
    EXPECT_EQ(copy->GetFormat(), 3);
    EXPECT_EQ(copy->GetText(), StringRef(kPageCountSignal));
    // The empty copy is where text is inserted: a run, not a second field.
    iContentElement* empty = count->CloneInto(*p, 1, ChildPosition::AtEnd());
    ASSERT_NE(empty->As<SimpleTextRun>(), nullptr);
    EXPECT_EQ(empty->As<SimpleField>(), nullptr);
    EXPECT_TRUE(empty->As<SimpleTextRun>()->GetText().IsEmpty());
}

TEST(TextRun, RunsFollowTheirParagraphsStyleUntilTheySetTheirOwn) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    SimpleTextRun* plain = p->AddTextRun("plain");
    SimpleTextRun* own = p->AddTextRun("own");
    own->GetStyleHandle().Resolve()->SetFontSize(9);
    // Set on the paragraph after its text.
    iParagraphStyle& style = p->GetStyle();
    style.SetFontFace("DejaVu Sans");
    style.SetFontSize(20);
    style.SetLocale("en-US");
    SimpleTextRun* later = p->AddTextRun("later");
    for (const SimpleTextRun* run : {plain, own, later}) {
        const iTextStyle& text = *run->GetTextStyle();
        EXPECT_EQ("DejaVu Sans", text.GetFontFace().ToString()) << run->GetText().ToString();
        EXPECT_EQ("en-US", text.GetLocale().ToString()) << run->GetText().ToString();
        EXPECT_EQ(run == own ? 9 : 20, text.GetFontSize()) << run->GetText().ToString();
    }
    // Two runs that set nothing answer alike, and each later change reaches them.
    EXPECT_TRUE(plain->GetTextStyle()->Equals(*later->GetTextStyle()));
    style.SetFontSize(30);
    EXPECT_EQ(30, plain->GetTextStyle()->GetFontSize());
    EXPECT_EQ(9, own->GetTextStyle()->GetFontSize());
}

TEST(Paragraph, SerialisedWithStyleIdAndChildren) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    EXPECT_EQ(TopLevelKeysOf(*p, 0), (std::vector<std::string>{"3", "122"}));
    p->AddTextRun("x");
    p->GetOrCreateBorders().SetBackground(0xFF00FF00);
    // Borders live in the style, so the node's part writes none; the new child marked the
    // paragraph changed (0x20).
    EXPECT_EQ(TopLevelKeysOf(*p, 0), (std::vector<std::string>{"3", "122", "5", "7"}));
    EXPECT_EQ(TopLevelKeysOf(*p, 1),
              (std::vector<std::string>{"3", "124", "122", "5", "7", "165", "166", "167"}));
    EXPECT_EQ(TopLevelKeysOf(*p, 4), (std::vector<std::string>{"3", "122", "7"}));
    EXPECT_EQ(EffectiveBackgroundColor(*p), 0xFF00FF00u);
    doc.SetUserValue(0x80112233);
    EXPECT_EQ(EffectiveBackgroundColor(*doc.AddParagraph()), 0x80112233u);
}

TEST(Paragraph, PropertiesAndBordersReadBack) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    SimpleBoxBorder border;
    border.MutableBorder(1).SetStyle(12);
    border.MutableBorder(1).SetThickness(40);
    p->SetBorders(&border);
    p->AddTextRun("text");
    p->SetFlags(0x1000);
    BinaryKeyValueSerializer recording;
    {
        InliningTreeSerializer serializer;
        serializer.SetImpl(&recording);
        p->SerializeProperties(serializer, 0);
    }
    SimpleParagraph* read = doc.AddParagraph();
    TreeDeserializer reader(read);
    recording.Replay(reader);
    EXPECT_EQ(read->GetId(), p->GetId());
    EXPECT_EQ(read->GetFlags() & 0x1000, 0x1000);
    ASSERT_NE(read->GetBorders(), nullptr);
    EXPECT_EQ(read->GetBorders()->GetBorder(1).GetStyle(), 12);
    EXPECT_EQ(read->GetBorders()->GetBorder(1).GetThickness(), 40);
    EXPECT_EQ(read->GetSubProperties(81, -1) != nullptr, true);
    // Children are not made by reading properties.
    EXPECT_EQ(read->FirstChild(), nullptr);
}

TEST(Paragraph, SkipTestAndNeighbours) {
    SimpleFlowDocument doc;
    TestFixtures::PlacementSetUp setup(&doc);
    PlacementContext& context = setup.m_context;
    SimpleParagraph* p = doc.AddParagraph();
    EXPECT_FALSE(p->IsSkipped(nullptr));
    EXPECT_FALSE(p->IsSkipped(&context));
    p->SetFlags(iContentElement::kHidden);
    EXPECT_TRUE(p->IsSkipped(nullptr));
    EXPECT_NE(p->AsMutable(nullptr, &context)->As<NullElement>(), nullptr);

    SimpleParagraph* q = doc.AddParagraph();
    q->AddTextRun("a");
    SimpleParagraph* nested = q->AddParagraph();
    nested->AddTextRun("b\tc");
    EXPECT_TRUE(ContainsTab(*q));
    EXPECT_FALSE(ContainsTab(*nested->AddParagraph()));
    EXPECT_EQ(NextParagraph(*p), q);
    SimpleParagraph* first_of_next = doc.AddSection().InsertParagraph(
        doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    EXPECT_EQ(NextParagraph(*q), first_of_next);
    EXPECT_EQ(NextParagraph(*first_of_next), nullptr);
}

TEST(Signal, KindsAndTheirQueries) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    for (std::int32_t kind = 0; kind <= 20; ++kind) {
        SimpleSignal* signal = p->InsertSignal(kind, ChildPosition::AtEnd());
        const bool control = kind == 8 || kind == 9 || kind == 10 || kind == 16;
        EXPECT_EQ(signal->IsControlSignal(), control) << kind;
        EXPECT_EQ(signal->IsLineNeutral(), control) << kind;
        EXPECT_EQ(signal->IsPageBreak(), kind == 4) << kind;
    }
}

TEST(Signal, StructurePropertiesStyleAndSerialisation) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    SimpleSignal* signal = p->InsertSignal(4, ChildPosition::AtEnd());
    EXPECT_EQ(signal->GetTextStyle(), nullptr);
    EXPECT_EQ(signal->GetSubProperties(3, -1), nullptr);
    EXPECT_EQ(PropertiesOf(*signal, 0), (std::vector<std::string>{"I 120 4"}));
    // The styled part is written with flags 0 whatever the signal is given.
    EXPECT_EQ(PropertiesOf(*signal, 1), (std::vector<std::string>{"I 120 4", "N 121"}));

    iSettableProperties* record = signal->GetSubProperties(121, -1);
    ASSERT_NE(record, nullptr);
    record->SetProperty(122, PropertyValue::Number(9.7));
    EXPECT_EQ(PropertiesOf(*signal, 0),
              (std::vector<std::string>{"I 120 4", "{ 121", "U 122 9", "}"}));
    const ElementStructureProps* held = signal->GetStructProps();
    signal->SetStructProps(held);
    EXPECT_EQ(signal->GetStructProps(), held);
    EXPECT_TRUE(signal->SetProperty(121, PropertyValue::Number(0)));
    EXPECT_EQ(signal->GetStructProps(), nullptr);
    EXPECT_TRUE(signal->SetProperty(120, PropertyValue::Number(-5.9)));
    EXPECT_EQ(signal->GetSignalKind(), -5);

    // Flag changes do not notify; copies carry everything.
    const std::uint64_t changes = doc.GetChangeCount();
    signal->SetFlags(0x0001);
    EXPECT_EQ(doc.GetChangeCount(), changes);
    signal->NewStructProps().m_alias = "a";
    SimpleSignal* copy = signal->CloneInto(*p, 0, ChildPosition::AtEnd())->As<SimpleSignal>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSignalKind(), -5);
    EXPECT_EQ(copy->GetFlags(), 0x0001);
    ASSERT_NE(copy->GetStructProps(), nullptr);
    EXPECT_NE(copy->GetStructProps(), signal->GetStructProps());
    EXPECT_EQ(copy->GetStructProps()->m_alias, "a");

    TestFixtures::PlacementSetUp setup(&doc);
    PlacementContext& context = setup.m_context;
    iMutableElement* made = copy->AsMutable(nullptr, &context);
    ASSERT_NE(made->As<MutableSignal>(), nullptr);
    EXPECT_EQ(made->As<MutableSignal>()->GetKind(), -5);
}

TEST(StructureProps, NodesWriteTheirRecords) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    p->AddStructureProps().m_id = 3;
    ElementStructureProps& named = p->AddStructureProps();
    named.m_id = 4;
    named.m_alias = "H1";
    EXPECT_EQ(
        PropertiesOf(*p, 0),
        (std::vector<std::string>{"{ 3", "}", "U 122 " + std::to_string(p->GetId()),
                                  "{ NestedStructProps", "[ NestedStructProps", "{ -", "U 122 3",
                                  "}", "{ -", "U 122 4", "S 123 H1", "}", "]", "}"}));
    // The tree writer keeps them as a node of their type, shared by equal records.
    TestFixtures::RecordingSerializer recording;
    TreeSerializer tree(recording);
    p->SerializeProperties(tree, 0);
    tree.WriteResources();
    const std::vector<std::string>& lines = recording.m_lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "S NestedStructProps StructPropArray1"),
              lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "{ StructPropArray1"), lines.end());
    ElementStructureProps record;
    EXPECT_TRUE(record.SetProperty(122, PropertyValue::String("7")));
    EXPECT_EQ(record.m_id, 0);
    EXPECT_FALSE(record.SetProperty(1, PropertyValue::Number(1)));
}

}  // namespace
}  // namespace Layout
}  // namespace qel

namespace qel {
namespace Layout {
namespace {

TEST(Paragraph, ANestedParagraphNeedsATabAndIsReportedOnce) {
    const std::string message = "Have a nested paragraphwithout tabs: malformed flow document";
    ASSERT_EQ(60u, message.size());
    SimpleFlowDocument doc;
    SimpleParagraph* outer = doc.AddParagraph();
    outer->AddTextRun("a");
    SimpleParagraph* inner = outer->AddParagraph();
    SimpleParagraph* innermost = inner->AddParagraph();
    innermost->AddTextRun("b");
    std::vector<std::string> messages;
    EXPECT_FALSE(outer->Validate(&messages));
    EXPECT_EQ(std::vector<std::string>{message}, messages);
    EXPECT_FALSE(outer->Validate(nullptr));

    // A tab in the deepest run makes every level well formed.
    innermost->AddTextRun("\t");
    messages.clear();
    EXPECT_TRUE(outer->Validate(&messages));
    EXPECT_TRUE(messages.empty());
    // Without a nested paragraph no tab is needed.
    EXPECT_TRUE(doc.AddParagraph()->Validate(&messages));
}

}  // namespace
}  // namespace Layout
}  // namespace qel

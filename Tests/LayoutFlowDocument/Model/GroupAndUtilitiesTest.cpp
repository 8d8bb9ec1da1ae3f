// Groups, the per-direction property containers, stored values and the automatic text colour,
// and a section read back from its recording.
#include <gtest/gtest.h>

#include "Common/BinaryKeyValueSerializer.h"
#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PropertyUtilities.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Model/TreeDeserializer.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::PropertiesOf;
using TestFixtures::TopLevelKeysOf;

TEST(SimpleGroup, WritesItsSettingsAndAlwaysItsChildren) {
    SimpleFlowDocument doc;
    SimpleGroup* group = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    // With flags 0 a new group writes only setting 162, its vertical placement of 5. With flags 1
    // the settings still at their defaults are written too, in a fixed order that does not follow
    // the key numbers: 143 stands between 162 and 163.
    EXPECT_EQ(PropertiesOf(*group, 0), (std::vector<std::string>{"I 162 5"}));
    EXPECT_EQ(TopLevelKeysOf(*group, 1),
              (std::vector<std::string>{"159", "160", "161", "162", "143", "163", "164"}));
    group->InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    // The group passes no flags on: its children stay.
    EXPECT_EQ(TopLevelKeysOf(*group, 4), (std::vector<std::string>{"162", "5", "7"}));
    // The result tells whether the key is known, not whether the value was taken. A number for the
    // boolean setting 164 returns true and leaves the setting off.
    EXPECT_TRUE(group->SetProperty(164, PropertyValue::Number(1)));
    EXPECT_FALSE(group->GetAdvancedParagraphBreakingEnabled());
    EXPECT_TRUE(group->SetProperty(164, PropertyValue::Bool(true)));
    // The direction keeps only the low byte: 258 is 256 + 2, so 2 is read back.
    EXPECT_TRUE(group->SetProperty(159, PropertyValue::Number(258)));
    EXPECT_EQ(group->GetHorizontalDirection(), 2);
    EXPECT_TRUE(group->SetProperty(163, PropertyValue::Number(-12.5)));
    group->SetNumColumns(3);
    SimpleGroup* copy =
        group->CloneInto(doc.GetCurrentSection(), 0, ChildPosition::AtEnd())->As<SimpleGroup>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNumColumns(), 3);
    // The spacing is a whole number, so -12.5 is kept as -12; rounding down would have given -13.
    EXPECT_EQ(copy->GetColumnSpacing(), -12);
    EXPECT_FALSE(copy->GetAdvancedParagraphBreakingEnabled());
    EXPECT_EQ(copy->CountChildren(), 1);
}

TEST(SimpleReference, CopiesGetANewIdAndAnEmptyTarget) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    SimpleReference* reference = section.AddReference(2, ChildPosition::AtEnd());
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetKind(), 2);
    EXPECT_EQ(reference->GetTarget().GetVerticalPlacement(), 5);
    EXPECT_FALSE(reference->GetStyleHandle().IsEmpty());
    // Both the target and the reference itself get a paragraph, so that the copy can show the
    // difference: its own child is cloned, while its target starts empty.
    reference->GetTarget().InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(),
                                           ChildPosition::AtEnd());
    reference->InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(),
                               ChildPosition::AtEnd());
    SimpleReference* copy =
        dynamic_cast<SimpleReference*>(reference->CloneInto(section, 0, ChildPosition::AtEnd()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), 2);
    EXPECT_NE(copy->GetId(), reference->GetId());
    EXPECT_EQ(copy->GetTarget().FirstChild(), nullptr);
    EXPECT_EQ(copy->CountChildren(), 1);
    // A kind of 7 is not refused; the new reference reports kind 2.
    EXPECT_EQ(section.AddReference(7, ChildPosition::AtEnd())->GetKind(), 2);
    // The target is written as an object even when it has no children, and it comes first.
    EXPECT_EQ(PropertiesOf(*copy, 0).front(), "{ Target");
}

TEST(DirectionContainer, ReadsTheFourDirections) {
    // Keys 11 to 14 select the entries 0 to 3, so key 13 is m_values[2]. Key 15 is outside the
    // four and returns false.
    DirectionContainerSz<double> numbers;
    EXPECT_TRUE(numbers.SetProperty(11, PropertyValue::Number(2.5)));
    EXPECT_TRUE(numbers.SetProperty(13, PropertyValue::Bool(true)));
    EXPECT_FALSE(numbers.SetProperty(15, PropertyValue::Number(1)));
    EXPECT_EQ(numbers.m_values[0], 2.5);
    // Key 13 was accepted with a boolean, but a container of numbers does not convert it, so the
    // entry stays 0. The container of booleans below treats the number 1 the same way.
    EXPECT_EQ(numbers.m_values[2], 0);
    DirectionContainerSz<bool> flags;
    EXPECT_TRUE(flags.SetProperty(12, PropertyValue::Bool(true)));
    EXPECT_TRUE(flags.SetProperty(14, PropertyValue::Number(1)));
    EXPECT_TRUE(flags.m_values[1]);
    EXPECT_FALSE(flags.m_values[3]);
}

TEST(StoredValue, BecomesAPropertyValueByItsKind) {
    // One object is reused for every kind without clearing it, so the fields of earlier kinds stay
    // filled. The result must depend on m_kind alone.
    StoredValue stored;
    stored.m_kind = 3;
    stored.m_bytes = "abc";
    EXPECT_EQ(ToPropertyValue(stored).m_tag, PropertyValue::kString);
    EXPECT_EQ(ToPropertyValue(stored).m_string, StringRef("abc"));
    stored.m_kind = 4;
    stored.m_pointer = &stored;
    stored.m_length = 9;
    EXPECT_EQ(ToPropertyValue(stored).m_tag, PropertyValue::kData);
    EXPECT_EQ(ToPropertyValue(stored).m_size, 9u);
    stored.m_kind = 5;
    EXPECT_EQ(ToPropertyValue(stored).m_pointer, &stored);
    // A kind that the conversion does not know gives an empty value instead of failing.
    stored.m_kind = 9;
    EXPECT_EQ(ToPropertyValue(stored).m_tag, PropertyValue::kEmpty);
}

TEST(AutoTextColor, ContrastsWithTheBackground) {
    struct Case {
        std::uint32_t background;
        std::uint32_t expected;
    };
    // Colours are alpha, red, green, blue from the top byte down. 00000000 and 80000000 carry the
    // colour bits of black but are not opaque, and they get black text like a white background.
    // Opaque blue counts as dark although one channel is full.
    for (const Case& c : {Case{0xFF000000, 0xFFFFFFFF}, Case{0xFFFFFFFF, 0xFF000000},
                          Case{0x00000000, 0xFF000000}, Case{0x80000000, 0xFF000000},
                          Case{0xFF202020, 0xFFFFFFFF}, Case{0xFF0000FF, 0xFFFFFFFF}}) {
        // The second argument is a colour that appears in no expected value, so returning it by
        // mistake would show. With the first argument false it comes back unchanged, as checked
        // after the loop.
        EXPECT_EQ(AutoTextColor(true, 0x12345678, c.background), c.expected)
            << std::hex << c.background;
    }
    EXPECT_EQ(AutoTextColor(false, 0x12345678, 0xFF000000), 0x12345678u);
}

TEST(RoundTrip, ASectionReadBackKeepsItsProperties) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    section.SetName("s");
    section.GetOrCreateFootnoteProperties().SetNumberFormat(5);
    section.GetOrAddHeaderFooter(1, 1)->SetBorderArea(2);
    section.GetOrCreateBorders().MutableBorder(0).SetStyle(1);
    section.AddStructureProps().m_id = 5;
    SimpleParagraph* p = doc.AddParagraph();
    p->AddTextRun("body");

    // Flags 0 and 1 differ in how much of the defaults is written, so the reader has to cope with
    // the short and the long recording. Each pass reads into a new document, so nothing from the
    // first can help the second.
    for (std::uint32_t flags : {0u, 1u}) {
        BinaryKeyValueSerializer recording;
        {
            // The inner block ends the serializer's life before the recording is replayed.
            InliningTreeSerializer serializer;
            serializer.SetImpl(&recording);
            section.SerializeProperties(serializer, flags);
        }
        SimpleFlowDocument other;
        DocumentSection& read = other.GetCurrentSection();
        // The borders are created before the replay, so the border check below does not show that
        // reading creates them. The footnote properties and the header are not prepared, so the
        // reader has to make those.
        read.GetOrCreateBorders();
        TreeDeserializer reader(&read);
        recording.Replay(reader);
        EXPECT_EQ(read.GetName(), StringRef("s"));
        EXPECT_EQ(read.GetFootnoteProperties()->GetNumberFormat(), 5);
        ASSERT_NE(read.GetHeaderFooter(1, 1), nullptr);
        EXPECT_EQ(read.GetHeaderFooter(1, 1)->GetBorderArea(), 2);
        EXPECT_EQ(read.GetBorders()->GetBorder(0).GetStyle(), 1);
    }
}

TEST(RoundTrip, TheReaderBoundsItsNesting) {
    SimpleFlowDocument doc;
    BinaryKeyValueSerializer recording;
    // One hundred objects are opened inside each other and none is closed. The reader has to give
    // up with an exception instead of following the nesting as far as the input goes.
    for (int i = 0; i < 100; ++i) {
        recording.BeginObjectAt(175);
    }
    TreeDeserializer reader(&doc.GetCurrentSection());
    EXPECT_THROW(recording.Replay(reader), LayoutException);
    // The document must still be valid after the aborted read; an exception from this call would
    // fail the test.
    doc.Validate();
}

}  // namespace
}  // namespace Layout
}  // namespace qel

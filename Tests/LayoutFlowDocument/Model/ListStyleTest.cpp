// List style levels: number formats, their settings written and read back, and the levels of a
// style.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::RecordingSerializer;

// Writes each segment as "level:text", so a whole format compares as a list of strings. Text in
// front of the first placeholder belongs to no level and shows as -1.
std::vector<std::string> SegmentsOf(const SimpleListStyleLevel& level) {
    std::vector<std::string> items;
    for (const FormatSegment& segment : level.GetFormatSegments()) {
        items.push_back(std::to_string(segment.m_level) + ":" + segment.m_text);
    }
    return items;
}

// Gives the lines that Serialize passes on under the flags. The recording is declared before the
// serializer that points at it, so it is destroyed after it.
std::vector<std::string> WrittenOf(const SimpleListStyleLevel& level, std::uint32_t flags) {
    RecordingSerializer recording;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&recording);
    level.Serialize(serializer, flags);
    return recording.m_lines;
}

// A segment is a placeholder with the text up to the next one. Parsing stops at a placeholder that
// holds no number: "a{1}b{z}c" gives "a" and "{1}b", and the "c" behind "{z}" is lost.
TEST(ListStyleLevel, FormatsSplitIntoSegmentsUntilAPlaceholderIsNoNumber) {
    const struct {
        const char* m_format;
        std::vector<std::string> m_segments;
    } cases[] = {
        {"", {}},
        {"{x}.", {}},
        {"a{1}b{z}c", {"-1:a", "1:b"}},
        {"{0}.{1}.", {"0:.", "1:."}},
        {"Item {0})", {"-1:Item ", "0:)"}},
    };
    for (const auto& c : cases) {
        // Each case needs a level of its own, because SetFormat adds to the segments already
        // there.
        SimpleListStyleLevel level(0);
        level.SetFormat(c.m_format);
        EXPECT_EQ(SegmentsOf(level), c.m_segments) << c.m_format;
    }
    SimpleListStyleLevel level(0);
    level.SetFormat("{0}.{1}.");
    EXPECT_EQ(level.GetFormatUtf8(), "{0}.{1}.");
    // Formats append.
    level.SetFormat("{x}");
    // "{x}" has added nothing, and it does not block later calls either: "!" still goes behind the
    // two segments, and the text put together from them is "{0}.{1}.!".
    level.SetFormat("!");
    EXPECT_EQ(level.GetFormatUtf8(), "{0}.{1}.!");
    EXPECT_EQ(SimpleListStyleLevel(3).GetFormatUtf8(), "");
}

TEST(ListStyleLevel, WritesTheFormatAlwaysAndOtherSettingsWhenNotDefault) {
    // Property 134, the format, is written even when it is empty.
    EXPECT_EQ(WrittenOf(SimpleListStyleLevel(0), 0), (std::vector<std::string>{"S 134"}));
    // The default restart level is not written for level 0 but is for level 2, where it is 1, the
    // level above.
    EXPECT_EQ(WrittenOf(SimpleListStyleLevel(2), 0),
              (std::vector<std::string>{"S 134", "I 132 1"}));
    // Flag 1 writes the settings that have their default values too.
    EXPECT_EQ(WrittenOf(SimpleListStyleLevel(0), 1).size(), 11u);

    SimpleListStyleLevel level(0);
    LegacySpacingInfo spacing;
    // The spacing group 139 appears only for a level that has this set; the fresh levels above
    // write none.
    spacing.m_present = true;
    spacing.m_space = 12.5;
    spacing.m_indent = 1;
    level.SetLegacySpacing(spacing);
    level.SetOrdered(true);
    level.SetSeparator(".");
    // Lengths are written in fortieths: 12.5 x 40 = 500 and 1 x 40 = 40. The lines come in
    // ascending order of their property numbers, whatever the order of the setters.
    EXPECT_EQ(WrittenOf(level, 0), (std::vector<std::string>{"B 129 1", "S 134", "S 138 .", "{ 139",
                                                             "I 140 500", "I 141 40", "}"}));
}

TEST(ListStyleLevel, ReadsItsSettingsBack) {
    SimpleListStyle style;
    // Asking for level 2 creates it together with levels 0 and 1, hence the count of 3.
    iSettableProperties* level = style.GetSubProperties(128, 2);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(style.GetLevelCount(), 3);
    // The number format keeps the low byte of the value: 267 - 256 = 11.
    EXPECT_TRUE(level->SetProperty(130, PropertyValue::Number(267)));
    // Fractions are cut towards zero, so -3.7 is read as -3 and not as -4.
    EXPECT_TRUE(level->SetProperty(132, PropertyValue::Number(-3.7)));
    EXPECT_TRUE(level->SetProperty(134, PropertyValue::String("{2})")));
    // Property 129 wants a boolean. A number is accepted without an error but does not make the
    // level ordered, as IsOrdered shows below.
    EXPECT_TRUE(level->SetProperty(129, PropertyValue::Number(1)));
    // The fraction goes first, then the fortieths: 500.9 becomes 500, and 500 / 40 = 12.5. Setting
    // a member of the group also marks the spacing as present.
    level->GetSubProperties(139, -1)->SetProperty(140, PropertyValue::Number(500.9));
    const SimpleListStyleLevel& read = style.GetLevel(2);
    EXPECT_EQ(read.GetNumberFormat(), 11);
    EXPECT_EQ(read.GetRestartLevel(), -3);
    EXPECT_EQ(read.GetFormatUtf8(), "{2})");
    EXPECT_FALSE(read.IsOrdered());
    EXPECT_DOUBLE_EQ(read.GetLegacySpacing().m_space, 12.5);
    EXPECT_TRUE(read.GetLegacySpacing().m_present);  // and written again
    // An empty value for the group as a whole takes the spacing away again.
    EXPECT_TRUE(level->SetProperty(139, PropertyValue::Empty()));
    EXPECT_FALSE(read.GetLegacySpacing().m_present);
    // Level 1 was only filled in on the way to level 2, and it has the default for its own index:
    // 1 - 1 = 0.
    EXPECT_EQ(style.GetLevel(1).GetRestartLevel(), 0);
    // A level is reached through GetSubProperties and cannot be set as a plain value. An index of
    // 5000 and a property that belongs to a level, not to the style, give null.
    EXPECT_FALSE(style.SetProperty(128, PropertyValue::Number(1)));
    EXPECT_EQ(style.GetSubProperties(128, 5000), nullptr);
    EXPECT_EQ(style.GetSubProperties(129, 0), nullptr);

    SimpleListStyle copy;
    // The target starts with seven levels. Three remain afterwards, so assigning replaces the
    // levels and does not merge them.
    copy.GetOrCreateLevel(6);
    copy.AssignLevels(style);
    EXPECT_EQ(copy.GetLevelCount(), 3);
    EXPECT_EQ(copy.GetLevel(2).GetFormatUtf8(), "{2})");
}

}  // namespace
}  // namespace Layout
}  // namespace qel

namespace qel {
namespace Layout {
namespace {

// A level of a paragraph style with the start indent, in the document's store.
SimpleListStyleLevel& AddLevel(SimpleListStyle& style, SimpleFlowDocument& document, double indent,
                               const char* format, bool ordered) {
    // The index equals the current count, so each call appends one level. The reference returned
    // lets the caller add a further setting in the same statement.
    SimpleListStyleLevel& level = style.GetOrCreateLevel(style.GetLevelCount());
    SimpleParagraphStyle paragraph;
    paragraph.SetFontFace("Arial");
    paragraph.SetStartIndent(indent);
    // The level keeps the handle to the style in the document's store, not the local object, which
    // ends with this function.
    level.SetParagraphStyle(document.GetStyleManager().AddParagraphStyle(paragraph));
    level.SetFormat(format);
    level.SetOrdered(ordered);
    return level;
}

TEST(ListStyle, DerivedLevelsCopyATemplateAndIndentPastTheLevelBefore) {
    SimpleFlowDocument document;
    SimpleListStyle style;
    AddLevel(style, document, 10, "{0}.", false).SetNumberingStart(3);
    AddLevel(style, document, 20, "{1})", false).SetNumberFormat(4);
    // The argument is the index of the last level wanted, not a count: 4 gives levels 0 to 4, five
    // in all.
    style.DeriveLevels(4);
    ASSERT_EQ(5, style.GetLevelCount());
    // With two levels, level 1 is the template of levels 2 to 4.
    for (std::int32_t i = 2; i <= 4; ++i) {
        const SimpleListStyleLevel& level = style.GetLevel(i);
        EXPECT_EQ(4, level.GetNumberFormat()) << i;
        // The start of 3 belongs to level 0 and does not come along, since level 1 is the one
        // copied.
        EXPECT_EQ(1u, level.GetNumberingStart()) << i;
        EXPECT_EQ(i - 1, level.GetRestartLevel()) << i;
        // Only the level after the template's own refers to itself where it refers to that.
        EXPECT_EQ(i == 2 ? std::vector<std::string>{"2:)"} : std::vector<std::string>{},
                  SegmentsOf(level))
            << i;
        ASSERT_NE(nullptr, level.GetParagraphStyle().Resolve());
        // Each derived level indents 36 further than the one before it: 20 + 36 = 56 for level 2,
        // then 92 and 128.
        EXPECT_DOUBLE_EQ(20 + 36.0 * (i - 1),
                         level.GetParagraphStyle().Resolve()->GetStartIndent());
    }
    // The template keeps its indent, so a derived level must get a paragraph style of its own.
    // Changing the shared one would move level 1 as well.
    EXPECT_DOUBLE_EQ(20, style.GetLevel(1).GetParagraphStyle().Resolve()->GetStartIndent());
    // Levels that exist stay; a level past the limit is refused.
    style.DeriveLevels(2);
    // As an index, kMaxListLevels is one past the last level allowed. The call adds nothing at
    // all, not even the levels up to the limit.
    style.DeriveLevels(kMaxListLevels);
    EXPECT_EQ(5, style.GetLevelCount());
}

TEST(ListStyle, ADerivedFormatRefersToItsOwnLevel) {
    SimpleFlowDocument document;
    SimpleListStyle one;
    AddLevel(one, document, 0, "{0}.", false);
    // With one level, level 0 is the template, and its reference to itself is moved along: "{0}."
    // becomes "{1}.".
    one.DeriveLevels(1);
    EXPECT_EQ((std::vector<std::string>{"1:."}), SegmentsOf(one.GetLevel(1)));

    // From three levels on, level i copies level i mod 3; an ordered template takes the parts
    // of the level before, one more for the new level when it has as many parts as its index.
    SimpleListStyle three;
    AddLevel(three, document, 0, "{0}.", true).SetNumberingStart(5);
    AddLevel(three, document, 10, "{0}.{1}.", true);
    AddLevel(three, document, 20, "{0}.{1}.{2}.", true);
    three.DeriveLevels(4);
    // 3 mod 3 = 0, so level 3 takes the start of 5 from level 0. Its parts come from level 2,
    // which has three; three equals the new index, so a fourth part for level 3 is added.
    EXPECT_EQ(5u, three.GetLevel(3).GetNumberingStart());
    EXPECT_EQ((std::vector<std::string>{"0:.", "1:.", "2:.", "3:."}),
              SegmentsOf(three.GetLevel(3)));
    // 4 mod 3 = 1, so the start is that of level 1. Level 3 was derived just before and has four
    // parts, which grow to five here; the levels must therefore be made in ascending order.
    EXPECT_EQ(1u, three.GetLevel(4).GetNumberingStart());
    EXPECT_EQ((std::vector<std::string>{"0:.", "1:.", "2:.", "3:.", "4:."}),
              SegmentsOf(three.GetLevel(4)));

    // Without paragraph styles a derived level has none.
    SimpleListStyle bare;
    // A style with no levels at all can be extended too, and levels 0 to 2 come into being.
    bare.DeriveLevels(2);
    EXPECT_EQ(3, bare.GetLevelCount());
    EXPECT_TRUE(bare.GetLevel(2).GetParagraphStyle().IsEmpty());
}

}  // namespace
}  // namespace Layout
}  // namespace qel

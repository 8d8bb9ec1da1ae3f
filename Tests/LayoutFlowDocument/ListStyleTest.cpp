// List style levels: number formats, their settings written and read back, and the levels of a
// style.
#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "Layout/FlowDocument/impl/ListStyle.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::RecordingSerializer;

// Each segment reads "level:text", so a test compares plain strings; -1 stands for text that comes
// before any placeholder.
std::vector<std::string> SegmentsOf(const SimpleListStyleLevel& level) {
    std::vector<std::string> items;
    for (const FormatSegment& segment : level.GetFormatSegments()) {
        items.push_back(std::to_string(segment.m_level) + ":" + segment.m_text);
    }
    return items;
}

// The recorder gets every write as one line: a letter for the kind of call, the property id, then
// the value if there is one.
std::vector<std::string> WrittenOf(const SimpleListStyleLevel& level, std::uint32_t flags) {
    RecordingSerializer recording;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&recording);
    level.Serialize(serializer, flags);
    return recording.m_lines;
}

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
    // A segment pairs a placeholder's level with the text after it. In "a{1}b{z}c" the "a" gets -1
    // and "b" gets 1; "{z}" ends the split, so "c" is lost.
    for (const auto& c : cases) {
        // SetFormat appends, so every case needs a fresh level.
        SimpleListStyleLevel level(0);
        level.SetFormat(c.m_format);
        EXPECT_EQ(SegmentsOf(level), c.m_segments) << c.m_format;
    }
    SimpleListStyleLevel level(0);
    level.SetFormat("{0}.{1}.");
    EXPECT_EQ(level.GetFormatUtf8(), "{0}.{1}.");
    // Formats append.
    level.SetFormat("{x}");
    // The unreadable "{x}" added nothing, and it does not block later calls: "!" joins the text of
    // the last segment.
    level.SetFormat("!");
    EXPECT_EQ(level.GetFormatUtf8(), "{0}.{1}.!");
    EXPECT_EQ(SimpleListStyleLevel(3).GetFormatUtf8(), "");
}

TEST(ListStyleLevel, WritesTheFormatAlwaysAndOtherSettingsWhenNotDefault) {
    EXPECT_EQ(WrittenOf(SimpleListStyleLevel(0), 0), (std::vector<std::string>{"S 134"}));
    // The restart level of level 2 begins at 1, which is not the default, so it is written even on
    // an untouched level.
    EXPECT_EQ(WrittenOf(SimpleListStyleLevel(2), 0),
              (std::vector<std::string>{"S 134", "I 132 1"}));
    // With flag 1 the settings at their defaults are written too.
    EXPECT_EQ(WrittenOf(SimpleListStyleLevel(0), 1).size(), 11u);

    SimpleListStyleLevel level(0);
    LegacySpacingInfo spacing;
    spacing.m_present = true;
    spacing.m_space = 12.5;
    spacing.m_indent = 1;
    level.SetLegacySpacing(spacing);
    level.SetOrdered(true);
    level.SetSeparator(".");
    // Lines follow the property ids, not the order of the setters. Spacing is written in
    // fortieths: 12.5 * 40 = 500 and 1 * 40 = 40.
    EXPECT_EQ(WrittenOf(level, 0), (std::vector<std::string>{"B 129 1", "S 134", "S 138 .", "{ 139",
                                                             "I 140 500", "I 141 40", "}"}));
}

TEST(ListStyleLevel, ReadsItsSettingsBack) {
    SimpleListStyle style;
    // Asking for level 2 also creates levels 0 and 1.
    iSettableProperties* level = style.GetSubProperties(128, 2);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(style.GetLevelCount(), 3);
    // The number format keeps only the low byte: 267 - 256 = 11.
    EXPECT_TRUE(level->SetProperty(130, PropertyValue::Number(267)));
    // Fractions are cut toward zero, so -3.7 becomes -3.
    EXPECT_TRUE(level->SetProperty(132, PropertyValue::Number(-3.7)));
    EXPECT_TRUE(level->SetProperty(134, PropertyValue::String("{2})")));
    // A number is accepted here but does not switch the boolean on.
    EXPECT_TRUE(level->SetProperty(129, PropertyValue::Number(1)));
    // The fraction goes before the division: 500 / 40 = 12.5.
    level->GetSubProperties(139, -1)->SetProperty(140, PropertyValue::Number(500.9));
    const SimpleListStyleLevel& read = style.GetLevel(2);
    EXPECT_EQ(read.GetNumberFormat(), 11);
    EXPECT_EQ(read.GetRestartLevel(), -3);
    EXPECT_EQ(read.GetFormatUtf8(), "{2})");
    EXPECT_FALSE(read.IsOrdered());
    EXPECT_DOUBLE_EQ(read.GetLegacySpacing().m_space, 12.5);
    EXPECT_EQ(style.GetLevel(1).GetRestartLevel(), 0);
    // Levels are reached only as sub-properties; a plain value for 128 is refused, as is an index
    // as large as 5000.
    EXPECT_FALSE(style.SetProperty(128, PropertyValue::Number(1)));
    EXPECT_EQ(style.GetSubProperties(128, 5000), nullptr);
    EXPECT_EQ(style.GetSubProperties(129, 0), nullptr);

    SimpleListStyle copy;
    // Level 6 exists beforehand to show that assigning replaces the levels instead of merging
    // them.
    copy.GetOrCreateLevel(6);
    copy.AssignLevels(style);
    EXPECT_EQ(copy.GetLevelCount(), 3);
    EXPECT_EQ(copy.GetLevel(2).GetFormatUtf8(), "{2})");
}

}  // namespace
}  // namespace Layout
}  // namespace qel

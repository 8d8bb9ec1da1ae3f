// Plain paragraph styles: defaults, tab stops and the next tab stop, setting by property id and
// children, line-height modes, comparison, copying, the writer and the hash.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/JsonSerializer.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTableStyle.h"
#include "Layout/FlowDocument/TreeSerializer.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Common/SerializerCallLog.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace Layout {
namespace {

// Gives the positions in stored order without sorting them, so that the tests can tell an ordered
// list from one that is still as it was appended.
std::vector<std::int32_t> Positions(const iParagraphStyle& style) {
    std::vector<std::int32_t> positions;
    for (const Tab& tab : style.GetTabStops()) {
        positions.push_back(tab.GetPosition());
    }
    return positions;
}

// The default alignment of 1 is also what GetNextTabStop gives the stops it makes from the
// interval.
Tab TabAt(std::int32_t position, std::int32_t alignment = 1, StringRef fill = StringRef()) {
    Tab tab(position);
    tab.SetAlignment(alignment);
    tab.SetFillString(fill);
    return tab;
}

TEST(SimpleParagraphStyle, NewStyleHoldsTheDefaults) {
    SimpleParagraphStyle style;
    EXPECT_TRUE(style.GetAdjustRightIndent());
    EXPECT_EQ(style.GetOutlineLevel(), -1);
    // The interval of 36 corresponds to 1440 in tab positions, a factor of 40; the next test
    // relies on that.
    EXPECT_EQ(style.GetDefaultTabStop(), 36.0);
    EXPECT_EQ(style.GetLineHeightMode(), 1);
    EXPECT_EQ(style.GetJustification(), 1);
    EXPECT_EQ(style.GetStackingDirection(), 3);
    EXPECT_EQ(style.GetOrphanLineLimit(), 2);
    EXPECT_EQ(style.GetWidowLineLimit(), 2);
    EXPECT_EQ(style.GetLineHeightMultiple(), 1.0);
    EXPECT_EQ(style.GetLineBreakingRule(), 1);
    // A new style has no borders at all, which is not the same as having default ones: the
    // equality test depends on the difference.
    EXPECT_FALSE(style.HasBorders());
    EXPECT_TRUE(style.GetTabStops().empty());
    EXPECT_EQ(style.GetFontSize(), 12.0);
    EXPECT_EQ(style.AsParagraphStyle(), &style);
}

TEST(SimpleParagraphStyle, NextTabStopFollowsTheListThenTheInterval) {
    SimpleParagraphStyle style;
    // The next stop lies strictly after a positive position: 1439 gives 1440, but 1440 gives 2880.
    // Near the top of the 32-bit range 2147483520 is the last multiple of 1440 that fits, so from
    // 2147483600 the position itself comes back instead of an overflow. Of the negative cases,
    // -100 gives 0, while -1440 gives itself.
    for (const auto& c : {std::pair<std::int32_t, std::int32_t>{0, 1440},
                          {1439, 1440},
                          {1440, 2880},
                          {-100, 0},
                          {-1440, -1440},
                          {2147483000, 2147483520},
                          {2147483600, 2147483600}}) {
        const Tab next = style.GetNextTabStop(c.first);
        EXPECT_EQ(next.GetPosition(), c.second) << c.first;
        // The extra flag tells where a stop came from: 1 for one made from the interval, 0 for one
        // from the style's list, as checked further down.
        EXPECT_EQ(next.GetExtraFlag(), 1) << c.first;
        EXPECT_EQ(next.GetAlignment(), 1);
    }
    // An interval of 0 has no multiples to move to, so the position is handed back unchanged. A
    // caller that loops until the position grows must allow for this.
    style.SetDefaultTabStop(0);
    EXPECT_EQ(style.GetNextTabStop(500).GetPosition(), 500);

    style.SetDefaultTabStop(36);
    style.AddTabStop(TabAt(720, 2, "."));
    style.AddTabStop(TabAt(2160));
    const Tab listed = style.GetNextTabStop(720);
    EXPECT_EQ(listed.GetPosition(), 2160);
    EXPECT_EQ(listed.GetExtraFlag(), 0);
    // A listed stop comes back with its own fill and not merely its position: from 100 the next
    // one is the dotted tab at 720.
    EXPECT_EQ(style.GetNextTabStop(100).GetFillString(), StringRef("."));
    // Past the last listed stop the interval takes over, counted from 0 and not from that stop:
    // 2880 is twice 1440, where counting from 2160 would give 3600.
    EXPECT_EQ(style.GetNextTabStop(2160).GetPosition(), 2880);
}

TEST(SimpleParagraphStyle, TabStopsKeepPositionOrder) {
    SimpleParagraphStyle style;
    style.AddTabStop(TabAt(720));
    style.AddTabStop(TabAt(2160));
    // Added last but placed between its neighbours: AddTabStop inserts by position.
    style.AddTabStop(TabAt(1440, 1, "-"));
    EXPECT_EQ(Positions(style), (std::vector<std::int32_t>{720, 1440, 2160}));
    // A tab at a held position only changes that one's alignment.
    style.AddTabStop(TabAt(1440, 3, "="));
    ASSERT_EQ(style.GetTabStops().size(), 3u);
    // The alignment is now 3 while the fill is still "-", and the count stays at three.
    EXPECT_EQ(style.GetTabStops()[1].GetAlignment(), 3);
    EXPECT_EQ(style.GetTabStops()[1].GetFillString(), StringRef("-"));

    style.SetTabStops({TabAt(2000), TabAt(500), TabAt(1000)});
    EXPECT_EQ(Positions(style), (std::vector<std::int32_t>{500, 1000, 2000}));
    // The setter may be handed the style's own list and must keep all its stops; one that emptied
    // the list before reading the argument could lose them.
    style.SetTabStops(style.GetTabStops());
    EXPECT_EQ(Positions(style), (std::vector<std::int32_t>{500, 1000, 2000}));

    style.SetTabStops({});
    for (std::int32_t position : {300, 100, 200}) {
        // AppendTabStop puts a tab at the end and returns it for editing. Its position is set only
        // afterwards, so the list cannot be in order yet; passing it through SetTabStops sorts it.
        style.AppendTabStop().SetPosition(position);
    }
    EXPECT_EQ(Positions(style), (std::vector<std::int32_t>{300, 100, 200}));
    style.SetTabStops(style.GetTabStops());
    EXPECT_EQ(Positions(style), (std::vector<std::int32_t>{100, 200, 300}));
}

TEST(SimpleParagraphStyle, PropertiesAndChildrenById) {
    SimpleParagraphStyle style;
    EXPECT_TRUE(style.SetProperty(59, PropertyValue::Number(12.5)));
    EXPECT_EQ(style.GetStartIndent(), 12.5);
    // The value is narrowed to a byte: 259 is 256 + 3, which leaves 3.
    EXPECT_TRUE(style.SetProperty(73, PropertyValue::Number(259)));
    EXPECT_EQ(style.GetJustification(), 3);
    // Fractions are cut toward zero, so -3.9 becomes -3 where rounding down would give -4.
    EXPECT_TRUE(style.SetProperty(71, PropertyValue::Number(-3.9)));
    EXPECT_EQ(style.GetOutlineLevel(), -3);
    // 4278190335 is 0xff0000ff, above the signed 32-bit maximum, so the colour has to be converted
    // as unsigned.
    EXPECT_TRUE(style.SetProperty(17, PropertyValue::Number(4278190335.0)));
    EXPECT_EQ(style.GetBackground(), 0xff0000ffu);
    EXPECT_TRUE(style.SetProperty(95, PropertyValue::Bool(true)));
    EXPECT_TRUE(style.GetKeepWithNext());
    // Id 90 stores the height and also switches the mode to 2, the mode that SetLineHeightAtLeast
    // gives. Both height getters read the same stored number whatever the mode is, so a caller
    // must look at the mode to know what the number means.
    EXPECT_TRUE(style.SetProperty(90, PropertyValue::Number(14)));
    EXPECT_EQ(style.GetLineHeightMode(), 2);
    EXPECT_EQ(style.GetLineHeightExactly(), 14.0);
    style.SetLineHeightExactly(10);
    EXPECT_EQ(style.GetLineHeightMode(), 3);
    EXPECT_EQ(style.GetLineHeightAtLeast(), 10.0);
    // Text ids reach the text part.
    EXPECT_TRUE(style.SetProperty(22, PropertyValue::Bool(true)));
    EXPECT_TRUE(style.GetBold());

    // Not settable by id, or only cleared by id.
    EXPECT_FALSE(style.SetProperty(99, PropertyValue::Bool(false)));
    EXPECT_FALSE(style.SetProperty(183, PropertyValue::Number(4)));
    EXPECT_TRUE(style.GetAdjustRightIndent());
    style.AddTabStop(TabAt(100));
    // These three calls answer true yet change nothing: the one tab stop remains, and a number at
    // 81 does not bring borders into being.
    EXPECT_TRUE(style.SetProperty(92, PropertyValue::Number(1)));
    EXPECT_TRUE(style.SetProperty(92, PropertyValue::Empty()));
    EXPECT_TRUE(style.SetProperty(81, PropertyValue::Number(1)));
    EXPECT_EQ(style.GetTabStops().size(), 1u);
    EXPECT_FALSE(style.HasBorders());

    // A reader rebuilds the tab stops from their first entry.
    style.GetSubProperties(92, 0)->SetProperty(109, PropertyValue::Number(40));
    // Asking for entry 0 starts the list over each time. The tab at 100 and then the one at 40 are
    // gone, and only 50 is left.
    style.GetSubProperties(92, 0)->SetProperty(109, PropertyValue::Number(50));
    EXPECT_EQ(Positions(style), (std::vector<std::int32_t>{50}));
    // Entry 1 appends without sorting, so 20 stays behind 50, in the order in which it was read.
    style.GetSubProperties(92, 1)->SetProperty(109, PropertyValue::Number(20));
    EXPECT_EQ(Positions(style), (std::vector<std::int32_t>{50, 20}));

    ASSERT_EQ(style.GetSubProperties(81, 0), &style.GetMutableBorders());
    EXPECT_TRUE(style.HasBorders());
    EXPECT_EQ(style.GetSubProperties(50, 0), &style.GetMutableTextBorder());
    // An id without children gives null, which a caller has to check before using the result.
    EXPECT_EQ(style.GetSubProperties(7, 0), nullptr);
}

TEST(SimpleParagraphStyle, SpacingVariantsReadZeroUntilSet) {
    SimpleParagraphStyle style;
    style.SetSpaceBeforePercent(0);
    EXPECT_EQ(style.GetSpaceBeforePercent(), 0.0);
    // Percent, lines and auto are kept apart for each side. Giving the space after a percentage
    // and the auto mark leaves its line count at 0, and the space before stays without auto.
    style.SetSpaceAfterPercent(25);
    style.SetSpaceBeforeLines(2);
    style.SetSpaceAfterAuto(true);
    EXPECT_EQ(style.GetSpaceAfterPercent(), 25.0);
    EXPECT_EQ(style.GetSpaceBeforeLines(), 2);
    EXPECT_TRUE(style.GetSpaceAfterAuto());
    EXPECT_FALSE(style.GetSpaceBeforeAuto());
    EXPECT_EQ(style.GetSpaceAfterLines(), 0);
}

TEST(SimpleParagraphStyle, EmptyFaceIsRefused) {
    SimpleParagraphStyle style;
    // A face is set first so that the refused write has something to leave untouched.
    style.SetFontFace("Arial");
    // Caught by hand because the text of the condition is checked as well; ADD_FAILURE reports the
    // case where nothing is thrown.
    try {
        style.SetProperty(28, PropertyValue::String(""));
        ADD_FAILURE();
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(face.size() != 0)");
    }
    EXPECT_EQ(style.GetFontFace(), StringRef("Arial"));
    // A copy from a style without a face is refused by the same setter.
    SimpleTextStyle faceless;
    try {
        style.CopyFrom(faceless);
        ADD_FAILURE();
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(face.size() != 0)");
        EXPECT_EQ(e.GetFunction(), "SetFontFace");
    }
    EXPECT_EQ(style.GetFontFace(), StringRef("Arial"));
}

TEST(SimpleParagraphStyle, CopyingKeepsOwnSpacingWhereTheSourceGivesNone) {
    SimpleParagraphStyle source;
    // The source gets a face because copying text from a style without one is refused, as the test
    // above shows.
    source.SetFontFace("Arial");
    source.SetStartIndent(4);
    source.SetOutlineLevel(2);
    source.SetLineHeightAtLeast(15);
    source.AddTabStop(TabAt(720));

    SimpleParagraphStyle target;
    // The source leaves its space before at 0, which counts as not given, so the target's 3
    // survives the copy. Once the source says 6, that value is taken over.
    target.SetSpaceBefore(3);
    target.GetMutableBorders().MutableBorder(0).SetStyle(1);
    target.CopyParagraphFrom(source);
    EXPECT_EQ(target.GetSpaceBefore(), 3.0);
    EXPECT_EQ(target.GetStartIndent(), 4.0);
    EXPECT_EQ(target.GetOutlineLevel(), 2);
    EXPECT_EQ(target.GetLineHeightMode(), 2);
    EXPECT_EQ(target.GetLineHeight(), 15.0);
    EXPECT_EQ(Positions(target), (std::vector<std::int32_t>{720}));
    // The source's (empty) borders replace the target's; the target keeps having borders.
    EXPECT_TRUE(target.HasBorders());
    EXPECT_EQ(target.GetBorders().GetBorder(0).GetStyle(), 0);

    source.SetSpaceBefore(6);
    target.CopyParagraphFrom(source);
    EXPECT_EQ(target.GetSpaceBefore(), 6.0);
    // This copy puts spacing, start indent and tab stops back to their defaults although the
    // source has 6, 4 and one tab. The outline level is not part of the reset and stays 2.
    target.CopyFromResettingSpacing(source);
    EXPECT_EQ(target.GetSpaceBefore(), 0.0);
    EXPECT_EQ(target.GetStartIndent(), 0.0);
    EXPECT_TRUE(target.GetTabStops().empty());
    EXPECT_EQ(target.GetOutlineLevel(), 2);

    SimpleParagraphStyle assigned;
    assigned = source;
    EXPECT_TRUE(assigned.ParagraphIsIdentical(source));
}

TEST(SimpleParagraphStyle, EqualityCoversBordersTabsAndTheTextPart) {
    SimpleParagraphStyle a;
    SimpleParagraphStyle b;
    EXPECT_TRUE(a.ParagraphEquals(b));
    // The call is made for its effect alone: it gives the style borders. Having default borders
    // differs from having none, so the comparison fails until the other style has some too.
    b.GetMutableBorders();
    EXPECT_FALSE(a.ParagraphEquals(b));
    // The box comparison takes offsets into account, so an offset on one edge is enough to tell
    // the paragraphs apart.
    a.GetMutableBorders().MutableBorder(2).SetOffset(3);
    EXPECT_FALSE(a.ParagraphEquals(b));
    a.GetMutableBorders().MutableBorder(2).SetOffset(0);
    EXPECT_TRUE(a.ParagraphEquals(b));

    a.AddTabStop(TabAt(100));
    EXPECT_FALSE(a.ParagraphEquals(b));
    b.AddTabStop(TabAt(100));
    EXPECT_TRUE(a.ParagraphEquals(b));

    b.SetName("Body");
    // A name does not count for ParagraphEquals but does for ParagraphIsIdentical; use the latter
    // where names matter.
    EXPECT_TRUE(a.ParagraphEquals(b));
    EXPECT_FALSE(a.ParagraphIsIdentical(b));
    b.SetItalic(true);
    EXPECT_FALSE(a.ParagraphEquals(b));
}

TEST(SimpleParagraphStyle, WritesEveryParagraphPropertyThenTheText) {
    SimpleParagraphStyle style;
    Testing::CallLog log;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&log);
    // Even with flag 0 the paragraph part writes its defaults, unlike a box border. The tab stops
    // appear as an empty array, and no entry for id 81 stands in the list because the style has no
    // borders.
    style.SerializeProperties(serializer, 0);
    const std::vector<std::string>& calls = log.Calls();
    const std::vector<std::string> paragraph = {
        "PutDoubleAt[#69]0",    "PutDoubleAt[#65]0",   "PutDoubleAt[#59]0",   "PutDoubleAt[#60]0",
        "PutDoubleAt[#61]0",    "PutDoubleAt[#62]0",   "PutDoubleAt[#63]0",   "PutBoolAt[#64]false",
        "PutBoolAt[#68]false",  "PutUInt32At[#66]0",   "PutUInt32At[#70]0",   "PutUInt32At[#17]0",
        "PutInt32At[#71]-1",    "PutDoubleAt[#67]0",   "PutInt32At[#72]1",    "PutInt32At[#73]1",
        "PutDoubleAt[#85]36",   "PutUInt32At[#86]0",   "PutInt32At[#87]3",    "PutDoubleAt[#88]1",
        "PutDoubleAt[#89]0",    "PutDoubleAt[#90]0",   "PutInt32At[#91]1",    "BeginArrayAt[#92]",
        "EndArray[]",           "PutBoolAt[#93]false", "PutBoolAt[#94]false", "PutBoolAt[#95]false",
        "PutBoolAt[#100]false", "PutBoolAt[#96]false", "PutUInt32At[#97]2",   "PutUInt32At[#98]2",
        "PutBoolAt[#99]true",   "PutInt8At[#183]0",    "PutBoolAt[#194]false"};
    // Guards the lines below: with fewer calls the iterator range and the index would run past the
    // end.
    ASSERT_GT(calls.size(), paragraph.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + paragraph.size()), paragraph);
    // The font size is the first text property, so finding it here shows that the text part
    // follows the paragraph part directly.
    EXPECT_EQ(calls[paragraph.size()], "PutDoubleAt[#34]12");
}

TEST(SimpleParagraphStyle, StylesAndBordersWriteJsonThatReadsElsewhere) {
    SimpleParagraphStyle style;
    // The quotes in the name must be escaped, or the parser below rejects the text.
    style.SetName("Quote \"1\"");
    style.SetFontFace("Arial");
    style.SetColor(0xff00ff00, true);
    style.AddTabStop(TabAt(720, 2, "."));
    style.AddTabStop(TabAt(1440));
    iBoxBorder& borders = style.GetMutableBorders();
    // All four edges get the same style and thickness, so they can share one resource: Left and
    // Down are both expected to name Border1.
    borders.SetAllStyle(8);
    borders.SetAllThickness(3);
    GradientFill gradient;
    gradient.m_type = 1;
    gradient.m_stops.push_back({0.25, 0x80ff0000});
    gradient.m_stops.push_back({1.0, 0xff0000ff});
    borders.SetBackgroundGradient(&gradient);
    ImageFill image;
    image.m_path = "tile.png";
    borders.SetBackgroundImage(&image);
    const PaddingX4 insets(1, 2, 3, 4);
    borders.SetClipping(&insets);
    SimpleTableStyle table;
    table.SetBaseName("Grid");
    table.MutableBorder(0).SetStyle(1);
    table.MutableInsideBorder(1).SetThickness(4);
    // The spacing is written multiplied by 40, so 1.5 gives the 60 expected under id 84.
    table.SetCellSpacing(1.5);

    for (std::uint32_t flags : {0u, 1u}) {
        JsonSerializer json(true, false, true);
        {
            // The serializer lives in a block of its own, so it is finished before the text is
            // taken from the JSON writer.
            TreeSerializer serializer(json);
            serializer.BeginObject("Paragraph");
            style.SerializeProperties(serializer, flags);
            serializer.EndObject();
            serializer.BeginObject("Table");
            table.SerializeProperties(serializer, flags);
            serializer.EndObject();
            // Resources come last, after both objects, when the shared borders that they refer to
            // by name have been met.
            serializer.WriteResources();
        }
        const TestSupport::TempFolder scratch_folder;
        const std::string path = scratch_folder.At("ParagraphStyleTest.json");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the command opens it.
        std::ofstream(path, std::ios::binary) << json.GetText().ToString();
        std::string output;
        // The tool fails on invalid JSON and otherwise prints it again with one space after each
        // colon. The keys searched for below rely on that spacing.
        EXPECT_EQ(0, Testing::RunCommand("python3 -m json.tool " + path, output)) << output;
        std::remove(path.c_str());
        // Shared objects (the four equal edges, the box borders) go to the resources by name.
        for (const char* key :
             {"\"Borders\": \"Borders1\"", "\"Left\": \"Border1\"", "\"Down\": \"Border1\"",
              "\"92\": [", "\"Path\": \"tile.png\"", "\"Type\": \"Linear\"", "\"Color\": \"auto\"",
              "\"InsideVerticalBorder\"", "\"84\": 60"}) {
            EXPECT_NE(output.find(key), std::string::npos) << key << "\n" << output;
        }
    }
}

TEST(SimpleParagraphStyle, HashCoversBothParts) {
    SimpleParagraphStyle a;
    SimpleParagraphStyle b;
    EXPECT_EQ(a.GetHash(), b.GetHash());
    // The tab stop changes the paragraph part and the superscript below changes the text part.
    // Between them the hashes must agree again, since equal styles need equal hashes.
    b.AddTabStop(TabAt(10));
    EXPECT_NE(a.GetHash(), b.GetHash());
    a.AddTabStop(TabAt(10));
    EXPECT_EQ(a.GetHash(), b.GetHash());
    b.SetSuperscript(true);
    EXPECT_NE(a.GetHash(), b.GetHash());
}

}  // namespace
}  // namespace Layout
}  // namespace qel

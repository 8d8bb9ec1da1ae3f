// Table styles: set flags, fallback to the parent style, property ids and children, copying and
// the writing of the border half and the spacing settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Styles/SimpleTableStyle.h"
#include "Tests/Common/SerializerCallLog.h"

namespace qel {
namespace Layout {
namespace {

// Returns the serializer calls as text in the order they were made, so a test can compare order
// and nesting as well as values.
std::vector<std::string> Written(const iTableStyle& style, std::uint32_t flags) {
    Testing::CallLog log;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&log);
    style.SerializeProperties(serializer, flags);
    return log.Calls();
}

TEST(SimpleTableStyle, UnsetSettingsFallBackToTheParentThenTheDefaults) {
    SimpleTableStyle parent;
    SimpleTableStyle style;
    EXPECT_EQ(style.GetBorder(0), nullptr);
    EXPECT_EQ(style.GetInsideBorder(1), nullptr);
    EXPECT_EQ(style.GetCellSpacing(), 0.0);
    EXPECT_EQ(style.GetIndent(), 0.0);
    EXPECT_EQ(style.GetHorizontalJustification(), 1);
    EXPECT_FALSE(style.HasAnyProperty());
    style.SetBaseName("Grid");
    // The base name is not counted as a property, and Reset() at the end of this test leaves it in
    // place for the same style.
    EXPECT_FALSE(style.HasAnyProperty());

    parent.MutableBorder(2).SetStyle(4);
    parent.MutableInsideBorder(1).SetStyle(5);
    parent.SetCellSpacing(2);
    parent.SetHorizontalJustification(3);
    // From here on unset settings are read through this pointer, so the parent must live as long
    // as the style uses it. It is declared first and is therefore destroyed last.
    style.SetParent(&parent);
    EXPECT_EQ(style.GetBorder(2)->GetStyle(), 4);
    EXPECT_EQ(style.GetInsideBorder(1)->GetStyle(), 5);
    EXPECT_EQ(style.GetCellSpacing(), 2.0);
    EXPECT_EQ(style.GetHorizontalJustification(), 3);

    style.MutableBorder(2).SetStyle(6);
    EXPECT_EQ(style.GetBorder(2)->GetStyle(), 6);
    style.ClearBorder(2);
    EXPECT_EQ(style.GetBorder(2)->GetStyle(), 4);
    // Clearing drops the set flag but not the value. GetBorder(2) shows the parent's 4 again,
    // while the style's own box still has the 6.
    EXPECT_EQ(style.GetBoxBorder()->GetBorder(2).GetStyle(), 6);
    // The outer edges filled as "Borders" are all set: the parent's no longer show.
    style.GetSubProperties(81, 0);
    EXPECT_TRUE(style.HasBorder(0) && style.HasBorder(1) && style.HasBorder(2) &&
                style.HasBorder(3));
    // Edge 2 shows the 6 left over from before the clearing, since setting the flags does not
    // reset the values.
    EXPECT_EQ(style.GetBorder(2)->GetStyle(), 6);
    style.Reset();
    EXPECT_FALSE(style.HasAnyProperty());
    EXPECT_EQ(style.GetBaseName(), StringRef("Grid"));
}

TEST(SimpleTableStyle, AnyBorderIsAnEdgeOrAnInsideLineButNoSpacing) {
    SimpleTableStyle style;
    style.SetCellSpacing(2);
    style.SetIndent(1);
    EXPECT_FALSE(style.HasAnyBorder());
    EXPECT_TRUE(style.HasAnyProperty());
    for (std::uint8_t direction = 0; direction < 4; ++direction) {
        style.MutableBorder(direction);
        // Asking for a changeable edge is enough to mark it as set, even if nothing is written to
        // it. The direction is cast because a std::uint8_t would be printed as a character.
        EXPECT_TRUE(style.HasAnyBorder()) << int(direction);
        // Each edge is cleared before the next is tried, so that each must count by itself.
        style.ClearBorder(direction);
    }
    for (std::int32_t index = 0; index < 2; ++index) {
        style.MutableInsideBorder(index);
        EXPECT_TRUE(style.HasAnyBorder()) << index;
        style.ClearInsideBorder(index);
    }
    EXPECT_FALSE(style.HasAnyBorder());
}

TEST(SimpleTableStyle, PropertyIdsAndChildren) {
    SimpleTableStyle style;
    EXPECT_TRUE(style.SetProperty(84, PropertyValue::Number(60)));
    EXPECT_EQ(style.GetCellSpacing(), 1.5);
    // The fraction is dropped before the division by 40: 59.9 becomes 59, and 59 / 40 is 1.475.
    EXPECT_TRUE(style.SetProperty(84, PropertyValue::Number(59.9)));
    EXPECT_EQ(style.GetCellSpacing(), 1.475);
    EXPECT_TRUE(style.SetProperty(141, PropertyValue::Number(80)));
    // An empty value takes the setting back and leaves the others alone: the indent is gone and
    // the cell spacing is still set.
    EXPECT_TRUE(style.SetProperty(141, PropertyValue::Empty()));
    EXPECT_FALSE(style.HasIndent());
    EXPECT_TRUE(style.HasCellSpacing());
    // One byte of the number is kept: 258 is 256 + 2, which leaves 2.
    EXPECT_TRUE(style.SetProperty(74, PropertyValue::Number(258)));
    EXPECT_EQ(style.GetHorizontalJustification(), 2);
    // A number for the base name is accepted without complaint but leaves the name empty.
    EXPECT_TRUE(style.SetProperty(9, PropertyValue::Number(1)));
    EXPECT_TRUE(style.GetBaseName().IsEmpty());

    ASSERT_NE(style.GetSubProperties(83, 0), nullptr);
    EXPECT_TRUE(style.HasInsideBorder(1));
    // Any plain value, not just an empty one, clears an inside line. The outer edges as a whole
    // refuse one, as checked below.
    EXPECT_TRUE(style.SetProperty(83, PropertyValue::Number(1)));
    EXPECT_FALSE(style.HasInsideBorder(1));
    ASSERT_NE(style.GetSubProperties(82, 0), nullptr);
    EXPECT_TRUE(style.SetProperty(82, PropertyValue::Empty()));
    EXPECT_FALSE(style.HasInsideBorder(0));
    EXPECT_FALSE(style.SetProperty(81, PropertyValue::Empty()));
    EXPECT_EQ(style.GetSubProperties(84, 0), nullptr);
}

TEST(SimpleTableStyle, CopiesTakeWhatTheSourceSets) {
    SimpleTableStyle parent;
    parent.MutableBorder(0).SetThickness(9);
    SimpleTableStyle source;
    source.SetParent(&parent);
    source.SetBaseName("Source");
    source.MutableBorder(3).SetStyle(2);
    source.MutableInsideBorder(0).SetStyle(7);
    source.SetIndent(4);
    SimpleTableStyle target;
    target.SetBaseName("Target");
    target.MutableBorder(1).SetStyle(1);
    target.SetCellSpacing(3);
    // The flags are taken over with the values, so the target's own edge 1 and cell spacing are
    // lost. Edge 0 comes from the source's parent and is not copied, and the target keeps its base
    // name.
    target.CopyFrom(source);
    EXPECT_EQ(target.GetBaseName(), StringRef("Target"));
    EXPECT_FALSE(target.HasBorder(0));
    EXPECT_FALSE(target.HasBorder(1));
    EXPECT_EQ(target.GetBorder(3)->GetStyle(), 2);
    EXPECT_EQ(target.GetInsideBorder(0)->GetStyle(), 7);
    EXPECT_FALSE(target.HasCellSpacing());
    EXPECT_EQ(target.GetIndent(), 4.0);
}

TEST(SimpleTableStyle, WritesOnlyItsOwnSettings) {
    SimpleTableStyle parent;
    parent.SetCellSpacing(2);
    SimpleTableStyle style;
    style.SetParent(&parent);
    // With flag 1 unset settings are written as nulls. The parent's cell spacing of 2 does not
    // appear: property 84 is null because the style itself has none.
    EXPECT_EQ(Written(style, 1),
              (std::vector<std::string>{"BeginObjectAt[#81]", "PutNullAt[#11]", "PutNullAt[#12]",
                                        "PutNullAt[#13]", "PutNullAt[#14]", "EndObject[]",
                                        "PutNullAt[#82]", "PutNullAt[#83]", "PutStringAt[#9]",
                                        "PutNullAt[#84]", "PutNullAt[#141]", "PutNullAt[#74]"}));
    style.MutableBorder(1).SetStyle(3);
    style.SetCellSpacing(1.5);
    // In written units this is 0.0125 * 40 = 0.5, which is cut to 0. It is still written, because
    // what counts is that the indent is set, not its value.
    style.SetIndent(0.0125);
    EXPECT_EQ(Written(style, 0),
              (std::vector<std::string>{"BeginObjectAt[#81]", "BeginObjectAt[#12]",
                                        "PutInt32At[#3]3", "EndObject[]", "EndObject[]",
                                        "PutInt32At[#84]60", "PutInt32At[#141]0"}));
}

}  // namespace
}  // namespace Layout
}  // namespace qel

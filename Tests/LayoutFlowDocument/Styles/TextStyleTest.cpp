// Plain text styles: defaults, rounding, the flag word, setting by property id, equality,
// copying, the string-key writer, the hash and the marks of tracked changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Styles/Private/ChangeMarks.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/Common/SerializerCallLog.h"

namespace qel {
namespace Layout {
namespace {

// Sends plain text styles through typed setters and property ids, then examines the same object
// through its getters, two comparisons, copies, hash and writer. Font size and vertical adjustment
// are held in steps of 0.025, booleans and flow direction share one flag word, and the text border
// is an object inside the style. The writer tests replay a style into a call log through this
// helper, so order and omissions count as well as values. The last test hands styles to
// ApplyChangeMark and reads back what changed.
std::vector<std::string> Written(const iTextStyle& style) {
    Testing::CallLog log;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&log);
    style.SerializeProperties(serializer, 0);
    return log.Calls();
}

TEST(SimpleTextStyle, NewStyleHoldsTheDefaults) {
    const SimpleTextStyle style;
    EXPECT_EQ(style.GetFontSize(), 12.0);
    EXPECT_EQ(style.GetColor().m_color, 0xff000000u);
    EXPECT_TRUE(style.GetColor().m_auto);
    EXPECT_EQ(style.GetXScaling(), 1.0);
    EXPECT_EQ(style.GetFlowDirection(), 2);
    EXPECT_EQ(style.GetFlags(), 0u);
    EXPECT_TRUE(style.GetFontFace().IsEmpty());
    EXPECT_TRUE(style.GetLocale().IsEmpty());
    EXPECT_TRUE(style.GetName().IsEmpty());
    EXPECT_EQ(style.GetTextBorder().GetStyle(), 0);
    // The low 22 bits are on and the font size counts as set although nothing was assigned: a
    // plain style reports its defaults as set values.
    EXPECT_EQ(style.GetTextPropertyMask(), 0x3fffffu);
    EXPECT_TRUE(style.IsPropertySet(kIndexFontSize));
    EXPECT_EQ(SimpleTextStyle().AsParagraphStyle(), nullptr);
}

TEST(SimpleTextStyle, PointSizesRoundHalvesToEven) {
    SimpleTextStyle style;
    // One step is 0.025, a fortieth. 2.0625 is 82.5 steps and goes down to the even 82, 2.1875 is
    // 87.5 and goes up to 88, and -0.0125 is half a step below zero and ends at 0. Rounding halves
    // away from zero would give 83 and -1.
    for (const auto& c : {std::pair<double, double>{2.0625, 82}, {2.1875, 88}, {-0.0125, 0}}) {
        style.SetFontSize(c.first);
        EXPECT_EQ(style.GetFontSize(), c.second * 0.025) << c.first;
        style.SetVerticalPositionAdjustment(c.first);
        EXPECT_EQ(style.GetVerticalPositionAdjustment(), c.second * 0.025) << c.first;
    }
}

TEST(SimpleTextStyle, FlagWordHoldsBooleansAndDirection) {
    SimpleTextStyle style;
    // 7 is out of range and falls back to the default 2; it is not cut to its low two bits, which
    // would give 3.
    for (const auto& c : {std::pair<int, int>{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 2}}) {
        style.SetFlowDirection(static_cast<std::uint8_t>(c.first));
        EXPECT_EQ(style.GetFlowDirection(), c.second) << c.first;
    }
    // A raw write bypasses the setters, so both strike bits can be on together. The direction bits
    // are not the plain number: all zeros read as 2, all ones as 1.
    style.SetFlags(0xffffffff);
    EXPECT_EQ(style.GetFlowDirection(), 1);
    for (bool on :
         {style.GetBold(), style.GetItalic(), style.GetDoubleStrikethrough(),
          style.GetStrikethrough(), style.GetAllCaps(), style.GetSmallCaps(),
          style.GetSuperscript(), style.GetSubscript(), style.GetStandardLigatures(),
          style.GetKerning(), style.GetHistoricalLigatures(), style.GetContextualLigatures(),
          style.GetDiscretionaryLigatures(), style.GetContextualAlternatives(),
          style.GetRightToLeft(), style.GetUsePreciseAscender(), style.GetUsePreciseDescender()}) {
        EXPECT_TRUE(on);
    }

    SimpleTextStyle strike;
    strike.SetDoubleStrikethrough(true);
    // Single strike clears the double bit instead of hiding it, so the whole word is 0 once single
    // strike goes off again.
    strike.SetStrikethrough(true);
    EXPECT_FALSE(strike.GetDoubleStrikethrough());
    EXPECT_TRUE(strike.GetStrikethrough());
    strike.SetStrikethrough(false);
    EXPECT_EQ(strike.GetFlags(), 0u);
}

TEST(SimpleTextStyle, SetPropertyConvertsEachKind) {
    SimpleTextStyle style;
    // The fraction is dropped towards zero; rounding or flooring would give -3.
    EXPECT_TRUE(style.SetProperty(42, PropertyValue::Number(-2.7)));
    EXPECT_EQ(style.GetSpacingAdjustment(), -2);
    // A boolean is not read as a number: the call still returns true, but the scaling becomes 0
    // and not 1.
    EXPECT_TRUE(style.SetProperty(57, PropertyValue::Bool(true)));
    EXPECT_EQ(style.GetXScaling(), 0.0);
    EXPECT_TRUE(style.SetProperty(34, PropertyValue::Number(10.5)));
    EXPECT_EQ(style.GetFontSize(), 10.5);
    EXPECT_TRUE(style.SetProperty(45, PropertyValue::Number(4294967295.0)));
    EXPECT_EQ(style.GetStrokeColor(), 0xffffffffu);
    // The number is cut to eight bits before it is taken as a direction: 259 - 256 = 3.
    EXPECT_TRUE(style.SetProperty(29, PropertyValue::Number(259)));
    EXPECT_EQ(style.GetFlowDirection(), 3);
    // The reverse mismatch: a number is not read as a boolean, so 1 is accepted yet bold stays
    // off.
    EXPECT_TRUE(style.SetProperty(22, PropertyValue::Number(1)));
    EXPECT_FALSE(style.GetBold());
    EXPECT_TRUE(style.SetProperty(31, PropertyValue::Bool(true)));
    EXPECT_TRUE(style.GetItalic());
    EXPECT_TRUE(style.SetProperty(28, PropertyValue::String("Courier")));
    EXPECT_EQ(style.GetFontFace(), StringRef("Courier"));
    EXPECT_TRUE(style.SetProperty(32, PropertyValue::String("de-DE")));
    EXPECT_EQ(style.GetLocale(), StringRef("de-DE"));
    EXPECT_TRUE(style.SetProperty(23, PropertyValue::String("red")));
    EXPECT_EQ(style.GetColor().m_color, 0u);
    EXPECT_FALSE(style.GetColor().m_auto);

    // Empty values clear (nothing, in a plain style); the precise-metrics switches ignore them.
    const SimpleTextStyle before = style;
    EXPECT_TRUE(style.SetProperty(54, PropertyValue::Empty()));
    EXPECT_TRUE(style.SetProperty(34, PropertyValue::Empty()));
    EXPECT_TRUE(style.IsIdentical(before));
    // Paragraph ids and the name are not text properties.
    EXPECT_FALSE(style.SetProperty(60, PropertyValue::Number(1)));
    EXPECT_FALSE(style.SetProperty(8, PropertyValue::String("x")));
}

TEST(SimpleTextStyle, TextBorderIsReachedAsAChildAndSetAsAnObject) {
    SimpleTextStyle style;
    // The child is the style's own border and not a copy, so a property set through it changes the
    // style directly. The address check must stop the test on failure because the pointer is used
    // next.
    iSettableProperties* child = style.GetSubProperties(50, 0);
    ASSERT_EQ(child, &style.GetMutableTextBorder());
    EXPECT_TRUE(child->SetProperty(102, PropertyValue::Number(30)));
    EXPECT_EQ(style.GetTextBorder().GetThickness(), 30);
    EXPECT_EQ(style.GetSubProperties(81, 0), nullptr);

    SimpleBorder border;
    border.SetStyle(3);
    border.SetColor(0xff00ff00);
    PropertyValue object;
    object.m_tag = PropertyValue::kPointer;
    object.m_pointer = static_cast<const iSettableProperties*>(&border);
    EXPECT_TRUE(style.SetProperty(50, object));
    EXPECT_TRUE(style.GetTextBorder().Equals(border));

    // Anything but a border empties the style's own border.
    EXPECT_TRUE(style.SetProperty(50, PropertyValue::Number(1)));
    EXPECT_TRUE(style.GetTextBorder().Equals(SimpleBorder()));
}

TEST(SimpleTextStyle, EmptyFaceIsRefusedAndNothingChanges) {
    SimpleTextStyle style;
    style.SetFontFace("Arial");
    // A number carries no text and arrives as an empty face, so it meets the same refusal as the
    // empty string.
    for (const PropertyValue& value : {PropertyValue::String(""), PropertyValue::Number(3)}) {
        try {
            style.SetProperty(28, value);
            ADD_FAILURE();
        } catch (const LayoutAssertException& e) {
            EXPECT_EQ(e.GetCondition(), "(face.size()!=0)");
        }
        EXPECT_EQ(style.GetFontFace(), StringRef("Arial"));
    }
    // A copy from a source without a face raises after the size and border are taken; the
    // face stays.
    SimpleTextStyle faceless;
    faceless.SetFontSize(20);
    faceless.GetMutableTextBorder().SetThickness(8);
    faceless.SetBold(true);
    try {
        style.CopyFrom(faceless);
        ADD_FAILURE();
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(face.size()!=0)");
        EXPECT_EQ(e.GetFunction(), "SetFontFace");
    }
    EXPECT_EQ(style.GetFontSize(), 20.0);
    EXPECT_EQ(style.GetTextBorder().GetThickness(), 8);
    EXPECT_EQ(style.GetFontFace(), StringRef("Arial"));
    // Bold staying off shows that the flags are copied after the face. Whoever catches this
    // exception holds a mixed style: new size and border, old face and flags.
    EXPECT_FALSE(style.GetBold());
    SimpleTextStyle assigned;
    assigned.SetFontFace("Arial");
    // The cast selects the assignment from the interface, which has also taken the size by the
    // time it raises.
    EXPECT_THROW(assigned = static_cast<const iTextStyle&>(faceless), LayoutAssertException);
    EXPECT_EQ(assigned.GetFontSize(), 20.0);
    EXPECT_THROW(SimpleTextStyle(faceless, 0), LayoutAssertException);
}

TEST(SimpleTextStyle, EqualityComparesFormattingOnly) {
    SimpleTextStyle by_name;
    by_name.SetProperty(23, PropertyValue::String("auto"));
    SimpleTextStyle by_number;
    by_number.SetProperty(23, PropertyValue::Number(0xff000000u));
    EXPECT_FALSE(by_number.GetColor().m_auto);
    // Equals counts an automatic colour as 0xff000000 whatever number is stored beside it. That is
    // why the automatic red below matches too, and stops matching once its mark is off.
    EXPECT_TRUE(by_name.Equals(by_number));

    SimpleTextStyle auto_red;
    auto_red.SetColor(0xffff0000, true);
    EXPECT_TRUE(auto_red.Equals(by_name));
    auto_red.SetColor(0xffff0000, false);
    EXPECT_FALSE(auto_red.Equals(by_name));

    SimpleTextStyle localized;
    localized.SetLocale("fr");
    SimpleTextStyle named;
    named.SetName("Heading");
    // Locale and name lie outside Equals but inside IsIdentical, so styles that are equal in
    // formatting can still be told apart.
    for (const SimpleTextStyle* other : {&localized, &named}) {
        EXPECT_TRUE(by_name.Equals(*other));
        EXPECT_FALSE(by_name.IsIdentical(*other));
    }

    // The text border compares by its own rule, which ignores the offset.
    SimpleTextStyle offset;
    offset.GetMutableTextBorder().SetOffset(5);
    EXPECT_TRUE(offset.Equals(by_name));
    offset.GetMutableTextBorder().SetThickness(5);
    EXPECT_FALSE(offset.Equals(by_name));

    SimpleTextStyle scaled;
    scaled.SetXScaling(0.5);
    EXPECT_FALSE(scaled.Equals(by_name));
    SimpleTextStyle classed;
    classed.SetTextClass(2);
    EXPECT_FALSE(classed.Equals(by_name));
}

TEST(SimpleTextStyle, CopiesTakeEveryPropertyButTheName) {
    SimpleTextStyle source;
    source.SetName("Source");
    source.SetFontFace("Times");
    source.SetFontSize(10);
    source.SetDoubleStrikethrough(true);
    source.SetFlowDirection(0);
    source.SetColor(0xff123456, false);
    source.SetLocale("en-GB");
    source.SetXScaling(1.25);
    source.SetTextClass(4);
    source.SetVerticalPositionAdjustment(-3);
    source.GetMutableTextBorder().SetStyle(8);

    SimpleTextStyle copy;
    copy.SetName("Mine");
    copy.CopyFrom(source);
    EXPECT_TRUE(copy.Equals(source));
    EXPECT_EQ(copy.GetLocale(), StringRef("en-GB"));
    EXPECT_EQ(copy.GetName(), StringRef("Mine"));
    // The two strikes exclude each other in the setters, so the copy must carry the double one
    // across without losing it or turning on the single one.
    EXPECT_TRUE(copy.GetDoubleStrikethrough());
    EXPECT_FALSE(copy.GetStrikethrough());

    // A second argument other than zero replaces the size, counted in steps: 600 * 0.025 = 15.
    // Zero keeps the source's 10.
    EXPECT_EQ(SimpleTextStyle(source, 0).GetFontSize(), 10.0);
    EXPECT_EQ(SimpleTextStyle(source, 600).GetFontSize(), 15.0);
    EXPECT_EQ(SimpleTextStyle(source).GetName(), StringRef("Source"));

    // The reset keeps the name and the border.
    copy.ResetToDefaults();
    EXPECT_EQ(copy.GetName(), StringRef("Mine"));
    EXPECT_EQ(copy.GetTextBorder().GetStyle(), 8);
    // The border outlived the reset, so its style is put back by hand before comparing. The kept
    // name still makes the two non-identical.
    copy.GetMutableTextBorder().SetStyle(0);
    EXPECT_TRUE(copy.Equals(SimpleTextStyle()));
    EXPECT_FALSE(copy.IsIdentical(SimpleTextStyle()));
}

TEST(SimpleTextStyle, WritesUnderItsKeys) {
    // Size, border object, family, spacing and locale are written even at their defaults, while
    // flags, colours and scaling are left out.
    EXPECT_EQ(Written(SimpleTextStyle()),
              (std::vector<std::string>{"PutDoubleAt[#34]12", "BeginObject[TextBorder]",
                                        "EndObject[]", "PutString[Family]",
                                        "PutInt32[SpacingAdjust]0", "PutString[Locale]"}));

    SimpleTextStyle style;
    style.SetFontFace("Arial");
    style.SetFlowDirection(1);
    style.SetBold(true);
    style.SetSuperscript(true);
    style.SetContextualAlternatives(true);
    // This number equals the default black, so no Color call follows even with the automatic mark
    // off.
    style.SetColor(0xff000000, false);
    style.SetStrokeColor(0x00ffffff);
    style.SetTextBackgroundColor(0x80ffffff);
    style.SetXScaling(0.5);
    style.GetMutableTextBorder().SetThickness(4);
    style.GetMutableTextBorder().SetStyle(1);
    EXPECT_EQ(
        Written(style),
        (std::vector<std::string>{
            "PutDoubleAt[#34]12", "BeginObject[TextBorder]", "PutInt32At[#102]4", "PutInt32At[#3]1",
            "EndObject[]", "PutString[Family]Arial", "PutInt32[FlowDirection]1",
            "PutBool[Bold]true", "PutBool[SuperScript]true", "PutInt32[SpacingAdjust]0",
            "PutBool[ContextualAlternates]true", "PutUInt32[TextBackgroundColor]2164260863",
            "PutDouble[XScaling]0.5", "PutString[Locale]"}));

    SimpleTextStyle colored;
    colored.SetColor(0xff00ff00, true);
    // Index 5 is the slot between spacing and locale. The word auto replaces the number here,
    // whereas an automatic 0xff000000 is not written at all.
    EXPECT_EQ(Written(colored)[5], "PutCString[Color]auto");
    colored.SetColor(0xff00ff00, false);
    EXPECT_EQ(Written(colored)[5], "PutUInt32[Color]4278255360");
}

TEST(SimpleTextStyle, HashFollowsWhatIsWritten) {
    SimpleTextStyle a;
    SimpleTextStyle b;
    // The name is not among the written calls, so it leaves the hash alone.
    b.SetName("Other");
    EXPECT_EQ(a.GetHash(), b.GetHash());
    b.SetItalic(true);
    EXPECT_NE(a.GetHash(), b.GetHash());
    // Italic is taken back so that the border colour is the difference under test: the nested
    // object feeds the hash too.
    b.SetItalic(false);
    b.GetMutableTextBorder().SetColor(0xff0000ff);
    EXPECT_NE(a.GetHash(), b.GetHash());
}

}  // namespace
}  // namespace Layout
}  // namespace qel

namespace qel {
namespace Layout {
namespace {

TEST(ChangeMarks, InsertionsUnderlineAndOtherKindsStrikeThroughInTheMarkColour) {
    constexpr std::uint32_t kMark = 0xFF123456;
    SimpleTextStyle unmarked;
    unmarked.SetColor(0xFF000001, false);
    ApplyChangeMark(0, kMark, unmarked);
    EXPECT_EQ(0xFF000001u, unmarked.GetColor().m_color);
    EXPECT_FALSE(unmarked.GetStrikethrough());

    SimpleTextStyle inserted;
    // The automatic mark has to go off along with the new colour, since the writer and Equals pass
    // over the stored number while it is on.
    ApplyChangeMark(1, kMark, inserted);
    EXPECT_EQ(kMark, inserted.GetColor().m_color);
    EXPECT_FALSE(inserted.GetColor().m_auto);
    EXPECT_EQ(2, inserted.GetUnderlineStyle());
    EXPECT_EQ(kMark, inserted.GetUnderlineColor());
    EXPECT_FALSE(inserted.GetStrikethrough());

    // 7 has no treatment of its own and is handled like 2. Double strike is set first to show that
    // the single one replaces it.
    for (const std::uint8_t kind : {2, 7}) {
        SimpleTextStyle deleted;
        deleted.SetDoubleStrikethrough(true);
        ApplyChangeMark(kind, kMark, deleted);
        EXPECT_EQ(kMark, deleted.GetColor().m_color);
        EXPECT_TRUE(deleted.GetStrikethrough());
        EXPECT_FALSE(deleted.GetDoubleStrikethrough());
        EXPECT_EQ(SimpleTextStyle().GetUnderlineStyle(), deleted.GetUnderlineStyle());
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel

// The texts of field elements, the latest texts of paragraph styles, the width of glyph runs and
// the decimal separator of decimal tab stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/FieldText.h"
#include "Layout/FlowDocument/Lines/Private/RunMeasurement.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

// Checks the text a field shows for the state of the pagination context, and the measuring of
// glyph runs and decimal tab prefixes. A test sets counts, references or heading numbers in the
// context, appends a field of some kind to the fixture's paragraph and compares what FieldText
// returns. Some calls also write to the context, such as the record of shown references, so the
// order of steps within a test matters. The run tests at the end pass a search state from call to
// call in the same way.
class FieldTextTest : public ::testing::Test {
protected:
    PaginationContext& Context() { return m_setup.m_pagination; }

    // A field of the kind with its own text and format, in a paragraph of the document.
    SimpleField& Field(std::int32_t kind, StringRef text = StringRef(), std::uint8_t format = 0) {
        // Each call appends a further field to the one paragraph, so fields made earlier in a test
        // stay in it.
        SimpleField* field = m_paragraph->InsertField(
            kind, text, m_paragraph->MakeTextStyleHandle(), ChildPosition::AtEnd());
        field->SetFormat(format);
        return *field;
    }

    TestFixtures::PlacementSetUp m_setup;
    // The paragraph comes from the set-up's document, so this member has to be declared after
    // m_setup.
    SimpleParagraph* m_paragraph = m_setup.m_document.AddParagraph();
};

// Kind 1 shows the page number, preceded by the heading number and a hyphen once a chapter style
// is set. The heading number is looked up under the style's number, here 1.
TEST_F(FieldTextTest, APageNumberFollowsTheChaptersHeadingNumber) {
    Context().m_page_number = 7;
    EXPECT_EQ(FieldText(Field(1), Context()), "7");
    EXPECT_EQ(Context().m_heading_fields, 0);
    Context().m_section_description.SetChapterStyle(1);
    // No heading number is known yet, so the text is still the bare 7, but the context already
    // notes that a field depends on a heading.
    EXPECT_EQ(FieldText(Field(1), Context()), "7");
    EXPECT_EQ(Context().m_heading_fields, 1);
    Context().m_heading_numbers[1] = "2.3";
    EXPECT_EQ(FieldText(Field(1), Context()), "2.3-7");
    // The field's own format wins over the section's.
    EXPECT_EQ(FieldText(Field(1, "", 3), Context()), "2.3-VII");
}

// Kind 3 tries the total count, then the expected count, then the field's own text, and ends with
// "N". Kind 4 tries the second count and skips the expected one: with 5 expected and no second
// count it still shows "N" or its own text.
TEST_F(FieldTextTest, PageCountsFallBackToTheExpectedCountAndThenToTheOwnText) {
    struct Case {
        const char* m_name;
        std::int32_t m_kind;
        std::int32_t m_total;
        std::int32_t m_second;
        std::int32_t m_expected;
        const char* m_own;
        const char* m_shown;
    };
    const Case cases[] = {
        {"total", 3, 12, 0, 5, "", "12"},
        {"expected", 3, 0, 0, 5, "", "5"},
        {"no count, own text", 3, 0, 0, 0, "?", "?"},
        {"no count, no text", 3, 0, 0, 0, "", "N"},
        {"second count", 4, 12, 9, 5, "", "9"},
        {"no second count, no text", 4, 12, 0, 5, "", "N"},
        {"no second count, own text", 4, 12, 0, 5, "x", "x"},
    };
    for (const Case& c : cases) {
        // All three counts are set for each row, because the rows share one context and a count
        // left from the row before would change the fallback.
        Context().m_total_page_count = c.m_total;
        Context().m_second_page_count = c.m_second;
        m_setup.m_document.GetPaginationDescription().SetExpectedNumPages(c.m_expected);
        EXPECT_EQ(FieldText(Field(c.m_kind, c.m_own), Context()), c.m_shown) << c.m_name;
    }
    // Kind 2 reads the page counter, not the page number; kind 7 shows its own text unchanged.
    Context().m_page_counter = 4;
    EXPECT_EQ(FieldText(Field(2), Context()), "4");
    EXPECT_EQ(FieldText(Field(7, "plain"), Context()), "plain");
}

// The digits after "#" are the key, 12 here. While the reference is unknown, the field shows its
// own text and the context stores that text under the key; a known reference's text takes
// precedence.
TEST_F(FieldTextTest, ANumberedReferenceShowsItsKnownTextOrRemembersItsOwn) {
    EXPECT_EQ(FieldText(Field(5, "#12"), Context()), "#12");
    EXPECT_EQ(Context().m_shown_references[12], "#12");
    Context().m_known_references[12] = {3, "Figure 4"};
    EXPECT_EQ(FieldText(Field(5, "#12"), Context()), "Figure 4");
    // A damaged number reads as 0.
    EXPECT_EQ(FieldText(Field(5, "#x"), Context()), "#x");
    EXPECT_EQ(Context().m_shown_references[0], "#x");
}

// Stands for a resolver with one fixed answer. A null text makes it decline. It keeps the pointer
// without copying, so the characters must outlive it, as string literals do.
class FixedResolver final : public iFieldResolver {
public:
    explicit FixedResolver(const char* text) : m_text(text) {}
    bool ResolveText(std::string& text) const override {
        if (m_text == nullptr) {
            // The caller's string is left untouched when the resolver declines.
            return false;
        }
        text = m_text;
        return true;
    }

private:
    const char* m_text;
};

// Covers the three states of a kind 6 field: no resolver, a resolver that declines and one that
// answers. The first two both end in the field's own text.
TEST_F(FieldTextTest, AResolvedFieldShowsItsResolversTextWhenThereIsOne) {
    SimpleField& field = Field(6, "own");
    EXPECT_EQ(FieldText(field, Context()), "own");
    const FixedResolver silent(nullptr);
    field.SetResolver(&silent);
    EXPECT_EQ(FieldText(field, Context()), "own");
    const FixedResolver resolving("resolved");
    field.SetResolver(&resolving);
    EXPECT_EQ(FieldText(field, Context()), "resolved");
}

// The text is a style name, a form feed, a fallback text and optionally a further form feed with a
// switch. Each style holds two texts: the first wins when it isn't empty, as "Now" does for Body,
// and otherwise the second is shown.
TEST_F(FieldTextTest, AStyleReferenceShowsTheLatestTextOfItsStyle) {
    Context().m_style_references["Heading1"] = {"", "Before"};
    Context().m_style_references["Body"] = {"Now", "Before"};
    Context().m_heading_numbers[1] = "4.1";
    Context().m_heading_numbers[2] = "4.1.2";
    struct Case {
        const char* m_text;
        const char* m_shown;
        bool m_heading;
    };
    // A hex escape in a literal takes in as many hex digits as follow it. These rows work because
    // "rest", "more" and the backslash do not begin with one; a fallback starting with a to f or a
    // digit would need a split literal.
    const Case cases[] = {
        {"HeadLine1\x0Crest", "Before", true},
        {"Heading 1\x0Crest\x0Cmore", "Before", true},
        // Without a further form feed the name stays as it is.
        {"Heading 1\x0Crest", "rest", false},
        {"Body\x0Crest", "Now", false},
        {"Unknown\x0Crest", "rest", false},
        {"Body\x0Crest\x0C\\n", "4.1", false},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that a heading noted by an earlier row cannot pass for this
        // one's.
        Context().m_heading_fields = 0;
        EXPECT_EQ(FieldText(Field(9, c.m_text), Context()), c.m_shown) << c.m_text;
        EXPECT_EQ(Context().m_heading_fields != 0, c.m_heading) << c.m_text;
    }
    // The switch shows a heading number in place of the style's text. Without a chapter style that
    // was number 1, "4.1"; with style 2 it is "4.1.2", and style 3 has no number, which gives an
    // empty text.
    Context().m_section_description.SetChapterStyle(2);
    EXPECT_EQ(FieldText(Field(9, "Body\x0Crest\x0C\\n"), Context()), "4.1.2");
    Context().m_section_description.SetChapterStyle(3);
    EXPECT_EQ(FieldText(Field(9, "Body\x0Crest\x0C\\n"), Context()), "");

    EXPECT_EQ(FindStyleRefText(Context(), "Body"), std::optional<std::string>("Now"));
    EXPECT_EQ(FindStyleRefText(Context(), "Heading1"), std::optional<std::string>("Before"));
    // An unknown style gives no value instead of an empty text, so a caller can tell when to use
    // the fallback.
    EXPECT_EQ(FindStyleRefText(Context(), "Other"), std::nullopt);
}

// The sum is rounded once, not glyph by glyph: three advances of 5 at half width make 7.5 and so
// 8, where rounding each 2.5 to 2 first would make 6.
TEST(RunMeasurement, AGlyphRunsWidthIsItsScaledAdvancesRoundedHalfToEven) {
    SimpleTextStyle style;
    EXPECT_EQ(GlyphRunWidth(nullptr, 0, style), 0);
    std::vector<FontSupport::ShapedGlyph> glyphs(3);
    for (FontSupport::ShapedGlyph& glyph : glyphs) {
        glyph.advance = 5;
    }
    EXPECT_EQ(GlyphRunWidth(glyphs.data(), 3, style), 15);
    style.SetXScaling(0.5);
    // 7.5 rounds to 8, and 2.5 to 2.
    EXPECT_EQ(GlyphRunWidth(glyphs.data(), 3, style), 8);
    EXPECT_EQ(GlyphRunWidth(glyphs.data(), 1, style), 2);
}

// The prefix counts the bytes before the separator. In "1,234.56" the comma is passed over and the
// point ends it at 5. Text without digits counts whole and keeps searching, while digits up to the
// end leave the state at digits seen, so that the next run can settle the matter.
TEST(RunMeasurement, TheDecimalSeparatorEndsThePrefixAndTheSearchCarriesOn) {
    struct Case {
        const char* m_text;
        std::uint8_t m_state;
        std::uint32_t m_prefix;
        std::uint8_t m_after;
    };
    const Case cases[] = {
        {"1,234.56", eDecimalTabSearching, 5, eDecimalTabDone},
        {"12 apples", eDecimalTabSearching, 2, eDecimalTabDone},
        {"abc", eDecimalTabSearching, 3, eDecimalTabSearching},
        {"1234", eDecimalTabSearching, 4, eDecimalTabDigitsSeen},
        // A run after digits that begins with a letter ends the search at its first byte.
        {"apples", eDecimalTabDigitsSeen, 0, eDecimalTabDone},
        {".5", eDecimalTabSearching, 0, eDecimalTabDone},
    };
    for (const Case& c : cases) {
        // The state is read and updated by the call, so each row works on its own copy.
        std::uint8_t state = c.m_state;
        EXPECT_EQ(DecimalTabPrefix(state, c.m_text), c.m_prefix) << c.m_text;
        EXPECT_EQ(state, c.m_after) << c.m_text;
    }
}

// The position is the extent before the run, 20 + 100, plus the width of the prefix. A search that
// is off or done gives no position.
TEST_F(FieldTextTest, ADecimalPositionAddsTheWidthBeforeTheSeparatorToTheExtentBeforeTheRun) {
    SimpleTextStyle style;
    const PaddingX4 run{0, 0, 300, 0};
    const PaddingX4 before{20, 0, 100, 0};
    std::uint8_t state = eDecimalTabOff;
    EXPECT_EQ(DecimalTabPosition(state, Context(), "12", style, eRightDir, run, before),
              std::nullopt);
    state = eDecimalTabSearching;
    // The whole text before the separator: the run's extent.
    EXPECT_EQ(DecimalTabPosition(state, Context(), "1234", style, eRightDir, run, before), 420);
    EXPECT_EQ(state, eDecimalTabDigitsSeen);
    // Nothing before it.
    EXPECT_EQ(DecimalTabPosition(state, Context(), "x", style, eRightDir, run, before), 120);
    EXPECT_EQ(state, eDecimalTabDone);
    // "1.5" has a separator, but the search has ended with the run before it.
    EXPECT_EQ(DecimalTabPosition(state, Context(), "1.5", style, eRightDir, run, before),
              std::nullopt);
}

}  // namespace
}  // namespace Layout
}  // namespace qel

// The field names of markup text: "{{PageNumber}}" and "{{NumberOfPages}}" become a page number
// field and a page count field at their place in the text, in HTML and in Markdown.
#include <gtest/gtest.h>

#include <string>

#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Tests/LayoutFlowDocument/MarkupFixtures.h"

namespace qel {
namespace Template {
namespace {

using TestFixtures::MarkupDocument;

// The paragraph's runs that hold text and its fields (as "#kind:own text"), joined by "|".
std::string DescribeRuns(const Layout::SimpleParagraph& paragraph) {
    std::string described;
    for (const Layout::iConstElement* e = paragraph.FirstChild(); e != nullptr; e = e->Next()) {
        const Layout::iTextRun* run = e->AsConst<Layout::iTextRun>();
        std::string text;
        if (const Layout::SimpleField* field = e->AsConst<Layout::SimpleField>()) {
            text = "#" + std::to_string(field->GetKind()) + ":" + field->GetText().ToString();
        } else if (run != nullptr && !run->GetText().IsEmpty()) {
            text = run->GetText().ToString();
        } else {
            continue;
        }
        described += (described.empty() ? "" : "|") + text;
    }
    return described;
}

TEST(MarkupFields, FieldNamesBecomeFieldsWhereTheyStand) {
    struct Case {
        std::int32_t m_kind;
        const char* m_markup;
        const char* m_tail;
        const char* m_runs;
    };
    const Case cases[] = {
        {1, "Page {{PageNumber}} of {{NumberOfPages}}.", "",
         "Page |#1:| of |#3:{{NumberOfPages}}|."},
        {2, "Page {{PageNumber}} of {{NumberOfPages}}.", "",
         "Page |#1:| of |#3:{{NumberOfPages}}|."},
        // Names alone, side by side, and before the text that followed the insertion point.
        {1, "{{NumberOfPages}}{{PageNumber}}", " rest", "#3:{{NumberOfPages}}|#1:| rest"},
        // A name again after the other one.
        {1, "a{{PageNumber}}b{{PageNumber}}{{NumberOfPages}}c", "",
         "a|#1:|b|#1:|#3:{{NumberOfPages}}|c"},
        // A name cut short is text.
        {1, "{{PageNumber} {{Number", "", "{{PageNumber} {{Number"},
    };
    for (const Case& c : cases) {
        MarkupDocument fixture(c.m_tail);
        InsertMarkup(c.m_markup, c.m_kind, fixture.m_document, fixture.Path(), nullptr);
        EXPECT_EQ(DescribeRuns(*fixture.m_paragraph), c.m_runs) << c.m_markup;
    }
}

TEST(MarkupFields, AFieldAfterTheInsertionPointTakesNoTextOfTheParagraphsMarkupOpens) {
    MarkupDocument fixture;
    fixture.m_paragraph->AddField(Layout::FieldKind::kPageNumber);
    InsertMarkup("first\n\nsecond", 2, fixture.m_document, fixture.Path(), nullptr);
    EXPECT_EQ(DescribeRuns(*fixture.m_paragraph), "first");
    const Layout::iContentElement* next = fixture.m_paragraph->Next();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->AsConst<Layout::SimpleParagraph>(), nullptr);
    EXPECT_EQ(DescribeRuns(*next->AsConst<Layout::SimpleParagraph>()), "second|#1:");
}

}  // namespace
}  // namespace Template
}  // namespace qel

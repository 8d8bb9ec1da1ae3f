// Style handles of the document's store given to runs, signals and paragraphs: every way the
// store makes a text style gives a run its style, through reading, writing and copying, and a
// handle that is not the element's is refused where it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::TopLevelKeysOf;

// A handle on a style of 17 points in the paragraph's document, made one way.
struct TextStyleMaker {
    const char* m_name;
    StyleHandle (*m_make)(SimpleParagraph& paragraph);
};

StyleHandle At17Points(StyleHandle handle) {
    handle.ResolveText()->SetFontSize(17);
    return handle;
}

const TextStyleMaker kTextStyleMakers[] = {
    {"CreateTextStyle",
     [](SimpleParagraph& p) { return At17Points(p.GetStyleManager().CreateTextStyle()); }},
    {"AddTextStyle",
     [](SimpleParagraph& p) {
         SimpleTextStyle style;
         style.SetFontFace("DejaVu Sans");
         style.SetFontSize(17);
         return p.GetStyleManager().AddTextStyle(style);
     }},
    {"GetOrAddNamedTextStyle",
     [](SimpleParagraph& p) {
         return At17Points(p.GetStyleManager().GetOrAddNamedTextStyle("Emphasis"));
     }},
    {"MakeTextStyleHandle", [](SimpleParagraph& p) { return At17Points(p.MakeTextStyleHandle()); }},
};

TEST(StyleHandleUse, ARunKeepsTheStyleOfEveryKindOfTextStyleHandle) {
    for (const TextStyleMaker& maker : kTextStyleMakers) {
        SCOPED_TRACE(maker.m_name);
        SimpleFlowDocument doc;
        SimpleParagraph* p = doc.AddParagraph();
        const StyleHandle handle = maker.m_make(*p);
        SimpleTextRun* run = p->InsertTextRun("styled", handle, ChildPosition::AtEnd());
        ASSERT_NE(run->GetTextStyle(), nullptr);
        EXPECT_EQ(run->GetTextStyle(), handle.ResolveText());
        EXPECT_EQ(17, run->GetTextStyle()->GetFontSize());
        // The style is what a reader sets into and what the run writes under 3 "Style".
        EXPECT_EQ(run->GetSubProperties(3, -1), handle.ResolveText());
        const std::vector<std::string> keys = TopLevelKeysOf(*run, 0);
        EXPECT_NE(std::find(keys.begin(), keys.end(), "3"), keys.end());

        // Copies made in the same document and in another one hold a style of their own, equal
        // to the run's and of the same kind; a shared copy (0x8) holds the same style.
        SimpleFlowDocument other;
        SimpleParagraph* elsewhere = other.AddParagraph();
        for (SimpleParagraph* target : {p, elsewhere}) {
            const SimpleTextRun* copy =
                run->CloneInto(*target, 0, ChildPosition::AtEnd())->As<SimpleTextRun>();
            ASSERT_NE(copy, nullptr);
            const StyleHandle& copied = copy->GetStyleHandle();
            EXPECT_EQ(copied.GetManager(), &target->GetStyleManager());
            EXPECT_EQ(copied.GetKind(), handle.GetKind());
            EXPECT_NE(copy->GetTextStyle(), run->GetTextStyle());
            ASSERT_NE(copy->GetTextStyle(), nullptr);
            EXPECT_EQ(17, copy->GetTextStyle()->GetFontSize());
            const SimpleTextRun* like = target->AddTextRunLike(*run);
            ASSERT_NE(like->GetTextStyle(), nullptr);
            EXPECT_EQ(17, like->GetTextStyle()->GetFontSize());
        }
        EXPECT_EQ(run->CloneInto(*p, 8, ChildPosition::AtEnd())->GetTextStyle(),
                  run->GetTextStyle());

        // Fields copy as runs do; a signal given the handle answers its style.
        SimpleField* field =
            p->InsertField(FieldKind::kPageNumber, "", handle, ChildPosition::AtEnd());
        const iContentElement* field_copy = field->CloneInto(*elsewhere, 0, ChildPosition::AtEnd());
        ASSERT_NE(field_copy->GetTextStyle(), nullptr);
        EXPECT_EQ(17, field_copy->GetTextStyle()->GetFontSize());
        SimpleSignal* signal = p->InsertSignal(2, ChildPosition::AtEnd());
        signal->GetStyleHandle() = handle;
        EXPECT_EQ(signal->GetTextStyle(), handle.ResolveText());
        EXPECT_EQ(signal->GetSubProperties(3, -1), handle.ResolveText());
    }
}

// A copy of a run that follows its paragraph's style holds the values it showed: it follows
// neither the source paragraph nor, once the source document is gone, anything of it.
TEST(StyleHandleUse, ACopiedRunKeepsItsValuesAfterItsSourceChangesAndGoes) {
    SimpleFlowDocument target;
    SimpleParagraph* into = target.AddParagraph();
    const SimpleTextRun* copy = nullptr;
    const SimpleTextRun* local = nullptr;
    {
        SimpleFlowDocument source;
        SimpleParagraph* from = source.AddParagraph();
        from->GetStyle().SetFontSize(23);
        const SimpleTextRun* run = from->AddTextRun("followed");
        ASSERT_EQ(23, run->GetTextStyle()->GetFontSize());
        copy = run->CloneInto(*into, 0, ChildPosition::AtEnd())->As<SimpleTextRun>();
        SimpleParagraph* beside = source.AddParagraph();
        local = run->CloneInto(*beside, 0, ChildPosition::AtEnd())->As<SimpleTextRun>();
        from->GetStyle().SetFontSize(31);
        EXPECT_EQ(23, local->GetTextStyle()->GetFontSize());
        EXPECT_EQ(23, copy->GetTextStyle()->GetFontSize());
    }
    EXPECT_EQ(23, copy->GetTextStyle()->GetFontSize());
    EXPECT_EQ(copy->GetStyleHandle().GetManager(), &into->GetStyleManager());
}

// The number of children of the paragraph.
int ChildCount(const SimpleParagraph& paragraph) {
    int count = 0;
    for (const iContentElement* c = paragraph.FirstChild(); c != nullptr; c = c->NextElement()) {
        ++count;
    }
    return count;
}

TEST(StyleHandleUse, AHandleThatIsNotTheElementsIsRefusedWhereItIsGiven) {
    SimpleFlowDocument doc;
    SimpleFlowDocument other;
    FrugalStyleManager& store = doc.GetStyleManager();
    SimpleParagraph* p = doc.AddParagraph();
    const StyleHandle foreign_text = other.GetStyleManager().CreateTextStyle();
    const StyleHandle foreign_paragraph = other.GetStyleManager().CreateParagraphStyle();
    const StyleHandle list = store.CreateListStyle();
    const StyleHandle text = store.CreateTextStyle();
    const std::string foreign = "The style handle belongs to another document's style store.";
    const std::string not_run = "A text run needs a text or paragraph style handle.";
    const std::string not_paragraph = "A paragraph needs a paragraph style handle.";
    const ChildPosition end = ChildPosition::AtEnd();
    struct Case {
        const char* m_call;
        const StyleHandle& m_handle;
        const std::string& m_message;
    };
    for (const Case& c :
         {Case{"InsertTextRun", foreign_text, foreign},
          Case{"InsertTextRun", foreign_paragraph, foreign}, Case{"InsertTextRun", list, not_run},
          Case{"InsertHyperLinkTextRun", foreign_text, foreign},
          Case{"InsertHyperLinkTextRun", list, not_run}, Case{"InsertField", foreign_text, foreign},
          Case{"InsertField", list, not_run}, Case{"InsertParagraph", foreign_paragraph, foreign},
          Case{"InsertParagraph", text, not_paragraph},
          Case{"InsertParagraph", list, not_paragraph}}) {
        SCOPED_TRACE(std::string(c.m_call) + ": " + c.m_message);
        const std::string call = c.m_call;
        try {
            if (call == "InsertTextRun") {
                p->InsertTextRun("lost", c.m_handle, end);
            } else if (call == "InsertHyperLinkTextRun") {
                p->InsertHyperLinkTextRun("lost", c.m_handle, "https://example.org", end);
            } else if (call == "InsertField") {
                p->InsertField(FieldKind::kPageNumber, "", c.m_handle, end);
            } else {
                p->InsertParagraph(c.m_handle, end);
            }
            ADD_FAILURE() << "no exception";
        } catch (const LayoutException& e) {
            EXPECT_EQ(c.m_message, e.GetMessage());
            EXPECT_EQ(call, e.GetFunction());
        }
        EXPECT_EQ(0, ChildCount(*p));
    }
    // An empty handle is taken as before: a run without style, a paragraph that makes its own.
    EXPECT_EQ(nullptr, p->InsertTextRun("x", StyleHandle(), end)->GetTextStyle());
    EXPECT_NE(nullptr, p->InsertParagraph(StyleHandle(), end));
    EXPECT_EQ(2, ChildCount(*p));
}

}  // namespace
}  // namespace Layout
}  // namespace qel

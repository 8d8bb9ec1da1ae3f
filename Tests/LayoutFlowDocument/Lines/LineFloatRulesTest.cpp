// Floats met by the line builder: a float known not to fit on the page stops the paragraph before
// its line, both behind its bad-float signal and on its own, and an empty float of emulation mode
// 1 goes to the next line with the element after it when that element does not fit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/MutableFloatingBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;

// 12 pt glyphs of the fake face are 240 units wide.
constexpr std::int32_t kGlyph = 240;
constexpr std::int32_t kPageWidth = 24480;
constexpr std::int32_t kPageHeight = 31680;

class PlainParagraph final : public iLineParagraph {
public:
    explicit PlainParagraph(SimpleParagraph& node) : m_node(node) {}
    SimpleParagraph& GetParagraphNode() const override { return m_node; }
    ParagraphLineState& GetLineState() override { return m_state; }
    std::int32_t SpaceBeforeFirstLine(PlacementContext&, double, std::int32_t&) override {
        return 0;
    }
    std::int32_t PreviousSpaceAfter(PaginationContext&) const override { return 0; }

    SimpleParagraph& m_node;
    ParagraphLineState m_state;
};

SimpleFlowDocument& WithFakeFace(SimpleFlowDocument& document) {
    TestFixtures::WithoutBuiltInFonts(document);
    document.GetFonts().AddEmbeddedFont("Fake Face", false, false, TestFixtures::FakeFace::Bytes());
    return document;
}

class LineFloatRulesTest : public ::testing::Test {
protected:
    LineFloatRulesTest() {
        m_text.SetFontFace("Fake Face");
        m_text.SetFontSize(12);
        FloatManager& manager = Manager();
        manager.m_page_width = kPageWidth;
        manager.m_page_height = kPageHeight;
        manager.m_floats_present = true;
        manager.SetRasterSize(kPageWidth, kPageHeight);
        const IntBox page{0, 0, kPageWidth, kPageHeight};
        PlacementContext origin(m_setup.m_pagination);
        for (const std::int32_t kind : {2, 3}) {
            m_setup.m_pagination.SetRefPosition(origin, kind, page);
            manager.CurrentFloatBuffer().SetReferenceRect(kind, page);
        }
        Context().m_bounds = PaddingX4(0, 0, kPageWidth, kPageHeight);
    }

    PlacementContext& Context() { return m_setup.m_context; }
    FloatManager& Manager() { return m_setup.m_pagination.GetPageLayoutContext(); }

    MutableTextRun* Run(const std::string& text, iMutableElement* previous) {
        MutableTextRun* run = Context().GetPools().Make<MutableTextRun>(
            Context(), m_text, m_node.GetStyle(), previous);
        run->Setup(MakeSharedTextBuffer(text), 0, static_cast<std::uint32_t>(text.size()));
        return run;
    }

    // A float node of the obstruction mode, with a box of 100 x 50 points unless `empty`.
    SimpleFloatingBox& FloatNode(bool empty) {
        SimpleFloatingBox* node = SimpleFloatingBox::Create(m_setup.m_document.GetCurrentSection(),
                                                            ChildPosition::AtEnd());
        node->SetSpaceFillingMode(2);
        node->SetHorizontalRange(2);
        node->SetVerticalRange(2);
        if (!empty) {
            SimpleBox* content = node->AddBox(ChildPosition::AtEnd());
            content->SetWidth(100);
            content->SetHeight(50);
        }
        return *node;
    }

    // The float's layout-time form after `previous`: the box itself, or the signal in front
    // of it when the float is known not to fit.
    iMutableElement* Float(SimpleFloatingBox& node, iMutableElement* previous) {
        return node.AsMutable(previous, &Context());
    }

    // The last element of the chain from `first`.
    static iMutableElement* Last(iMutableElement* first) {
        while (first->Next() != nullptr) {
            first = MutableOf(first->Next());
        }
        return first;
    }

    // Places the float and takes it out of the page by two retries: it is known not to fit.
    void RetryOut(SimpleFloatingBox& node) {
        MutableFloatingBox* box = Float(node, nullptr)->As<MutableFloatingBox>();
        ASSERT_NE(box, nullptr);
        ResultBox placed(m_stream);
        placed.SetPreMove(0, 0);
        box->PlaceContentImpl(Context(), placed);
        placed.Block().PlaceFloatingContent(Context());
        Manager().RetryPage(kPageWidth, kPageHeight);
        Manager().RetryPage(kPageWidth, kPageHeight);
        ASSERT_TRUE(Manager().IsRetriedFloat(node.GetId()));
    }

    LineBuilder& Builder(const iConstElement* first, std::int32_t width) {
        LineBuilder* builder =
            Context().GetPools().Make<LineBuilder>(Context(), m_paragraph, first);
        m_lines.m_bounds = PaddingX4(0, 0, width, 10000);
        m_boxes.push_back(std::make_unique<ResultBox>(m_stream));
        m_boxes.back()->SetPreMove(0, 0);
        builder->SetParentContext(&m_lines, m_boxes.back().get());
        return *builder;
    }

    // The stream outlives the pools, whose floating boxes hold their content on it.
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    SimpleFlowDocument m_document;
    TestFixtures::PlacementSetUp m_setup{&WithFakeFace(m_document)};
    // The paragraph boxes of the builders made, one each.
    std::vector<std::unique_ptr<ResultBox>> m_boxes;
    PlacementContext m_lines{m_setup.m_pagination};
    SimpleParagraph& m_node = *m_setup.m_document.AddParagraph();
    PlainParagraph m_paragraph{m_node};
    SimpleTextStyle m_text;
};

TEST_F(LineFloatRulesTest, AnEmptyFloatGoesToTheNextLineWithTheWordThatDoesNotFit) {
    struct Case {
        const char* m_name;
        bool m_mode1;
        bool m_empty;
        std::int32_t m_width;
        // Whether the float opens the second line.
        bool m_moves;
    };
    const Case cases[] = {
        {"a float with content, next word too wide", true, false, 10 * kGlyph, false},
        {"empty float, next word too wide", true, true, 10 * kGlyph, true},
        {"empty float, next word fits", true, true, 20 * kGlyph, false},
        {"other layout mode", false, true, 10 * kGlyph, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        if (c.m_mode1) {
            m_setup.m_document.EnterLayoutMode1();
        } else {
            m_setup.m_document.LeaveLayoutMode1();
        }
        // Nine glyphs, the float, four more: the first run ends in a space, so that its last
        // word does not go on past the float.
        MutableTextRun* first = Run("aaaa bbb ", nullptr);
        iMutableElement* floating = Float(FloatNode(c.m_empty), first);
        ASSERT_NE(floating->As<MutableFloatingBox>(), nullptr);
        Run("cccc", floating);
        LineBuilder& builder = Builder(first, c.m_width);
        ASSERT_TRUE(builder.MakeNextLine());
        EXPECT_EQ(builder.GetStatus(), LineBuilder::eLineComplete);
        if (c.m_moves) {
            EXPECT_EQ(builder.GetCurrentElement(), floating);
        } else if (c.m_width == 10 * kGlyph) {
            // The float stayed on the first line; the word goes on on the next.
            const MutableTextRun* word =
                builder.GetCurrentElement() != nullptr
                    ? builder.GetCurrentElement()->AsConst<MutableTextRun>()
                    : nullptr;
            ASSERT_NE(word, nullptr);
            EXPECT_EQ(word->GetRemainingText().ToString(), "cccc");
        } else {
            EXPECT_EQ(builder.GetCurrentElement(), nullptr);
        }
        ASSERT_TRUE(builder.ParentContext(m_setup.m_context, *m_boxes.back()));
        if (c.m_moves) {
            // The next line takes the float and the word.
            ASSERT_TRUE(builder.MakeNextLine());
            EXPECT_EQ(builder.GetCurrentElement(), nullptr);
        }
        builder.SetParentContext(nullptr, nullptr);
    }
    m_setup.m_document.LeaveLayoutMode1();
}

TEST_F(LineFloatRulesTest, AFloatBeforeALineBreakStaysOnTheLine) {
    m_setup.m_document.EnterLayoutMode1();
    MutableTextRun* first = Run("aaaa bbb", nullptr);
    iMutableElement* floating = Float(FloatNode(true), first);
    MutableSignal* line_feed =
        Context().GetPools().Make<MutableSignal>(Context(), 3, nullptr, floating);
    Run("cccc", line_feed);
    LineBuilder& builder = Builder(first, 10 * kGlyph);
    ASSERT_TRUE(builder.MakeNextLine());
    ASSERT_NE(builder.GetCurrentElement(), nullptr);
    EXPECT_NE(builder.GetCurrentElement()->AsConst<MutableTextRun>(), nullptr);
    builder.SetParentContext(nullptr, nullptr);
    m_setup.m_document.LeaveLayoutMode1();
}

TEST_F(LineFloatRulesTest, AFloatKnownNotToFitStopsTheParagraphBeforeItsLine) {
    for (const bool made_before : {false, true}) {
        SCOPED_TRACE(made_before ? "made before the retry" : "behind its bad-float signal");
        SimpleFloatingBox& node = FloatNode(false);
        MutableTextRun* first = Run("aaaa", nullptr);
        iMutableElement* floating = nullptr;
        if (made_before) {
            floating = Float(node, first);
            RetryOut(node);
        } else {
            RetryOut(node);
            floating = Float(node, first);
            const MutableSignal* signal = floating->As<MutableSignal>();
            ASSERT_NE(signal, nullptr);
            EXPECT_EQ(signal->GetKind(), 20);
        }
        Run("bbbb", Last(floating));
        LineBuilder& builder = Builder(first, 20 * kGlyph);
        EXPECT_FALSE(builder.MakeNextLine());
        EXPECT_EQ(builder.GetStatus(), LineBuilder::eStopPlacing);
        // Undone: the paragraph goes on with its first element on the next page.
        const MutableTextRun* again = builder.GetCurrentElement() != nullptr
                                          ? builder.GetCurrentElement()->AsConst<MutableTextRun>()
                                          : nullptr;
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetRemainingText().ToString(), "aaaa");
        EXPECT_EQ(m_paragraph.m_state.m_lines_this_call, 0);
        builder.SetParentContext(nullptr, nullptr);
        Manager().PromoteFloatRecords();
    }
}

TEST_F(LineFloatRulesTest, ABadFloatSignalBeforeAFloatThatFitsOrNothingActsAsNoSignal) {
    SimpleFloatingBox& node = FloatNode(false);
    MutableTextRun* first = Run("aaaa", nullptr);
    MutableSignal* signal = Context().GetPools().Make<MutableSignal>(Context(), 20, nullptr, first);
    iMutableElement* floating = Float(node, signal);
    Run("bbbb", floating);
    LineBuilder& builder = Builder(first, 20 * kGlyph);
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_EQ(builder.GetCurrentElement(), nullptr);
    builder.SetParentContext(nullptr, nullptr);

    // At the paragraph's end the signal ends the line.
    MutableTextRun* alone = Run("aaaa", nullptr);
    Context().GetPools().Make<MutableSignal>(Context(), 20, nullptr, alone);
    LineBuilder& second = Builder(alone, 20 * kGlyph);
    ASSERT_TRUE(second.MakeNextLine());
    EXPECT_EQ(second.GetStatus(), LineBuilder::eLineComplete);
    EXPECT_EQ(second.GetCurrentElement(), nullptr);
    second.SetParentContext(nullptr, nullptr);
}

}  // namespace
}  // namespace Layout
}  // namespace qel

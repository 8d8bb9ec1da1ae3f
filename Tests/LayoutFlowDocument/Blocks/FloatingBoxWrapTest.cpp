// Text wrapping around a layout-time floating box: the lines beside the float take the room it
// leaves, and the lines below it the whole width again.
#include <gtest/gtest.h>

#include <string>

#include "Layout/FlowDocument/Blocks/Private/MutableFloatingBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;

// 12 pt lines of the fake face: glyphs of 240 units, lines of 480.
constexpr std::int32_t kGlyph = 240;
constexpr std::int32_t kLine = 480;
// The area: ten glyphs wide, at the page's corner.
constexpr std::int32_t kWidth = 10 * kGlyph;
constexpr std::int32_t kHeight = 20 * kLine;

SimpleFlowDocument& WithFakeFace(SimpleFlowDocument& document) {
    TestFixtures::WithoutBuiltInFonts(document);
    document.GetFonts().AddEmbeddedFont("Fake Face", false, false, TestFixtures::FakeFace::Bytes());
    return document;
}

class FloatingBoxWrapTest : public ::testing::Test {
protected:
    FloatingBoxWrapTest() {
        FloatManager& manager = Pagination().GetPageLayoutContext();
        manager.m_page_width = 24480;
        manager.m_page_height = 31680;
        manager.m_floats_present = true;
        manager.SetRasterSize(manager.m_page_width, manager.m_page_height);
        const IntBox area{0, 0, kWidth, kHeight};
        PlacementContext origin(Pagination());
        for (const std::int32_t kind : {2, 3}) {
            Pagination().SetRefPosition(origin, kind, area);
            manager.CurrentFloatBuffer().SetReferenceRect(kind, area);
        }
        Context().m_bounds = PaddingX4(0, 0, kWidth, kHeight);
    }

    PaginationContext& Pagination() { return m_setup.m_pagination; }
    PlacementContext& Context() { return m_setup.m_context; }

    // Places a float of the size in units at the area's left or right edge and inserts it.
    void PlaceFloat(std::int32_t width, std::int32_t height, std::uint8_t alignment) {
        SimpleFloatingBox* node =
            SimpleFloatingBox::Create(m_document.GetCurrentSection(), ChildPosition::AtEnd());
        node->SetSpaceFillingMode(2);
        node->SetHorizontalRange(2);
        node->SetVerticalRange(2);
        node->SetHorizontalAlignment(alignment);
        node->SetVerticalAlignment(1);
        SimpleBox* content = node->AddBox(ChildPosition::AtEnd());
        content->SetWidth(width * 0.025);
        content->SetHeight(height * 0.025);
        iMutableElement* made = node->AsMutable(nullptr, &Context());
        ResultBox box(m_stream);
        box.SetPreMove(0, 0);
        made->PlaceContentImpl(Context(), box);
        box.Block().PlaceFloatingContent(Context());
    }

    // The texts of the lines of a paragraph of `text` placed in the area, joined by "/".
    std::string Lines(StringRef text) {
        SimpleParagraph* node = m_document.AddParagraph();
        node->GetStyle().SetFontFace("Fake Face");
        node->GetStyle().SetFontSize(12);
        node->AddTextRun(text);
        m_output.Take();
        iMutableElement* paragraph = node->AsMutable(nullptr, &Context());
        PlacementContext area(Context());
        ResultBox box(m_stream);
        box.SetPreMove(0, 0);
        paragraph->PlaceContentImpl(area, box);
        if (box.IsValid()) {
            box.FinalizeContent();
        }
        std::string lines;
        for (const std::string& call : m_output.GetCalls()) {
            if (call.rfind("HandleSignal ", 0) != 0) {
                continue;
            }
            const std::string signal = call.substr(std::string("HandleSignal ").size());
            if (signal == "\"{{NextLine}}\"") {
                lines += "/";
            } else if (signal.rfind("\"{{", 0) != 0) {
                lines += signal.substr(1, signal.size() - 2);
            }
        }
        return lines;
    }

    SimpleFlowDocument m_document;
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    TestFixtures::PlacementSetUp m_setup{&WithFakeFace(m_document)};
};

TEST_F(FloatingBoxWrapTest, TextWithoutFloatsTakesTheWholeWidth) {
    EXPECT_EQ(Lines("aaaa bbbb cccc dddd"), "aaaa bbbb /cccc dddd/");
}

TEST_F(FloatingBoxWrapTest, LinesBesideAFloatTakeTheRoomItLeaves) {
    // Five glyphs wide and two lines tall at the left edge.
    PlaceFloat(5 * kGlyph, 2 * kLine, 1);
    EXPECT_EQ(Lines("aaaa bbbb cccc dddd eeee"), "aaaa /bbbb /cccc dddd /eeee/");
}

}  // namespace
}  // namespace Layout
}  // namespace qel

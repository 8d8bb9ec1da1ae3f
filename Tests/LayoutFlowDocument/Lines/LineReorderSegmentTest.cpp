// The segments of a line built again in visual order beside a float: a segment that holds no
// text keeps its pieces on the rebuilt line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/FloatFixtures.h"
#include "Tests/LayoutFlowDocument/LayoutFontFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

// The texts, marks and tags written, in order.
class Written final : public NullContentStream {
public:
    void HandleSignal(StringRef text) override { m_calls.push_back(text.ToString()); }
    void BeginTag(StringRef tag) override { m_calls.push_back("begin " + tag.ToString()); }
    void EndTag(StringRef tag) override { m_calls.push_back("end " + tag.ToString()); }
    std::vector<std::string> m_calls;
};

SimpleFlowDocument& WithFakeFace(SimpleFlowDocument& document) {
    TestFixtures::WithoutBuiltInFonts(document);
    document.GetFonts().AddEmbeddedFont("Fake Face", false, false, TestFixtures::FakeFace::Bytes());
    return document;
}

TEST(LineReorderSegmentTest, AReferenceTargetAloneBesideAFloatStaysOnTheReorderedLine) {
    // A float leaves 1000 units at the line's left: the reference target stands there, and a
    // move to the next interval sends the Hebrew words past the float. The line holds
    // right-to-left text and is built again; the target's interval has no text of its own.
    SimpleFlowDocument document;
    TestFixtures::PlacementSetUp setup{&WithFakeFace(document)};
    FloatManager& manager = setup.m_pagination.GetPageLayoutContext();
    manager.m_float_handling = true;
    manager.BeginPage(24000, 30000);
    manager.m_floats_present = true;
    manager.RegisterFloatPosition(TestFixtures::RectFloat(1, {1000, 0, 7000, 480}));
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl);
        SimpleParagraph* node = document.AddParagraph();
        node->GetStyle().SetFontFace("Fake Face");
        node->GetStyle().SetFontSize(12);
        node->GetStyle().SetDisplayRtl(rtl);
        ElementStructureProps& props =
            node->InsertSignal(10, ChildPosition::AtEnd())->NewStructProps();
        props.m_id = 7;
        props.m_alias = "a";
        node->InsertSignal(15, ChildPosition::AtEnd());
        node->AddTextRun("\u05d0\u05d1\u05d2\u05d3\u05d4 \u05d0\u05d1");
        Written written;
        PromiseStream stream{written, nullptr};
        iMutableElement* made = node->AsMutable(nullptr, &setup.m_context);
        ASSERT_NE(made, nullptr);
        MutableParagraph* paragraph = made->As<MutableParagraph>();
        ASSERT_NE(paragraph, nullptr);
        PlacementContext area(setup.m_context);
        area.m_bounds = PaddingX4(0, 0, 24000, 30000);
        ResultBox box(stream);
        box.SetPreMove(0, 0);
        paragraph->PlaceContentImpl(area, box);
        if (box.IsValid()) {
            box.FinalizeContent();
        }
        const std::vector<std::string>& calls = written.m_calls;
        EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "begin <<#NonStruct::7>>a"))
            << ::testing::PrintToString(calls);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel

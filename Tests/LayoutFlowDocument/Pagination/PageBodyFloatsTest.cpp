// A page's body recorded with the page's floats: text met by a float placed later stands beside
// it on every path the body takes, a float of the page's header or footer that reaches into the
// body's area takes that room from the body, the page clip and transform wrap the body, floats
// below the body's depth are drawn behind it, and a page placed again on request starts from the
// float ids it started with.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/SimplePagination.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/FloatFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;

// A 200 x 200 pt page with 20 pt margins: the body area starts at (800, 800) and is 4800 wide.
constexpr std::int32_t kPage = 8000;
constexpr std::int32_t kMargin = 800;
// 12 pt lines of the fake face.
constexpr std::int32_t kLine = 480;

// Records every call, and where the pen is at each glyph run.
class PenRecorder final : public TestSupport::RecordingContentHandler {
public:
    struct Run {
        std::int32_t x;
        std::int32_t y;
    };
    void MoveRelative(std::int32_t dx, std::int32_t dy) override {
        m_x += dx;
        m_y += dy;
        RecordingContentHandler::MoveRelative(dx, dy);
    }
    void AddGlyphs(GlyphSpan glyphs) override {
        if (glyphs.GetCount() > 0) {
            m_runs.push_back(Run{m_x, m_y});
        }
        RecordingContentHandler::AddGlyphs(glyphs);
    }
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::vector<Run> m_runs;
};

class PageBodyFloatsTest : public ::testing::Test {
protected:
    PageBodyFloatsTest() {
        TestFixtures::WithoutBuiltInFonts(m_document);
        m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false,
                                              TestFixtures::FakeFace::Bytes());
        DocumentSection& section = m_document.GetCurrentSection();
        iSectionDescription& description = Description();
        description.SetPageSize(200, 200);
        description.SetMargins(20, 20, 20, 20);
        SimpleParagraph* paragraph = section.InsertParagraph(
            m_document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontFace("Fake Face");
        paragraph->GetStyle().SetFontSize(12);
        // Short words over several lines.
        std::string text;
        for (int i = 0; i < 30; ++i) {
            text += "aaa ";
        }
        paragraph->AddTextRun(text);
    }

    iSectionDescription& Description() {
        return m_document.GetPaginationDescription().SectionDescriptionFor(
            &m_document.GetCurrentSection());
    }
    FloatManager& Floats() { return m_pagination->GetContext().GetPageLayoutContext(); }
    void Paginate() {
        m_pagination = m_document.CreatePagination(m_document.GetPaginationDescription(), m_output,
                                                   &m_progress, {});
    }
    // An element after the paragraph that runs `act` with its placement count each time it is
    // placed.
    template <class Act>
    void After(Act act) {
        m_document.GetCurrentSection().Create<TestFixtures::FakeLeaf>(
            ChildPosition::AtEnd(), m_marks,
            [this, act](TestFixtures::CountingElement& e, ResultBox& box) {
                act(++m_placements);
                box.m_last_element = &e;
                box.m_flags = ResultBox::kPassedOver;
                box.m_next_element = e.Next();
            });
    }
    // Where the first glyph run, and the first and last call of a text, are among the calls
    // (past the end when there is none).
    std::size_t FirstGlyphs() const {
        const Calls& calls = m_output.GetCalls();
        return std::find_if(
                   calls.begin(), calls.end(),
                   [](const std::string& call) { return call.rfind("AddGlyphs", 0) == 0; }) -
               calls.begin();
    }
    std::size_t Call(const std::string& text) const {
        const Calls& calls = m_output.GetCalls();
        return std::find_if(calls.begin(), calls.end(),
                            [&](const std::string& call) { return call.rfind(text, 0) == 0; }) -
               calls.begin();
    }
    std::size_t LastCall(const std::string& text) const {
        const Calls& calls = m_output.GetCalls();
        const auto found = std::find(calls.rbegin(), calls.rend(), text);
        return found == calls.rend() ? calls.size() : calls.rend() - found - 1;
    }

    SimpleFlowDocument m_document;
    PenRecorder m_output;
    LayoutProgress m_progress;
    SpecificObjectPoolManager<TestFixtures::CountingElement> m_marks;
    std::unique_ptr<SimplePagination> m_pagination;
    std::int32_t m_placements = 0;
    bool m_register = true;
    // Where the float goes on the page.
    IntBox m_float_rect{kMargin, kMargin, 3000, 2 * kLine};
};

// The glyph runs of the first page without and with a float over the left 3000 units of its
// first two lines.
struct FloatRuns {
    std::vector<PenRecorder::Run> m_plain;
    std::vector<PenRecorder::Run> m_beside;
};

class TextBesideFloatTest : public PageBodyFloatsTest {
protected:
    // Registers the float, with float handling switched on for the page.
    void RegisterFloat() {
        FloatManager& floats = Floats();
        if (!floats.m_float_handling) {
            floats.m_float_handling = true;
            floats.SetRasterSize(floats.m_page_width, floats.m_page_height);
        }
        floats.m_floats_present = true;
        floats.RegisterFloatPosition(TestFixtures::RectFloat(1, m_float_rect));
    }
    // A header or footer (role 1 or 2) of the odd pages with one element that registers the
    // float while `m_register` is on.
    void AddAreaWithFloat(std::int32_t role) {
        DocumentSection& area = *m_document.GetCurrentSection().GetOrAddHeaderFooter(role, 3);
        area.Create<TestFixtures::FakeLeaf>(
            ChildPosition::AtEnd(), m_marks,
            [this](TestFixtures::CountingElement& e, ResultBox& box) {
                if (m_register) {
                    RegisterFloat();
                }
                box.m_last_element = &e;
                box.m_flags = ResultBox::kPassedOver;
                box.m_next_element = e.Next();
            });
    }
    // The first page placed with `m_register` off, then on.
    FloatRuns PlaceWithoutAndWith() {
        FloatRuns runs;
        m_register = false;
        Paginate();
        EXPECT_TRUE(m_pagination->PaginateNextPage());
        runs.m_plain = m_output.m_runs;
        m_output = PenRecorder();
        m_placements = 0;
        m_register = true;
        Paginate();
        EXPECT_TRUE(m_pagination->PaginateNextPage());
        runs.m_beside = m_output.m_runs;
        return runs;
    }
    // The float is registered after the text.
    FloatRuns PlaceWithLateFloat() {
        After([this](std::int32_t) {
            if (m_register) {
                RegisterFloat();
            }
        });
        return PlaceWithoutAndWith();
    }

    // The page went out once, its two first lines just right of the float, the lines below it
    // where they are without it.
    void ExpectBesideTheFloat(const FloatRuns& runs) {
        EXPECT_EQ(1, std::count(m_output.GetCalls().begin(), m_output.GetCalls().end(),
                                "BeginPage 8000 8000"));
        const std::vector<PenRecorder::Run>& plain = runs.m_plain;
        const std::vector<PenRecorder::Run>& beside = runs.m_beside;
        ASSERT_GE(plain.size(), 4u);
        ASSERT_GE(beside.size(), plain.size());
        EXPECT_EQ(kMargin, plain[0].x);
        for (std::size_t line = 0; line < 2; ++line) {
            SCOPED_TRACE(line);
            EXPECT_EQ(plain[line].y, beside[line].y);
            EXPECT_GE(beside[line].x, kMargin + 3000);
            EXPECT_LT(beside[line].x, kMargin + 3000 + kLine);
        }
        EXPECT_EQ(plain[2].y, beside[2].y);
        EXPECT_EQ(plain[2].x, beside[2].x);
    }
};

TEST_F(TextBesideFloatTest, AFloatPlacedOverTextAlreadyPlacedHasThePagePlacedAgainBesideIt) {
    // Mode 1 below level 15: the body is placed straight onto the page.
    m_document.EnterLayoutMode1();
    m_document.SetEmulationVersion(14);
    ExpectBesideTheFloat(PlaceWithLateFloat());
    EXPECT_EQ(2, m_placements);
    EXPECT_EQ(1u, Floats().m_retry_count);
}

TEST_F(TextBesideFloatTest, WithTheFootnoteAreaEveryLineThatALateFloatCoversIsPlacedBesideIt) {
    // The default mode places the body with the page's footnotes; its body area keeps the
    // page's origin, so the float's bands meet the lines where they are drawn.
    ExpectBesideTheFloat(PlaceWithLateFloat());
    EXPECT_EQ(2, m_placements);
    EXPECT_EQ(1u, Floats().m_retry_count);
}

TEST_F(TextBesideFloatTest, AFloatOfTheHeaderIsDrawnOnceWithItAndTheBodyStartsBelowIt) {
    // The header starts 10 pt down and draws nothing; its float (800 to 1760 down) reaches 960
    // below the body's top margin, which the body then starts below, at the margin.
    Description().SetHeaderMargin(10);
    DocumentSection& header = *m_document.GetCurrentSection().GetOrAddHeaderFooter(1, 3);
    header.Create<TestFixtures::FakeLeaf>(
        ChildPosition::AtEnd(), m_marks, [this](TestFixtures::CountingElement& e, ResultBox& box) {
            ++m_placements;
            if (m_register) {
                FloatFilteringBuffer& layer = Floats().CurrentFloatBuffer();
                layer.PushDepthLevel(1.0, false);
                layer.HandleSignal("header float");
                layer.PopDepthLevel(1.0, false);
                RegisterFloat();
            }
            box.m_last_element = &e;
            box.m_flags = ResultBox::kPassedOver;
            box.m_next_element = e.Next();
        });
    const FloatRuns runs = PlaceWithoutAndWith();
    ASSERT_FALSE(runs.m_plain.empty());
    ASSERT_FALSE(runs.m_beside.empty());
    EXPECT_EQ(960, runs.m_beside[0].y - runs.m_plain[0].y);
    EXPECT_EQ(kMargin, runs.m_beside[0].x);
    // The body met the header's float from its start: it was placed once.
    EXPECT_EQ(0u, Floats().m_retry_count);
    EXPECT_EQ(1, std::count(m_output.GetCalls().begin(), m_output.GetCalls().end(),
                            "HandleSignal \"header float\""));
    // The header's float is drawn with the header, before the body.
    EXPECT_LT(Call("HandleSignal \"header float\""), FirstGlyphs());
}

// The area with header and footer that a float of a footer is placed against lies between the
// footer's page margins (20 pt at the top, its 15 pt footer margin at the foot), not over the
// whole page.
TEST_F(PageBodyFloatsTest, AFootersAreaWithHeaderAndFooterLiesBetweenItsPageMargins) {
    Description().SetHeaderMargin(10);
    Description().SetFooterMargin(15);
    for (std::int32_t role : {1, 2}) {
        SimpleParagraph* text =
            m_document.GetCurrentSection().GetOrAddHeaderFooter(role, 3)->InsertParagraph(
                m_document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
        text->GetStyle().SetFontFace("Fake Face");
        text->GetStyle().SetFontSize(12);
        text->AddTextRun("aaa");
    }
    Paginate();
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    // The footer's column starts 4100 down and 800 in; the rectangle is relative to it.
    const std::size_t footer = Call("BeginTag \"<<*Footer:1:>>\"");
    const Calls& calls = m_output.GetCalls();
    ASSERT_LT(footer, calls.size());
    const auto area = std::find_if(calls.begin() + footer, calls.end(), [](const std::string& c) {
        return c.rfind("MarkRefPosition 4 ", 0) == 0;
    });
    ASSERT_NE(area, calls.end());
    EXPECT_EQ(*area, "MarkRefPosition 4 0 -3300 6400 6600");
}

TEST_F(PageBodyFloatsTest, ThePageClipAndTransformWrapTheBody) {
    Description().SetPadding(PaddingX4(400, 200, 400, 200));
    Description().SetTransform(Matrix2D(2, 0, 0, 2, 0, 0));
    Paginate();
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    ASSERT_NE(nullptr, Floats().m_page_clip);
    const PaddingX4& box = *Floats().m_page_clip;
    EXPECT_EQ((std::vector<std::int32_t>{-400, -200, kPage - 400, kPage - 200}),
              (std::vector<std::int32_t>{box.m_left, box.m_top, box.m_right, box.m_bottom}));
    const std::size_t clip = Call("PushClipPath \"page_content_clipping\"");
    const std::size_t transform = LastCall("PopTransform \"page_content_transform\"");
    const std::size_t glyphs = FirstGlyphs();
    ASSERT_LT(glyphs, m_output.GetCalls().size());
    EXPECT_LT(clip, glyphs);
    EXPECT_LT(glyphs, transform);
    EXPECT_LT(transform, LastCall("PopClipPath \"page_content_clipping\""));
    EXPECT_LT(clip, LastCall("PopClipPath \"page_content_clipping\""));
    EXPECT_LT(Call("PushTransform \"page_content_transform\" 2 0 0 2 0 0"), glyphs);
}

TEST_F(PageBodyFloatsTest, NoClipPaddingAndAnIdentityTransformLeaveTheBodyUnwrapped) {
    Paginate();
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    EXPECT_EQ(nullptr, Floats().m_page_clip);
    EXPECT_EQ(nullptr, Floats().m_page_transform);
    for (const std::string& call : m_output.GetCalls()) {
        EXPECT_EQ(std::string::npos, call.find("page_content_")) << call;
    }
}

TEST_F(PageBodyFloatsTest, AFloatOfNegativeDepthIsDrawnBehindTheBody) {
    After([this](std::int32_t) {
        FloatFilteringBuffer& layer = Floats().CurrentFloatBuffer();
        layer.PushDepthLevel(-1.0, false);
        layer.HandleSignal("behind");
        layer.PopDepthLevel(-1.0, false);
    });
    Paginate();
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    const std::size_t behind = Call("HandleSignal \"behind\"");
    ASSERT_LT(behind, m_output.GetCalls().size());
    EXPECT_LT(behind, FirstGlyphs());
    EXPECT_LT(FirstGlyphs(), m_output.GetCalls().size());
}

TEST_F(PageBodyFloatsTest, APagePlacedAgainOnRequestStartsWithTheFloatIdsItStartedWith) {
    // Id 5 was placed on an earlier page; the first pass of this page places id 7, then asks
    // for the page to be placed again.
    After([this](std::int32_t placement) {
        if (placement == 1) {
            Floats().m_area_ids.push_back(7);
            m_pagination->GetContext().m_replace_request = 1;
        }
    });
    Paginate();
    Floats().m_placed_ids.Insert(5) = 5;
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    EXPECT_EQ(2, m_placements);
    EXPECT_NE(nullptr, Floats().m_placed_ids.Find(5));
    EXPECT_EQ(nullptr, Floats().m_placed_ids.Find(7));
    EXPECT_EQ(1u, Floats().m_placed_ids.GetCount());
    // The second pass placed the whole body from the page's start, and only it went out.
    EXPECT_EQ(1, std::count(m_output.GetCalls().begin(), m_output.GetCalls().end(),
                            "BeginPage 8000 8000"));
    EXPECT_FALSE(m_output.m_runs.empty());
}

TEST_F(TextBesideFloatTest, AHeaderPlacedAgainForItsFloatsReservesTheRoomTheyTook) {
    // The header's float stands against the body area and reaches 1200 below the top margin (it
    // starts at the header's top, 10 pt down, and is 1600 high): the header is placed again
    // with its body area 1200 lower, and the body starts 1200 lower.
    Description().SetHeaderMargin(10);
    m_float_rect = IntBox{kMargin, 400, 3000, 1600};
    std::vector<std::int32_t> body_tops;
    DocumentSection& header = *m_document.GetCurrentSection().GetOrAddHeaderFooter(1, 3);
    header.Create<TestFixtures::FakeLeaf>(
        ChildPosition::AtEnd(), m_marks,
        [this, &body_tops](TestFixtures::CountingElement& e, ResultBox& box) {
            if (m_register) {
                body_tops.push_back(m_pagination->GetContext().RefPosition(kRefBody).y);
                RegisterFloat();
                Floats().m_flags |= FloatManager::kBodyAreaFloat;
            }
            box.m_last_element = &e;
            box.m_flags = ResultBox::kPassedOver;
            box.m_next_element = e.Next();
        });
    const FloatRuns runs = PlaceWithoutAndWith();
    ASSERT_EQ(2u, body_tops.size());
    EXPECT_EQ(1200, body_tops[1] - body_tops[0]);
    ASSERT_FALSE(runs.m_plain.empty());
    ASSERT_FALSE(runs.m_beside.empty());
    EXPECT_EQ(1200, runs.m_beside[0].y - runs.m_plain[0].y);
}

TEST_F(TextBesideFloatTest, AFooterFloatReachingAboveTheBottomMarginEndsTheBodyAboveIt) {
    // The footer ends 10 pt above the page's foot and draws nothing; its float reaches up to
    // 5000, 2200 above the body's bottom margin: the body's lines end above it.
    Description().SetFooterMargin(10);
    m_float_rect = IntBox{kMargin, 5000, 3000, 2600};
    AddAreaWithFloat(2);
    SimpleParagraph* more = m_document.GetCurrentSection().InsertParagraph(
        m_document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    more->GetStyle().SetFontFace("Fake Face");
    more->GetStyle().SetFontSize(12);
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "aaa ";
    }
    more->AddTextRun(text);
    const FloatRuns runs = PlaceWithoutAndWith();
    const auto lowest = [](const std::vector<PenRecorder::Run>& page) {
        std::int32_t y = 0;
        for (const PenRecorder::Run& run : page) {
            y = std::max(y, run.y);
        }
        return y;
    };
    // Without the float the body fills the page down to its bottom margin.
    EXPECT_GT(lowest(runs.m_plain), 5000 + kLine);
    EXPECT_LE(lowest(runs.m_beside), 5000);
    EXPECT_GT(lowest(runs.m_beside), 5000 - 2 * kLine);
}

}  // namespace
}  // namespace Layout
}  // namespace qel

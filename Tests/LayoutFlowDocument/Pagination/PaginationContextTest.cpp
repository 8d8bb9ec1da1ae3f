// The pagination context: reference rectangles, the mid-page collection and its threshold,
// section and page starts with footnote numbering, the restart and the reference check.
#include "Layout/FlowDocument/Pagination/PaginationContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SectionRecords.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"

namespace qel {
namespace Layout {
namespace {

// The context is not built with the fixture but on the first call of Context(), so a test can
// first add fonts or sections to the document and then have the context made over them.
class PaginationContextTest : public ::testing::Test {
protected:
    PaginationContextTest() {
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_document.GetFonts().SetBoxFontData(StringRef());
    }
    PaginationContext& Context() {
        // Later calls return the same object, so state set through one call is seen by the next. A
        // test that needs a clean state calls ResetForRestart.
        if (!m_context) {
            PaginationFontSources sources;
            sources.m_font_library = &m_library;
            m_context = std::make_unique<PaginationContext>(
                m_document, m_document.GetPaginationDescription(), nullptr, &m_progress, sources);
        }
        return *m_context;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // context goes before the progress, the document and the font library it was given.
    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    SimpleFlowDocument m_document;
    LayoutProgress m_progress;
    std::unique_ptr<PaginationContext> m_context;
};

TEST_F(PaginationContextTest, AfterADocumentChangeAStyleChangedInPlaceIsLoadedAfresh) {
    m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false,
                                          TestFixtures::FakeFace::Bytes());
    SimpleTextStyle style;
    style.SetFontFace("Fake Face");
    style.SetFontSize(12);
    FontState& fonts = Context().GetFontState();
    // Every call asks for the style to be loaded again, so the result can stay at an old value
    // only if the font state takes the style as already loaded.
    const auto ascent = [&] {
        fonts.LoadFontForStyle(style, false);
        std::int32_t above = 0;
        std::int32_t below = 0;
        fonts.LineMetrics(above, below);
        return above;
    };
    // The document as it is now has been seen.
    Context().RefreshStyles();
    // 0.8 em of 12 points.
    EXPECT_EQ(384, ascent());
    // The style object stays the same and only its content changes, so its address alone cannot
    // tell the font state that anything is different.
    style.SetFontSize(24);
    // Without a change of the document the style is taken as the one loaded.
    Context().RefreshStyles();
    EXPECT_EQ(384, ascent());
    // Both steps are needed: the mark alone loads nothing, and the refresh alone, as just shown,
    // keeps the old size. Then 0.8 × 24 = 19.2 points give 768, twice the 384 of 9.6 points.
    m_document.MarkChanged();
    Context().RefreshStyles();
    EXPECT_EQ(768, ascent());
}

TEST_F(PaginationContextTest, ReferenceRectanglesCheckTheirKindAndTakeTheOrigin) {
    struct Case {
        std::int32_t ref_type;
        const char* message;
    };
    // Kind 0 has a message of its own, while 19 and -1 both fail the check of the upper bound. As
    // 18 is accepted further down, it is the highest valid kind.
    const Case bad[] = {{0, "ref_type != InternalRefPos::eInternalRefPosInvalid"},
                        {19, "ref_type < InternalRefPos::eNumValues"},
                        {-1, "ref_type < InternalRefPos::eNumValues"}};
    PlacementContext placement(Context());
    placement.m_position[0] = 100;
    placement.m_position[1] = 200;
    for (const Case& c : bad) {
        // Round 0 reads a rectangle and round 1 stores one, since both methods make the same
        // checks; the function name in the exception tells which of them refused.
        for (int setter = 0; setter < 2; ++setter) {
            try {
                if (setter == 0) {
                    Context().RefPosition(c.ref_type);
                } else {
                    Context().SetRefPosition(placement, c.ref_type, IntBox{});
                }
                // This is reached only when the call did not throw, so a kind accepted by mistake
                // fails the test instead of passing unnoticed.
                ADD_FAILURE() << c.ref_type;
            } catch (const LayoutAssertException& e) {
                EXPECT_STREQ(c.message, e.GetMessage());
                EXPECT_EQ(setter == 0 ? "RefPosition" : "SetRefPosition", e.GetFunction());
                EXPECT_EQ("PaginationContext", e.GetFileName());
            }
        }
    }
    // The box is relative to the placement's position and is stored in absolute terms: x = 100 + 5
    // = 105 and y = 200 + 6 = 206. Width and height are taken over as they are.
    Context().SetRefPosition(placement, 18, IntBox{5, 6, 7, 8});
    const IntBox stored = Context().RefPosition(18);
    EXPECT_EQ(105, stored.x);
    EXPECT_EQ(206, stored.y);
    EXPECT_EQ(7, stored.width);
    EXPECT_EQ(8, stored.height);
    // The rectangle of kind 3 is the one whose width and height ReferenceSize reports.
    Context().SetRefPosition(placement, 3, IntBox{0, 0, 300, 400});
    EXPECT_EQ(300, Context().ReferenceSize().x);
    EXPECT_EQ(400, Context().ReferenceSize().y);
    Context().ResetForRestart();
    EXPECT_EQ(0, Context().RefPosition(18).x);
}

// The comparison is strict. Of 10000 held bytes, 8000 are exactly four fifths and do not collect,
// 8001 do. With nothing held there is nothing past the limit, so 0 of 0 is false as well.
TEST(PaginationContextThreshold, CollectsOnlyPastFourFifthsOfTheHeldBytes) {
    struct Case {
        std::uint64_t used;
        std::uint64_t held;
        bool collects;
    };
    const Case cases[] = {
        {8000, 10000, false},
        {8001, 10000, true},
        {0, 0, false},
        // Sums past 32 bits: 8 × held overflows an unsigned 32-bit product.
        {3400000000u, 4000000000u, true},
        {3200000000u, 4000000000u, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.collects, PaginationContext::ShouldCollectMidPage(c.used, c.held))
            << c.used << " of " << c.held;
    }
}

TEST_F(PaginationContextTest, MidPageCollectionKeepsTheRootChainAndTheKeptElements) {
    try {
        // The root is demanded before the threshold is looked at: no group has been made yet, and
        // the call still throws instead of returning 0.
        Context().CollectGarbageMidPage();
        ADD_FAILURE();
    } catch (const LayoutAssertException& e) {
        EXPECT_STREQ("m_doc_root", e.GetMessage());
    }
    PlacementContext placement(Context());
    MutableElementPools& pools = Context().GetPools();
    // Groups, the first three a chain, until the pools are past four fifths used. (Elements as
    // small as null elements never get there on 32-bit systems: each pool's own record outweighs
    // a fifth of its slots.)
    std::vector<MutableElementGroup*> elements;
    // This is the collection's own condition turned round, so the loop ends with the first group
    // that takes the pools past the threshold. Stopping earlier would make the collection below
    // return 0.
    while (pools.LiveBytes() * 10 <= pools.HeldBytes() * 8) {
        // A bound for the case that the pools keep growing faster than they fill; without it the
        // loop might not end.
        ASSERT_LT(elements.size(), 1000u);
        // The groups at index 1 and 2 name the one before them, which links 0 to 1 to 2. From
        // index 3 on there is no predecessor, so those groups are reachable from nowhere.
        MutableElementGroup* previous =
            elements.size() < 3 && !elements.empty() ? elements.back() : nullptr;
        elements.push_back(
            pools.Make<MutableElementGroup>(placement, nullptr, eDownDir, eRightDir, previous));
    }
    // Index 7 is used below, and there must be groups besides the kept ones for the collection to
    // free.
    ASSERT_GT(elements.size(), 8u);
    ASSERT_EQ(elements[1], elements[0]->Next());
    ASSERT_EQ(elements[2], elements[1]->Next());
    // Only the head of the chain is named as root; groups 1 and 2 survive because the marking
    // follows Next. Group 7 is outside the chain and lives through m_keep_alive alone.
    Context().m_doc_root = elements[0];
    Context().m_keep_alive.push_back(elements[7]);
    const std::size_t count = elements.size();
    // The result is the number of bytes freed. Four groups stay, 0, 1, 2 and 7, so with 10 groups
    // made it would be the size of 6.
    EXPECT_EQ((count - 4) * sizeof(MutableElementGroup), Context().CollectGarbageMidPage());
    EXPECT_EQ(4 * sizeof(MutableElementGroup), pools.LiveBytes());
    for (std::size_t i : {0u, 1u, 2u, 7u}) {
        EXPECT_TRUE(elements[i]->IsValid()) << i;
    }
    EXPECT_FALSE(elements[3]->IsValid());
    // Below the threshold nothing is collected, whatever is unreachable.
    Context().m_keep_alive.clear();
    EXPECT_EQ(0u, Context().CollectGarbageMidPage());
    EXPECT_TRUE(elements[7]->IsValid());
    // A restart returns every element and forgets the page's chains and counts.
    Context().m_page_chains = {elements[0]};
    Context().m_note_counter = 3;
    Context().GetCounters().m_lines[1] = 2;
    Context().m_result_boxes.push_back(std::make_unique<ResultBox>(Context().GetOutputHead()));
    // The list may hold null entries, and the restart has to get through them too.
    Context().m_result_boxes.push_back(nullptr);
    // The elements go back to the pools together with the lists that point to them, so no chain is
    // left with a dangling pointer. The pointers in this test's own list must not be used after
    // this.
    Context().ResetForRestart();
    EXPECT_TRUE(Context().m_result_boxes.empty());
    EXPECT_EQ(0u, pools.LiveBytes());
    EXPECT_TRUE(Context().m_page_chains.empty());
    EXPECT_EQ(0, Context().m_note_counter);
    EXPECT_EQ(0, Context().GetCounters().m_lines[1]);
}

TEST_F(PaginationContextTest, SectionsNumberThemselvesAndRestartFootnotes) {
    DocumentSection& first = m_document.GetCurrentSection();
    FootnoteEndnoteProperties& per_section = first.GetOrCreateFootnoteProperties();
    // Mode 3 restarts the footnotes at the start of a section, mode 2 at the start of a page. The
    // two starts, 5 and 10, differ so that the counter shows which rule was applied.
    per_section.SetRestartMode(3);
    per_section.SetNumberingStart(5);
    DocumentSection& second = m_document.AddSection();
    FootnoteEndnoteProperties& per_page = second.GetOrCreateFootnoteProperties();
    per_page.SetRestartMode(2);
    per_page.SetNumberingStart(10);

    PaginationContext& context = Context();
    context.BeginSection(first);
    EXPECT_EQ(0, context.m_section_number);
    // The counter holds the number before the next footnote: a start of 5 is stored as 4.
    EXPECT_EQ(4, context.m_placement.m_footnote_counter);
    EXPECT_EQ(1, context.m_top_level_section);
    // These values stand for a section already laid out in part; the next BeginSection has to keep
    // some of them, clear others and move one into a list.
    context.m_placement.m_footnote_counter = 8;
    context.m_placement.m_pending_section_value = 7;
    context.m_placement.m_page_state.m_groups[1][2] = 3;
    context.m_placement.m_page_state.m_groups[0][0] = 2;
    context.m_page_counter = 1;

    // The second section restarts on each page, not at its start (the counter is past 0).
    context.BeginSection(second);
    EXPECT_EQ(1, context.m_section_number);
    // The numbering runs on from the first section until a page begins.
    EXPECT_EQ(8, context.m_placement.m_footnote_counter);
    ASSERT_EQ(1u, context.m_section_values.size());
    // The pending value of the section that ended is appended to the list and then set to 0, so it
    // cannot be recorded twice.
    EXPECT_EQ(7, context.m_section_values[0]);
    EXPECT_EQ(0, context.m_placement.m_pending_section_value);
    // Of the page state, the entry set in row 1 is cleared with the new section and the one in row
    // 0 outlasts it.
    EXPECT_EQ(0, context.m_placement.m_page_state.m_groups[1][2]);
    EXPECT_EQ(2, context.m_placement.m_page_state.m_groups[0][0]);
    context.m_placement.m_after_footnote[3] = 6;
    context.m_page_start = 1;
    context.BeginPageReset();
    // Now the rule of the second section applies: its start of 10 is stored as 9, in place of the
    // 8 carried over.
    EXPECT_EQ(9, context.m_placement.m_footnote_counter);
    EXPECT_EQ(0, context.m_placement.m_after_footnote[3]);
    EXPECT_EQ(0, context.m_page_start);

    // While the section-start hold is set, nothing is recorded.
    context.m_section_start_hold = 1;
    context.m_placement.m_pending_section_value = 9;
    context.BeginSection(second);
    EXPECT_EQ(1u, context.m_section_values.size());
    EXPECT_EQ(9, context.m_placement.m_pending_section_value);
}

TEST_F(PaginationContextTest, ReferencesAreStableUntilAShownTextIsContradicted) {
    PaginationContext& context = Context();
    EXPECT_TRUE(context.ReferencesStable());
    context.m_shown_references[1] = "12";
    context.m_shown_references[2] = "?";
    // A shown text without a known counterpart contradicts nothing, so a first pass with
    // unresolved references counts as stable.
    EXPECT_TRUE(context.ReferencesStable());
    context.m_known_references[1] = {3, "12"};
    // A known reference that was never shown does not count either; only keys found in both maps
    // are compared.
    context.m_known_references[5] = {4, "x"};
    EXPECT_TRUE(context.ReferencesStable());
    // Reference 2 was shown as "?" and is now known as "14", so what the page shows is out of
    // date. One such difference is enough.
    context.m_known_references[2] = {4, "14"};
    EXPECT_FALSE(context.ReferencesStable());
    // With no shown texts left, nothing can disagree with what is known.
    context.ResetForRestart();
    EXPECT_TRUE(context.ReferencesStable());
    EXPECT_TRUE(context.m_shown_references.empty());
}

TEST_F(PaginationContextTest, ClearingThePageStringsKeepsTheirNamesAndLevels) {
    PaginationContext& context = Context();
    context.m_style_references["Heading 1"] = {"Intro", "Preface"};
    context.m_level_references[2] = {"1.2", "1.1"};
    context.m_known_references[1] = {3, "12"};
    context.ClearPageStrings();
    // The count must be checked before the value is read: operator[] adds an empty pair for a
    // missing name, and the comparison below would then pass even if the entry had been removed.
    ASSERT_EQ(1u, context.m_style_references.count("Heading 1"));
    EXPECT_EQ(std::make_pair(std::string(), std::string()),
              context.m_style_references["Heading 1"]);
    ASSERT_EQ(1u, context.m_level_references.count(2));
    EXPECT_EQ(std::make_pair(std::string(), std::string()), context.m_level_references[2]);
    // Reference texts are not per-page texts.
    EXPECT_EQ("12", context.m_known_references[1].second);
}

TEST_F(PaginationContextTest, TheRestoredPlacementStateIsACopyOverTheSameContext) {
    PaginationContext& context = Context();
    context.m_placement.m_footnote_counter = 4;
    context.m_placement.m_page_state.m_groups[2][4] = 7;
    context.m_placement.m_bounds = PaddingX4(1, 2, 3, 4);
    // The copy takes the counters and the groups by value but goes on referring to the same
    // context, so it can be assigned back later, even after a restart.
    const PlacementContext saved = context.m_placement;
    context.m_placement.m_page_state.m_groups[2][4] = 8;
    EXPECT_EQ(7, saved.m_page_state.m_groups[2][4]);
    EXPECT_EQ(&context, &saved.GetPaginationContext());
    context.ResetForRestart();
    EXPECT_EQ(0, context.m_placement.m_footnote_counter);
    EXPECT_EQ(0, context.m_placement.m_page_state.m_groups[2][4]);
    EXPECT_EQ(0, context.m_placement.m_bounds.m_right);
    // The restart clears the values of the placement state and leaves its tie to the context in
    // place.
    EXPECT_EQ(&context, &context.m_placement.GetPaginationContext());
    context.m_placement = saved;
    EXPECT_EQ(4, context.m_placement.m_footnote_counter);
    // PaddingX4 takes the right side as its third number, hence 3.
    EXPECT_EQ(3, context.m_placement.m_bounds.m_right);
}

TEST_F(PaginationContextTest, FloatHandlingFollowsTheDocument) {
    PaginationContext& context = Context();
    context.RefreshFloatRaster(&m_document.GetBody());
    EXPECT_FALSE(context.GetPageLayoutContext().m_float_handling);
    // Set by hand as a marker: the document has no float, so another look at the tree would turn
    // it back to false.
    context.GetPageLayoutContext().m_float_handling = true;
    // Unchanged document: no new look.
    context.RefreshFloatRaster(&m_document.GetBody());
    EXPECT_TRUE(context.GetPageLayoutContext().m_float_handling);
    // The refresh searches the tree again only after a change of the document, which keeps
    // repeated calls cheap.
    m_document.MarkChanged();
    context.RefreshFloatRaster(&m_document.GetBody());
    EXPECT_FALSE(context.GetPageLayoutContext().m_float_handling);
    // A float deep in the tree switches it on, with the raster over the page.
    SimpleGroup* holder = m_document.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    SimpleFloatingBox::Create(*holder, ChildPosition::AtEnd());
    // The width has to be set before the refresh, which sizes the raster from it: 3000 units give
    // 300 columns, one for every ten units.
    context.GetPageLayoutContext().m_page_width = 3000;
    m_document.MarkChanged();
    context.RefreshFloatRaster(&m_document.GetBody());
    EXPECT_TRUE(context.GetPageLayoutContext().m_float_handling);
    EXPECT_TRUE(context.GetPageLayoutContext().m_floats_present);
    EXPECT_EQ(300, context.GetPageLayoutContext().GetRasterSize().x);
}

}  // namespace
}  // namespace Layout
}  // namespace qel

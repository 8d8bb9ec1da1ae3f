// The page-area placer's records, the saved page-level state of a pagination and the footnote
// collector.
#include "Layout/FlowDocument/Pagination/PageAreaPlacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/Private/ContentCallback.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

TEST(PageAreaPlacer, StartsWithEmptyStatesOpenLimitsAndInvertedBounds) {
    TestFixtures::PlacementSetUp setup;
    FloatManager& page = setup.m_pagination.GetPageLayoutContext();
    // The three arguments differ from each other and from zero, so a value stored in the wrong
    // place would show.
    const PageAreaPlacer placer(page, 7, PaddingX4(1, 2, 3, 4));
    // Addresses are compared: the placer refers to the page's own float manager and does not hold
    // a copy.
    EXPECT_EQ(&page, &placer.GetPageLayoutContext());
    EXPECT_EQ(7, placer.GetValue());
    EXPECT_EQ(4, placer.GetInsets().m_bottom);
    for (std::size_t i = 0; i < 3; ++i) {
        // This is 15 below the largest 32-bit value, so it is not the same number as m_high.
        EXPECT_EQ(2147483632, placer.GetLimit(i).m_first);
        EXPECT_EQ(255, placer.GetLimit(i).m_mark);
        EXPECT_EQ(-2147483647, placer.GetLimit(i).m_low);
        EXPECT_EQ(2147483647, placer.GetLimit(i).m_high);
    }
    // The first bound starts at the largest value and the last near the smallest, so any real
    // coordinate lies inside both when the bounds are narrowed or grown by minimum and maximum.
    EXPECT_EQ(2147483647, placer.GetBounds()[0]);
    EXPECT_EQ(-2147483647, placer.GetBounds()[3]);
}

TEST(PageAreaPlacer, SavesThePageLevelStateOfThePagination) {
    // Declared ahead of the context because the sources carry only a pointer to it.
    FT::FreeTypeLibrary library(UString(""), nullptr);
    SimpleFlowDocument document;
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    PaginationFontSources sources;
    sources.m_font_library = &library;
    PaginationContext context(document, document.GetPaginationDescription(), nullptr, nullptr,
                              sources);
    context.m_page_start = 1;
    context.m_top_level_section = 1;
    context.m_known_references[4] = {2, "two"};
    context.m_open_elements = {nullptr, nullptr};
    SavedBox box;
    box.m_x = 9;
    // One list with a box and one empty list: the size of 2 checked below shows that the empty
    // list is saved too.
    context.m_saved_boxes = {{box}, {}};
    context.m_saved_box_position = 1;
    context.m_section_description.SetPageWidth(300);
    context.m_placement.m_footnote_counter = 5;
    PlacementContext placement(context);
    placement.m_bounds = PaddingX4(10, 20, 30, 40);
    placement.m_margins = PaddingX4(1, 0, 0, 2);
    placement.m_position[1] = 60;
    // The pagination's own counter stays at 5. Making the two differ lets the check below tell
    // which one was saved.
    placement.m_footnote_counter = 99;

    SavedContextState record;
    EXPECT_FALSE(record.m_placement.has_value());
    SaveContextState(record, placement);
    // The restorable state is the pagination's, the geometry the placement's.
    ASSERT_TRUE(record.m_placement.has_value());
    EXPECT_EQ(5, record.m_placement->m_footnote_counter);
    EXPECT_EQ(30, record.m_bounds.m_right);
    EXPECT_EQ(2, record.m_margins.m_bottom);
    EXPECT_EQ(60, record.m_position[1]);
    EXPECT_EQ(1, record.m_page_start);
    EXPECT_EQ(1, record.m_top_level_section);
    // Asserted rather than expected, since the next check indexes into the lists.
    ASSERT_EQ(2u, record.m_saved_boxes.size());
    EXPECT_EQ(9, record.m_saved_boxes[0][0].m_x);
    EXPECT_EQ(1, record.m_saved_box_position);
    EXPECT_EQ("two", record.m_known_references[4].second);
    EXPECT_DOUBLE_EQ(300, record.m_section_description.GetPageWidth());
}

TEST(PageAreaPlacer, PutsBackTheSavedStateAndKeepsThePlacementStateWhenAskedTo) {
    FT::FreeTypeLibrary library(UString(""), nullptr);
    SimpleFlowDocument document;
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    PaginationFontSources sources;
    sources.m_font_library = &library;
    PaginationContext context(document, document.GetPaginationDescription(), nullptr, nullptr,
                              sources);
    // Both passes share one context, so each sets its whole starting state again before saving.
    // The placement and the record are new in each pass.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        context.m_placement.m_footnote_counter = 5;
        context.m_known_references.clear();
        context.m_section_description.SetPageWidth(300);
        context.m_current_section = &document.GetCurrentSection();
        context.m_section_number = 2;
        context.m_note_counter = 4;
        context.GetCounters().m_lines[1] = 7;
        PlacementContext placement(context);
        placement.m_bounds = PaddingX4(10, 20, 30, 40);
        placement.m_position[0] = 7;
        SavedContextState record;
        SaveContextState(record, placement);

        // An attempt changes all of it.
        context.m_placement.m_footnote_counter = 6;
        context.m_known_references[4] = {2, "two"};
        context.m_section_description.SetPageWidth(400);
        context.m_current_section = nullptr;
        context.m_section_number = 3;
        context.m_note_counter = 5;
        context.GetCounters().m_lines[1] = 9;
        placement.m_bounds = PaddingX4();
        placement.m_position[0] = 8;
        // The flag is set after the save and just before the restore, so it is the placement's
        // state at the time of restoring that decides.
        placement.m_axis_state[1] = keep ? PlacementContext::kKeepStoredPlacement : 0;
        RestoreContextState(record, placement);
        // With the flag set, the attempt's 6 survives; without it, the saved 5 returns. Everything
        // checked after this line is put back in both cases.
        EXPECT_EQ(keep ? 6 : 5, context.m_placement.m_footnote_counter);
        // The map was empty when saved, so the entry added by the attempt must go: restoring
        // replaces the map and does not merge into it.
        EXPECT_TRUE(context.m_known_references.empty());
        EXPECT_DOUBLE_EQ(300, context.m_section_description.GetPageWidth());
        EXPECT_EQ(&document.GetCurrentSection(), context.m_current_section);
        EXPECT_EQ(2, context.m_section_number);
        EXPECT_EQ(4, context.m_note_counter);
        EXPECT_EQ(7, context.GetCounters().m_lines[1]);
        EXPECT_EQ(40, placement.m_bounds.m_bottom);
        EXPECT_EQ(7, placement.m_position[0]);
    }
    // A record never saved puts nothing back.
    PlacementContext placement(context);
    placement.m_position[0] = 3;
    // A new record has no m_placement value, as the test above checks, and restoring from it
    // leaves the position at 3.
    RestoreContextState(SavedContextState(), placement);
    EXPECT_EQ(3, placement.m_position[0]);
}

class NoteBreakCarrier final : public iContentCallback {
public:
    // The answer is fixed at construction, so a test can choose a carrier with or without a note
    // break.
    explicit NoteBreakCarrier(bool note_break) : m_note_break(note_break) {}
    bool HasNoteBreak() const override { return m_note_break; }

private:
    bool m_note_break;
};

TEST(FootnoteCollector, KeepsTheReferencesOfNestedContentAndTheCarriersNoteBreaks) {
    ContentBufferSink nested_sink;
    const ContentBufferSink& nested = nested_sink;
    nested_sink.AddFootnoteReference(3, 4);
    // A call that is not a reference stands between the two, to show that it adds nothing and does
    // not end the gathering.
    nested_sink.HandleSignal("ignored");
    nested_sink.AddFootnoteReference(5, 6);
    NoteBreakCarrier plain(false);
    NoteBreakCarrier breaking(true);
    ContentBufferSink outer_sink;
    const ContentBufferSink& outer = outer_sink;
    outer_sink.AddFootnoteReference(1, 2);
    // The nested stream is taken here, so its references have to be added before this call.
    outer_sink.InvokeCallback(&plain, nested.SavedStream(false));

    FootnoteCollector collector;
    collector.AddElements(outer.SavedStream(false));
    // The outer reference comes first because it was recorded before the callback that carries the
    // nested ones; the order is part of the check.
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected{{1, 2}, {3, 4}, {5, 6}};
    EXPECT_EQ(expected, collector.GetReferences());
    EXPECT_FALSE(collector.Found());
    // A null carrier with empty content is accepted and leaves the result as it was.
    collector.InvokeCallback(nullptr, ElementSpan());
    EXPECT_FALSE(collector.Found());
    // One carrier with a note break is enough, whatever comes after it.
    collector.InvokeCallback(&breaking, ElementSpan());
    // The carrier without a note break comes last on purpose: it must not reset what the breaking
    // one set.
    collector.InvokeCallback(&plain, ElementSpan());
    EXPECT_TRUE(collector.Found());
    // The direct calls carried empty content, so the three references gathered earlier are neither
    // lost nor repeated.
    EXPECT_EQ(3u, collector.GetReferences().size());
}

}  // namespace
}  // namespace Layout
}  // namespace qel

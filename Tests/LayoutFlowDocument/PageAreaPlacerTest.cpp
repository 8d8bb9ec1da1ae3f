// The page-area placer's records, the saved page-level state of a pagination and the footnote
// collector.
#include "Layout/FlowDocument/impl/PageAreaPlacer.h"

#include <gtest/gtest.h>

#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/impl/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/impl/PaginationContext.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"

namespace qel {
namespace Layout {
namespace {

// Covers three pieces of page layout that carry state: a new area placer, the record saved from a
// pagination, and the collector of footnote references. The placer must start unrestricted, the
// record must hold what the context and the placement state held when it was saved, and the
// collector must gather references from nested content in stream order.
TEST(PageAreaPlacer, StartsWithEmptyStatesOpenLimitsAndInvertedBounds) {
    PageLayoutContext page;
    const PageAreaPlacer placer(page, 7, PaddingX4(1, 2, 3, 4), "Body");
    EXPECT_EQ(&page, &placer.GetPageLayoutContext());
    EXPECT_EQ(7, placer.GetValue());
    EXPECT_EQ("Body", placer.GetName());
    EXPECT_EQ(4, placer.GetInsets().m_bottom);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(2147483632, placer.GetLimit(i).m_first);
        EXPECT_EQ(255, placer.GetLimit(i).m_mark);
        // Low and high at the ends of the integer range exclude no ordinary position until a real
        // limit is set.
        EXPECT_EQ(-2147483647, placer.GetLimit(i).m_low);
        EXPECT_EQ(2147483647, placer.GetLimit(i).m_high);
    }
    // The bounds start inverted, first above last, so that they describe no area yet.
    EXPECT_EQ(2147483647, placer.GetBounds()[0]);
    EXPECT_EQ(-2147483647, placer.GetBounds()[3]);
}

TEST(PageAreaPlacer, SavesThePageLevelStateOfThePagination) {
    FT::FreeTypeLibrary library(UString(""), nullptr);
    SimpleFlowDocument document;
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    PaginationFontSources sources;
    // The sources hold only a pointer, so the library is declared first and outlives the context.
    sources.m_font_library = &library;
    PaginationContext context(document, document.GetPaginationDescription(), nullptr, nullptr,
                              sources);
    context.m_page_start = 1;
    context.m_top_level_section = 1;
    context.m_known_references[4] = {2, "two"};
    // One state is saved for each open element, and a null element gives 0, hence the two zeros
    // expected below.
    context.m_open_elements = {nullptr, nullptr};
    SavedBox box;
    box.m_x = 9;
    context.m_saved_boxes = {{box}, {}};
    context.m_saved_box_position = 1;
    context.m_section_description.SetPageWidth(300);
    RestorablePlacementState placement;
    placement.m_footnote_counter = 5;

    SavedContextState record;
    // The placement state is passed separately because it is no part of the context.
    SaveContextState(record, context, placement);
    EXPECT_EQ(5, record.m_placement.m_footnote_counter);
    EXPECT_EQ(1, record.m_page_start);
    EXPECT_EQ(1, record.m_top_level_section);
    EXPECT_EQ((std::vector<std::int32_t>{0, 0}), record.m_open_states);
    ASSERT_EQ(2u, record.m_saved_boxes.size());
    EXPECT_EQ(9, record.m_saved_boxes[0][0].m_x);
    EXPECT_EQ(1, record.m_saved_box_position);
    EXPECT_EQ("two", record.m_known_references[4].second);
    EXPECT_DOUBLE_EQ(300, record.m_section_description.GetPageWidth());
}

TEST(FootnoteCollector, KeepsTheReferencesOfNestedContent) {
    ContentBufferSink nested_sink;
    const ContentBufferSink& nested = nested_sink;
    nested_sink.AddFootnoteReference(3, 4);
    // A signal between the references must neither end the replay nor add an entry.
    nested_sink.HandleSignal("ignored");
    nested_sink.AddFootnoteReference(5, 6);
    FootnoteCollector collector;
    collector.AddFootnoteReference(1, 2);
    // Replaying the nested stream appends its references after the collector's own, so {1, 2}
    // stays first.
    collector.InvokeCallback(nullptr, nested.SavedStream(false));
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected{{1, 2}, {3, 4}, {5, 6}};
    EXPECT_EQ(expected, collector.GetReferences());
}

}  // namespace
}  // namespace Layout
}  // namespace qel

// The line builder: lines filled with pieces of fixed size, pieces that break and pieces that do
// not fit; lines fitted into the room left, committed under each other or undone; the marks a
// committed line leaves, the overstack chain and the line's failures; the alignment of lines,
// the visual order of lines with right-to-left text and the decorations drawn over a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SectionRecords.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleImage.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// A piece of `words` words of `width` units each, `up` above and `down` below its baseline, with
// soft extents before and after it along the line. It places the words that fit and goes on on
// the next line with the rest; it cannot be placed when no word fits or it is taller than the
// room. It writes "piece <id> <words>" for the words it placed. Its copies keep the words left.
class LinePiece final : public iMutableElement {
public:
    // Handing `previous` to the base class links the new piece behind it, which is how the tests
    // build the content chain without touching the siblings themselves.
    LinePiece(ObjectPool& pool, PlacementContext& context, std::int32_t width, std::int32_t words,
              std::int32_t up, std::int32_t down, iConstElement* previous = nullptr)
        : iMutableElement(pool, context, previous),
          m_width(width),
          m_words(words),
          m_up(up),
          m_down(down) {}

    const iConstElement* FirstChild() const override { return nullptr; }
    // The copy is built from m_words, the words still to place, so a copy taken before a line lets
    // the builder start that line again. m_overstack is copied as a pointer: both pieces name the
    // same out-of-band element, and m_seen_state starts at 0 again.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override {
        LinePiece* copy = MakeElementIn<LinePiece>(*GetPool()->GetManager(), context, m_width,
                                                   m_words, m_up, m_down, previous);
        copy->m_soft_before = m_soft_before;
        copy->m_soft_after = m_soft_after;
        copy->m_overflows = m_overflows;
        copy->m_overstack = m_overstack;
        copy->m_name = m_name;
        return copy;
    }
    // The height is checked before the width, and nothing of the piece changes until both fit, so
    // a refused piece can be placed again as it was. A placement that succeeds uses up words,
    // which is why the builder needs copies to undo a line.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override {
        const std::uint8_t forward = context.m_secondary_direction;
        const std::uint8_t down = context.m_primary_direction;
        // The room is what both sides of the line leave together, less both margins, so it holds
        // for either direction. The sum is made in 64 bits because two large bounds could overflow
        // 32.
        const std::int64_t room =
            std::int64_t(context.m_bounds.At(forward)) + context.m_bounds.At(Opposite(forward)) -
            context.m_margins.At(forward) - context.m_margins.At(Opposite(forward));
        const std::int64_t height_room = std::int64_t(context.m_bounds.At(down)) +
                                         context.m_bounds.At(Opposite(down)) -
                                         context.m_margins.At(down);
        // The piece names itself as the next element before the checks. A refusal or a placement
        // of some of the words therefore leaves it current; it hands over to its sibling once no
        // words are left.
        box.m_last_element = this;
        box.m_next_element = this;
        if (m_up + m_down > height_room) {
            // The second number is the height that is missing: a piece 900 above and 100 below its
            // baseline in a room of 600 reports 400.
            box.SetCannotPlace(0, static_cast<std::int32_t>(m_up + m_down - height_room));
            return box;
        }
        // A width of 0 would divide by zero and counts as fitting whole, as does a piece set to
        // overflow. Otherwise the division rounds down: 35 words of 100 units in a room of 1000
        // give 10. A negative room is raised to 0 words by the clamp below.
        const std::int64_t fitting = m_width > 0 && !m_overflows ? room / m_width : m_words;
        const std::int32_t placed = static_cast<std::int32_t>(
            std::min<std::int64_t>(m_words, std::max<std::int64_t>(fitting, 0)));
        if (placed == 0) {
            // The first number is the width missing for one word: 8000 units in a room of 7200
            // report 800.
            box.SetCannotPlace(static_cast<std::int32_t>(m_width - room), 0);
            return box;
        }
        m_seen_state = context.m_axis_state[AxisOf(forward)];
        ContentBlock& block = box.Block();
        block.HandleSignal("piece " + m_name + " " + std::to_string(placed));
        // The sides come in the order left, top, right, bottom, measured from the pen on the
        // baseline. Ten words of 100 units give 0, 400, 1000, 100 with the default heights. The
        // soft extents go into the padding, where the line can collapse them with those of the
        // neighbour.
        block.m_extents = PaddingX4(0, m_up, placed * m_width, m_down);
        block.m_padding_extents = PaddingX4(m_soft_before, 0, m_soft_after, 0);
        m_words -= placed;
        if (m_words == 0) {
            box.m_next_element = Next();
        }
        box.m_overstack_next = m_overstack;
        return box;
    }

    std::int32_t Words() const { return m_words; }
    const std::string& Name() const { return m_name; }

    std::int32_t m_soft_before = 0;
    std::int32_t m_soft_after = 0;
    // Places all its words whatever the room.
    bool m_overflows = false;
    // Handed on as out-of-band content when the piece is placed.
    iConstElement* m_overstack = nullptr;
    std::string m_name;
    // The line's inline-axis bits when the piece was last placed.
    std::uint32_t m_seen_state = 0;

private:
    std::int32_t m_width;
    std::int32_t m_words;
    std::int32_t m_up;
    std::int32_t m_down;
};

// A paragraph with a space before its first line that a test sets.
class FakeParagraph final : public iLineParagraph {
public:
    explicit FakeParagraph(SimpleParagraph& node) : m_node(node) {}
    SimpleParagraph& GetParagraphNode() const override { return m_node; }
    ParagraphLineState& GetLineState() override { return m_state; }
    // Both the factor and the reference argument are ignored; the reference keeps the value the
    // caller gave it. The space counts when a line is committed, so a line that could be built may
    // still be refused for it.
    std::int32_t SpaceBeforeFirstLine(PlacementContext&, double, std::int32_t&) override {
        return m_space_before;
    }
    std::int32_t PreviousSpaceAfter(PaginationContext&) const override {
        return m_previous_space_after;
    }

    SimpleParagraph& m_node;
    ParagraphLineState m_state;
    std::int32_t m_space_before = 0;
    std::int32_t m_previous_space_after = 0;
};

class LineBuilderTest : public ::testing::Test {
protected:
    // The room lies wholly to the right and below the origin: 7200 units are 180 pt and 10000
    // units are 250 pt. Committing a line lowers the bottom of m_lines, so tests that lay out
    // several cases set the bounds again.
    LineBuilderTest() {
        m_box.SetPreMove(0, 0);
        m_lines.m_bounds = PaddingX4(0, 0, 7200, 10000);
        m_own.m_bounds = m_lines.m_bounds;
    }

    PlacementContext& Context() { return m_setup.m_context; }
    const iParagraphStyle& Style() { return m_node.GetStyle(); }

    // Names count up from 1 within a test in the order the pieces are made, not the order they
    // stand in the chain. By default a piece is 500 units high, 400 of them above the baseline.
    LinePiece* Piece(std::int32_t width, std::int32_t words, std::int32_t up = 400,
                     std::int32_t down = 100, LinePiece* previous = nullptr) {
        LinePiece* piece =
            MakeElementIn<LinePiece>(m_pieces, Context(), width, words, up, down, previous);
        piece->m_name = std::to_string(++m_named);
        return piece;
    }

    // MakeNextLine and ParentContext both need the context of the lines, so it is set here before
    // the builder is handed out. The builder belongs to the context's pools; a later call replaces
    // m_builder but does not free the earlier one.
    LineBuilder& Builder(const iConstElement* first) {
        m_builder = Context().GetPools().Make<LineBuilder>(Context(), m_paragraph, first);
        m_builder->SetParentContext(&m_lines, &m_box);
        return *m_builder;
    }

    // Builds and commits lines until one is not built or not committed; gives the lines
    // committed.
    std::int32_t PlaceLines(LineBuilder& builder) {
        // A line takes two steps: MakeNextLine fills it from the content, ParentContext commits it
        // to the paragraph's box and takes its height from the room. Either can refuse, and the
        // loop ends on the first refusal, which at the end of the content is MakeNextLine's.
        std::int32_t lines = 0;
        while (builder.MakeNextLine() && builder.ParentContext(m_own, m_box)) {
            ++lines;
        }
        return lines;
    }

    // The signals written among the calls.
    static Calls Signals(const Calls& calls) {
        Calls signals;
        for (const std::string& call : calls) {
            // The opening braces keep the layout signals and leave out the \"piece\" signals that
            // the test pieces write through the same call.
            if (call.rfind("HandleSignal \"{{", 0) == 0) {
                signals.push_back(call);
            }
        }
        return signals;
    }

    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    ResultBox m_box{m_stream};
    TestFixtures::PlacementSetUp m_setup;
    SimpleParagraph& m_node = *m_setup.m_document.AddParagraph();
    FakeParagraph m_paragraph{m_node};
    // The context of the paragraph's lines and the paragraph's own.
    PlacementContext m_lines{m_setup.m_pagination};
    PlacementContext m_own{m_setup.m_pagination};
    SpecificObjectPoolManager<LinePiece> m_pieces;
    LineBuilder* m_builder = nullptr;
    std::int32_t m_named = 0;
};

TEST_F(LineBuilderTest, PiecesFollowEachOtherAlongTheLineAndTheLineIsCommitted) {
    // The second piece is linked behind the first by its constructor, so the builder needs the
    // first alone. The widths add up to 100 + 200 = 300, while the heights are the greatest above
    // and below the shared baseline.
    LinePiece* first = Piece(100, 1);
    Piece(200, 1, 400, 100, first);
    LineBuilder& builder = Builder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    const ContentBlock& line = builder.GetLineBox().Block();
    EXPECT_EQ(line.m_extents.m_right, 300);
    EXPECT_EQ(line.m_extents.m_top, 400);
    EXPECT_EQ(line.m_extents.m_bottom, 100);
    // The content is used up as soon as the line is built, but the counts of lines change only
    // when it is committed below.
    EXPECT_EQ(builder.GetCurrentElement(), nullptr);
    ASSERT_TRUE(builder.ParentContext(m_own, m_box));
    EXPECT_EQ(builder.GetLinesFinished(), 1);
    EXPECT_EQ(m_paragraph.m_state.m_lines_this_call, 1);
    // The first line counts from its baseline, so the placed extent is the 100 units below it,
    // although the room shrinks by the whole 500 of its height.
    EXPECT_EQ(m_paragraph.m_state.m_placed_extent, 100);
    EXPECT_EQ(m_lines.m_bounds.m_bottom, 10000 - 500);
    EXPECT_EQ(m_box.Block().m_extents.m_right, 300);
    EXPECT_EQ(m_setup.m_pagination.GetCounters().m_lines[0], 1);
    EXPECT_FALSE(builder.MakeNextLine());

    m_box.FinalizeContent(false);
    const Calls calls = m_output.Take();
    // The line is 300 units wide, yet its rectangle is reported with a width of 720, the least a
    // line reports. It reaches from 400 above the baseline over 500 units. Filtering by these four
    // calls leaves their order as the thing checked.
    const Calls expected = {"HandleSignal \"piece 1 1\"", "HandleSignal \"piece 2 1\"",
                            "OnBoundingBox 0 -400 720 500 8", "HandleSignal \"{{NextLine}}\""};
    Calls seen;
    for (const std::string& call : calls) {
        if (std::find(expected.begin(), expected.end(), call) != expected.end()) {
            seen.push_back(call);
        }
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(LineBuilderTest, ABreakingPieceFillsLineAfterLineStackedDownwards) {
    // 35 words of 100 units in a room of 1000 make lines of 10, 10, 10 and 5 words. One and the
    // same piece stays current through the first three lines, and its remaining words go on each
    // time.
    LinePiece* piece = Piece(100, 35);
    m_lines.m_bounds.m_right = 1000;
    LineBuilder& builder = Builder(piece);
    EXPECT_EQ(PlaceLines(builder), 4);
    EXPECT_EQ(builder.GetCurrentElement(), nullptr);
    EXPECT_EQ(builder.GetLinesFinished(), 4);
    // The first line counts from its baseline, each further one adds its whole height.
    EXPECT_EQ(m_paragraph.m_state.m_placed_extent, 100 + 3 * 500);
    EXPECT_EQ(m_box.Block().m_extents.m_top, 400);
    EXPECT_EQ(m_box.Block().m_extents.m_bottom, 100 + 3 * 500);
    EXPECT_EQ(m_setup.m_pagination.GetCounters().m_lines[0], 4);
    m_box.FinalizeContent(false);
    Calls pieces;
    for (const std::string& call : m_output.Take()) {
        if (call.rfind("HandleSignal \"piece", 0) == 0) {
            pieces.push_back(call);
        }
    }
    EXPECT_EQ(pieces, (Calls{"HandleSignal \"piece 1 10\"", "HandleSignal \"piece 1 10\"",
                             "HandleSignal \"piece 1 10\"", "HandleSignal \"piece 1 5\""}));
}

TEST_F(LineBuilderTest, AnEmptyLineStillReportsA720UnitWideRectangle) {
    // One word of width 0 counts as placed, so the line is built and committed with a right extent
    // of 0 and still takes the piece's 500 units of height.
    LineBuilder& builder = Builder(Piece(0, 1));
    ASSERT_TRUE(builder.MakeNextLine());
    ASSERT_TRUE(builder.ParentContext(m_own, m_box));
    m_box.FinalizeContent(false);
    const Calls calls = m_output.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OnBoundingBox 0 -400 720 500 8"), calls.end());
}

TEST_F(LineBuilderTest, SoftExtentsBetweenPiecesCollapse) {
    struct Case {
        std::int32_t m_after;
        std::int32_t m_before;
        std::int32_t m_gap;
    };
    // Of two positive extents the larger counts: 40 and 60 give 60, not 100. A negative one is
    // taken off the positive one: -20 and 60 give 40.
    for (const Case& c : {Case{40, 60, 60}, Case{-20, 60, 40}, Case{0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.m_after) + " " + std::to_string(c.m_before));
        LinePiece* first = Piece(100, 1);
        LinePiece* second = Piece(200, 1, 400, 100, first);
        first->m_soft_after = c.m_after;
        second->m_soft_before = c.m_before;
        // Each case writes into a box of its own and finalizes it, so that the calls taken
        // afterwards belong to this pair of pieces alone. Setting the parent context again
        // replaces the box that Builder chose.
        ResultBox box{m_stream};
        box.SetPreMove(0, 0);
        LineBuilder& builder = Builder(first);
        builder.SetParentContext(&m_lines, &box);
        ASSERT_TRUE(builder.MakeNextLine());
        ASSERT_TRUE(builder.ParentContext(m_own, box));
        box.FinalizeContent(false);
        // The second piece's pen moves over the gap before its block (the move that opens it).
        const Calls calls = m_output.Take();
        auto move = std::find(calls.begin(), calls.end(),
                              "HandleSignal \"piece " + second->Name() + " 1\"");
        ASSERT_NE(move, calls.end());
        // The search runs backwards from the second piece's signal to the nearest move before it.
        // If there is none it stops at the first call, and the comparison below fails instead of
        // running off the list.
        while (move != calls.begin() && move->rfind("MoveRelative", 0) != 0) {
            --move;
        }
        EXPECT_EQ(*move, "MoveRelative " + std::to_string(c.m_gap) + " 0");
    }
}

TEST_F(LineBuilderTest, TheFlagsOfAPiecesNodeDecideItsHeightAndTheLineBitsItClears) {
    // A line of a piece alone shows the bits of a line that holds nothing yet.
    LinePiece* alone = Piece(100, 1);
    ResultBox first_box{m_stream};
    first_box.SetPreMove(0, 0);
    Builder(alone).SetParentContext(&m_lines, &first_box);
    ASSERT_TRUE(m_builder->MakeNextLine());
    const std::uint32_t empty_line = alone->m_seen_state;
    ASSERT_NE(empty_line & 0x2u, 0u);

    struct Case {
        std::uint16_t m_node_flags;
        std::int32_t m_bottom;
        bool m_line_bits_kept;
    };
    // The image is 50 pt high, 2000 units, all below the baseline. With flags 0 it sets the line's
    // depth and clears the bits; with 0x10 its height is ignored and the 100 units of the piece
    // after it remain; with 0x8 the height counts but the bits stay as on an empty line.
    const Case cases[] = {{0, 2000, false}, {0x10, 100, false}, {0x8, 2000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_node_flags);
        SimpleImage& node = *m_node.AddImage(ChildPosition::AtEnd());
        node.SetWidth(10);
        node.SetHeight(50);
        node.SetFlags(c.m_node_flags);
        iMutableElement* image = node.AsMutable(nullptr, &Context());
        // From its third placement on, an image takes its size.
        for (int placement = 0; placement < 2; ++placement) {
            // The scratch placements only bring the image to the state where it takes its size.
            // Each block is discarded so that nothing of it reaches the stream.
            ResultBox scratch{m_stream};
            image->PlaceContentImpl(Context(), scratch);
            scratch.DiscardContentBlock();
        }
        // The piece behind the image serves as a probe: the bits it sees are those the image left
        // on the line.
        LinePiece* after = MakeElementIn<LinePiece>(m_pieces, Context(), 100, 1, 400, 100, image);
        ResultBox box{m_stream};
        box.SetPreMove(0, 0);
        LineBuilder& builder = Builder(image);
        builder.SetParentContext(&m_lines, &box);
        ASSERT_TRUE(builder.MakeNextLine());
        EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_bottom, c.m_bottom);
        EXPECT_EQ(after->m_seen_state == empty_line, c.m_line_bits_kept);
    }
}

TEST_F(LineBuilderTest, ALineTallerThanTheRoomIsCommittedOnlyWhereOverflowIsAllowed) {
    struct Case {
        std::uint32_t m_word;
        bool m_committed;
    };
    // The line is 600 high with its soft extent above; the room is 550 (some room is left, so a
    // line that waits for room does not wait).
    for (const Case& c : {Case{0x1 | 0x100, true}, Case{0x1, false}, Case{0x1 | 0x100 | 0x4, true},
                          Case{0x1 | 0x100 | 0x4 | 0x4000000, true}}) {
        SCOPED_TRACE(c.m_word);
        // A committed case takes height from the room and counts its line, so the bounds and the
        // paragraph's state are set anew for each case.
        m_lines.m_bounds = PaddingX4(0, 0, 7200, 550);
        m_own.m_axis_state[1] = c.m_word;
        m_paragraph.m_state = ParagraphLineState();
        LinePiece* piece = Piece(100, 1);
        m_paragraph.m_space_before = 100;
        LineBuilder& builder = Builder(piece);
        // The piece alone is 500 high and fits the 550, so building succeeds. The 100 units before
        // the first line are added at the commit, where 600 no longer fit.
        ASSERT_TRUE(builder.MakeNextLine());
        EXPECT_EQ(builder.ParentContext(m_own, m_box), c.m_committed);
        EXPECT_EQ(m_paragraph.m_state.m_lines_this_call, c.m_committed ? 1 : 0);
        if (c.m_committed) {
            EXPECT_EQ(builder.GetCurrentElement(), nullptr);
            continue;
        }
        // Undone: the next call starts with the piece as it was.
        const LinePiece* again = dynamic_cast<const LinePiece*>(builder.GetCurrentElement());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Name(), piece->Name());
        EXPECT_EQ(again->Words(), 1);
        // With enough room the same builder goes on from the copy and commits the line, which
        // shows that a refused commit leaves it usable.
        m_lines.m_bounds = PaddingX4(0, 0, 7200, 10000);
        EXPECT_EQ(PlaceLines(builder), 1);
        EXPECT_EQ(builder.GetCurrentElement(), nullptr);
    }
}

TEST_F(LineBuilderTest, APieceTallerThanTheRoomUndoesTheLineForTheNextPage) {
    LinePiece* first = Piece(100, 1);
    LinePiece* second = Piece(100, 1, 900, 100, first);
    // The first piece, 500 high, fits the room of 600 and is placed. The second needs 900 + 100 =
    // 1000 and refuses, which undoes the line with the first piece already on it.
    m_lines.m_bounds = PaddingX4(0, 0, 7200, 600);
    LineBuilder& builder = Builder(first);
    EXPECT_FALSE(builder.MakeNextLine());
    EXPECT_EQ(m_paragraph.m_state.m_lines_this_call, 0);
    EXPECT_EQ(builder.GetLinesFinished(), 0);
    const LinePiece* again = dynamic_cast<const LinePiece*>(builder.GetCurrentElement());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Name(), first->Name());
    // Both pieces were taken: the line goes on with copies of both as they were.
    const LinePiece* next = dynamic_cast<const LinePiece*>(again->Next());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, second);
    EXPECT_EQ(next->Name(), second->Name());
    // The undone line is not counted, and the signal the first piece had already written into the
    // line's block must not reach the stream when the box is finalized.
    EXPECT_EQ(m_setup.m_pagination.GetCounters().m_lines[0], 0);
    m_box.FinalizeContent(false);
    for (const std::string& call : m_output.Take()) {
        EXPECT_EQ(call.find("piece"), std::string::npos) << call;
    }
}

TEST_F(LineBuilderTest, APieceWiderThanTheLineEndsTheLineEmpty) {
    // A single word of 8000 units exceeds the 7200 of the line, and no smaller part of it could go
    // on. Unlike a failure for height, this one leaves the very same piece current rather than a
    // copy, since the refused piece lost no words.
    LinePiece* wide = Piece(8000, 1);
    LineBuilder& builder = Builder(wide);
    EXPECT_FALSE(builder.MakeNextLine());
    EXPECT_EQ(builder.GetCurrentElement(), wide);
    EXPECT_EQ(builder.GetStatus(), LineBuilder::eLineComplete);
}

TEST_F(LineBuilderTest, CommittedLinesLeaveWidowAndOrphanMarks) {
    iParagraphStyle& style = m_node.GetStyle();
    style.SetOrphanLineLimit(2);
    style.SetWidowLineLimit(2);
    // 50 words of 100 units in a room of 1000 give five lines of ten words. The orphan and widow
    // limits are both 2.
    m_lines.m_axis_state[1] = 0x20000;
    m_lines.m_bounds.m_right = 1000;
    LineBuilder& builder = Builder(Piece(100, 50));
    EXPECT_EQ(PlaceLines(builder), 5);
    m_box.FinalizeContent(false);
    const std::string mark = "HandleSignal \"{{PotentialParaBreak}}\"";
    const std::string pop = "HandleSignal \"{{PopPotentialParaBreak}}\"";
    const std::string next = "HandleSignal \"{{NextLine}}\"";
    // The last line's content ends the paragraph.
    const std::string paragraph_end = "HandleSignal \"{{ParagraphMark}}\"";
    // Five lines give five NextLine signals. A PotentialParaBreak follows each of the first three;
    // before the last NextLine, once the paragraph mark has shown where the text ends, a pop comes
    // ahead of the fourth. A change of this order changes where the paragraph may be divided.
    EXPECT_EQ(Signals(m_output.Take()),
              (Calls{next, mark, next, mark, next, mark, next, paragraph_end, pop, mark, next}));
}

TEST_F(LineBuilderTest, ALineLimitLeavesTheRestForTheNextPlacement) {
    m_lines.m_bounds.m_right = 1000;
    LineBuilder& builder = Builder(Piece(100, 50));
    // The builder itself has no limit here: the caller stops after two lines of ten words. The
    // builder keeps its place, so the 30 words left can be laid out by a later call.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(builder.MakeNextLine());
        ASSERT_TRUE(builder.ParentContext(m_own, m_box));
    }
    EXPECT_EQ(m_paragraph.m_state.m_lines_this_call, 2);
    const LinePiece* rest = dynamic_cast<const LinePiece*>(builder.GetCurrentElement());
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->Words(), 30);
}

TEST_F(LineBuilderTest, ALineGridCentresTheContentInWholeRows) {
    iParagraphStyle& style = m_node.GetStyle();
    // A row is 12 pt, 480 units. The piece is 500 high and needs two rows, 960 units; the 460 left
    // over are split into 230 above and 230 below. The upper half goes into the line's extent, the
    // lower into its padding: 630 + 100 + 230 = 960.
    style.SetLineHeightExactly(12);
    style.SetLineHeightMode(4);
    style.SetLineHeightMultiple(1);
    LineBuilder& builder = Builder(Piece(100, 1));
    ASSERT_TRUE(builder.MakeNextLine());
    const ContentBlock& line = builder.GetLineBox().Block();
    EXPECT_EQ(line.m_extents.m_top, 400 + 230);
    EXPECT_EQ(line.m_extents.m_bottom, 100);
    EXPECT_EQ(line.m_padding_extents.m_bottom, 230);
}

TEST_F(LineBuilderTest, ABoxTallerThanTheAscentOfAnExactlySpacedLineStandsOnItsBaseline) {
    iParagraphStyle& style = m_node.GetStyle();
    style.SetLineHeightExactly(20);
    style.SetLineHeightMode(3);
    // Exactly 20 pt: 640 above the baseline, 160 below.
    MutableBox* tall = Context().GetPools().Make<MutableBox>(Context());
    tall->m_declared = PaddingX4(0, 1000, 300, 200);
    MutableBox* short_box = Context().GetPools().Make<MutableBox>(Context(), tall);
    short_box->m_declared = PaddingX4(0, 300, 300, 0);
    LineBuilder& builder = Builder(tall);
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_EQ(tall->m_declared.m_top, 640);
    EXPECT_EQ(tall->m_declared.m_bottom, 0);
    EXPECT_EQ(short_box->m_declared.m_top, 300);
    // The line keeps its exact height, 640 + 160 = 800 units, although neither box reaches below
    // the baseline any more. The two widths of 300 add up.
    const ContentBlock& line = builder.GetLineBox().Block();
    EXPECT_EQ(line.m_extents.m_top, 640);
    EXPECT_EQ(line.m_extents.m_bottom, 160);
    EXPECT_EQ(line.m_extents.m_right, 600);
}

TEST_F(LineBuilderTest, ABoxCutToAnExactLineKeepsTheCutRoomInABorderOfItsOwn) {
    iParagraphStyle& style = m_node.GetStyle();
    style.SetLineHeightExactly(20);
    style.SetLineHeightMode(3);
    style.SetSpaceBefore(5);
    m_paragraph.m_previous_space_after = 50;
    SimpleBoxBorder node_border;
    // Directions 0 to 3 are left, up, right and down, so the offsets are 10, 20, 30 and 40 in that
    // order, and a mix-up of sides would show.
    for (std::uint8_t d = 0; d < 4; ++d) {
        node_border.SetOffset(d, 10 * (d + 1));
    }
    // Bordered, without a border, and without one but flagged to keep it so.
    MutableBox* bordered = Context().GetPools().Make<MutableBox>(Context());
    bordered->m_declared = PaddingX4(0, 1000, 100, 200);
    bordered->m_border = &node_border;
    MutableBox* bare = Context().GetPools().Make<MutableBox>(Context(), bordered);
    bare->m_declared = PaddingX4(0, 1000, 100, 0);
    MutableBox* flagged = Context().GetPools().Make<MutableBox>(Context(), bare);
    flagged->m_declared = PaddingX4(0, 1000, 100, 0);
    flagged->m_box_flags |= 0x200;
    LineBuilder& builder = Builder(bordered);
    ASSERT_TRUE(builder.MakeNextLine());

    // The border came from the node and is shared by what else uses that node, so the cut must not
    // write to it: the box gets a border of its own, and the node's offsets are checked to be
    // unchanged.
    ASSERT_NE(bordered->m_border, &node_border);
    const auto offsets = [](const iBoxBorder& border) {
        return std::vector<std::int32_t>{border.GetOffset(eLeftDir), border.GetOffset(eUpDir),
                                         border.GetOffset(eRightDir), border.GetOffset(eDownDir)};
    };
    EXPECT_EQ(offsets(node_border), (std::vector<std::int32_t>{10, 20, 30, 40}));
    // Only the upper offset differs from the node's: 1200, which equals the 1000 + 200 the box
    // declared before the cut. The other three are carried over.
    EXPECT_EQ(offsets(*bordered->m_border), (std::vector<std::int32_t>{10, 1200, 30, 40}));
    // 5 pt before less the 50 units after the paragraph before; 160 below the baseline.
    ASSERT_NE(bare->m_border, nullptr);
    // The space before is 5 pt, 200 units, and 200 - 50 = 150 goes above. The sides stay 0. The
    // third box has bit 0x200 and gets no border at all, although it is cut in the same way.
    EXPECT_EQ(offsets(*bare->m_border), (std::vector<std::int32_t>{0, 150, 0, 160}));
    EXPECT_EQ(flagged->m_border, nullptr);

    // A copy keeps a copy of the box's own border.
    iMutableElement* copy = bordered->Clone(Context(), nullptr);
    const iBoxBorder* copied = copy->As<MutableBox>()->m_border;
    EXPECT_NE(copied, bordered->m_border);
    EXPECT_EQ(offsets(*copied), offsets(*bordered->m_border));
}

TEST_F(LineBuilderTest, OutOfBandContentOpensTheNextLineInPlacementOrder) {
    // Too wide for what the first line leaves.
    LinePiece* later = Piece(7050, 1);
    LinePiece* first = Piece(100, 1);
    LinePiece* second = Piece(100, 1, 400, 100, first);
    LinePiece* first_rest = Piece(50, 1);
    LinePiece* second_rest = Piece(60, 1);
    // Each piece hands its rest to the builder when it is placed. The rests are unlinked single
    // elements at this point; the builder makes the chain out of them.
    first->m_overstack = first_rest;
    second->m_overstack = second_rest;
    second->SetSibling(later);
    LineBuilder& builder = Builder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_TRUE(builder.HasOverstack());
    // The chain holds the rests in the order their pieces were placed, and then the content that
    // did not fit. The current element is null because what is left now hangs on the chain.
    EXPECT_EQ(builder.GetOverstackHead(), first_rest);
    EXPECT_EQ(first_rest->Next(), second_rest);
    EXPECT_EQ(second_rest->Next(), later);
    EXPECT_EQ(builder.GetCurrentElement(), nullptr);
    ASSERT_TRUE(builder.ParentContext(m_own, m_box));
    // TakeOverstack turns the waiting chain into the current content. It comes after the commit,
    // as the line just built must be finished before the next one starts with the chain.
    builder.TakeOverstack();
    EXPECT_FALSE(builder.HasOverstack());
    EXPECT_EQ(builder.GetCurrentElement(), first_rest);
    ASSERT_TRUE(builder.MakeNextLine());
    // The rests and the late piece fit together: 50 + 60 + 7050 = 7160 of 7200 units.
    EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_right, 50 + 60 + 7050);
    EXPECT_EQ(builder.GetCurrentElement(), nullptr);
}

TEST_F(LineBuilderTest, APiecePlacedWhileOutOfBandContentWaitsKeepsItsRoomInTheChain) {
    LinePiece* first = Piece(100, 1);
    LinePiece* second = Piece(200, 1, 400, 100, first);
    second->m_soft_before = 30;
    second->m_soft_after = 40;
    LinePiece* first_rest = Piece(50, 1);
    // Only the first piece has a rest. The second is placed normally behind it, and since a rest
    // is already waiting, the builder must remember the width it took.
    first->m_overstack = first_rest;
    LineBuilder& builder = Builder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    ASSERT_EQ(builder.GetOverstackHead(), first_rest);
    // In place of the second piece, which hands on no rest of its own, a box of fixed width stands
    // in the chain: 200 units wide, with the piece's soft extents 30 and 40 as margins. It keeps
    // what follows at the same distance on the next line.
    const MutableBox* substitute = first_rest->Next()->AsConst<MutableBox>();
    ASSERT_NE(substitute, nullptr);
    EXPECT_EQ(substitute->Next(), nullptr);
    EXPECT_EQ(substitute->m_declared.m_left, 0);
    EXPECT_EQ(substitute->m_declared.m_right, 200);
    EXPECT_EQ(substitute->m_margin.m_left, 30);
    EXPECT_EQ(substitute->m_margin.m_right, 40);
    EXPECT_EQ(substitute->m_scalability[0], eBoxSizeFixed);
    EXPECT_EQ(substitute->m_scalability[1], eBoxDistribute);
    // The pieces themselves stay on their line.
    EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_right, 100 + 30 + 200);
    ASSERT_TRUE(builder.ParentContext(m_own, m_box));
    builder.TakeOverstack();
    ASSERT_TRUE(builder.MakeNextLine());
    // The next line holds the rest of the first piece, the gap of 30 and the box of 200, 280 units
    // together. The margin of 40 after the box ends the line and is not part of its extent.
    EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_right, 50 + 30 + 200);
    EXPECT_EQ(builder.GetCurrentElement(), nullptr);
}

TEST_F(LineBuilderTest, ACopyTakesACopyOfTheOutOfBandChain) {
    LinePiece* first = Piece(100, 1);
    LinePiece* second = Piece(100, 1, 400, 100, first);
    first->m_overstack = Piece(50, 1);
    second->m_overstack = Piece(60, 1);
    LineBuilder& builder = Builder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    ASSERT_TRUE(builder.ParentContext(m_own, m_box));
    // The builder is copied while the chain waits, between the commit and TakeOverstack, the
    // moment at which the chain is the only hold on the content left.
    LineBuilder* copy = dynamic_cast<LineBuilder*>(builder.Clone(Context(), nullptr));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->HasOverstack());
    const LinePiece* head = dynamic_cast<const LinePiece*>(copy->GetOverstackHead());
    ASSERT_NE(head, nullptr);
    // The head is another object of the same name. Were the chain shared, laying out one builder
    // would use up the words of the other.
    EXPECT_NE(head, first->m_overstack);
    EXPECT_EQ(head->Name(), dynamic_cast<LinePiece*>(first->m_overstack)->Name());
    copy->TakeOverstack();
    copy->SetParentContext(&m_lines, &m_box);
    ASSERT_TRUE(copy->MakeNextLine());
    // The chain of the copy is complete: its next line takes both rests, 50 + 60 units. Both
    // pieces had a rest, so no box stands in for either.
    EXPECT_EQ(copy->GetLineBox().Block().m_extents.m_right, 50 + 60);
}

TEST_F(LineBuilderTest, AnUndoneLineDropsItsOutOfBandContent) {
    LinePiece* first = Piece(100, 1);
    first->m_overstack = Piece(50, 1);
    // As 500 units and the space of 100 before them exceed 550, and bit 0x100 is not set, the line
    // is built but its commit refuses.
    m_lines.m_bounds = PaddingX4(0, 0, 7200, 550);
    m_own.m_axis_state[1] = 0x1;
    m_paragraph.m_space_before = 100;
    LineBuilder& builder = Builder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_FALSE(builder.ParentContext(m_own, m_box));
    // The piece will be placed again from its copy and will hand on its rest again. A chain kept
    // from the undone line would then bring that content twice.
    EXPECT_FALSE(builder.HasOverstack());
    const LinePiece* again = dynamic_cast<const LinePiece*>(builder.GetCurrentElement());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Name(), first->Name());
}

TEST_F(LineBuilderTest, WithoutContentNoLineIsBuilt) {
    // A null first element is allowed and makes the builder blank: MakeNextLine answers false
    // instead of failing a check.
    LineBuilder& builder = Builder(nullptr);
    EXPECT_TRUE(builder.IsBlank());
    EXPECT_FALSE(builder.MakeNextLine());
    EXPECT_EQ(builder.GetLinesFinished(), 0);
}

TEST_F(LineBuilderTest, ACopyGoesOnWithCopiesOfTheContentLeft) {
    m_lines.m_bounds.m_right = 1000;
    // The first line takes 10 of the 15 words, so the copy is made in the middle of a piece.
    LinePiece* piece = Piece(100, 15);
    LineBuilder& builder = Builder(piece);
    ASSERT_TRUE(builder.MakeNextLine());
    ASSERT_TRUE(builder.ParentContext(m_own, m_box));
    LineBuilder* copy = dynamic_cast<LineBuilder*>(builder.Clone(Context(), nullptr));
    ASSERT_NE(copy, nullptr);
    // The copy takes over the count of finished lines, so its next line is not treated as the
    // first of the paragraph, and it starts from a piece with the five words left.
    EXPECT_EQ(copy->GetLinesFinished(), 1);
    const LinePiece* rest = dynamic_cast<const LinePiece*>(copy->GetCurrentElement());
    ASSERT_NE(rest, nullptr);
    EXPECT_NE(rest, piece);
    EXPECT_EQ(rest->Words(), 5);
    copy->SetParentContext(&m_lines, &m_box);
    EXPECT_EQ(PlaceLines(*copy), 1);
    // The copy placed its own piece; the original must still have its words, or a layout tried on
    // a copy could not be thrown away.
    EXPECT_EQ(piece->Words(), 5);
}

TEST_F(LineBuilderTest, ASweepBetweenLinesKeepsTheContentLeft) {
    m_lines.m_bounds.m_right = 1000;
    LinePiece* first = Piece(100, 15);
    Piece(100, 10, 400, 100, first);
    LineBuilder& builder = Builder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    ASSERT_TRUE(builder.ParentContext(m_own, m_box));
    // Lines of 10, 5 + 5 and 5 words; what the sweep took would be caught on its use.
    KeepSingleAlive(&builder);
    m_pieces.Release();
    Context().GetPools().Release();
    // Two lines remain: the 5 words left of the first piece with 5 of the second, then the last 5.
    EXPECT_EQ(PlaceLines(builder), 2);
    EXPECT_EQ(builder.GetCurrentElement(), nullptr);
}

// Pieces of chosen sizes, spacings and word counts laid out page after page: every page that
// takes a line takes words, and the content ends or stops on a page that takes none.
TEST_F(LineBuilderTest, EveryPageThatTakesALineTakesContent) {
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::int32_t bound) {
        // A linear congruential generator: the unsigned product wraps at 32 bits, and the low
        // eight bits, which repeat soonest, are shifted out. The fixed seed gives the same pieces
        // on each run, so a failing round can be repeated.
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(bound));
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        LinePiece* first = nullptr;
        LinePiece* last = nullptr;
        const std::int32_t count = 1 + next(6);
        for (std::int32_t i = 0; i < count; ++i) {
            // Widths may be 0 and a piece may be up to 998 units high, while a page may be only
            // 300. Some pieces therefore fit no page, which is the case the loop below leaves on a
            // page without lines.
            last = Piece(next(900), 1 + next(12), next(700), next(300), last);
            // Soft extents run from -100 to 99, so overlaps and gaps both occur.
            last->m_soft_before = next(200) - 100;
            last->m_soft_after = next(200) - 100;
            first = first != nullptr ? first : last;
        }
        const std::int32_t width = 200 + next(3000);
        const std::int32_t height = 300 + next(3000);
        LineBuilder& builder = Builder(first);
        const auto words_left = [&builder]() {
            std::int32_t words = 0;
            // Counts the words from the current element to the end of the chain. The cast to a
            // reference throws if the builder ever puts something other than a piece into the
            // chain.
            for (const iConstElement* e = builder.GetCurrentElement(); e != nullptr;
                 e = e->Next()) {
                words += dynamic_cast<const LinePiece&>(*e).Words();
            }
            return words;
        };
        for (int page = 0; page < 200 && builder.GetCurrentElement() != nullptr; ++page) {
            ResultBox box{m_stream};
            box.SetPreMove(0, 0);
            // Committed lines use up the context's room, so each page starts with a new one of the
            // same size, and the builder is pointed at it and at the page's box.
            m_lines = PlacementContext(m_setup.m_pagination);
            m_lines.m_bounds = PaddingX4(0, 0, width, height);
            builder.SetParentContext(&m_lines, &box);
            const std::int32_t before = words_left();
            const std::int32_t lines = PlaceLines(builder);
            box.FinalizeContent(false);
            if (lines == 0) {
                break;
            }
            // The words must become strictly fewer. A page that commits a line but consumes
            // nothing would otherwise repeat without end; the limit of 200 pages only bounds the
            // test.
            EXPECT_LT(words_left(), before);
        }
    }
}

TEST_F(LineBuilderTest, MisuseFailsItsChecks) {
    LineBuilder& builder = Builder(Piece(100, 1));
    try {
        // The builder is an element by type, but its lines are made through MakeNextLine; a direct
        // placement fails this check. FAIL ends the test when the call returns normally.
        builder.PlaceContentImpl(Context(), m_box);
        FAIL() << "placed";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(!\"don't do this\")");
        EXPECT_EQ(e.GetFunction(), "PlaceContentImpl");
    }
    // Without a context for the lines both steps fail the same condition. The message is compared
    // for the commit, as this is the text a caller sees.
    builder.SetParentContext(nullptr, &m_box);
    try {
        builder.MakeNextLine();
        FAIL() << "made a line";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(m_parent_context)");
        EXPECT_EQ(e.GetFunction(), "MakeNextLine");
    }
    try {
        builder.ParentContext(m_own, m_box);
        FAIL() << "committed";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(m_parent_context)");
        EXPECT_STREQ(e.GetMessage(), "Context should never be null");
    }
}

// A justified paragraph of text runs on the fake face, whose glyphs advance 240 units at 12 pt.
// Where a line of one 100-unit piece ends in a room of 300 (101 for the centred case) for each
// alignment, in both paragraph directions and emulation modes.
TEST_F(LineBuilderTest, AFinishedLineMovesByItsAlignment) {
    struct Case {
        std::uint8_t alignment;
        bool right_to_left;
        std::int32_t mode;
        std::int32_t room;
        std::int32_t end;
    };
    // Alignment 1 stands at the start, 2 at the end, 3 in the centre and 4 is justified, but a
    // lone last piece has nothing to stretch. At the end the piece moves by 300 - 100 = 200 units;
    // centred, half of the free 101 gives 50 and an end at 150. In a right-to-left paragraph 1 and
    // 2 change sides, and 4 goes to the right as well.
    const Case cases[] = {
        {1, false, 0, 300, 100}, {2, false, 0, 300, 300}, {3, false, 0, 201, 150},
        {4, false, 0, 300, 100}, {2, true, 0, 300, 100},  {2, true, 1, 300, 100},
        {1, true, 1, 300, 300},  {4, true, 1, 300, 300},  {1, true, 3, 300, 300},
        {1, true, 2, 300, 300},  {1, true, 0, 300, 300},  {3, true, 1, 201, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alignment) + (c.right_to_left ? " rtl mode " : " mode ") +
                     std::to_string(c.mode));
        m_node.GetStyle().SetJustification(c.alignment);
        m_node.GetStyle().SetDisplayRtl(c.right_to_left);
        if (c.mode == 1) {
            m_setup.m_document.EnterLayoutMode1();
        } else if (c.mode == 2) {
            m_setup.m_document.EnterLayoutMode2();
        } else if (c.mode == 3) {
            m_setup.m_document.EnterLayoutMode3();
        }
        // Only the width is set for each case. The height keeps shrinking by 500 units a line, and
        // twelve lines use 6000 of the 10000.
        m_lines.m_bounds.m_right = c.room;
        LineBuilder& builder = Builder(Piece(100, 1));
        ASSERT_TRUE(builder.MakeNextLine());
        EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_right, c.end);
        ASSERT_TRUE(builder.ParentContext(m_own, m_box));
        // Leaving all three modes, entered or not, puts the document back to mode 0 for the next
        // case.
        m_setup.m_document.LeaveLayoutMode1();
        m_setup.m_document.LeaveLayoutMode2();
        m_setup.m_document.LeaveLayoutMode3();
    }
}

class JustifiedLineTest : public ::testing::Test {
protected:
    // The fake face is made the document's single font, which fixes the advance of a glyph at 240
    // units and makes the widths in the tests exact. Justification 4 is set for the paragraph;
    // derived fixtures change it.
    JustifiedLineTest() {
        TestFixtures::WithoutBuiltInFonts(m_document);
        m_face = TestFixtures::FakeFace::Bytes(false);
        m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, m_face);
        m_node.GetStyle().SetJustification(4);
        m_text.SetFontFace("Fake Face");
        m_text.SetFontSize(12);
        m_box.SetPreMove(0, 0);
    }

    // The extra widths of a first line of `text` ("a b c d": seven glyphs, three stretchable
    // spaces) in a room of `room` units, followed by a piece of 100 units when `more` (which
    // the room then cannot take: the line is not the paragraph's last).
    std::vector<std::int32_t> ExtraWidths(std::int32_t room, bool more,
                                          const std::string& text = "a b c d") {
        MutableTextRun* run =
            m_pagination.GetPools().Make<MutableTextRun>(m_context, m_text, m_node.GetStyle());
        run->Setup(MakeSharedTextBuffer(text), 0, static_cast<std::uint32_t>(text.size()));
        // The piece does not fit into what the text leaves, so it moves to the next line. Its
        // presence is what makes the built line one that is not the last and may be stretched.
        if (more) {
            MakeElementIn<LinePiece>(m_pieces, m_context, 100, 1, 400, 100, run);
        }
        m_builder = m_pagination.GetPools().Make<LineBuilder>(m_context, m_paragraph, run);
        m_lines.m_bounds = PaddingX4(0, 0, room, 10000);
        m_builder->SetParentContext(&m_lines, &m_box);
        EXPECT_TRUE(m_builder->MakeNextLine());
        return m_builder->GetJustificationRecord().m_extra_widths;
    }

    // Lays the runs from `first` out page after page (at most 100) in lines of one random width
    // and pages of random heights drawn from `next`, each page room for two lines at least: every
    // page commits a line and takes text, and the pages write the runs' text, in its order when
    // `in_order`, else (lines reordered, their trailing spaces left out) the same letters.
    template <class Next>
    void ExpectEveryPageTakesText(MutableTextRun* first, Next& next, bool in_order) {
        // The text is read before the layout starts, because placing a run uses up its remaining
        // text. DataOrEmpty lets a run without text be appended too.
        std::string input;
        for (const iConstElement* e = first; e != nullptr; e = e->Next()) {
            const StringRef text = dynamic_cast<const MutableTextRun&>(*e).GetRemainingText();
            input.append(text.DataOrEmpty(), text.Length());
        }
        LineBuilder* builder =
            m_pagination.GetPools().Make<LineBuilder>(m_context, m_paragraph, first);
        const auto text_left = [builder]() {
            std::size_t bytes = 0;
            for (const iConstElement* e = builder->GetCurrentElement(); e != nullptr;
                 e = e->Next()) {
                // An empty run counts too: its line takes it.
                bytes += 1 + dynamic_cast<const MutableTextRun&>(*e).GetRemainingText().Length();
            }
            return bytes;
        };
        std::string written;
        // The room is at least 240 units, one glyph, so that each line can take something. The
        // height of 1200 units or more holds two lines of 480.
        const std::int32_t width = 240 + next(2000);
        for (int page = 0; page < 100 && builder->GetCurrentElement() != nullptr; ++page) {
            ResultBox box{m_stream};
            box.SetPreMove(0, 0);
            PlacementContext lines{m_pagination};
            lines.m_bounds = PaddingX4(0, 0, width, 1200 + next(2000));
            builder->SetParentContext(&lines, &box);
            const std::size_t before = text_left();
            std::int32_t committed = 0;
            // The page's own context serves the lines, and the fixture's m_lines stands in as the
            // context of the paragraph to commit to.
            while (builder->MakeNextLine() && builder->ParentContext(m_lines, box)) {
                ++committed;
            }
            // The context and the box are locals of this page. The builder outlives them, so its
            // pointers are cleared before they go.
            builder->SetParentContext(nullptr, nullptr);
            box.FinalizeContent(false);
            for (const std::string& call : m_output.Take()) {
                // Texts, not the markers of lines and paragraphs.
                if (call.rfind("HandleSignal \"", 0) == 0 &&
                    call.rfind("HandleSignal \"{{", 0) != 0) {
                    // The prefix up to and with the opening quote has 14 characters; taking 15 off
                    // the length drops the closing quote as well and leaves the bare text.
                    written += call.substr(14, call.size() - 15);
                }
            }
            // The assertion is fatal: a page without a line would leave the content as it is, and
            // the remaining pages would only repeat the failure.
            ASSERT_LT(0, committed) << "page " << page;
            EXPECT_LT(text_left(), before);
        }
        EXPECT_EQ(nullptr, builder->GetCurrentElement());
        if (!in_order) {
            // Spaces are dropped and the bytes sorted. A lost or repeated letter still shows,
            // though the order of the text is no longer compared. Letters of several bytes are
            // taken apart, in the same way on both sides.
            const auto letters = [](std::string text) {
                text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
                std::sort(text.begin(), text.end());
                return text;
            };
            input = letters(input);
            written = letters(written);
        }
        EXPECT_EQ(input, written);
    }

    // The library, the document and the font's bytes stand before the pagination, and the
    // pagination before its contexts, because each is built from those above it and must be
    // destroyed first.
    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    SimpleFlowDocument m_document;
    std::string m_face;
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    ResultBox m_box{m_stream};
    PaginationContext m_pagination{m_document, m_document.GetPaginationDescription(), nullptr,
                                   nullptr, PaginationFontSources{nullptr, nullptr, &m_library}};
    PlacementContext m_context{m_pagination};
    PlacementContext m_lines{m_pagination};
    SimpleParagraph& m_node = *m_document.AddParagraph();
    FakeParagraph m_paragraph{m_node};
    SimpleTextStyle m_text;
    SpecificObjectPoolManager<LinePiece> m_pieces;
    // The builder of the last line ExtraWidths built.
    LineBuilder* m_builder = nullptr;
};

TEST_F(JustifiedLineTest, TheRoomLeftIsSpreadOverTheStretchablePositions) {
    // Seven glyphs take 1680 of the 1687 units. The 7 left over the three spaces give 2 each, and
    // the remainder of 1 goes to the first.
    EXPECT_EQ(ExtraWidths(7 * 240 + 7, true), (std::vector<std::int32_t>{3, 2, 2}));
}

TEST_F(JustifiedLineTest, AJustifiedLineIsLaidOutAgainWithItsSpacesWidened) {
    EXPECT_EQ(ExtraWidths(7 * 240 + 7, true), (std::vector<std::int32_t>{3, 2, 2}));
    ASSERT_NE(m_builder, nullptr);
    ASSERT_TRUE(m_builder->ParentContext(m_context, m_box));
    m_box.FinalizeContent(false);
    // The spaces take 3, 2 and 2 units more and the words after them move on.
    const Calls calls = m_output.Take();
    // The numbers of a glyph are its position, its number in the face, its advance, its code point
    // and its length in bytes. The first space advances 240 + 3 = 243 units, so \"b\" starts at
    // 483 instead of 480. The last glyph starts at 1447 and ends at 1687, the edge of the room.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("AddGlyphs", 0) == 0 &&
               call.find(
                   "(240,0,1,243,32,1) (483,0,67,240,98,1) (723,0,1,242,32,1) "
                   "(965,0,68,240,99,1) (1205,0,1,242,32,1) (1447,0,69,240,100,1)") !=
                   std::string::npos;
    }));
}

TEST_F(JustifiedLineTest, TheSpaceThatEndsAWrappedLineHangsAndTakesNoExtraWidth) {
    // "a b c d " fits 8 * 240 + 7 units and "e" goes on the next line. The space after "d" is
    // given back to the room and is no stretchable position: the 247 units left go to the three
    // spaces inside the line, and laid out again the line still holds "d", its end at the room's.
    EXPECT_EQ(ExtraWidths(8 * 240 + 7, false, "a b c d e"),
              (std::vector<std::int32_t>{83, 82, 82}));
    ASSERT_NE(m_builder, nullptr);
    ASSERT_TRUE(m_builder->ParentContext(m_context, m_box));
    const auto* rest = m_builder->GetCurrentElement()->AsConst<MutableTextRun>();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetRemainingText().ToString(), "e");
    m_box.FinalizeContent(false);
    const Calls calls = m_output.Take();
    // 247 units over three spaces are 82 each with 1 left for the first, so the advances are 323,
    // 322 and 322. \"d\" starts at 1687 and ends at 1927, which is 8 * 240 + 7.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("AddGlyphs", 0) == 0 &&
               call.find(
                   "(240,0,1,323,32,1) (563,0,67,240,98,1) (803,0,1,322,32,1) "
                   "(1125,0,68,240,99,1) (1365,0,1,322,32,1) (1687,0,69,240,100,1)") !=
                   std::string::npos;
    })) << ::testing::PrintToString(calls);
}

TEST_F(JustifiedLineTest, ALineEndedByALineBreakIsStretchedOnlyWhenTheOptionsAskForIt) {
    for (const bool option : {false, true}) {
        m_document.GetPaginationOptions().SetJustifyLineBreaks(option);
        MutableTextRun* run =
            m_pagination.GetPools().Make<MutableTextRun>(m_context, m_text, m_node.GetStyle());
        run->Setup(MakeSharedTextBuffer("a b c d"), 0, 7);
        // Kind 3 is the line break. The piece behind it keeps the line from being the paragraph's
        // last, which would not be stretched whatever the option says.
        MutableSignal* feed =
            m_pagination.GetPools().Make<MutableSignal>(m_context, 3, &m_text, run);
        MakeElementIn<LinePiece>(m_pieces, m_context, 100, 1, 400, 100, feed);
        LineBuilder* builder =
            m_pagination.GetPools().Make<LineBuilder>(m_context, m_paragraph, run);
        ResultBox box{m_stream};
        box.SetPreMove(0, 0);
        m_lines.m_bounds = PaddingX4(0, 0, 7 * 240 + 7, 10000);
        builder->SetParentContext(&m_lines, &box);
        ASSERT_TRUE(builder->MakeNextLine());
        // The text and the room are those of the plain case above, so with the option on the same
        // 3, 2 and 2 units result, and with it off the record stays empty.
        EXPECT_EQ(builder->GetJustificationRecord().m_extra_widths,
                  option ? (std::vector<std::int32_t>{3, 2, 2}) : std::vector<std::int32_t>())
            << option;
        ASSERT_TRUE(builder->ParentContext(m_context, box));
        builder->SetParentContext(nullptr, nullptr);
        box.FinalizeContent(false);
    }
}

TEST_F(JustifiedLineTest, TheLastLineIsNotStretched) {
    // Without content behind it the text ends the paragraph, and the 7 units stay free at its end.
    EXPECT_EQ(ExtraWidths(7 * 240 + 7, false), std::vector<std::int32_t>());
}

TEST_F(JustifiedLineTest, AnOverfullLineTakesTheExcessBackFromThePositions) {
    // A paragraph whose lines do not wrap places the whole run.
    m_node.GetStyle().SetLineBreakingRule(2);
    // The text is 7 units wider than the room of 1673, and the spaces give them back in the same
    // shares as they would take them. This also happens on the paragraph's last line, which is not
    // stretched when it has room to spare.
    EXPECT_EQ(ExtraWidths(7 * 240 - 7, false), (std::vector<std::int32_t>{-3, -2, -2}));
}

// Runs of random words, spaces and long words in random rooms, justified or not: every page
// takes a line and text, and the lines write the runs' text in order.
TEST_F(JustifiedLineTest, EveryPageThatTakesALineTakesText) {
    std::uint32_t seed = 777;
    const auto next = [&seed](std::int32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(bound));
    };
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        m_node.GetStyle().SetJustification(next(2) == 0 ? 4 : 1);
        MutableTextRun* first = nullptr;
        MutableTextRun* last = nullptr;
        // One to three runs of 0 to 39 characters. One character in eleven is a space on average,
        // so words wider than the line are common and empty runs can occur.
        for (std::int32_t i = 1 + next(3); i > 0; --i) {
            std::string text;
            for (std::int32_t n = next(40); n > 0; --n) {
                text += " abcdefghij"[next(11)];
            }
            last = m_pagination.GetPools().Make<MutableTextRun>(m_context, m_text,
                                                                m_node.GetStyle(), last);
            last->Setup(MakeSharedTextBuffer(text), 0, static_cast<std::uint32_t>(text.size()));
            first = first != nullptr ? first : last;
        }
        ExpectEveryPageTakesText(first, next, true);
    }
}

// Lines of text runs on the fake face in a left-aligned paragraph, whose written texts and
// signals show the order in which their pieces were placed.
class VisualOrderTest : public JustifiedLineTest {
protected:
    VisualOrderTest() { m_node.GetStyle().SetJustification(1); }

    // Runs of the texts, linked in order.
    MutableTextRun* Runs(const std::vector<std::string>& texts) {
        MutableTextRun* first = nullptr;
        MutableTextRun* last = nullptr;
        for (const std::string& text : texts) {
            last = m_pagination.GetPools().Make<MutableTextRun>(m_context, m_text,
                                                                m_node.GetStyle(), last);
            last->Setup(MakeSharedTextBuffer(text), 0, static_cast<std::uint32_t>(text.size()));
            first = first != nullptr ? first : last;
        }
        return first;
    }

    // The calls that the lines of the runs write in a room `width` units wide.
    Calls Place(MutableTextRun* first, std::int32_t width) {
        LineBuilder* builder =
            m_pagination.GetPools().Make<LineBuilder>(m_context, m_paragraph, first);
        ResultBox box{m_stream};
        box.SetPreMove(0, 0);
        m_lines.m_bounds = PaddingX4(0, 0, width, 10000);
        builder->SetParentContext(&m_lines, &box);
        // The lines and the paragraph get separate contexts with the same bounds, since the commit
        // takes height from the one while the other stands for the enclosing room.
        PlacementContext own{m_pagination};
        own.m_bounds = m_lines.m_bounds;
        while (builder->MakeNextLine() && builder->ParentContext(own, box)) {
        }
        builder->SetParentContext(nullptr, nullptr);
        box.FinalizeContent(false);
        return m_output.Take();
    }

    // The texts and signals of those calls.
    Calls Written(MutableTextRun* first, std::int32_t width) {
        Calls written;
        for (const std::string& call : Place(first, width)) {
            // NextLine is left out because it says nothing about the order within a line. Cutting
            // 13 characters keeps the opening quote, so the expected strings are written with both
            // quotes.
            if (call.rfind("HandleSignal \"", 0) == 0 && call != "HandleSignal \"{{NextLine}}\"") {
                written.push_back(call.substr(13));
            }
        }
        return written;
    }
};

TEST_F(VisualOrderTest, ASingleWordWiderThanTheLineStaysAtTheLineStart) {
    // A paragraph whose lines do not wrap places the whole run.
    m_node.GetStyle().SetLineBreakingRule(2);
    for (const std::uint8_t alignment : {2, 3}) {
        // Alignments 2 and 3 move a line by the room it leaves, which is negative here: six glyphs
        // take 1440 of 1000 units. Moving by it would push the start of the word out on the left,
        // so the line's right extent must be the full 1440.
        SCOPED_TRACE(alignment);
        m_node.GetStyle().SetJustification(alignment);
        LineBuilder* builder =
            m_pagination.GetPools().Make<LineBuilder>(m_context, m_paragraph, Runs({"abcdef"}));
        ResultBox box{m_stream};
        box.SetPreMove(0, 0);
        m_lines.m_bounds = PaddingX4(0, 0, 1000, 10000);
        builder->SetParentContext(&m_lines, &box);
        ASSERT_TRUE(builder->MakeNextLine());
        EXPECT_EQ(builder->GetLineBox().Block().m_extents.m_right, 6 * 240);
        builder->SetParentContext(nullptr, nullptr);
    }
}

// In older documents a line that holds only the run that ends a paragraph takes the height of
// that run as text: at its own size where it has one, with its descent.
TEST_F(VisualOrderTest, AnOlderLineOfTheParagraphEndRunAloneTakesTheRunsSize) {
    m_document.EnterLayoutMode1();
    std::vector<std::int32_t> heights;
    for (const double size : {0.0, 24.0}) {
        MutableTextRun* end = Runs({""});
        // The flag of the paragraph-end run.
        end->AddFlags(0x8);
        // A size of 0 means that the run has none of its own; its style's 12 pt then count. The
        // heights are 384 + 96 = 480 units for 12 pt and 768 + 192 = 960 for 24 pt.
        end->SetNominalFontSize(size);
        LineBuilder* builder =
            m_pagination.GetPools().Make<LineBuilder>(m_context, m_paragraph, end);
        ResultBox box{m_stream};
        box.SetPreMove(0, 0);
        m_lines.m_bounds = PaddingX4(0, 0, 7200, 10000);
        builder->SetParentContext(&m_lines, &box);
        ASSERT_TRUE(builder->MakeNextLine());
        const PaddingX4& extents = builder->GetLineBox().Block().m_extents;
        heights.push_back(extents.m_top + extents.m_bottom);
        builder->SetParentContext(nullptr, nullptr);
    }
    m_document.LeaveLayoutMode1();
    // The fake face stands 0.8 of its size above the baseline and 0.2 below.
    EXPECT_EQ(heights, (std::vector<std::int32_t>{480, 960}));
}

TEST_F(VisualOrderTest, AHebrewStretchOfALeftToRightLineComesOutReversed) {
    // The signal lists the stretches by their number of characters, those from right to left
    // negative: 4 for \"one \", -5 for the two Hebrew runs with the space between them, 4 for \"
    // two\". Within the stretch the later run is written first, and the space that followed the
    // earlier run now stands before it.
    EXPECT_EQ(Written(Runs({"one ", "\u05d0\u05d1 ", "\u05d2\u05d3", " two"}), 100000),
              (Calls{"\"{{R2LLineLen}}4,-5,4,\"", "\"one \"", "\"\u05d2\u05d3\"",
                     "\" \u05d0\u05d1\"", "\" two\"", "\"{{ParagraphMark}}\""}));
}

TEST_F(VisualOrderTest, TheWordsOfOneRightToLeftRunStandRightToLeft) {
    // One run holds the Hebrew words: its piece of the right-to-left stretch gives its words
    // from the last, in either paragraph direction (which only moves the spaces beside them).
    struct Case {
        bool m_rtl;
        const char* m_hebrew;
    };
    for (const Case& c : {Case{false, "\"\u05d2\u05d3 \u05d0\u05d1\""},
                          Case{true, "\" \u05d2\u05d3 \u05d0\u05d1 \""}}) {
        SCOPED_TRACE(c.m_rtl);
        m_node.GetStyle().SetDisplayRtl(c.m_rtl);
        // The string searched for is the whole text of one written piece with its quotes, so the
        // spaces at its ends count. In a left-to-right paragraph they belong to the neighbours, in
        // a right-to-left one to the Hebrew piece.
        const Calls written = Written(Runs({"one \u05d0\u05d1 \u05d2\u05d3 two"}), 100000);
        EXPECT_NE(std::find(written.begin(), written.end(), c.m_hebrew), written.end())
            << ::testing::PrintToString(written);
    }
}

TEST_F(VisualOrderTest, ARunSetRightToLeftIsOrderedAsTextOfThatDirection) {
    // After "Go " of a left-to-right paragraph, a run whose style is right to left: a number
    // before a word goes to its right, closing punctuation to its left.
    SimpleTextStyle right_to_left(m_text);
    // The style is copied from the fixture's so that font and size agree and the direction is the
    // single difference.
    right_to_left.SetRightToLeft(true);
    struct Case {
        const char* m_run;
        Calls m_written;
    };
    // \"abc 123\" already stands as it is to be read and is written in one piece without a length
    // signal. \"123 abc\" is split and comes out as word, space, number. In \"abc!\" the mark is a
    // stretch of its own, counted as -1, and moves before the word.
    const Case cases[] = {
        {"abc 123", {"\"Go \"", "\"abc 123\"", "\"{{ParagraphMark}}\""}},
        {"123 abc",
         {"\"{{R2LLineLen}}3,-1,3,3,\"", "\"Go \"", "\"abc\"", "\" \"", "\"123\"",
          "\"{{ParagraphMark}}\""}},
        {"abc!",
         {"\"{{R2LLineLen}}3,-1,3,\"", "\"Go \"", "\"!\"", "\"abc\"", "\"{{ParagraphMark}}\""}},
    };
    for (const Case& c : cases) {
        MutableTextRun* first = Runs({"Go "});
        MutableTextRun* run = m_pagination.GetPools().Make<MutableTextRun>(
            m_context, right_to_left, m_node.GetStyle(), first);
        run->Setup(MakeSharedTextBuffer(c.m_run), 0,
                   static_cast<std::uint32_t>(std::string(c.m_run).size()));
        EXPECT_EQ(Written(first, 100000), c.m_written) << c.m_run;
    }
}

TEST_F(VisualOrderTest, OnlyTheLineThatHoldsRightToLeftTextIsBuiltAgain) {
    // The room holds eight glyphs, \"aaa bbb \", so the Hebrew run falls on the second line. The
    // length signal, the sign of a line built again, comes after the first line's text and counts
    // 2 characters right to left and 4 left to right.
    const Calls written = Written(Runs({"aaa bbb ccc ", "\u05d0\u05d1"}), 8 * 240 + 10);
    EXPECT_EQ(written, (Calls{"\"aaa bbb \"", "\"{{R2LLineLen}}-2,4,\"", "\"ccc \"",
                              "\"\u05d0\u05d1\"", "\"{{ParagraphMark}}\""}));
}

TEST_F(VisualOrderTest, ARightToLeftLineLeavesItsTrailingSpacesOut) {
    m_node.GetStyle().SetDisplayRtl(true);
    // The paragraph mark of the last line is written as its second pass starts.
    EXPECT_EQ(Written(Runs({"\u05d0\u05d1 ", "\u05d2\u05d3  "}), 100000),
              (Calls{"\"{{R2LLineLen}}-7,\"", "\"{{ParagraphMark}}\"", "\"\u05d2\u05d3\"",
                     "\" \u05d0\u05d1\""}));
}

TEST_F(VisualOrderTest, ALeftToRightLineIsBuiltOnce) {
    // No length signal appears, so the line was not built a second time, and its trailing spaces
    // are written with the text.
    EXPECT_EQ(Written(Runs({"one ", "two  "}), 100000),
              (Calls{"\"one \"", "\"two  \"", "\"{{ParagraphMark}}\""}));
}

// Runs of random Latin and Hebrew words in random rooms, in either paragraph direction: every
// page that takes a line takes text, so that reordered lines never lose or repeat content.
TEST_F(VisualOrderTest, EveryPageThatTakesAMixedLineTakesText) {
    std::uint32_t seed = 4242;
    const auto next = [&seed](std::int32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(bound));
    };
    static const char* const kPieces[] = {" ", "a", "b", "\u05d0", "\u05d1", "\u05d2"};
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        // Both the direction and the texts are drawn from the same generator, so the order of
        // these calls is part of what makes a round repeatable.
        m_node.GetStyle().SetDisplayRtl(next(2) == 0);
        std::vector<std::string> texts;
        for (std::int32_t i = 1 + next(3); i > 0; --i) {
            std::string text;
            for (std::int32_t n = next(30); n > 0; --n) {
                text += kPieces[next(6)];
            }
            texts.push_back(text);
        }
        MutableTextRun* first = Runs(texts);
        // Reordered lines write their runs in visual order and drop trailing spaces, so the texts
        // are compared by their letters and not in sequence.
        ExpectEveryPageTakesText(first, next, false);
    }
}

// The decorations the line draws over runs on the fake face at 12 pt (F = 480, 240 units a
// glyph): the width, dashes and strokes of each line drawn.
class LineDecorationTest : public VisualOrderTest {
protected:
    // Runs of the texts in the style, the second in `second` when given.
    MutableTextRun* StyledRuns(const std::vector<std::string>& texts,
                               const SimpleTextStyle* second = nullptr) {
        MutableTextRun* first = nullptr;
        MutableTextRun* last = nullptr;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Only the run at index 1 can differ in style; with one text, or without a second
            // style, the fixture's own style is used throughout.
            const SimpleTextStyle& style = i == 1 && second != nullptr ? *second : m_text;
            last = m_pagination.GetPools().Make<MutableTextRun>(m_context, style, m_node.GetStyle(),
                                                                last);
            last->Setup(MakeSharedTextBuffer(texts[i]), 0,
                        static_cast<std::uint32_t>(texts[i].size()));
            first = first != nullptr ? first : last;
        }
        return first;
    }

    // The line drawing calls of the lines of the runs, each stroke with the move to its start
    // right before it.
    Calls Strokes(MutableTextRun* first) {
        Calls strokes;
        std::string previous;
        // The room of 100000 units keeps the runs on one line. A move is recorded only when a
        // stroke follows it at once, since most moves have nothing to do with the decorations.
        for (const std::string& call : Place(first, 100000)) {
            if (call.rfind("LineRelative", 0) == 0 && previous.rfind("MoveRelative", 0) == 0) {
                strokes.push_back(previous);
            }
            if (call.rfind("SetLineWidth", 0) == 0 || call.rfind("SetDashArray", 0) == 0 ||
                call.rfind("LineRelative", 0) == 0) {
                strokes.push_back(call);
            }
            previous = call;
        }
        return strokes;
    }
};

TEST_F(LineDecorationTest, UnderlineStylesTakeTheirThicknessDashesAndLines) {
    struct Case {
        std::int32_t style;
        Calls strokes;
    };
    // Accounting styles sit at a third of the size below the baseline, the others at a fifth;
    // double lines a thickness above and F/16 below that.
    const Case cases[] = {
        {1, {"SetLineWidth 30", "SetDashArray", "MoveRelative 0 96", "LineRelative 480 0"}},
        {4, {"SetLineWidth 30", "SetDashArray", "MoveRelative 0 160", "LineRelative 480 0"}},
        {32, {"SetLineWidth 45", "SetDashArray", "MoveRelative 0 96", "LineRelative 480 0"}},
        {512, {"SetLineWidth 48", "SetDashArray 180", "MoveRelative 0 96", "LineRelative 480 0"}},
        {8,
         {"SetLineWidth 15", "SetDashArray", "MoveRelative 0 81", "LineRelative 480 0",
          "SetLineWidth 15", "SetDashArray", "MoveRelative 0 126", "LineRelative 480 0"}},
        {16,
         {"SetLineWidth 30", "SetDashArray", "MoveRelative 0 130", "LineRelative 480 0",
          "SetLineWidth 30", "SetDashArray", "MoveRelative 0 190", "LineRelative 480 0"}},
        {4096,
         {"SetLineWidth 30", "SetDashArray 270 90 90 90", "MoveRelative 0 96",
          "LineRelative 480 0"}},
        {0x10000,
         {"SetLineWidth 30", "SetDashArray 45", "MoveRelative 0 66", "LineRelative 480 0",
          "SetLineWidth 30", "SetDashArray 45", "MoveRelative 45 96", "LineRelative 435 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        m_text.SetUnderlineStyle(c.style);
        EXPECT_EQ(Strokes(StyledRuns({"ab"})), c.strokes);
    }
}

TEST_F(LineDecorationTest, AdjacentRunsOfOneLookDrawOneUnderline) {
    m_text.SetUnderlineStyle(1);
    // Both runs have the same style, so one stroke of 2 * 480 units covers them and no seam can
    // show where they meet.
    EXPECT_EQ(
        Strokes(StyledRuns({"ab", "cd"})),
        (Calls{"SetLineWidth 30", "SetDashArray", "MoveRelative 0 96", "LineRelative 960 0"}));
    SimpleTextStyle raised;
    raised.SetFontFace("Fake Face");
    raised.SetFontSize(12);
    raised.SetUnderlineStyle(1);
    // The second run is raised by 2 pt, 80 units, and its underline with it: 96 - 80 = 16 below
    // the baseline. Since the heights differ, each run gets its own stroke, the second starting
    // 480 units along.
    raised.SetVerticalPositionAdjustment(2);
    EXPECT_EQ(
        Strokes(StyledRuns({"ab", "cd"}, &raised)),
        (Calls{"SetLineWidth 30", "SetDashArray", "MoveRelative 0 96", "LineRelative 480 0",
               "SetLineWidth 30", "SetDashArray", "MoveRelative 480 16", "LineRelative 480 0"}));
}

TEST_F(LineDecorationTest, ABorderedStretchNoWiderThanTwoBordersDrawsNothing) {
    m_text.SetUnderlineStyle(1);
    iBorder& border = m_text.GetMutableTextBorder();
    border.SetStyle(3);
    // \"ab\" is 480 units wide, exactly twice the border's 240, and nothing is left to underline.
    // \"abc\" with its 720 units is wider and is drawn.
    border.SetThickness(240);
    EXPECT_EQ(Strokes(StyledRuns({"ab"})), Calls());
    EXPECT_NE(Strokes(StyledRuns({"abc"})), Calls());
}

TEST_F(LineDecorationTest, TrailingSpacesAreUnderlinedOnlyWhenTheOptionsAskForIt) {
    m_text.SetUnderlineStyle(1);
    // The two spaces are 480 units. By default the stroke ends with the \"b\" at 480; with the
    // option it runs to 960.
    EXPECT_EQ(Strokes(StyledRuns({"ab  "})), (Calls{"SetLineWidth 30", "SetDashArray",
                                                    "MoveRelative 0 96", "LineRelative 480 0"}));
    m_document.GetPaginationOptions().SetTrailingSpaceDecoration(true);
    EXPECT_EQ(Strokes(StyledRuns({"ab  "})), (Calls{"SetLineWidth 30", "SetDashArray",
                                                    "MoveRelative 0 96", "LineRelative 960 0"}));
}

TEST_F(LineDecorationTest, StrikeThroughLinesCrossTheTextAboveTheBaseline) {
    m_text.SetStrikethrough(true);
    // Negative is above the baseline: a single line crosses at F/5 = 96. The double one lies 30
    // units to either side of that, at 126 and 66.
    EXPECT_EQ(Strokes(StyledRuns({"ab"})), (Calls{"SetLineWidth 30", "SetDashArray",
                                                  "MoveRelative 0 -96", "LineRelative 480 0"}));
    m_text.SetStrikethrough(false);
    m_text.SetDoubleStrikethrough(true);
    EXPECT_EQ(
        Strokes(StyledRuns({"ab"})),
        (Calls{"SetLineWidth 30", "SetDashArray", "MoveRelative 0 -126", "LineRelative 480 0",
               "SetLineWidth 30", "SetDashArray", "MoveRelative 0 -66", "LineRelative 480 0"}));
}

// Lines of pieces and signals; each builder places into a paragraph box of its own.
class LineSignalTest : public LineBuilderTest {
protected:
    // The piece is made alone and linked afterwards, as the element before it may be a signal or
    // another type that Piece does not take.
    LinePiece* PieceAfter(std::int32_t width, iMutableElement* previous) {
        LinePiece* piece = Piece(width, 1);
        previous->SetSibling(piece);
        return piece;
    }
    MutableSignal* Signal(std::int32_t kind, iConstElement* previous) {
        // The signal belongs to the context's pools and is linked behind `previous`; with a null
        // `previous` it starts a chain of its own. It gets no text style here.
        return Context().GetPools().Make<MutableSignal>(Context(), kind, nullptr, previous);
    }
    // The signal node of the kind with structure properties, made into the chain.
    MutableSignal* Tag(std::int32_t kind, std::int32_t id, const std::string& name,
                       iConstElement* previous) {
        SimpleSignal* node = m_node.InsertSignal(kind, ChildPosition::AtEnd());
        ElementStructureProps& props = node->NewStructProps();
        props.m_id = id;
        props.m_alias = name;
        MutableSignal* signal = node->MakeMutableSignal(MutableOf(previous), Context());
        // The element is made from a node of the paragraph and could lead on to the node's next
        // sibling. Clearing the link ends the chain here, so that only what the test links
        // follows.
        signal->SetSibling(nullptr);
        return signal;
    }
    LineBuilder& OwnBuilder(const iConstElement* first) {
        // The builder keeps a pointer to its box, so the boxes are held on the heap, where growth
        // of the vector does not move them. The last one belongs to the newest builder, which is
        // the one LineWidths commits to.
        m_boxes.push_back(std::make_unique<ResultBox>(m_stream));
        m_boxes.back()->SetPreMove(0, 0);
        LineBuilder& builder =
            *Context().GetPools().Make<LineBuilder>(Context(), m_paragraph, first);
        builder.SetParentContext(&m_lines, m_boxes.back().get());
        return builder;
    }
    // The widths of the lines committed.
    std::vector<std::int32_t> LineWidths(LineBuilder& builder) {
        std::vector<std::int32_t> widths;
        while (builder.MakeNextLine()) {
            // The width is read between building and committing. A line whose commit is refused is
            // therefore still listed, as the last entry.
            widths.push_back(builder.GetLineBox().Block().m_extents.m_right);
            if (!builder.ParentContext(m_own, *m_boxes.back())) {
                break;
            }
        }
        return widths;
    }
    // The structure tags written.
    Calls Tags() {
        // The box must be finalized before the calls are taken. Both can be done once for a box,
        // so a test calls this after its last line.
        m_boxes.back()->FinalizeContent(false);
        Calls tags;
        for (const std::string& call : m_output.Take()) {
            if (call.rfind("BeginTag", 0) == 0 || call.rfind("EndTag", 0) == 0) {
                tags.push_back(call);
            }
        }
        return tags;
    }

    std::vector<std::unique_ptr<ResultBox>> m_boxes;
};

TEST_F(LineSignalTest, BreaksEndTheLineAsTheirKindAndTheBreakingRuleSay) {
    using Widths = std::vector<std::int32_t>;
    const struct {
        std::int32_t kind;
        std::int32_t rule;
        Widths widths;
    } cases[] = {
        {3, 1, {100, 200}},
        {11, 1, {100, 200}},
        {12, 1, {100, 200}},
        {13, 1, {100, 200}},
        {14, 1, {100, 200}},
        {19, 1, {100, 200}},
        // No breaks in the paragraph: the pieces share the line.
        {3, 5, {300}},
        {11, 5, {300}},
        {12, 5, {300}},
        // Signals that only mark.
        {7, 1, {300}},
        {8, 1, {300}},
        {9, 1, {300}},
        {10, 1, {300}},
        {15, 1, {300}},
    };
    for (const auto& c : cases) {
        // Room for the lines of every case.
        m_lines.m_bounds = PaddingX4(0, 0, 7200, 10000);
        // The inline-axis bits are cleared with the bounds, so that no case starts with what an
        // earlier line left in the context.
        m_lines.m_axis_state[0] = 0;
        m_node.GetStyle().SetLineBreakingRule(c.rule);
        LinePiece* first = Piece(100, 1);
        // The signal stands between a piece of 100 and one of 200 units: two widths show that it
        // ended the line, one width of 300 that the pieces shared it.
        PieceAfter(200, Signal(c.kind, first));
        EXPECT_EQ(LineWidths(OwnBuilder(first)), c.widths) << c.kind << " " << c.rule;
    }
}

TEST_F(LineSignalTest, ABreakOnlyIfNotEmptyAtTheLineStartOnlyKeepsTheNextPieceOn) {
    // After a piece, kind 19 ends the line like the other breaks. Here nothing stands before it,
    // so it has no effect and the piece behind it opens this same line.
    MutableSignal* signal = Signal(19, nullptr);
    PieceAfter(200, signal);
    EXPECT_EQ(LineWidths(OwnBuilder(signal)), (std::vector<std::int32_t>{200}));
}

TEST_F(LineSignalTest, OnlyASinglePieceWithoutABreakKeepsAnOverflowingLineAtItsStart) {
    // Indents 200 units wider than the room: a right-aligned line overflows whatever it holds.
    // A line of one wide piece stays at its start; a line whose only item is a break moves by
    // the (negative) room like any other.
    m_node.GetStyle().SetJustification(2);
    // 185 pt are 7400 units, 200 more than the line's 7200, so the room for a right-aligned line
    // is -200 before anything is placed.
    m_node.GetStyle().SetEndIndent(185);
    struct Case {
        bool break_first;
        std::int32_t left;
        std::int32_t right;
    };
    // The wide piece keeps its place from 0 to 300. The line of the break alone has no width and
    // moves by -200, which shows as an extent of 200 to the left and 0 to the right.
    for (const Case& c : {Case{false, 0, 300}, Case{true, 200, 0}}) {
        SCOPED_TRACE(c.break_first);
        LinePiece* wide = Piece(300, 1);
        // Without this the piece would refuse, as not one word fits a negative room, and there
        // would be no line to align.
        wide->m_overflows = true;
        iMutableElement* first = wide;
        if (c.break_first) {
            first = Signal(3, nullptr);
            first->SetSibling(wide);
        }
        LineBuilder& builder = OwnBuilder(first);
        ASSERT_TRUE(builder.MakeNextLine());
        EXPECT_EQ(c.left, builder.GetLineBox().Block().m_extents.m_left);
        EXPECT_EQ(c.right, builder.GetLineBox().Block().m_extents.m_right);
        ASSERT_TRUE(builder.ParentContext(m_own, *m_boxes.back()));
    }
}

TEST_F(LineSignalTest, ALineFeedThatEndsTheParagraphEndsAnEmptyLastLine) {
    LinePiece* first = Piece(100, 1);
    Signal(3, first);
    LineBuilder& builder = OwnBuilder(first);
    // A line feed at the end still opens a line: the second, of width 0, is built and committed
    // although no piece follows, and after it the content is done.
    EXPECT_EQ(LineWidths(builder), (std::vector<std::int32_t>{100, 0}));
    EXPECT_EQ(builder.GetCurrentElement(), nullptr);
}

// A signal that only marks, or a break where breaks are off, that ends the content ends it: one
// line, the paragraph done and its mark written after the last piece.
TEST_F(LineSignalTest, ASignalThatEndsTheContentEndsTheParagraph) {
    const struct {
        std::int32_t kind;
        std::int32_t rule;
    } cases[] = {{7, 1}, {8, 1}, {15, 1}, {3, 5}, {11, 5}, {12, 5}};
    // Kinds 3, 11 and 12 are breaks, but rule 5 turns them off, so they behave here like the
    // signals that only mark.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.rule);
        m_lines.m_bounds = PaddingX4(0, 0, 7200, 10000);
        m_node.GetStyle().SetLineBreakingRule(c.rule);
        LinePiece* first = Piece(100, 1);
        Signal(c.kind, first);
        LineBuilder& builder = OwnBuilder(first);
        ASSERT_TRUE(builder.MakeNextLine());
        EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_right, 100);
        // The trailing signal must be consumed together with the line before it. Were it left as
        // current content, a further line would follow and the paragraph mark would be late or
        // written twice.
        EXPECT_EQ(builder.GetCurrentElement(), nullptr);
        ASSERT_TRUE(builder.ParentContext(m_own, *m_boxes.back()));
        EXPECT_FALSE(builder.MakeNextLine());
        m_boxes.back()->FinalizeContent(false);
        const Calls signals = Signals(m_output.Take());
        EXPECT_EQ(1,
                  std::count(signals.begin(), signals.end(), "HandleSignal \"{{ParagraphMark}}\""));
    }
}

TEST_F(LineSignalTest, APageBreakWherePageBreaksAreForbiddenOnlyEndsTheLine) {
    // Bit 0x20 of the inline-axis state forbids page breaks. The signal then ends the line like a
    // line break: the status is eLineComplete, not ePageBreakMet, and the piece behind it goes on
    // the next line.
    m_lines.m_axis_state[0] |= 0x20;
    LinePiece* first = Piece(100, 1);
    PieceAfter(200, Signal(4, first));
    LineBuilder& builder = OwnBuilder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_EQ(builder.GetStatus(), LineBuilder::eLineComplete);
    ASSERT_TRUE(builder.ParentContext(m_own, *m_boxes.back()));
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_right, 200);
}

TEST_F(LineSignalTest, APageBreakEndsLineAndPageAfterTheMarkersThatFollowIt) {
    LinePiece* first = Piece(100, 1);
    // The tag is opened before the break and closed after it. Were the line to stop at the break
    // itself, the closing tag would fall on the next page.
    MutableSignal* open = Tag(8, 3, "Span", first);
    MutableSignal* page = Signal(4, open);
    MutableSignal* close = Tag(9, 3, "Span", page);
    LineBuilder& builder = OwnBuilder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_EQ(builder.GetStatus(), LineBuilder::ePageBreakMet);
    // The end tag moved in front of the break.
    EXPECT_EQ(open->Next(), close);
    EXPECT_EQ(close->Next(), page);
    // The break ended the paragraph's last content: an empty line follows on the next page.
    ASSERT_NE(builder.GetCurrentElement(), nullptr);
    // A NullElement is put in as the content of the line that must follow the break. It has no
    // size of its own but keeps the paragraph from being finished.
    EXPECT_NE(builder.GetCurrentElement()->AsConst<NullElement>(), nullptr);
    // The line is counted when it is committed, not for its break.
    EXPECT_EQ(m_setup.m_pagination.GetCounters().m_lines[0], 0);
    builder.ParentContext(m_own, *m_boxes.back());
    EXPECT_EQ(m_setup.m_pagination.GetCounters().m_lines[0], 1);
    EXPECT_EQ(Tags(),
              (Calls{"BeginTag \"<<NonStruct::3>>Span\"", "EndTag \"<<NonStruct::3>>Span\""}));
}

TEST_F(LineSignalTest, APageBreakBeforeMoreContentLeavesNoEmptyLine) {
    LinePiece* first = Piece(100, 1);
    LinePiece* after = PieceAfter(200, Signal(4, first));
    LineBuilder& builder = OwnBuilder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_EQ(builder.GetStatus(), LineBuilder::ePageBreakMet);
    // With a piece behind the break the next page has content of its own, so that piece becomes
    // current and no NullElement is put in before it.
    EXPECT_EQ(builder.GetCurrentElement(), after);
}

TEST_F(LineSignalTest, AColumnBreakAloneGivesACollapsedLineAndAnEmptyOneAfterIt) {
    // The break stands alone in the paragraph: it gives a line of its own to end the column with,
    // and a NullElement for the line that follows in the next one. The status tells the caller
    // which kind of break was met.
    LineBuilder& builder = OwnBuilder(Signal(5, nullptr));
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_EQ(builder.GetStatus(), LineBuilder::eColumnBreakMet);
    ASSERT_NE(builder.GetCurrentElement(), nullptr);
    EXPECT_NE(builder.GetCurrentElement()->AsConst<NullElement>(), nullptr);
}

TEST_F(LineSignalTest, ReferenceTargetsLeaveTheirTagsAndANameWithoutAnUnderscore) {
    LinePiece* first = Piece(100, 1);
    // The inner call is evaluated first, so target 7 stands before target 8 in the chain. A target
    // is a point: its tag is opened and closed at once. The name that starts with an underscore is
    // left out, while its identifier is still written.
    Tag(10, 8, "_hidden", Tag(10, 7, "a", first));
    LineBuilder& builder = OwnBuilder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    builder.ParentContext(m_own, *m_boxes.back());
    EXPECT_EQ(Tags(), (Calls{"BeginTag \"<<#NonStruct::7>>a\"", "EndTag \"<<#NonStruct::7>>a\"",
                             "BeginTag \"<<#NonStruct::8>>\"", "EndTag \"<<#NonStruct::8>>\""}));
}

TEST_F(LineSignalTest, ReferenceTargetsWriteNothingWhereMetaTextIsOff) {
    // Bit 0x400000 in the block-axis word turns the meta text off; the target is still taken as
    // content, but no tag is opened or closed for it.
    m_lines.m_axis_state[1] = 0x400000;
    LinePiece* first = Piece(100, 1);
    Tag(10, 7, "a", first);
    LineBuilder& builder = OwnBuilder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    builder.ParentContext(m_own, *m_boxes.back());
    EXPECT_EQ(Tags(), Calls{});
}

TEST_F(LineSignalTest, ALineHeightHintRaisesLinesOnlyAboveASingleMultiple) {
    const std::string face = TestFixtures::FakeFace::Bytes(false);
    m_setup.m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, face);
    SimpleTextStyle tall;
    tall.SetFontFace("Fake Face");
    tall.SetFontSize(48);
    const struct {
        double multiple;
        bool raised;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        m_lines.m_bounds = PaddingX4(0, 0, 7200, 10000);
        m_node.GetStyle().SetLineHeightMultiple(c.multiple);
        // A piece without height, whose line takes the hint's.
        LinePiece* first = Piece(100, 1, 0, 0);
        Context().GetPools().Make<MutableSignal>(Context(), 16, &tall, first);
        LineBuilder& builder = OwnBuilder(first);
        ASSERT_TRUE(builder.MakeNextLine());
        EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_top > 0, c.raised) << c.multiple;
        builder.ParentContext(m_own, *m_boxes.back());
    }
}

TEST_F(LineSignalTest, BreakAndParagraphTextsAreWrittenWithMarksHidden) {
    LinePiece* first = Piece(100, 1);
    // The calls nest from the inside out: piece, line break, piece, page break, piece. That gives
    // three lines, as the page break ends its line and the builder goes on when it is asked for
    // the next one.
    PieceAfter(100, Signal(4, PieceAfter(100, Signal(3, first))));
    LineBuilder& builder = OwnBuilder(first);
    EXPECT_EQ(LineWidths(builder).size(), 3u);
    m_boxes.back()->FinalizeContent(false);
    Calls marks;
    for (const std::string& call : Signals(m_output.Take())) {
        // Ends of lines and possible paragraph breaks are written as signals too. They are left
        // out so that the texts of the two breaks and of the paragraph remain, in content order.
        if (call.find("NextLine") == std::string::npos &&
            call.find("PotentialParaBreak") == std::string::npos) {
            marks.push_back(call);
        }
    }
    EXPECT_EQ(marks, (Calls{"HandleSignal \"{{NL}}\"", "HandleSignal \"{{PageBreak}}\"",
                            "HandleSignal \"{{ParagraphMark}}\""}));
}

TEST_F(LineSignalTest, ShownMarksDrawThePageBreakLabelAndThePilcrow) {
    const std::string face = TestFixtures::FakeFace::Bytes(false);
    // Two names are embedded with the same bytes: Arial, in which the label of a break is set, and
    // the face of the paragraph, which its mark uses.
    m_setup.m_document.GetFonts().AddEmbeddedFont("Arial", false, false, face);
    m_setup.m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, face);
    m_node.GetStyle().SetFontFace("Fake Face");
    m_setup.m_document.GetPaginationOptions().SetShowFormattingMarks(true);
    LinePiece* first = Piece(100, 1);
    PieceAfter(100, Signal(4, first));
    LineBuilder& builder = OwnBuilder(first);
    EXPECT_EQ(LineWidths(builder).size(), 2u);
    m_boxes.back()->FinalizeContent(false);
    const Calls calls = m_output.Take();
    const auto has = [&calls](const std::string& text) {
        return std::any_of(calls.begin(), calls.end(), [&text](const std::string& call) {
            return call.find(text) != std::string::npos;
        });
    };
    // The label is matched with its no-break space, bytes C2 A0, and the paragraph mark by its
    // bytes C2 B6, as both are written in UTF-8.
    EXPECT_TRUE(
        has("Page\xC2\xA0"
            "Break"));
    EXPECT_TRUE(has("\xC2\xB6"));
}

TEST_F(LineSignalTest, TheShownPilcrowOfAChangedParagraphTakesItsAuthorsColour) {
    const std::string face = TestFixtures::FakeFace::Bytes(false);
    m_setup.m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, face);
    m_node.GetStyle().SetFontFace("Fake Face");
    m_setup.m_document.GetPaginationOptions().SetShowFormattingMarks(true);
    SimpleTrackChangesManager& changes = m_setup.m_document.GetTrackChangesManager();
    const iAuthor& author = changes.GetOrCreateAuthor("A");
    changes.AddChange(1, m_node, &author, 10);
    char colour[16];
    // The colour is searched for as it stands in a call: a space and eight hexadecimal digits.
    // With the closing zero that makes 10 of the buffer's 16 characters.
    std::snprintf(colour, sizeof colour, " %08X", static_cast<unsigned>(author.GetColor()));
    // Shown with change markup, and shown without it.
    for (const std::uint32_t view : {2u, 1u}) {
        m_setup.m_document.GetPaginationOptions().SetChangeView(view);
        LineBuilder& builder = OwnBuilder(Piece(100, 1));
        EXPECT_EQ(LineWidths(builder).size(), 1u);
        m_boxes.back()->FinalizeContent(false);
        const Calls calls = m_output.Take();
        const bool coloured = std::any_of(calls.begin(), calls.end(), [&colour](const auto& c) {
            return c.find(colour) != std::string::npos;
        });
        EXPECT_EQ(coloured, view == 2) << "view " << view;
    }
}

TEST_F(LineSignalTest, AShownLineBreakDrawsItsArrowAtTheLineEnd) {
    m_setup.m_document.GetPaginationOptions().SetShowFormattingMarks(true);
    m_node.GetStyle().SetFontSize(20);
    LinePiece* first = Piece(100, 1);
    PieceAfter(100, Signal(3, first));
    LineBuilder& builder = OwnBuilder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    builder.ParentContext(m_own, *m_boxes.back());
    m_boxes.back()->FinalizeContent(false);
    // At 20 pt the mark unit is 0.7 pt, 28 units.
    Calls path;
    bool after_mark = false;
    for (const std::string& call : m_output.Take()) {
        // The arrow is drawn after the break's signal. Recording starts there and skips further
        // signals, so the list holds drawing calls alone and can be checked by index.
        after_mark = after_mark || call == "HandleSignal \"{{NL}}\"";
        if (after_mark && call.rfind("HandleSignal", 0) != 0) {
            path.push_back(call);
        }
    }
    ASSERT_GE(path.size(), 18u);
    EXPECT_EQ(path[0], "SetLineWidth 28");
    // In units of 28 the arrow starts 15 units along and 11 above the baseline: 420 and 308. Its
    // first edge is 7 units long, 196. The last move undoes the first, so that what follows is
    // drawn from the pen's old place.
    EXPECT_EQ(path[6], "MoveRelative 420 -308");
    EXPECT_EQ(path[7], "LineRelative 0 196");
    EXPECT_EQ(path[15], "LineRelative 56 0");
    EXPECT_EQ(path[16], "ClosePath");
    EXPECT_EQ(path[17], "MoveRelative -420 308");
}

TEST_F(LineSignalTest, SeparatorsAreStruckSpacesOf144PtAtMostOrAcrossTheLine) {
    const std::string face = TestFixtures::FakeFace::Bytes(false);
    m_setup.m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, face);
    m_node.GetStyle().SetFontFace("Fake Face");
    const struct {
        std::int32_t kind;
        std::int32_t line;
        // 144 pt are 5760 units. Kind 17 takes that width where the line is wider and the whole
        // line where it is not, 4000 here. Kind 18 spans the line whatever its width.
        std::int32_t width;
    } cases[] = {{17, 16000, 5760}, {17, 4000, 4000}, {18, 16000, 16000}};
    for (const auto& c : cases) {
        m_lines.m_bounds = PaddingX4(0, 0, c.line, 10000);
        MutableSignal* separator = Signal(c.kind, nullptr);
        LineBuilder& builder = OwnBuilder(separator);
        ASSERT_TRUE(builder.MakeNextLine());
        EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_right, c.width) << c.kind;
        builder.ParentContext(m_own, *m_boxes.back());
        m_boxes.back()->FinalizeContent(false);
        // The strike-through line crosses the whole space.
        const Calls calls = m_output.Take();
        // The stroke is looked for by its length, which must equal the width of the space; a
        // shorter or broken stroke would not be found.
        EXPECT_NE(
            std::find(calls.begin(), calls.end(), "LineRelative " + std::to_string(c.width) + " 0"),
            calls.end());
    }
}

TEST_F(LineSignalTest, AHintInAParagraphOfLinesBelowASingleMultipleLowersTheNextPiece) {
    const std::string face = TestFixtures::FakeFace::Bytes(false);
    m_setup.m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, face);
    SimpleTextStyle tall;
    tall.SetFontFace("Fake Face");
    tall.SetFontSize(48);
    const struct {
        double multiple;
        bool lowered;
    } cases[] = {{1, false}, {0.5, true}};
    for (const auto& c : cases) {
        m_lines.m_bounds = PaddingX4(0, 0, 7200, 10000);
        m_node.GetStyle().SetLineHeightMultiple(c.multiple);
        // The hint comes before the piece here, since it acts on what is placed after it. With a
        // multiple of 0.5 the piece's top must fall below its own 400 units; with 1 it keeps them.
        MutableSignal* hint = Context().GetPools().Make<MutableSignal>(Context(), 16, &tall);
        PieceAfter(100, hint);
        LineBuilder& builder = OwnBuilder(hint);
        ASSERT_TRUE(builder.MakeNextLine());
        EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_top < 400, c.lowered) << c.multiple;
        builder.ParentContext(m_own, *m_boxes.back());
    }
}

TEST_F(LineSignalTest, APageBreakInsideAnElementWithMoreAfterItLeavesNoEmptyLine) {
    LinePiece* enclosing = Piece(100, 1);
    PieceAfter(100, enclosing);
    // The paragraph is laid out inside an element that has a sibling. That sibling already
    // continues on the next page, so the break at the end of the content needs no NullElement
    // behind it.
    m_setup.m_pagination.m_enclosing_element = enclosing;
    LinePiece* first = Piece(100, 1);
    Signal(4, first);
    LineBuilder& builder = OwnBuilder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_EQ(builder.GetStatus(), LineBuilder::ePageBreakMet);
    EXPECT_EQ(builder.GetCurrentElement(), nullptr);
}

TEST_F(LineSignalTest, EveryLineWhoseNumberIsAMultipleOfTheIntervalIsNumbered) {
    // The numbers' own style is Arial's.
    const std::string face = TestFixtures::FakeFace::Bytes(false);
    m_setup.m_document.GetFonts().AddEmbeddedFont("Arial", false, false, face);
    const struct {
        std::int32_t start;
        std::int32_t interval;
        bool skip;
        const char* format;
        Calls numbers;
    } cases[] = {
        {3, 5, false, "{{#}}", {"\"5\""}},
        {1, 2, false, "Line {{#}}:", {"\"Line 2:\"", "\"Line 4:\""}},
        // A format without the placeholder: the number, and what follows the placeholder's
        // length.
        {1, 4, false, "ab", {"\"4\""}},
        {1, 4, false, "abcdefg", {"\"4fg\""}},
        // An interval of 0 numbers no line.
        {1, 0, false, "{{#}}", {}},
        {1, 1, true, "{{#}}", {}},
    };
    for (const auto& c : cases) {
        // The counters run on from line to line across paragraphs. They are reset so that each
        // case numbers from its own start.
        m_setup.m_pagination.GetCounters() = RunningCounters();
        LineNumbering& numbering =
            m_setup.m_document.GetCurrentSection().GetOrCreateLineNumbering();
        // The stored start is one less than the number of the first line: 3 is stored as 2, and
        // the five lines count 3 to 7, of which only 5 is a multiple of 5.
        numbering.SetStart(c.start - 1);
        numbering.SetCountBy(c.interval);
        // The placeholder is five characters long. A format without it has its first five replaced
        // by the number: \"abcdefg\" gives \"4fg\", and \"ab\", which is shorter, the number
        // alone.
        numbering.SetFormat(c.format);
        m_node.GetStyle().SetShouldSkipLineNumbering(c.skip);
        // Five lines of one piece each.
        m_lines.m_bounds = PaddingX4(0, 0, 100, 10000);
        LinePiece* first = Piece(100, 5);
        EXPECT_EQ(LineWidths(OwnBuilder(first)).size(), 5u);
        m_boxes.back()->FinalizeContent(false);
        Calls numbers;
        for (const std::string& call : m_output.Take()) {
            // What remains after leaving out the layout signals and the texts of the pieces are
            // the line numbers themselves.
            if (call.rfind("HandleSignal \"", 0) == 0 && call.find("{{") == std::string::npos &&
                call.find("piece") == std::string::npos) {
                numbers.push_back(call.substr(13));
            }
        }
        EXPECT_EQ(numbers, c.numbers) << c.format << " " << c.interval;
        // A paragraph that is skipped also leaves the counter where it was, so the lines after it
        // go on without a gap.
        EXPECT_EQ(m_setup.m_pagination.GetCounters().m_lines[0], c.skip ? 0 : 5);
    }
}

TEST_F(LineSignalTest, KindsWithoutMeaningFailTheCheck) {
    for (const std::int32_t kind : {0, 1, 21}) {
        LineBuilder& builder = OwnBuilder(Signal(kind, nullptr));
        try {
            builder.MakeNextLine();
            // ADD_FAILURE does not end the test, so the remaining kinds are still tried when one
            // of them passes the check by mistake.
            ADD_FAILURE() << kind;
        } catch (const LayoutAssertException& e) {
            EXPECT_EQ(e.GetCondition(), "(!\"unexpected case\")");
            EXPECT_EQ(e.GetFunction(), "HandleSignal");
        }
    }
}

// Tabs between text runs on the fake face, whose glyphs are 240 units wide at 12 pt.
class TextTabTest : public VisualOrderTest {
protected:
    // The written texts and signals of "ab", a tab to `stop` and `after`, on one line.
    Calls TabbedLine(const Tab& stop, const std::string& after) {
        // The stop is set on the paragraph before its lines are built. Kind 2 is the tab; it is
        // linked between the run \"ab\", which ends at 480, and the run of `after`.
        m_node.GetStyle().SetTabStops({stop});
        MutableTextRun* first = Runs({"ab"});
        MutableSignal* tab =
            m_pagination.GetPools().Make<MutableSignal>(m_context, 2, &m_text, first);
        MutableTextRun* rest =
            m_pagination.GetPools().Make<MutableTextRun>(m_context, m_text, m_node.GetStyle(), tab);
        rest->Setup(MakeSharedTextBuffer(after), 0, static_cast<std::uint32_t>(after.size()));
        return Written(first, 7200);
    }
    static bool Has(const Calls& calls, const std::string& text) {
        // The quotes are added so that the whole text of a signal must agree; a fill of another
        // width with the same beginning does not pass.
        return std::find(calls.begin(), calls.end(), "\"" + text + "\"") != calls.end();
    }
};

TEST_F(TextTabTest, ADecimalTabPutsTheDecimalPointAtTheStop) {
    Tab stop(4000);
    stop.SetAlignment(4);
    // "ab" ends at 480; the point of "12.5" is 480 into it.
    EXPECT_TRUE(Has(TabbedLine(stop, "12.5"), "{{WhitespaceFill}}3040,0"));
    // Without a point the stretch ends at the stop.
    EXPECT_TRUE(Has(TabbedLine(stop, "125"), "{{WhitespaceFill}}2800,0"));
}

TEST_F(TextTabTest, ALeftStopInTheEndIndentOpensAnIntervalThereInNewerMode1) {
    m_document.EnterLayoutMode1();
    // Version 15 is set inside mode 1, the pair this behaviour belongs to. The end indent of 50 pt
    // is 2000 units, which puts the line's end at 5200.
    m_document.SetEmulationVersion(15);
    // The line ends at 5200 of the full 7200; the stop lies at 6000, past the line's end.
    m_node.GetStyle().SetEndIndent(50);
    m_node.GetStyle().SetTabStops({Tab(6000)});
    MutableTextRun* first = Runs({"ab"});
    MutableSignal* tab = m_pagination.GetPools().Make<MutableSignal>(m_context, 2, &m_text, first);
    MutableTextRun* rest =
        m_pagination.GetPools().Make<MutableTextRun>(m_context, m_text, m_node.GetStyle(), tab);
    rest->Setup(MakeSharedTextBuffer("c"), 0, 1);
    const Calls calls = Place(first, 7200);
    m_document.LeaveLayoutMode1();
    // One line: "ab", an empty stretch where the stop's interval starts, and "c" at 6000.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "HandleSignal \"{{NextLine}}\""), 1);
    // The fill has no width, since the text is set at the stop by the interval and not by the
    // tab's space. The rectangle ends at 6000 + 240 = 6240 units, beyond the line's end at 5200.
    for (const char* call :
         {"HandleSignal \"{{WhitespaceFill}}0,0\"", "OnBoundingBox 0 -384 6240 480 8"}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    }
}

TEST_F(TextTabTest, ALeaderFillsTheSpaceToALeftStop) {
    Tab stop(4000);
    stop.SetFillString(".");
    const Calls written = TabbedLine(stop, "c");
    // The leader takes the place of the white space: the fill is announced as text, and no
    // WhitespaceFill may be written beside it.
    EXPECT_TRUE(Has(written, "{{ExpectFillText}}1"));
    EXPECT_FALSE(std::any_of(written.begin(), written.end(), [](const std::string& call) {
        return call.find("WhitespaceFill") != std::string::npos;
    }));
}

TEST_F(TextTabTest, AShownTabMarkIsAnArrowCentredInTheTabSpace) {
    m_document.GetPaginationOptions().SetShowFormattingMarks(true);
    m_node.GetStyle().SetFontFace("Fake Face");
    m_node.GetStyle().SetFontSize(20);
    m_node.GetStyle().SetTabStops({Tab(4000)});
    MutableTextRun* first = Runs({"ab"});
    MutableSignal* tab = m_pagination.GetPools().Make<MutableSignal>(m_context, 2, &m_text, first);
    MutableTextRun* rest =
        m_pagination.GetPools().Make<MutableTextRun>(m_context, m_text, m_node.GetStyle(), tab);
    rest->Setup(MakeSharedTextBuffer("c"), 0, 1);
    const Calls calls = Place(first, 7200);
    // At 20 pt the unit is 0.7 pt (28 units); the space is 88 pt wide, so the arrow starts
    // (88 - 10.5) / 2 pt into it.
    const auto mark = std::find(calls.begin(), calls.end(), "SetLineWidth 28");
    ASSERT_NE(mark, calls.end());
    ASSERT_GE(calls.end() - mark, 15);
    // The tab's space is 4000 - 480 = 3520 units, 88 pt. The arrow is 15 units of 28 wide, 420 or
    // 10.5 pt, and (3520 - 420) / 2 = 1550. It lies 5 units, 140, above the baseline, and the last
    // move returns the pen.
    EXPECT_EQ(mark[6], "MoveRelative 1550 -140");
    EXPECT_EQ(mark[7], "LineRelative 308 0");
    EXPECT_EQ(mark[14], "ClosePath");
    EXPECT_EQ(mark[15], "MoveRelative -1550 140");
}

TEST_F(TextTabTest, ATabSpaceThatEndsARightAlignedLineIsGivenBackUnderMode3) {
    m_node.GetStyle().SetJustification(2);
    m_node.GetStyle().SetTabStops({Tab(4000)});
    const struct {
        // The line ends with a tab to 4000. Normally that space counts and the line moves by 7200
        // - 4000 = 3200; in mode 3 just the 480 units of the text remain, and it moves by 6720.
        bool mode3;
        const char* move;
    } cases[] = {{false, "MoveRelative 3200 0"}, {true, "MoveRelative 6720 0"}};
    for (const auto& c : cases) {
        if (c.mode3) {
            m_document.EnterLayoutMode3();
        }
        MutableTextRun* first = Runs({"ab"});
        m_pagination.GetPools().Make<MutableSignal>(m_context, 2, &m_text, first);
        const Calls calls = Place(first, 7200);
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.move), calls.end()) << c.mode3;
    }
}

TEST_F(TextTabTest, ALineBuiltAgainInVisualOrderReplaysItsTabSpace) {
    m_node.GetStyle().SetDisplayRtl(true);
    m_node.GetStyle().SetTabStops({Tab(4000)});
    MutableTextRun* first = Runs({"\u05d0\u05d1"});
    MutableSignal* tab = m_pagination.GetPools().Make<MutableSignal>(m_context, 2, &m_text, first);
    MutableTextRun* rest =
        m_pagination.GetPools().Make<MutableTextRun>(m_context, m_text, m_node.GetStyle(), tab);
    // The length is in bytes, two for each Hebrew letter. The space of the tab is 4000 - 480 =
    // 3520 units, measured when the line was first built in logical order, and it must come out
    // the same in the second pass.
    rest->Setup(MakeSharedTextBuffer("\u05d2\u05d3"), 0, 4);
    // One line: the tab's space keeps its first width between the reversed runs. The text after
    // the tab is ordered on its own: two right-to-left runs, the one with the tab (3 units) first.
    EXPECT_EQ(Written(first, 7200),
              (Calls{"\"{{R2LLineLen}}-3,-2,\"", "\"{{ParagraphMark}}\"", "\"\u05d2\u05d3\"",
                     "\"{{WhitespaceFill}}3520,0\"", "\"\u05d0\u05d1\""}));
}

// A tab whose stop lies beyond the room, after an element the line passes over: the tab's space
// cannot go on the first line, and the tab comes again on the next. Each line consumes what it
// placed, in either direction (the right-to-left line is built again in visual order, the tab's
// space before the passed-over element), and the paragraph ends within a few lines.
TEST_F(TextTabTest, ATabBeyondTheRoomAfterAPassedOverElementGoesOnAndEnds) {
    for (const bool right_to_left : {false, true}) {
        SCOPED_TRACE(right_to_left);
        m_node.GetStyle().SetDisplayRtl(right_to_left);
        m_node.GetStyle().SetTabStops({Tab(4000)});
        NullElement* first = m_pagination.GetPools().Make<NullElement>(m_context, nullptr);
        MutableSignal* tab =
            m_pagination.GetPools().Make<MutableSignal>(m_context, 2, &m_text, first);
        MutableTextRun* last =
            m_pagination.GetPools().Make<MutableTextRun>(m_context, m_text, m_node.GetStyle(), tab);
        last->Setup(MakeSharedTextBuffer("\u05d0"), 0, 2);
        LineBuilder* builder =
            m_pagination.GetPools().Make<LineBuilder>(m_context, m_paragraph, first);
        ResultBox box{m_stream};
        box.SetPreMove(0, 0);
        // The room of 1000 units lies well before the stop at 4000, so the tab fits on no line as
        // a step to that stop. The height is ample, so that a lack of it cannot be what ends the
        // loop.
        m_lines.m_bounds = PaddingX4(0, 0, 1000, 100000);
        builder->SetParentContext(&m_lines, &box);
        PlacementContext own{m_pagination};
        own.m_bounds = m_lines.m_bounds;
        std::int32_t lines = 0;
        // The count bounds a builder that no longer moves on: it would stop after ten lines and
        // fail the checks below instead of hanging the test.
        while (lines < 10 && builder->MakeNextLine() && builder->ParentContext(own, box)) {
            ++lines;
        }
        builder->SetParentContext(nullptr, nullptr);
        box.FinalizeContent(false);
        m_output.Take();
        EXPECT_EQ(builder->GetCurrentElement(), nullptr);
        EXPECT_LE(lines, 3);
    }
}

// Tab stops of every kind between pieces of fixed width on lines 7200 units wide.
class LineTabTest : public LineSignalTest {
protected:
    // Alignments are 1 for left, 2 for right, 3 for centre and 4 for decimal; the leader is empty
    // unless it is given.
    static Tab Stop(std::int32_t position, std::int32_t alignment, const std::string& leader = "") {
        Tab stop(position);
        stop.SetAlignment(alignment);
        stop.SetFillString(leader);
        return stop;
    }
    // The widths of the lines of `first` and the white-space fills written.
    std::pair<std::vector<std::int32_t>, Calls> Lay(const iConstElement* first) {
        // The lines are laid out first, then the box is finalized and the calls are taken; the
        // fills would be incomplete in any other order.
        const std::vector<std::int32_t> widths = LineWidths(OwnBuilder(first));
        m_boxes.back()->FinalizeContent(false);
        Calls fills;
        for (const std::string& call : Signals(m_output.Take())) {
            if (call.find("WhitespaceFill") != std::string::npos) {
                fills.push_back(call.substr(13));
            }
        }
        return {widths, fills};
    }
};

TEST_F(LineTabTest, EveryKindOfStopTakesTheStretchBehindItToTheStop) {
    using Widths = std::vector<std::int32_t>;
    // A left stop ends the fill: 4000 - 1000 = 3000. A right one also subtracts the text, 4000 -
    // 1000 - 500 = 2500, and a centred one half of it, 4000 - 1000 - 300 = 2700. The default stop
    // at 1440 leaves 440. In the last case the stop at 8000 lies past the line, so the tab starts
    // the second line and goes to 2000.
    const struct {
        const char* name;
        std::vector<Tab> stops;
        std::int32_t before;
        std::int32_t after;
        std::int32_t kind;
        Widths widths;
        Calls fills;
    } cases[] = {
        {"left", {Stop(4000, 1)}, 1000, 500, 2, {4500}, {"\"{{WhitespaceFill}}3000,0\""}},
        // Without stops the default interval of 36 pt gives the stop.
        {"default", {}, 1000, 500, 2, {1940}, {"\"{{WhitespaceFill}}440,0\""}},
        {"right", {Stop(4000, 2)}, 1000, 500, 2, {4000}, {"\"{{WhitespaceFill}}2500,0\""}},
        // The stretch's middle stands at the stop.
        {"centre", {Stop(4000, 3)}, 1000, 600, 2, {4300}, {"\"{{WhitespaceFill}}2700,0\""}},
        // A stretch wider than the room to a right stop follows the tab directly.
        {"right overfull", {Stop(2000, 2)}, 1000, 1500, 2, {2500}, {"\"{{WhitespaceFill}}0,0\""}},
        // From the hanging part of a first line the tab goes to the start indent, a temporary
        // tab to the stop.
        {"hanging", {Stop(4000, 1)}, 0, 500, 2, {2500}, {"\"{{WhitespaceFill}}2000,0\""}},
        {"hanging temporary", {Stop(4000, 1)}, 0, 500, 6, {4500}, {"\"{{WhitespaceFill}}4000,0\""}},
        // A left stop beyond the line: the tab goes on on the next line, to the next stop
        // after its start.
        {"beyond",
         {Stop(2000, 1), Stop(8000, 1)},
         3000,
         500,
         2,
         {3000, 2500},
         {"\"{{WhitespaceFill}}2000,0\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_lines.m_bounds = PaddingX4(0, 0, 7200, 10000);
        const bool hanging = c.before == 0;
        // Indents of 50 and -50 pt let the first line start at 0 while the start indent lies at
        // 2000 units. That indent acts as a stop for a tab in the hanging part.
        m_node.GetStyle().SetStartIndent(hanging ? 50 : 0);
        m_node.GetStyle().SetTextIndent(hanging ? -50 : 0);
        m_node.GetStyle().SetTabStops(c.stops);
        // Without a piece before it the tab opens the line, in the hanging part.
        LinePiece* before = hanging ? nullptr : Piece(c.before, 1);
        MutableSignal* tab = Signal(c.kind, before);
        PieceAfter(c.after, tab);
        const auto [widths, fills] = Lay(hanging ? static_cast<iConstElement*>(tab) : before);
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(fills, c.fills);
    }
}

TEST_F(LineTabTest, ALeftTabBeyondTheRoomIsPlacedWhilePlacementIsForced) {
    // The tab that opens the line leaves placement forced: the second tab, whose stop lies
    // beyond the room, stays on the first line too, and the piece after it goes on the next.
    m_node.GetStyle().SetTabStops({Stop(2000, 1), Stop(8000, 1)});
    MutableSignal* first = Signal(2, nullptr);
    PieceAfter(500, Signal(2, first));
    // The first line ends at the stop at 2000: the second tab is consumed on it without adding
    // width. If it went on to the second line, it would stand before the piece and that line would
    // be wider than 500.
    EXPECT_EQ(Lay(first).first, (std::vector<std::int32_t>{2000, 500}));
}

TEST_F(LineTabTest, ARightTabThatEndsTheParagraphReachesItsStop) {
    m_node.GetStyle().SetTabStops({Stop(4000, 2)});
    LinePiece* first = Piece(1000, 1);
    Signal(2, first);
    // Nothing follows the tab, so there is no text to subtract and its space takes the whole 3000
    // units to the stop.
    EXPECT_EQ(Lay(first).first, (std::vector<std::int32_t>{4000}));
}

TEST_F(LineTabTest, AFirstLineTabPastAListIndentStopIsDroppedInMode3) {
    m_setup.m_document.EnterLayoutMode3();
    Tab indent = Stop(1000, 1);
    // The stop at 1000 is marked as a list indent, and the piece of 2000 units already ends beyond
    // it. In mode 3 the tab is then left out, although another stop follows at 4000: the pieces
    // touch at 2000 + 500 units and no fill is written.
    indent.SetIsListIndentTab(true);
    m_node.GetStyle().SetTabStops({indent, Stop(4000, 1)});
    LinePiece* first = Piece(2000, 1);
    PieceAfter(500, Signal(2, first));
    const auto [widths, fills] = Lay(first);
    EXPECT_EQ(widths, (std::vector<std::int32_t>{2500}));
    EXPECT_EQ(fills, Calls{});
}

TEST_F(LineTabTest, ATabSpaceCarriesItsLinkTarget) {
    m_node.GetStyle().SetTabStops({Stop(4000, 1)});
    LinePiece* first = Piece(1000, 1);
    MutableSignal* tab = Signal(2, first);
    // The target is set on the signal, and the space made for the tab passes it on. A target that
    // starts with @ is written between REF and REF_END.
    tab->SetLinkTarget("@a");
    PieceAfter(500, tab);
    LineWidths(OwnBuilder(first));
    m_boxes.back()->FinalizeContent(false);
    const Calls signals = Signals(m_output.Take());
    const auto has = [&signals](const std::string& text) {
        return std::find(signals.begin(), signals.end(), "HandleSignal \"" + text + "\"") !=
               signals.end();
    };
    EXPECT_TRUE(has("{{REF}}@a"));
    EXPECT_TRUE(has("{{REF_END}}@a"));
}

TEST_F(LineBuilderTest, ACharacterGridLeavesOlderDocumentsWholePitchesOfRoom) {
    // The pitch is 1 pt of character space over the 10 pt of "Normal": 440 units, of which 7200
    // holds 16 with 160 to spare.
    StyleHandle normal = m_setup.m_document.GetStyleManager().GetOrAddNamedTextStyle("Normal");
    normal.ResolveText()->SetFontSize(10);
    // The space of the grid is added to the font size: (10 + 1) * 40 = 440 units a character. 7200
    // / 440 leaves 16 whole ones, 7040 units.
    m_setup.m_pagination.m_section_description.SetGridCharSpace(1);
    m_setup.m_document.EnterLayoutMode1();
    // The line is cut to whole pitches only when the version is 14 and the paragraph adjusts its
    // right indent. The words of 10 units make the cut visible, since they fill either width
    // exactly.
    const struct {
        double version;
        bool adjust;
        std::int32_t width;
    } cases[] = {{14, true, 7040}, {14, false, 7200}, {15, true, 7200}};
    for (const auto& c : cases) {
        m_setup.m_document.SetEmulationVersion(c.version);
        m_node.GetStyle().SetAdjustRightIndent(c.adjust);
        LineBuilder& builder = Builder(Piece(10, 1000));
        ASSERT_TRUE(builder.MakeNextLine());
        EXPECT_EQ(builder.GetLineBox().Block().m_extents.m_right, c.width) << c.version;
        builder.ParentContext(m_own, m_box);
    }
}

TEST_F(LineBuilderTest, OlderDocumentsMeasuredWithoutTextKeepOnlyHangingIndents) {
    m_setup.m_document.EnterLayoutMode1();
    m_setup.m_document.SetEmulationVersion(14);
    // The words of 10 units that the first line takes.
    const struct {
        double indent;
        std::uint32_t flags;
        std::int32_t words;
    } cases[] = {{20, 0, 640},
                 {20, PlacementContext::kNoMetaText, 720},
                 {-10, PlacementContext::kNoMetaText, 760}};
    for (const auto& c : cases) {
        m_node.GetStyle().SetTextIndent(c.indent);
        m_lines.m_axis_state[0] = c.flags;
        LinePiece* piece = Piece(10, 1000);
        LineBuilder& builder = Builder(piece);
        ASSERT_TRUE(builder.MakeNextLine());
        // The builder places the test's own piece and not a copy, so the words missing from it are
        // those the first line took.
        EXPECT_EQ(1000 - piece->Words(), c.words) << c.indent;
        builder.ParentContext(m_own, m_box);
    }
}

TEST_F(LineBuilderTest, LinesFromTheirOriginLayOutAheadWhatReachesBehindIt) {
    // A hanging first line reaches 400 units behind the origin.
    m_node.GetStyle().SetTextIndent(-10);
    for (const bool from_origin : {false, true}) {
        if (from_origin) {
            // The setting is made on the node and is not taken back, so the order of the two
            // passes matters: the plain one must come first.
            m_node.SetLinesFromOrigin();
        }
        LineBuilder& builder = Builder(Piece(500, 1));
        ASSERT_TRUE(builder.MakeNextLine());
        ASSERT_TRUE(builder.ParentContext(m_own, m_box));
        const PaddingX4& extents = m_box.Block().m_extents;
        // The indent of -10 pt is 400 units. In the first pass the piece of 500 reaches 400 behind
        // the origin and 100 ahead of it. With the setting its whole width counts ahead, 500, and
        // the left extent becomes -400.
        EXPECT_EQ(extents.m_left, from_origin ? -400 : 400);
        EXPECT_EQ(extents.m_right, from_origin ? 500 : 100);
    }
}

TEST_F(LineSignalTest, ReferenceTargetsOfACommittedLineRecordTheirPageAndLabel) {
    PaginationContext& pc = m_setup.m_pagination;
    pc.m_page_number = 4;
    // Only level 1 has a heading number. A chapter level of 1 puts it before the page, \"2-4\";
    // level 2 finds none and leaves the hyphen, \"-4\"; -1 asks for no chapter. Page format 3
    // writes the page in Roman numerals.
    pc.m_heading_numbers[1] = "2";
    const struct {
        std::int32_t chapter_level;
        std::uint8_t format;
        std::string label;
    } cases[] = {{-1, 1, "4"}, {-1, 3, "IV"}, {1, 1, "2-4"}, {2, 1, "-4"}};
    for (const auto& c : cases) {
        // Pagination keeps the known references between lines, so they are cleared for each case;
        // otherwise the check that nothing is recorded before the commit would fail from the
        // second case on.
        pc.m_known_references.clear();
        pc.m_section_description.SetChapterStyle(c.chapter_level);
        pc.m_section_description.SetPageNumberFormat(c.format);
        LinePiece* first = Piece(100, 1);
        first->SetSibling(Tag(10, 7, "target", first));
        LineBuilder& builder = OwnBuilder(first);
        ASSERT_TRUE(builder.MakeNextLine());
        // Built but not yet committed: nothing is recorded.
        EXPECT_TRUE(pc.m_known_references.empty());
        ASSERT_TRUE(builder.ParentContext(m_own, *m_boxes.back()));
        ASSERT_EQ(pc.m_known_references.count(7), 1u) << c.label;
        // The entry is kept under the target's identifier, 7, with the page number first and the
        // label after it.
        EXPECT_EQ(pc.m_known_references[7].first, 4);
        EXPECT_EQ(pc.m_known_references[7].second, c.label);
    }
}

TEST_F(LineSignalTest, AnUndoneLineRecordsNoReferenceTarget) {
    // The line of 500 units fits the room of 550 when it is built, but not with the 100 before it.
    // Its target will be met again on a later page, and a record made now would name the wrong
    // one.
    m_lines.m_bounds = PaddingX4(0, 0, 7200, 550);
    m_paragraph.m_space_before = 100;
    LinePiece* first = Piece(100, 1);
    first->SetSibling(Tag(10, 9, "target", first));
    LineBuilder& builder = OwnBuilder(first);
    ASSERT_TRUE(builder.MakeNextLine());
    EXPECT_FALSE(builder.ParentContext(m_own, *m_boxes.back()));
    EXPECT_TRUE(m_setup.m_pagination.m_known_references.empty());
}

TEST_F(LineBuilderTest, ANoteReferenceWithoutRoomForItsNoteStopsOrMarksTheParagraph) {
    NoteReferenceCounts& notes = m_setup.m_pagination.m_note_references;
    const struct {
        NoteReferenceCounts counts;
        bool built;
        std::int32_t early_stop;
        bool overhanging;
    } cases[] = {
        {{2, -1, false, false, false}, true, -1, false},
        {{1, 1, false, false, false}, true, -1, false},
        {{2, 1, true, false, true}, true, 1, false},
        {{2, 1, true, false, false}, true, -1, true},
        {{2, 1, false, false, true}, false, -1, false},
        {{3, 1, true, false, true}, false, -1, false},
    };
    for (const auto& c : cases) {
        notes = c.counts;
        // One line counts as placed already, and this is the number reported as the line to stop
        // at.
        m_paragraph.m_state.m_lines_this_call = 1;
        SimpleReference* node =
            m_setup.m_document.GetCurrentSection().AddReference(1, ChildPosition::AtEnd());
        // The note is given a paragraph, so the reference has content to find room for.
        node->GetTarget().InsertParagraph(
            m_setup.m_document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
        iMutableElement* reference = node->AsMutable(nullptr, &Context());
        // The reference is cut off from what follows its node in the section, which leaves the
        // piece and the reference as the content of the line.
        reference->SetSibling(nullptr);
        LinePiece* first = Piece(100, 1);
        first->SetSibling(reference);
        LineBuilder& builder = Builder(first);
        const bool built = builder.MakeNextLine();
        EXPECT_EQ(built, c.built) << c.counts.m_met;
        EXPECT_EQ(builder.GetEarlyStopLine(), c.early_stop) << c.counts.m_met;
        EXPECT_EQ(notes.m_overhanging, c.overhanging) << c.counts.m_met;
        if (built) {
            builder.ParentContext(m_own, m_box);
        }
    }
}

TEST_F(LineBuilderTest, ContentOverflowingACellLineThatDoesNotWrapBecomesARowOfMarks) {
    const std::string face = TestFixtures::FakeFace::Bytes(false);
    m_setup.m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, face);
    m_node.GetStyle().SetFontFace("Fake Face");
    m_node.GetStyle().SetLineBreakingRule(4);
    // The pieces take 7100 + 40 + 100 = 7240 units and then 7241, in a line of 7200. An excess of
    // 40 units, 1 pt, is still accepted and the pieces stay; one unit more turns the line into
    // marks.
    for (const std::int32_t overflow : {40, 41}) {
        SCOPED_TRACE(overflow);
        // Two pieces that together overflow the 7200 units of the line.
        LinePiece* first = Piece(7100 + overflow, 1);
        first->m_overflows = true;
        Piece(100, 1, 400, 100, first)->m_overflows = true;
        m_output.Take();
        LineBuilder& builder = Builder(first);
        ResultBox box(m_stream);
        box.SetPreMove(0, 0);
        builder.SetParentContext(&m_lines, &box);
        ASSERT_TRUE(builder.MakeNextLine());
        const ContentBlock& line = builder.GetLineBox().Block();
        const bool marks = overflow > 40;
        // The row takes the room and the paragraph's line height.
        EXPECT_EQ(line.m_extents.m_right, marks ? 7200 : 7200 + overflow);
        EXPECT_GT(line.m_extents.m_top, 0);
        ASSERT_TRUE(builder.ParentContext(m_own, box));
        // The content counts as placed in both cases. Were the replaced pieces left as current,
        // the next line would overflow again and the paragraph would not end.
        EXPECT_EQ(builder.GetCurrentElement(), nullptr);
        box.FinalizeContent(false);
        const Calls calls = m_output.Take();
        const auto count = [&calls](const std::string& text) {
            return std::count_if(calls.begin(), calls.end(), [&text](const std::string& call) {
                // The quote before the text ties the match to the beginning of a signal, so the
                // pieces and the start of the fill are counted and their closing signals are not.
                return call.find("\"" + text) != std::string::npos;
            });
        };
        // The pieces had already written their signals when the overflow was found, so the line's
        // content has to be dropped as a whole before the fill is put in its place.
        EXPECT_EQ(count("piece"), marks ? 0 : 2);
        EXPECT_EQ(count("{{ExpectFillText}}1"), marks ? 1 : 0);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel

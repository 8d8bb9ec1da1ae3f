// The line builder of a paragraph: it fetches the paragraph's inline elements one after another,
// lets each place itself into the room left on the line, sizes the finished line and commits it
// under the previous line, or undoes it so that the paragraph goes on on the next page with the
// same element.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Lines/LineJustification.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Layout/FlowDocument/Styles/Tab.h"
#include "icu/VisualRunBuilder.h"

namespace qel {
namespace Layout {

class BidiText;
class ContentBlock;
class iParagraphStyle;
class MutableBox;
class MutableFloatingBox;
class MutableSignal;
class SimpleParagraph;

// What the commit of lines keeps in the paragraph during one placement of it.
struct ParagraphLineState {
    // The extent along the block direction of the lines committed in this placement.
    std::int32_t m_placed_extent = 0;
    // The previous paragraph's space after as the space before of the first line counted it.
    std::int32_t m_previous_space_after = 0;
    std::int32_t m_lines_this_call = 0;
    std::int32_t m_lines_this_page = 0;
    // Set while a line is laid out again against the extents its first attempt found.
    bool m_retry = false;
    // The font size (points) that the space after the paragraph is measured against.
    double m_spacing_base = 11.0;
};

// What a line builder asks of the paragraph whose lines it builds.
class iLineParagraph {
public:
    virtual ~iLineParagraph() = default;
    // The paragraph's node: its style, borders and flags.
    virtual SimpleParagraph& GetParagraphNode() const = 0;
    virtual ParagraphLineState& GetLineState() = 0;
    // The space before the paragraph's first line in `context`, measured against the largest
    // font size (points) met on the line; `previous_space_after` receives the previous
    // paragraph's space after as it was counted.
    virtual std::int32_t SpaceBeforeFirstLine(PlacementContext& context, double font_size,
                                              std::int32_t& previous_space_after) = 0;
    // The space after the paragraph before this one; 0 when there is none.
    virtual std::int32_t PreviousSpaceAfter(PaginationContext& context) const = 0;
};

// The turn of rotated lines for a line angle in degrees (a paragraph's ExcelLineAngle), in
// radians within (-pi, pi); 0 for none.
double LineRotationAngle(std::int32_t degrees);

// A pooled element linked into no chain. Between two lines only the paragraph counters, the
// overstack chain, the current element and the pending paragraph mark survive. The paragraph
// points it at its lines' context and its box (SetParentContext) before asking for lines.
class LineBuilder final : public iMutableElement, public iDrawableBox {
public:
    static constexpr std::int32_t kPoolPosition = eLineBuilderPool;

    // The line status.
    enum Status : std::int32_t {
        eKeepFilling = 0,
        eLineComplete = 1,
        ePageBreakMet = 2,
        eColumnBreakMet = 3,
        eStopPlacing = 4,
    };

    // The builder of `paragraph`'s lines, whose first inline element is `first` (none for an
    // empty paragraph).
    LineBuilder(ObjectPool& pool, PlacementContext& context, iLineParagraph& paragraph,
                const iConstElement* first);
    // A copy of `other` under `context`: the paragraph link, the paragraph counters, copies of
    // the content still to place and of the overstack chain, the hint and retry extents and the
    // tab stop; boxes and per-line lists start empty.
    LineBuilder(ObjectPool& pool, PlacementContext& context, const LineBuilder& other);
    ~LineBuilder() override;

    // True when every element still to place is blank (a text run node without text
    // included), or none is left.
    bool IsBlank() const override;
    // The current element.
    const iConstElement* FirstChild() const override { return m_current_el; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // Marks the content still to place, the overstack chain and the copies kept for undo.
    void KeepChildrenAlive() override;
    // A line builder is never placed as a child: raises "!\"don't do this\"".
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;
    // The decorations of the line's text: underlines, strike-through lines, backgrounds and
    // borders of the stretches recorded, adjacent stretches of one look drawn as one.
    void Draw(const PaddingX4& box, iContentHandler& foreground,
              iContentHandler& background) const override;

    // Points the builder at another paragraph (the copy of a paragraph).
    void SetParagraph(iLineParagraph& paragraph) { m_paragraph = &paragraph; }
    // The context of the paragraph's lines and the paragraph's box for the current placement;
    // none between placements.
    void SetParentContext(PlacementContext* context, ResultBox* box) {
        m_parent_context = context;
        m_paragraph_box = box;
        if (context != nullptr) {
            m_early_stop_line = -1;
        }
    }

    // Builds the next line into the line box; false when no line was built (no content left, or
    // the line was undone: the content is where it was before the call).
    bool MakeNextLine();
    // Fits the line built into the room of the paragraph's lines and commits it, stacked under
    // the previous line; `context` is the paragraph's own context and `box` its box. False when
    // the line was undone because it does not fit. Raises "m_parent_context" without the lines'
    // context.
    bool ParentContext(PlacementContext& context, ResultBox& box);

    // The next element to place, none when the content is exhausted.
    const iConstElement* GetCurrentElement() const { return m_current_el; }
    // Puts `element` in front of the current element: it becomes the current element.
    void PutInFront(iMutableElement& element);
    bool HasOverstack() const { return m_overstack_head != nullptr; }
    const iConstElement* GetOverstackHead() const { return m_overstack_head; }
    // The overstack chain goes in front of the rest of the content, whose head it becomes.
    void TakeOverstack();
    Status GetStatus() const { return m_status; }
    // The marker text of the structure tag that a signal opened and no signal closed yet.
    const std::optional<std::string>& GetOpenTag() const { return m_open_tag; }

    // The line box of the line built, whose flags the paragraph reads after the commit.
    const ResultBox& GetLineBox() const { return m_line_bb; }
    // The lines of the paragraph finished so far.
    std::int32_t GetLinesFinished() const { return m_lines_finished; }
    // The count of lines committed in the placement call where a note reference could stop the
    // paragraph early; -1 when none (again at the start of each placement).
    std::int32_t GetEarlyStopLine() const { return m_early_stop_line; }
    // The largest font size (points) met on the paragraph's first line.
    double GetLargestFontSize() const { return m_largest_font_size; }
    // The paragraph's space after (units), taken when the builder was made.
    std::int32_t GetSpaceAfter() const { return m_space_after; }
    // The largest extents beyond their boxes that the pieces reported.
    const PaddingX4& GetExtraExtent() const { return m_extra_extent; }
    // The rotation record of rotated lines, which the paragraph prepares.
    void SetRotation(const std::int32_t (&values)[4]);
    // The record in which the text runs of the segment being filled note their stretchable
    // positions, and which holds the extra widths spread over them.
    const JustificationRecord& GetJustificationRecord() const { return m_justification; }
    // The plain text of the lines committed, one entry per line.
    const std::vector<std::u16string>& GetLineTexts() const { return m_line_texts; }

private:
    // The source named by the line builder's failed checks.
    static constexpr const char* kFile = "Layout/FlowDocument/impl/LineBuilder";
    // Placement-context bits read in more than one step.
    static constexpr std::uint32_t kWaitForRoom = 0x4;
    static constexpr std::uint32_t kForcedLines = 0x200;
    // The bit of elements and result boxes that marks a marker piece.
    static constexpr std::uint32_t kMarkerPiece = 0x8;
    // Where the tab stop of a list label that is not left-justified stands from the line start.
    static constexpr std::int32_t kLabelTabStop = 288000;

    // A layout-time element that existed before the line took it: a copy of it as it was, and
    // what followed it then.
    struct SnapshotEntry {
        iMutableElement* m_copy;
        const iConstElement* m_next;
    };
    // How a finished line was sized.
    enum class Sizing { eSized, eNoGrid, eEmpty };

    // State and lifecycle (LineBuilder.cpp).
    const iParagraphStyle& Style() const;
    Sizing SizeLine(PlacementContext& context);
    // The line's content goes and the line becomes a row of "#" over `width` units of the
    // paragraph's style, the rest of the paragraph with it.
    void MakeFillLine(PlacementContext& context, std::int32_t width);

    // Reset and commit (LineCommit.cpp).
    void ResetLine(PlacementContext& context);
    void OpenSegment(PlacementContext& context);
    // The extents the line's band beside floats is measured with: those of a retry when set,
    // else the default extents of a line of the paragraph.
    const FixedExtent& BandExtents(std::uint8_t down) const;
    // The line laid out again against the band its own extents find, when that band differs from
    // the one it was laid out in (emulation mode 1); true when the line was undone for that.
    bool RetryAgainstOwnBand(const PlacementContext& lines, std::int32_t space_after);
    void FinalizeLine();
    // The page number and label of the page the line is on, recorded for every reference target
    // of the line.
    void RegisterPageReferences();
    void DiscardPlacedLineContent(bool restore);
    void UndoLine(bool restore);
    // Undoes a line that does not fit: the paragraph goes on with it in another area.
    void UndoLineForNextArea();
    void EmitBreakMarks(ContentBlock& block);
    // Line numbers (LineNumbers.cpp): counts the committed line in the line counters and, when
    // the paragraph's section numbers lines, writes its number before the line box.
    void NumberLine(PlacementContext& lines);

    // Filling (LineFilling.cpp).
    iMutableElement* FetchCurrent(PlacementContext& context);
    iMutableElement* SkipToPlaceable(PlacementContext& context, iMutableElement* element);
    // The rules of a float met on the line: one known not to fit stops the paragraph before the
    // line; an empty one (emulation mode 1) goes to the next line with the element after it when
    // that element does not fit on this one. False when the float is not placed now.
    bool KeepsFloatOnLine(PlacementContext& context, MutableFloatingBox& floating);
    // What the signal does to the line: the element to place next, or none when the line stops
    // filling (the status says why).
    const iConstElement* HandleSignal(PlacementContext& context, MutableSignal& signal);
    // The kind a conditional break stands for on this line.
    std::int32_t ResolveSignalKind(std::int32_t kind) const;
    // A line feed, carriage return or clear-all break ends the line before `next`.
    void EndLineAtBreak(PlacementContext& context, MutableSignal& signal,
                        const iConstElement* next);
    const iConstElement* BreakPageOrColumn(PlacementContext& context, MutableSignal& signal,
                                           const iConstElement* next);
    // A line-height hint: a tagged one gives the line its style's height, otherwise a
    // paragraph whose line height is a multiple above 1 takes its extents as the hint extents.
    void ApplyLineHeightHint(PlacementContext& context, const MutableSignal& signal);
    // A separator's struck-through space in front of `next`: at most 144 pt long, or across the
    // room left for a continuation separator.
    const iConstElement* MakeSeparator(PlacementContext& context, const MutableSignal& signal,
                                       const iConstElement* next);
    // Takes the signal out of its chain, its previous element running on into `next`.
    static void Unlink(MutableSignal& signal, const iConstElement* next);
    // Links `element` after `last`, or makes it the current element without one.
    void QueueAfter(iMutableElement& element, const iConstElement* last);
    void PlaceElement(PlacementContext& context, ResultBox& box, iMutableElement& element);
    // A box taller than the part above the baseline of an exactly spaced line is cut to it and
    // stands on the baseline; true when the box was cut.
    bool FitBoxToExactLine(const PlacementContext& context, iMutableElement& element);
    // A note reference whose note the page has no room for: one in excess that may overhang
    // marks an early stop of the paragraph (where its owner accepts one) or the overhanging
    // note; more stop the placement.
    void CheckNoteRoom();
    void FinishSegment(PlacementContext& context);
    void DistributeSegmentRoom(const PlacementContext& context);
    // Undoes the line and lays it out again with the extra widths of its justification spread
    // over its stretchable positions; whether the line was built. `break_queued` is whether a
    // break that ends the paragraph was queued before the line began.
    bool PlaceJustified(bool break_queued);

    // Free intervals beside floats (LineFloatIntervals.cpp).
    // The intervals of a line laid out in the context with the extents, none when it is not
    // beside a float (or its one interval is the whole line); `shift` receives how far the line
    // must move down to find room.
    // The interval of the whole line, in the coordinates of its intervals beside floats.
    FreeInterval WholeLineInterval() const;
    std::vector<FreeInterval> QueryIntervals(const PlacementContext& context,
                                             const FixedExtent& extents, bool clear_floats = false,
                                             std::int32_t* shift = nullptr) const;
    // The line's intervals in the band of the extents; a line moved down to find room shifts
    // the context.
    void ComputeLineIntervals(PlacementContext& context, const FixedExtent& band,
                              bool clear_floats);
    // Finishes the segment and opens the next interval of the line; false when none is left.
    bool MoveToNextInterval(PlacementContext& context);

    // Placement results (LinePlacementResults.cpp).
    void ProcessResult(PlacementContext& context, ResultBox& box, iMutableElement* element);
    void ProcessResultNoTabs(PlacementContext& context, ResultBox& box, iMutableElement* element);
    std::int32_t PlaceBoxIntoContext(ResultBox& box, PlacementContext& context,
                                     std::uint8_t direction, iMutableElement* element);
    // A piece placed behind a right, centre or decimal tab waits until the stretch behind the
    // tab is known, unless it no longer fits before the stop.
    void ProcessResultTabbed(PlacementContext& context, ResultBox& box, iMutableElement* element);
    // Places the space of the pending tab, wide enough to bring the stretch behind it to its
    // stop, and the pieces that waited behind it. Nothing without a pending tab.
    void CompletePendingTab(PlacementContext& context);
    void FlushPendingBoxes(PlacementContext& context);

    // Tabs (LineTabs.cpp): the stop a tab signal goes to, and the space or the pending tab it
    // gives. The element to place next, or none when the line ends.
    const iConstElement* HandleTab(PlacementContext& context, MutableSignal& signal,
                                   const iConstElement* next);
    const iConstElement* PlaceTab(PlacementContext& context, MutableSignal& signal,
                                  const iConstElement* next, Tab stop);
    // The distance from the line's origin to where the next piece goes.
    std::int32_t TabPosition() const;
    // Clears the pending tab and the pieces behind it.
    void ClearPendingTab();
    // The offset of a list label that is not left-justified (0 when none): the line starts
    // kLabelTabStop before its first-line indent position, where a right or centre tab stop
    // stands that the label is completed against (the tab is started once the line's segment
    // is open); a second pass takes the label's first tab space back instead.
    std::int32_t ListLabelOffset(std::uint32_t both_words);
    // The lines of a paragraph with a line angle are drawn turned about the rotation record's
    // point: the turn is opened when the line box is, and closed when the line is finished,
    // its length along the line then becoming what it takes turned.
    void OpenLineRotation();
    void RotateLine(PlacementContext& context);
    void StartLabelTab(PlacementContext& context);
    // Selects the tab entries of the segment opened on a second pass.
    void SelectTabReplay();
    // Whether the line is on a second pass, where its tabs take the widths of the first.
    bool ReplaysTabs() const { return m_reordered || m_replaying_tabs; }

    // Alignment (LineAlignment.cpp).
    std::int32_t AlignmentOffset(const PlacementContext& context) const;

    // Right-to-left reordering (LineReordering.cpp): the first pass of a line records a copy of
    // each element it places, taken before the placement, with the stretch of the line's text
    // that the element placed; a line whose text has right-to-left runs is built again from
    // pieces of those copies in visual order.
    iMutableElement* CopyForReorder(PlacementContext& context, iMutableElement& element) const;
    void RecordForReorder(iMutableElement* copy, const iMutableElement& element,
                          const ResultBox* box);
    bool ReorderLine(PlacementContext& context);
    // Appends the text of the recorded entries [first, last) and gives the pieces it is ordered
    // in, each at its direction from its first UTF-16 unit.
    std::vector<BIDI::LevelSegment> AppendSegmentText(std::size_t first, std::size_t last,
                                                      BidiText& text) const;
    void DropReorderRecord();
    // The "{{R2LLineLen}}" text of the next segment opened on the second pass.
    void EmitVisualRunLengths(ContentBlock& block);
    // On the second pass: whether the element begins a further segment, and whether the free
    // interval held nothing on the first pass (the second pass skips it).
    bool IsSegmentStart(const iConstElement* element) const;
    bool IsUnusedInterval(std::size_t index) const;

    // Decorations (LineDecorations.cpp): the stretches of the line whose text style draws
    // underlines, strike-through lines, backgrounds or borders, drawn once the line is final.
    struct DecorationRange {
        // From the line's origin along the inline direction, and along it.
        std::int32_t m_start;
        std::int32_t m_length;
        const iMutableElement* m_element;
    };
    void RecordDecoration(const iMutableElement& element, std::int64_t start, std::int32_t length);
    void PlaceSegmentDecorations(std::int32_t segment_start);
    void CutTrailingSpaces(PlacementContext& context);
    // The width the current segment's room is widened by while a justified line is laid out
    // again: the spaces its first pass gave back at the segment's end; 0 otherwise.
    std::int32_t HangingSpaces() const;
    void DrawDecorations();
    void DrawRange(const DecorationRange& range, const PaddingX4& box, iContentHandler& foreground,
                   iContentHandler& background) const;
    // Marks of a segment's end (LineMarks.cpp).
    void DrawSegmentEndMarks(PlacementContext& context);
    // The pilcrow at the pen, or, for the deferred mark of a right-to-left paragraph, just
    // before the start of the line content.
    void DrawParagraphMark(PlacementContext& context, bool right_to_left);
    // A break label of at least `width` points at the pen; its width in units.
    std::int32_t PlaceMarkLabel(PlacementContext& context, StringRef label, double width);

    // Overstack (LineOverstack.cpp).
    std::int32_t PlaceOverstackNode(PlacementContext& context, ResultBox& box);
    // The box that stands in the chain for a placed piece that gave no out-of-band element of
    // its own: the piece's width along the line and its soft extents.
    MutableBox* MakeOverstackBox(PlacementContext& context, const ResultBox& box);
    void FinalizeOverstackLine();
    void ClearOverstack();

    // Paragraph link.
    iLineParagraph* m_paragraph;
    PaginationContext& m_pagination;
    PlacementContext* m_parent_context = nullptr;
    ResultBox* m_paragraph_box = nullptr;

    // Content cursor, and the last elements placed on the line.
    const iConstElement* m_current_el;
    iMutableElement* m_last_visible = nullptr;
    iMutableElement* m_last_placed = nullptr;
    iMutableElement* m_first_flagged = nullptr;

    // Overstack chain.
    iMutableElement* m_overstack_head = nullptr;
    iMutableElement* m_overstack_tail = nullptr;

    // Line boxes: the line itself, the box every piece is added to (opened with the segment),
    // and the pieces that wait for a post-resize.
    ResultBox m_line_bb;
    std::unique_ptr<ResultBox> m_line_content;
    std::vector<std::unique_ptr<ResultBox>> m_pending_boxes;

    // Line geometry along the inline axis.
    std::int32_t m_line_start = 0;
    std::int32_t m_line_width = 0;
    std::int32_t m_full_width = 0;
    std::int32_t m_start_indent = 0;
    std::int32_t m_end_indent = 0;
    std::int32_t m_first_line_indent = 0;
    // The sum of the advances of the pieces of the segment, and the segment's start from the
    // line's origin.
    std::int64_t m_advance = 0;
    std::int32_t m_segment_offset = 0;
    // The inline position of the line's origin, and the distance from it to where the starts of
    // the free intervals count.
    std::int32_t m_line_origin = 0;
    std::int32_t m_interval_base = 0;
    // The first-line indent applies until a line of the paragraph added a box.
    bool m_text_indent_applies = true;

    // Free intervals beside floats, the one in use and the shift down that found room.
    std::vector<FreeInterval> m_intervals;
    std::size_t m_interval_index = 0;
    std::int32_t m_float_shift = 0;

    // Paragraph style values read once per line.
    bool m_justify = false;
    bool m_right_to_left = false;

    // Spacing.
    std::int32_t m_space_after;
    std::int32_t m_space_after_reserved = 0;
    double m_largest_font_size = 0;
    PaddingX4 m_extra_extent;

    // Counters of the line and of the paragraph.
    std::int32_t m_pieces_placed = 0;
    std::int32_t m_pieces_counted = 0;
    std::int32_t m_boxes_added = 0;
    std::int64_t m_boxes_extent = 0;
    std::int32_t m_lines_finished = 0;
    std::int32_t m_early_stop_line = -1;
    bool m_piece_seen = false;
    bool m_only_markers = false;

    // Undo: the element the line began with, the first element id made for the line, copies
    // of the elements taken that existed before, and every element taken (an element met twice
    // ends the line).
    const iConstElement* m_line_start_el = nullptr;
    std::int32_t m_first_line_id = 0;
    std::vector<SnapshotEntry> m_line_snapshot;
    std::unordered_set<const iConstElement*> m_line_elements;
    PlacementCounts m_saved_counters;

    // The pending right, centre or decimal tab: its position holds the distance from where it
    // was placed to its stop (twice that for a centre tab; 0 when none), its alignment the
    // kind; the signal it came from, whose style its space is drawn in, and its link target.
    Tab m_pending_tab{0};
    // The alignment of the list label's tab about to be started; 0 when none.
    std::int32_t m_label_tab = 0;
    MutableSignal* m_tab_element = nullptr;
    std::string m_tab_link;
    // The context's room along the line where the pending tab was placed, and the pieces
    // behind it with the advance they take, the lead of the first and the decimal point's
    // distance from the tab (-1 until a piece shows one).
    PaddingX4 m_tab_bounds;
    PaddingX4 m_tab_margins;
    std::int32_t m_tab_pen[2] = {0, 0};
    struct DeferredPiece {
        iMutableElement* m_element;
        std::unique_ptr<ResultBox> m_box;
    };
    std::vector<DeferredPiece> m_tab_deferred;
    std::int64_t m_tab_segment = 0;
    std::int64_t m_decimal_position = -1;
    // The decimal tab's search for its separator (a DecimalTabSearch value), and the text the
    // last text run placed.
    std::uint8_t m_decimal_search = 0;
    StringRef m_placed_text;
    // The tabs of the line, each with the width of its space, its leader, whether the signal
    // came again after it and the free interval it was placed in; a second pass replays the
    // run of the segment being filled, from m_tab_replay up to m_tab_replay_end.
    struct TabEntry {
        std::int32_t m_width;
        std::string m_leader;
        bool m_requeue;
        std::size_t m_interval;
    };
    std::vector<TabEntry> m_tabs;
    std::size_t m_tab_replay = 0;
    std::size_t m_tab_replay_end = 0;
    bool m_tab_seen = false;
    // Set when a stop beyond the line stretched it: the segment keeps its place.
    bool m_no_alignment_offset = false;
    // A centre tab completed against a tab that follows it, with further intervals free, asks
    // for the line to be laid out again with the tab spaces as wide as its first pass made
    // them; set while that is done.
    bool m_tab_replay_requested = false;
    bool m_replaying_tabs = false;

    // Right-to-left reordering: the copies of the elements placed on the line's first pass, each
    // with the byte range of the line's text it placed and its segment's interval, that text,
    // the builder of visual runs, and whether the line is on its second pass, built in visual
    // order.
    struct ReorderEntry {
        iMutableElement* m_copy;
        std::uint32_t m_begin;
        std::uint32_t m_end;
        // The free interval of the segment it was placed in.
        std::size_t m_interval;
    };
    std::vector<ReorderEntry> m_reorder_entries;
    // Per segment of the second pass (the segments that gave pieces): its run lengths text, the
    // first pieces of the segments after the first, the intervals they fill, and the segments
    // opened so far.
    std::vector<std::string> m_segment_run_lengths;
    std::vector<const iConstElement*> m_segment_starts;
    std::vector<bool> m_used_intervals;
    std::size_t m_segments_opened = 0;
    std::string m_reorder_text;
    std::unique_ptr<BIDI::VisualRunBuilder> m_visual_runs;

    // The decorated stretches of the line, and the first of the segment being filled (its
    // starts are from the segment's start until the segment is placed).
    std::vector<DecorationRange> m_decorations;
    std::size_t m_segment_decorations = 0;

    // Justification: the record the text runs of a segment note their stretchable positions
    // in.
    JustificationRecord m_justification;
    // Set while a justified line is laid out again with the extra widths it found.
    bool m_justifying = false;
    std::vector<std::int32_t> m_applied_widths;
    LineTextBreak m_applied_break;
    // The width of the spaces that ended each segment of a justified line, by interval, given
    // back to the segment's room: laid out again with its extra widths, the segment fills its
    // room to the end and lets those spaces hang past it.
    std::vector<std::int32_t> m_hanging_spaces;

    // Extents: the default extents of a line of the paragraph, those a retry is laid out
    // against, and those line-height hints ask for.
    FixedExtent m_default_extents;
    FixedExtent m_retry_extents;
    FixedExtent m_hint_extents;

    std::vector<std::u16string> m_line_texts;
    std::int32_t m_rotation[4] = {0, 0, 0, 0};

    // Signals: the breaks taken on the line, the text of the structure tag open (across lines;
    // kept as text, since its signal may be swept with a finished page), the reference targets
    // of the line, and whether a break that ends the paragraph was queued once more to end an
    // empty last line.
    std::int32_t m_breaks = 0;
    std::optional<std::string> m_open_tag;
    std::vector<std::int32_t> m_reference_targets;
    // What a line-height hint adds above the baseline of the next piece placed.
    std::int32_t m_height_correction = 0;
    bool m_final_break_queued = false;

    // Flags.
    bool m_line_break = false;
    // The request of a line-breaking signal of this line to clear the floats, and the request of
    // the line finished before it, which applies to this line's band. The first goes over to the
    // second when the line is finished; an undone line drops its own, and a line that does not
    // fit drops both, since it goes on beside the floats of another page.
    bool m_clear_floats = false;
    bool m_band_clears_floats = false;
    // Set while a line is laid out again in visual order.
    bool m_reordered = false;
    // A right-to-left line laid out again in visual order: its indents are exchanged.
    bool m_mirrored = false;
    bool m_collapse = false;
    bool m_placeholder = false;
    bool m_last_line = false;
    bool m_paragraph_mark_pending = false;
    Status m_status = eKeepFilling;
};

}  // namespace Layout
}  // namespace qel

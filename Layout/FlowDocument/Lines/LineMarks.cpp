// The marks that end a segment of a line: the texts of page breaks, paragraph ends and line
// breaks, which are always written, and the labels and the pilcrow drawn when formatting marks
// are shown.
#include <cstdlib>
#include <string>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/FormattingMarkLabel.h"
#include "Layout/FlowDocument/Lines/Private/FormattingMarkOutlines.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/Placement/Private/PlacementUtilities.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kPageBreakText = "{{PageBreak}}";
constexpr const char* kParagraphMarkText = "{{ParagraphMark}}";
constexpr const char* kLineBreakText = "{{NL}}";
// A page break's label is never narrower than this (points).
constexpr double kPageBreakLabelWidth = 144;

// The label of a section that starts by the break kind; the words are joined by no-break
// spaces.
std::string SectionBreakLabel(std::int32_t kind) {
    const char* kinds[] = {"Next\u00A0Page", "Odd\u00A0Page", "Even\u00A0Page", "Continuous",
                           "Next\u00A0Column"};
    if (kind < 1 || kind > 5) {
        return "Section Break";
    }
    return std::string("Section\u00A0Break\u00A0(") + kinds[kind - 1] + ")";
}

}  // namespace

std::int32_t LineBuilder::PlaceMarkLabel(PlacementContext& context, StringRef label, double width) {
    return PlaceFormattingMarkLabel(label, width, context, *m_line_content,
                                    [this, &context](const iTextStyle& style, StringRef text) {
                                        MutableTextRun* run =
                                            m_pagination.GetPools().Make<MutableTextRun>(
                                                context, style, Style());
                                        run->Setup(MakeSharedTextBuffer(text), 0, text.Length());
                                        PlaceOrSkip(*run, context, *m_line_content);
                                    });
}

void LineBuilder::DrawSegmentEndMarks(PlacementContext& context) {
    ContentBlock& block = m_line_content->Block();
    const bool shown = m_pagination.GetPaginationOptions().GetShowFormattingMarks();
    std::int32_t moved = 0;
    if (m_status == ePageBreakMet) {
        block.HandleSignal(kPageBreakText);
        if (shown) {
            moved = PlaceMarkLabel(context, "Page\u00A0Break", kPageBreakLabelWidth);
        }
        if (m_pieces_placed == 0) {
            m_pieces_placed = 1;
        }
    }
    if (m_current_el == nullptr && !HasOverstack()) {
        const SimpleParagraph& paragraph = m_paragraph->GetParagraphNode();
        const std::int32_t section_kind = FollowingSectionBreakType(paragraph);
        if (section_kind != 0) {
            block.HandleSignal(kParagraphMarkText);
            if (shown) {
                moved +=
                    PlaceMarkLabel(context, SectionBreakLabel(section_kind), 0.025 * m_line_width);
            }
        } else if (!m_right_to_left) {
            DrawParagraphMark(context, false);
        } else if (!m_reordered) {
            m_paragraph_mark_pending = true;
        }
    } else if (m_line_break) {
        block.HandleSignal(kLineBreakText);
        if (shown) {
            DrawLineBreakMark(block, kMarkUnitPerPoint * Style().GetFontSize());
        }
    }
    if (moved > 0) {
        const bool horizontal = AxisOf(context.m_secondary_direction) == 0;
        const std::int32_t back = -moved * SignOf(context.m_secondary_direction);
        block.MoveRelative(horizontal ? back : 0, horizontal ? 0 : back);
    }
}

void LineBuilder::DrawParagraphMark(PlacementContext& context, bool right_to_left) {
    ContentBlock& block = m_line_content->Block();
    block.HandleSignal(kParagraphMarkText);
    if (!m_pagination.GetPaginationOptions().GetShowFormattingMarks()) {
        return;
    }
    // The pilcrow in the paragraph's style without underline and strike-through, kept by the
    // run's buffer; it leaves the line's height as it was.
    const SharedText buffer = MakeSharedTextBuffer("\u00B6");
    iStyleManager& store = m_pagination.GetDocument().GetStyleManager();
    buffer->m_piece_styles.push_back(store.AddTextStyle(Style()));
    iTextStyle& style = *buffer->m_piece_styles.back().ResolveText();
    style.SetUnderlineStyle(0);
    style.SetStrikethrough(false);
    // Shown with change markup, the pilcrow of a changed paragraph takes its author's colour.
    if (m_pagination.GetPaginationOptions().GetChangeView() == 2) {
        const iTrackedChange* change =
            m_pagination.GetDocument().GetTrackChangesManager().GetAnyChange(
                m_paragraph->GetParagraphNode());
        if (change != nullptr && change->GetAuthor() != nullptr) {
            style.SetColor(change->GetAuthor()->GetColor(), false);
        }
    }
    MutableTextRun* run = m_pagination.GetPools().Make<MutableTextRun>(context, style, Style());
    run->Setup(buffer, 0, buffer->GetText().Length());
    const PaddingX4 extents = block.m_extents;
    const PaddingX4 padding = block.m_padding_extents;
    if (!right_to_left) {
        PlaceOrSkip(*run, context, *m_line_content);
    } else {
        // The mark of a right-to-left paragraph stands just before where the line's content
        // starts.
        ResultBox scratch(*m_line_content, ResultBox::Detached{});
        PlaceOrSkip(*run, context, scratch);
        const ContentBlock& placed = scratch.Block();
        const std::int32_t width = SaturateUnits(
            std::llabs(std::int64_t(placed.m_extents.m_left) + placed.m_extents.m_right));
        const bool horizontal = AxisOf(context.m_secondary_direction) == 0;
        const std::int32_t back = -width * SignOf(context.m_secondary_direction);
        block.MoveRelative(horizontal ? back : 0, horizontal ? 0 : back);
        scratch.FinalizeContent();
        m_line_content->AddChildContent(scratch);
        if (scratch.HoldsHandle()) {
            scratch.ReleaseBlock();
        }
        block.MoveRelative(horizontal ? -back : 0, horizontal ? 0 : -back);
    }
    block.m_extents = extents;
    block.m_padding_extents = padding;
}

}  // namespace Layout
}  // namespace qel

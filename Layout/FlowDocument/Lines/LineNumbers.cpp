// The count of committed lines and the number written before a line when its section numbers
// lines: every line counted, every line whose number is a multiple of the interval numbered, at
// the section's distance before the line's start.
#include <cstdlib>
#include <string>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SectionRecords.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"

namespace qel {
namespace Layout {

namespace {

// Placement-context bits: lines not counted, and lines not numbered.
constexpr std::uint32_t kNoLineCount = 0x400 | 0x1000000;
constexpr std::uint32_t kNoLineNumbers = 0x424;
// The bits the number's own placement runs with.
constexpr std::uint32_t kNumberPlacement = 0x1109;
// Sections are looked for at most this far up the paragraph's parents.
constexpr int kMaxSectionDepth = 256;

constexpr const char* kNumberPlaceholder = "{{#}}";

// The line numbering of the section that holds `paragraph`, or none.
const iLineNumbering* SectionNumbering(const SimpleParagraph& paragraph) {
    const iContentNodeBase* parent = paragraph.GetParent();
    for (int depth = 0; parent != nullptr && depth < kMaxSectionDepth; ++depth) {
        const iContentElement& element = parent->ElementPart();
        if (const iSection* section = element.AsConst<iSection>()) {
            return section->AsDocumentSection().GetLineNumbering();
        }
        parent = element.GetParent();
    }
    return nullptr;
}

// The number's text: the format with its first placeholder replaced by `number`. A format
// without one gives the number followed by what the format holds past the placeholder's length,
// and the number alone when it is no longer than that.
std::string NumberText(StringRef format, std::int32_t number) {
    const std::string text = format.ToString();
    const std::string digits = std::to_string(number);
    const std::size_t at = text.find(kNumberPlaceholder);
    const std::size_t length = std::char_traits<char>::length(kNumberPlaceholder);
    if (at != std::string::npos) {
        return text.substr(0, at) + digits + text.substr(at + length);
    }
    return text.size() > length ? digits + text.substr(length) : digits;
}

}  // namespace

void LineBuilder::NumberLine(PlacementContext& lines) {
    const std::uint32_t either = lines.m_axis_state[0] | lines.m_axis_state[1];
    if ((either & kNoLineCount) != 0 || Style().GetShouldSkipLineNumbering()) {
        return;
    }
    RunningCounters& counters = m_pagination.GetCounters();
    for (std::int32_t& counter : counters.m_lines) {
        ++counter;
    }
    const iLineNumbering* numbering = SectionNumbering(m_paragraph->GetParagraphNode());
    if ((either & kNoLineNumbers) != 0 || numbering == nullptr) {
        return;
    }
    std::int32_t counter = 0;
    switch (numbering->GetMode()) {
        case 0:
            counter = counters.m_lines[0];
            break;
        case 2:
            counter = counters.m_lines[1];
            break;
        case 3:
            counter = counters.m_lines[2];
            break;
        default:
            return;
    }
    // An interval of 0 (or below) numbers no line.
    const std::int32_t interval = numbering->GetCountBy();
    const std::int64_t n = std::int64_t(counter) + numbering->GetStart();
    if (interval <= 0 || n % interval != 0) {
        return;
    }

    const iParagraphStyle* own = numbering->GetStyle();
    const iTextStyle& style = own != nullptr ? *own : Style();
    const std::string text = NumberText(numbering->GetFormat(), static_cast<std::int32_t>(n));
    PlacementContext number_context = lines;
    number_context.m_axis_state[0] |= kNumberPlacement;
    number_context.m_axis_state[1] |= kNumberPlacement;
    MutableTextRun* run =
        m_pagination.GetPools().Make<MutableTextRun>(number_context, style, Style());
    run->Setup(MakeSharedTextBuffer(text), 0, static_cast<std::uint32_t>(text.size()));
    ResultBox box(m_line_bb);
    PlaceOrSkip(*run, number_context, box);
    const ContentBlock& block = box.Block();
    const std::int64_t width =
        std::llabs(std::int64_t(block.m_extents.m_left) + block.m_extents.m_right) +
        block.m_padding_extents.m_left + block.m_padding_extents.m_right;
    // The number ends at the section's distance before the line's start.
    box.SetPreMove(SaturateUnits(-(width + numbering->GetIndent())), 0);
    box.FinalizeContent();
    if (box.HoldsHandle()) {
        box.ReleaseBlock();
    }
}

}  // namespace Layout
}  // namespace qel

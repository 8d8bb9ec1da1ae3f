/*
 * Measures the spaces in a line's text and looks up how the section after an element's own begins.
 * A line's items are fed in order into one SpaceCounter, which holds the running text in a pending
 * value until a boundary item moves it into the totals. The section lookup steps over skipped
 * siblings, so only content that the layout shows counts as following.
 */
#include "Layout/FlowDocument/Placement/Private/PlacementUtilities.h"

#include <cmath>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {

namespace {

// Tabs and the no-break space U+00A0 are not in this set, so either one ends the trailing run.
bool IsSpace(std::int32_t code_point) {
    return code_point == 0x20 || code_point == 0x2002 || code_point == 0x2003 ||
           code_point == 0xF020;
}

// The first sibling from `element` on that the layout does not leave out.
const iContentElement* FirstShown(const iContentElement* element) {
    while (element != nullptr && element->IsSkipped(nullptr)) {
        element = element->NextElement();
    }
    return element;
}

}  // namespace

std::int32_t TrailingSpaceWidth(GlyphSpan glyphs, const iTextStyle& style) {
    std::int64_t sum = 0;
    // Walks back from the last glyph and stops at the first that is not a space. An empty run
    // gives 0.
    for (std::uint32_t i = glyphs.GetCount(); i > 0 && IsSpace(glyphs[i - 1].m_code_point); --i) {
        sum += glyphs[i - 1].m_advance;
    }
    const double width = std::nearbyint(style.GetXScaling() * static_cast<double>(sum));
    // Written as a negated comparison so that NaN lands here too and gives 0; a value at or below
    // the lower limit gives INT32_MIN.
    if (!(width > INT32_MIN)) {
        return width < 0 ? INT32_MIN : 0;
    }
    return width < INT32_MAX ? static_cast<std::int32_t>(width) : INT32_MAX;
}

void AccumulateSpaces(SpaceCounter& counter, std::int32_t kind, std::int32_t width,
                      GlyphSpan glyphs, const iTextStyle& style) {
    if (kind == 0) {
        counter.m_pending += width;
        const std::int32_t trailing = TrailingSpaceWidth(glyphs, style);
        counter.m_trailing += trailing;
        counter.m_trailing_total += trailing;
        return;
    }
    ++counter.m_boundaries;
    // Text of 300, a boundary of kind 1, text of 200 and another boundary give a total of 300 +
    // 201 = 501 and an inner total of 201. The extra 1 is the restart value of kind 1, and the
    // first 300 stays out of the inner total because no boundary had been seen yet.
    counter.m_total += counter.m_pending;
    if (counter.m_seen_boundary) {
        counter.m_inner_total += counter.m_pending;
    }
    counter.m_seen_boundary = true;
    if (kind == 1) {
        counter.m_pending = 1;
        counter.m_trailing = TrailingSpaceWidth(glyphs, style);
        counter.m_trailing_total += counter.m_trailing;
        return;
    }
    // Clears the current trailing width only; what it added to the trailing total stays there.
    counter.m_trailing = 0;
    counter.m_pending = kind == 5 || kind == 6 || kind == 7 ? 1 : 0;
}

std::int32_t FollowingSectionBreakType(const iContentElement& element) {
    if (FirstShown(element.NextElement()) != nullptr) {
        return 0;
    }
    const iContentNodeBase* parent = element.GetParent();
    if (parent == nullptr) {
        return 0;
    }
    const iContentElement& section = parent->ElementPart();
    if (section.AsConst<iSection>() == nullptr) {
        return 0;
    }
    const iContentElement* following = FirstShown(section.NextElement());
    const iSection* next_section = following != nullptr ? following->AsConst<iSection>() : nullptr;
    if (next_section == nullptr) {
        return 0;
    }
    const DocumentSection& next = next_section->AsDocumentSection();
    // Compared by address: it must be the document's own trailing section object, not one with
    // equal content.
    if (&next == parent->GetResourceProvider().GetDocument().GetTrailingSection()) {
        return 0;
    }
    return next.GetPageBreakType();
}

}  // namespace Layout
}  // namespace qel

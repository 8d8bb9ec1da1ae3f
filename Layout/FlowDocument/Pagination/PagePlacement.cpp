// The placement of one page's content: the header and footer of the body section's page, then
// the body in attempts repeated while its floats change the float layout, then the page goes to
// the output, or is placed once more from the same start when placement asked for that.
#include <optional>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Floats/Private/PageAreaAttempts.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Pagination/PageAreaPlacer.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Pagination/Private/SectionHeadersFooters.h"
#include "Layout/FlowDocument/Pagination/Private/SimplePagination.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/SectionDescription.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/PagePlacement";

// The compatibility level from which documents of layout mode 1 place their body with the
// page's footnotes.
constexpr double kFootnoteLevel = 15;

MutableSection* CloneSection(MutableSection& section, PlacementContext& context) {
    iMutableElement* copy = section.CloneMutablePart(context);
    return copy != nullptr ? copy->As<MutableSection>() : nullptr;
}

// The page's clip (padding form, around the page's origin) from the description's clip
// padding; none when the padding is all zero.
std::optional<PaddingX4> PageClip(const iSectionDescription& section, std::int32_t width,
                                  std::int32_t height) {
    const PaddingX4& p = section.GetPadding();
    if (p.m_left == 0 && p.m_top == 0 && p.m_right == 0 && p.m_bottom == 0) {
        return std::nullopt;
    }
    return PaddingX4(SaturateUnits(-std::int64_t(p.m_left)), SaturateUnits(-std::int64_t(p.m_top)),
                     SaturateUnits(std::int64_t(width) - p.m_right),
                     SaturateUnits(std::int64_t(height) - p.m_bottom));
}

// Whether a section that took the page over from the one before starts on the same page.
bool StartsOnSamePage(const MutableSection& section) {
    return section.m_break_type == MutableSection::kContinuous ||
           section.m_break_type == MutableSection::kNextColumn;
}

}  // namespace

void SimplePagination::PlacePageContent(const iSectionDescription& section) {
    const std::int32_t width = UnitsFromPoints(section.GetPageWidth());
    const std::int32_t height = UnitsFromPoints(section.GetPageHeight());
    PlacementContext context(m_root);
    ++context.m_depth;
    FloatManager& floats = m_context.GetPageLayoutContext();
    floats.m_page_width = width;
    floats.m_page_height = height;
    floats.BeginPage(width, height);

    // The header and footer are recorded, and reach the output before the page's body and
    // floats, only with a page that stays.
    ContentBufferSink header_footer;
    PlaceHeaderAndFooter(*m_body, context, header_footer);
    // The page in hand is the last page made: a section begun on it numbers its pages on from
    // this page's sequence number and displayed number.
    m_context.GetPaginationState().m_last_page = m_context.m_page_counter;
    m_context.m_section_page.m_last_displayed_page = m_context.m_page_number;

    // Nothing of the body area reads the placer's insets.
    PageAreaPlacer placer(floats, 0, PaddingX4());
    placer.BeginPage(context);
    const std::optional<PaddingX4> clip = PageClip(section, width, height);
    const Matrix2D& transform = section.GetTransform();
    placer.BeginArea(context, m_body->GetSection().GetVerticalJustification(),
                     clip.has_value() ? &*clip : nullptr,
                     transform.IsIdentity() ? nullptr : &transform);
    // The section's vertical justification aligns the page's content in its body area.
    floats.m_content_height = m_body->BodyAreaHeight();

    MutableSection* clone = nullptr;
    std::optional<ResultBox> page;
    for (std::int32_t attempt = 1;; ++attempt) {
        clone = CloneSection(*m_body, context);
        // The body is recorded in the float buffer with the page's floats, so that content met
        // by a float placed later is seen and the page output orders body and floats by depth.
        FloatFilteringBuffer& buffer = floats.CurrentFloatBuffer();
        buffer.Reset();
        page.emplace(m_context.GetOutputHead(), &buffer);
        page->SetPreMove(0, 0);
        context.m_axis_state[0] |= PlacementContext::kForceFirst;
        context.m_axis_state[1] |= PlacementContext::kForceFirst;
        if (m_document.GetLayoutMode() == 1 && m_document.GetEmulationVersion() < kFootnoteLevel) {
            PlaceBodyContent(context, *page);
        } else {
            PlaceBodyContentWithFootnotes(context, *page, clone);
        }
        // The floats the body met are positioned, registered and drawn at the end of the
        // attempt: text that a float now covers has the page placed again beside it.
        page->Block().PlaceFloatingContent(context);
        if (!AreaNeedsRetry(floats) || attempt == kMaxAreaAttempts) {
            break;
        }
        if (clone == nullptr) {
            RaiseLayoutAssert("body_clone != 0", 116, kFile, "PlacePageContent");
        }
        m_body = clone;
        placer.RetryArea(context, *page);
    }
    placer.Finish(context, *page);
    page.reset();

    if (m_context.m_replace_request != 0) {
        // Nothing of this pass is kept: the page is placed again from where it started.
        placer.RewindPage(context);
        m_body = clone;
        return;
    }
    iContentHandler& head = m_context.GetOutputHead();
    const ContentBufferSink& recorded = header_footer;
    if (recorded.GetElementCount() != 0) {
        head.AddElements(recorded.SavedStream(false));
    }
    // The body and the floats drawn on the page, in their depth order.
    floats.WrapPageContent(head);
    m_context.m_heading_fields = 0;
}

MutableSection* SimplePagination::PlaceBodyContent(PlacementContext& context, ResultBox& page) {
    MutableSection* placed = nullptr;
    while (m_body != nullptr) {
        placed = m_body;
        // Each section writes its columns onto the page at their own place.
        PlaceOrSkip(*placed, context, page);
        context.m_axis_state[0] &= ~PlacementContext::kForceFirst;
        context.m_axis_state[1] &= ~PlacementContext::kForceFirst;

        // The element after the section belongs to the document; placement only reads it.
        iConstElement* next = const_cast<iConstElement*>(page.m_next_element);
        if (next == placed) {
            // The section goes on on the next page.
            return placed;
        }
        m_body = nullptr;
        if (next != nullptr) {
            if (MutableSection* section = next->As<MutableSection>()) {
                // The section handed the page over to the next one, made for it: the pagination
                // goes on in that section as for a node met.
                m_body = section;
                if (&section->GetSection() != &placed->GetSection()) {
                    m_context.BeginSection(section->GetSection());
                }
            } else if (DocumentSection* node = next->As<DocumentSection>()) {
                m_context.BeginSection(*node);
                iMutableElement* made = node->AsMutable(nullptr, &context);
                m_body = made != nullptr ? made->As<MutableSection>() : nullptr;
                if (m_body == nullptr) {
                    RaiseLayoutAssert("(m_body)", 169, kFile, "PlaceBodyContent");
                }
            }
        }
        if (m_body == nullptr || !StartsOnSamePage(*m_body)) {
            return placed;
        }
    }
    return placed;
}

}  // namespace Layout
}  // namespace qel

/*
 * Common base of the line builders: it ties a paragraph to its pagination context and holds the
 * current line's elements as a linked list with the latest one in front. Most of the hooks are
 * neutral here, doing nothing or returning false, and direct placement raises an assertion.
 */
#include "Layout/FlowDocument/impl/LineBuilder.h"

#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/impl/ParagraphStyle.h"
#include "Layout/FlowDocument/impl/SimpleParagraph.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/LineBuilder";

}  // namespace

LineBuilder::LineBuilder(ObjectPool& pool, PlacementContext& context, iLineParagraph& paragraph,
                         const iConstElement* first)
    : iMutableElement(pool, context),
      m_paragraph(&paragraph),
      m_pagination(context.GetPaginationContext()),
      m_current_el(first),
      m_space_after(UnitsFromPoints(paragraph.GetParagraphNode().GetStyle().GetSpaceAfter())) {}

// Clones the element list, so the two builders do not share elements; the pagination comes from
// the new context, not from the other builder.
LineBuilder::LineBuilder(ObjectPool& pool, PlacementContext& context, const LineBuilder& other)
    : iMutableElement(pool, context),
      m_paragraph(other.m_paragraph),
      m_pagination(context.GetPaginationContext()),
      m_current_el(CloneList(other.m_current_el, context)),
      m_space_after(other.m_space_after) {}

LineBuilder::~LineBuilder() = default;

// An empty line is blank. An element that is not layout-time makes the line count as not blank.
bool LineBuilder::IsBlank() const {
    for (const iConstElement* element = m_current_el; element != nullptr;
         element = element->Next()) {
        const iMutableElement* made = MutableOf(element);
        if (made == nullptr || !made->IsBlank()) {
            return false;
        }
    }
    return true;
}

iMutableElement* LineBuilder::Clone(PlacementContext& context, iMutableElement*) {
    return MakeElementIn<LineBuilder>(*GetPool()->GetManager(), context, *this);
}

void LineBuilder::KeepChildrenAlive() {
    KeepListAlive(m_current_el);
}

ResultBox& LineBuilder::PlaceContentImpl(PlacementContext&, ResultBox&) {
    // There is no return after this, so the call must not come back.
    RaiseLayoutAssert("!\"don't do this\"", 1013, kFile, "PlaceContentImpl");
}

void LineBuilder::Draw(const PaddingX4&, iContentHandler&, iContentHandler&) const {}

void LineBuilder::PutInFront(iMutableElement& element) {
    // The old front is linked before the head moves; the other way round the rest of the list
    // would be lost.
    element.SetSibling(m_current_el);
    m_current_el = &element;
}

void LineBuilder::TakeOverstack() {}

void LineBuilder::SetRotation(const std::int32_t (&values)[4]) {
    for (int i = 0; i < 4; ++i) {
        m_rotation[i] = values[i];
    }
}

bool LineBuilder::MakeNextLine() {
    return false;
}

bool LineBuilder::ParentContext(PlacementContext&, ResultBox&) {
    return false;
}

}  // namespace Layout
}  // namespace qel

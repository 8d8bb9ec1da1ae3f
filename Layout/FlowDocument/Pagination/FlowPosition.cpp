#include "Layout/FlowDocument/Pagination/Private/FlowPosition.h"

#include <cstdint>

#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/Blocks/Private/MutableIndirectContentStream.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/TypeMask.h"

namespace qel {
namespace Layout {

namespace {

// Levels of layout-time elements read down the front: more than the deepest document tree,
// with the layout-time levels (line builders, wrapping groups) between its nodes.
constexpr std::int32_t kMaxFrontDepth = 4 * iContentNodeBase::kMaxTreeDepth;
// Layout-time siblings counted after an element of the front before the count stops.
constexpr std::int32_t kMaxSiblingSteps = 1 << 16;

bool IsLayoutTime(const iConstElement& element) {
    return (element.GetTypeMask() & TypeBit::kMutableElement) != 0;
}

class FrontReader {
public:
    explicit FrontReader(FlowPosition& position) : m_position(position) {}

    // Marks the front of the chain that `element` heads, `depth` levels down.
    void ReadFront(const iConstElement* element, std::int32_t depth) {
        for (; depth < kMaxFrontDepth; ++depth) {
            if (element == nullptr) {
                Mark(std::uint64_t{0});
                return;
            }
            // Document elements stay where they are for the whole run: the element is the place.
            if (!IsLayoutTime(*element)) {
                Mark(element);
                return;
            }
            // A layout-time element is a copy, made anew for every page: it is told apart by its
            // type and by what follows it, the layout-time siblings up to the first document
            // element (or the chain's end).
            Mark(element->GetTypeMask());
            MarkFollowing(*element);
            if (element->AsConst<MutableTable>() != nullptr ||
                element->AsConst<MutableTableRow>() != nullptr ||
                element->AsConst<MutableIndirectContentStream>() != nullptr) {
                m_position.m_known = false;
                return;
            }
            if (const auto* run = element->AsConst<MutableTextRun>()) {
                // The copies of a run share its text: what is left of it says how far it got.
                const StringRef rest = run->GetRemainingText();
                Mark(rest.Data());
                Mark(rest.Length());
                return;
            }
            if (const auto* group = dynamic_cast<const MutableElementGroup*>(element)) {
                // What the last page sent on out of band comes first on the next.
                element = group->m_overstack_node != nullptr ? group->m_overstack_node
                                                             : group->m_first_child;
                continue;
            }
            if (const auto* builder = dynamic_cast<const LineBuilder*>(element)) {
                ReadFront(builder->GetOverstackHead(), depth + 1);
                element = builder->GetCurrentElement();
                continue;
            }
            element = static_cast<const iMutableElement*>(element)->FirstChild();
        }
        m_position.m_known = false;
    }

private:
    void Mark(std::uint64_t value) { m_position.m_marks.push_back(value); }
    void Mark(const void* pointer) {
        Mark(std::uint64_t{reinterpret_cast<std::uintptr_t>(pointer)});
    }

    void MarkFollowing(const iConstElement& element) {
        std::int32_t steps = 0;
        const iConstElement* next = element.Next();
        while (next != nullptr && IsLayoutTime(*next) && steps < kMaxSiblingSteps) {
            next = next->Next();
            ++steps;
        }
        Mark(static_cast<std::uint64_t>(steps));
        Mark(next);
    }

    FlowPosition& m_position;
};

}  // namespace

FlowPosition ReadFlowPosition(const MutableSection* body) {
    FlowPosition position;
    if (body == nullptr) {
        return position;
    }
    position.m_marks.push_back(reinterpret_cast<std::uintptr_t>(&body->GetSection()));
    FrontReader reader(position);
    reader.ReadFront(body->GetBody(), 0);
    reader.ReadFront(body->m_carried_float, 0);
    reader.ReadFront(body->m_footnote_continuation, 0);
    return position;
}

bool IsSamePosition(const FlowPosition& first, const FlowPosition& second) {
    return first.m_known && second.m_known && first.m_marks == second.m_marks;
}

}  // namespace Layout
}  // namespace qel

// The state of a parent while it places its children one after another: the parent's box, the
// next child, the previous child's last element, the child's context and the parent's own.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {

class iConstElement;
class iMutableElement;
class MutableElementGroup;
class ResultBox;

struct PlacementState {
    // The state of a parent placed in `parent_context`, whose children start in a copy of it.
    explicit PlacementState(PlacementContext& parent_context)
        : m_child_ctx(parent_context), m_parent_ctx(&parent_context) {}

    // Fills the state for the first child of a group: the child context is the context one
    // level deeper with the room of the box's block along the group's two directions; axes
    // that the group positions after sizing are saved, the others positioned child by child.
    void Init(MutableElementGroup& group, const iConstElement* first_child,
              PlacementContext& context, ResultBox& box, StringRef struct_mark);

    ResultBox* m_result_box = nullptr;
    const iConstElement* m_next_child = nullptr;
    // Passed to the next child's AsMutable; a restart clears it.
    iMutableElement* m_previous = nullptr;
    std::int32_t m_child_index = 0;
    PlacementContext m_child_ctx;
    PlacementContext* m_parent_ctx;
    // Written around each child's placement as a structure mark when not empty.
    StringRef m_struct_mark;
    // Per axis: children positioned as they are placed, or saved for positioning after sizing.
    bool m_position_axis[2] = {false, false};
    bool m_save_axis[2] = {false, false};
};

}  // namespace Layout
}  // namespace qel

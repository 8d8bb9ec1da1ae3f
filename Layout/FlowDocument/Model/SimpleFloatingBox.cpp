/*
 * Creates floating boxes inside a content tree and validates, copies and writes out their
 * placement settings. Create is the common way in: it allocates from the target node's allocator,
 * constructs in place and inserts, and CloneInto goes through it before filling the new box with
 * CopyFrom. Nothing here computes a position; the settings are only stored, copied and serialized.
 * The base class adds helpers that work through the virtual getters and the first child.
 */
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"

#include <new>

#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/Private/FloatEnumerations.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleFloatingBox";

// The id that marks memory that no constructor wrote.
constexpr std::int32_t kUnwrittenId = static_cast<std::int32_t>(0xcdcdcdcdu);

void WriteAxisPair(iTreeSerializer& serializer, StringRef key, AxisPair pair) {
    serializer.BeginObject(key);
    serializer.PutBool("x", pair.m_x);
    serializer.PutBool("y", pair.m_y);
    serializer.EndObject();
}

}  // namespace

bool iFloatingBox::IsFloatAnchored() const {
    return GetHorizontalRange() == kPageAreaLastElement ||
           GetVerticalRange() == kPageAreaLastElement;
}

void iFloatingBox::PlaceContent() {
    RaiseLayoutAssert("!\"don't do this\"", 270, kFile, "PlaceContent");
}

// Only the first child is looked at, and later siblings don't count. Left and top stay 0, so the
// right and bottom values read directly as width and height, converted from points to units.
PaddingX4 iFloatingBox::GetContentSize() const {
    const iContentElement* first = FirstChild();
    const iBox* box = first != nullptr ? first->AsConst<iBox>() : nullptr;
    if (box == nullptr) {
        return PaddingX4();
    }
    return PaddingX4(0, 0, UnitsFromPoints(box->GetWidth()), UnitsFromPoints(box->GetHeight()));
}

SimpleFloatingBox* SimpleFloatingBox::Create(iContentNode& node, ChildPosition position) {
    // Checked before anything is allocated or an id is drawn, so a mode such as 3 leaves no trace.
    if (position.m_mode < 0 || position.m_mode > 2) {
        return nullptr;
    }
    // The box may land deeper than the node passed in. Parent, allocator and insertion must all
    // use this same target, because the memory is given back to the allocator it came from.
    iContentNode& target = node.InnermostContentNode();
    BasicAllocator& allocator = target.GetAllocator();
    void* memory = allocator.Allocate(sizeof(SimpleFloatingBox));
    SimpleFloatingBox* made = new (memory) SimpleFloatingBox(target);
    iContentElement* element = made;
    // Distance from the start of the block to the element's base part, which must fit in 16 bits.
    // It is recorded before the first path that calls FreeElement, since that call receives the
    // element pointer and not the start of the block.
    element->SetAllocationOffset(
        static_cast<std::int16_t>(reinterpret_cast<char*>(element) - static_cast<char*>(memory)));
    // The constructor has already written m_id, so this matches only when the resource provider
    // hands out that very value. The box is freed before the assert is raised, and the check
    // stands outside the try block, so the handler below doesn't free it a second time.
    if (made->m_id == kUnwrittenId) {
        FreeElement(element, allocator);
        RaiseLayoutAssert("m_id_num != 0xcdcdcdcd", 51, kFile, "SimpleFloatingBox");
    }
    // Until the insertion succeeds the box belongs to this function: a refusal and an exception
    // both free it, the first returning null and the second passing the exception on.
    try {
        if (target.InsertChild(element, position) == nullptr) {
            FreeElement(element, allocator);
            return nullptr;
        }
    } catch (...) {
        FreeElement(element, allocator);
        throw;
    }
    return made;
}

// The id is drawn during construction, so a box whose insertion later fails has already used one
// up.
SimpleFloatingBox::SimpleFloatingBox(iContentNodeBase& parent)
    : iFloatingBox(parent),
      m_id(static_cast<std::int32_t>(parent.GetResourceProvider().NextElementId())) {}

bool SimpleFloatingBox::Validate(std::vector<std::string>* messages) const {
    bool sound = true;
    if (m_space_filling_mode == 0) {
        if (messages != nullptr) {
            messages->push_back("invalid flow obstruction mode");
        }
        sound = false;
    }
    // Stored in a variable first so that the children are validated, and their messages collected,
    // even when the mode is already invalid. With null messages only the result is reported.
    const bool children_sound = iContentNode::Validate(messages);
    return sound && children_sound;
}

iContentElement* SimpleFloatingBox::CloneInto(iContentNode& target, std::uint32_t options,
                                              ChildPosition position) const {
    SimpleFloatingBox* copy = Create(target, position);
    if (copy == nullptr) {
        return nullptr;
    }
    // The new box starts with an empty polygon, so appending the source's points gives the same
    // outline. Its extra number and flags A and B are left by CopyFrom at their defaults: 0, true
    // and false.
    copy->CopyFrom(*this);
    FinishCopy(*copy, options);
    return copy;
}

void SimpleFloatingBox::AddBoundingPolygonPoints(PointSpan points) {
    // A copy first: the points may be this polygon's own, which growth moves.
    const std::vector<IntPoint> added(points.begin(), points.end());
    for (const IntPoint& point : added) {
        m_polygon.AddPoint(point.x, point.y);
    }
}

void SimpleFloatingBox::CopyFrom(const iFloatingBox& source) {
    AssignFlags(source.GetFlags());
    SetSpaceFillingMode(source.GetSpaceFillingMode());
    SetZHeight(source.GetZHeight());
    SetXPosition(source.GetXPosition());
    SetYPosition(source.GetYPosition());
    SetXRelativeOffset(source.GetXRelativeOffset());
    SetYRelativeOffset(source.GetYRelativeOffset());
    for (std::uint8_t d = 0; d < 4; ++d) {
        SetExtraOuterPadding(d, source.GetExtraOuterPadding(d));
    }
    SetHorizontalRange(source.GetHorizontalRange());
    SetVerticalRange(source.GetVerticalRange());
    SetHorizontalSizeLimit(source.GetHorizontalSizeLimit());
    SetVerticalSizeLimit(source.GetVerticalSizeLimit());
    SetHorizontalAlignment(source.GetHorizontalAlignment());
    SetVerticalAlignment(source.GetVerticalAlignment());
    // Appends where the other settings overwrite: a box holding 3 points that copies from one with
    // 4 has AddPoint called 4 more times on top of its 3. A box that is reused as a target
    // therefore keeps its earlier outline too.
    AddBoundingPolygonPointsFrom(source.GetBoundingPolygon());
    SetIsBehindText(source.GetIsBehindText());
    SetShouldConstrainToPage(source.GetShouldConstrainToPage());
    SetAllowsNegativeMovement(source.GetAllowsNegativeMovement());
    SetIsPageSpanning(source.GetIsPageSpanning());
    SetPositionNestedFloatsLocally(source.GetPositionNestedFloatsLocally());
    SetFlagC(source.GetFlagC());
}

// Takes no flags, so there is no shortened form, and the node's own properties are written with
// flags 0. Ranges, limits and alignments go out as names, the space filling mode as a number. The
// id, the extra number and flags A, B and C are not written here.
void SimpleFloatingBox::WriteFloatProperties(iTreeSerializer& serializer) const {
    serializer.PutInt32("SpaceFillingMode", m_space_filling_mode);
    serializer.PutInt32("ZHeight", m_z_height);
    serializer.PutInt32("XPosition", m_x);
    serializer.PutInt32("YPosition", m_y);
    serializer.PutDouble("XRelativeOffset", m_x_offset);
    serializer.PutDouble("YRelativeOffset", m_y_offset);
    serializer.PutInt32("ExtraOuterPadding.left", m_outer_padding.m_left);
    serializer.PutInt32("ExtraOuterPadding.up", m_outer_padding.m_top);
    serializer.PutInt32("ExtraOuterPadding.right", m_outer_padding.m_right);
    serializer.PutInt32("ExtraOuterPadding.down", m_outer_padding.m_bottom);
    serializer.PutString("HorizontalRange", PageAreaName(m_horizontal_range));
    serializer.PutString("VerticalRange", PageAreaName(m_vertical_range));
    serializer.PutString("HorizontalSizeLimit", PageAreaName(m_horizontal_limit));
    serializer.PutString("VerticalSizeLimit", PageAreaName(m_vertical_limit));
    serializer.PutString("HorizontalAlignment", ContentAlignmentName(m_horizontal_alignment));
    serializer.PutString("VerticalAlignment", ContentAlignmentName(m_vertical_alignment));
    WriteAxisPair(serializer, "ShouldConstrainToPage", m_constrain_to_page);
    WriteAxisPair(serializer, "AllowsNegativeMovement", m_negative_movement);
    serializer.PutBool("IsPageSpanning", m_page_spanning);
    serializer.PutBool("PositionNestedFloatsLocally", m_nested_locally);
    // The polygon writes its own entries, so it gets an enclosing object to keep them apart from
    // the box's keys.
    serializer.BeginObject("BoundingPolygon");
    m_polygon.Serialize(serializer);
    serializer.EndObject();
    serializer.PutBool("IsBehindText", m_behind_text);
    SerializeNodeProperties(serializer, 0);
    SerializeTrackedChanges(serializer, 0);
}

}  // namespace Layout
}  // namespace qel

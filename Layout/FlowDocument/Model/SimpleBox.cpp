/*
 * Implements the box of the flow document: its geometry, alignment, background and transformation,
 * and how it is copied, written and continued in another node. Sizes and paddings are kept in
 * integer layout units and cross the interface in points. The background is not held by the box
 * but by its borders, which the background setters make on demand, while the getters only look at
 * existing ones. The transformation is a separate object from the document's allocator, owned by
 * the box and released by it. Cloning adds a box to the target, copies the settings and then
 * leaves the rest to FinishCopy.
 */
#include "Layout/FlowDocument/Model/SimpleBox.h"

#include <cstdlib>
#include <new>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/IndirectContentStream.h"
#include "Layout/FlowDocument/Model/Private/SimpleTransformation.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/BorderFills.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// Only the low 8 bits of the signed conversion survive: 257 becomes 1 and -1 becomes 255.
std::uint8_t Low8(const PropertyValue& value) {
    return static_cast<std::uint8_t>(value.Int32OrZero());
}

// The record as an object under `id` when some value is not 0 (or with flag 0x1), each value
// only when it is not 0 (or with flag 0x1).
void WriteRecord(iTreeSerializer& serializer, std::uint16_t id, const PaddingX4& record, bool all) {
    const bool any =
        record.m_left != 0 || record.m_top != 0 || record.m_right != 0 || record.m_bottom != 0;
    if (!any && !all) {
        return;
    }
    serializer.BeginObjectAt(id);
    for (std::uint8_t d = 0; d < 4; ++d) {
        if (record.At(d) != 0 || all) {
            // The ids of the four sides must follow kPropLeft without a gap, in the order in which
            // At counts directions.
            serializer.PutInt32At(kPropLeft + d, record.At(d));
        }
    }
    serializer.EndObject();
}

}  // namespace

bool iBox::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropBackground:
            SetBackgroundColor(value.UInt32OrZero());
            return true;
        case kPropBackgroundGradient:
            // The value is not looked at. The call goes through the borders, so a SimpleBox
            // without borders gets them even though no gradient is set.
            SetBackgroundGradient(nullptr);
            return true;
        case kPropHorizontalJustification:
            SetHorizontalJustification(Low8(value));
            return true;
        case kPropVerticalJustification:
            SetVerticalJustification(Low8(value));
            return true;
        case kPropHorizontalScalability:
            SetHorizontalScalability(Low8(value));
            return true;
        case kPropVerticalScalability:
            SetVerticalScalability(Low8(value));
            return true;
        case kPropHorizontalGravity:
            SetHorizontalGravity(Low8(value));
            return true;
        case kPropVerticalGravity:
            SetVerticalGravity(Low8(value));
            return true;
        case kPropTransformation:
            RemoveTransformation();
            return true;
        default:
            return iContentElement::SetProperty(id, value);
    }
}

void iBox::SerializeTree(iTreeSerializer& serializer) const {
    const iContentElement* first = FirstChild();
    // Holds for exactly one child; an empty box and a box with two or more children take the node
    // form.
    if (first != nullptr && first->NextElement() == nullptr) {
        first->SerializeTree(serializer);
        return;
    }
    iContentNode::SerializeTree(serializer);
}

SimpleBox::~SimpleBox() {
    // The transformation is a raw pointer to memory from the allocator, so nothing else would run
    // its destructor or give the memory back.
    RemoveTransformation();
}

void SimpleBox::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    WriteRecord(serializer, kPropSize, m_size, all);
    WriteRecord(serializer, kPropInnerPadding, m_inner_padding, all);
    // Each default must equal the member's initial value in the class, because a setting left out
    // here is expected to be found at that value in a new box. Horizontal gravity is the one that
    // starts at 3 instead of 1.
    const struct {
        std::uint16_t m_id;
        std::uint8_t m_value;
        std::uint8_t m_default;
    } settings[] = {
        {kPropHorizontalJustification, m_horizontal_justification, 1},
        {kPropVerticalJustification, m_vertical_justification, 1},
        {kPropHorizontalScalability, m_horizontal_scalability, 1},
        {kPropVerticalScalability, m_vertical_scalability, 1},
        {kPropHorizontalGravity, m_horizontal_gravity, 3},
        {kPropVerticalGravity, m_vertical_gravity, 1},
    };
    for (const auto& setting : settings) {
        if (setting.m_value != setting.m_default || all) {
            serializer.PutInt32At(setting.m_id, setting.m_value);
        }
    }
    // Read through the borders, so a box without borders counts as colour 0 and writes it only
    // with flag 0x1.
    const std::uint32_t background = GetBackgroundColor();
    if (background != 0 || all) {
        serializer.PutUInt32At(kPropBackground, background);
    }
    if (const GradientFill* gradient = GetBackgroundGradient()) {
        serializer.BeginObjectAt(kPropBackgroundGradient);
        gradient->Serialize(serializer);
        serializer.EndObject();
    } else if (all) {
        serializer.PutNullAt(kPropBackgroundGradient);
    }
    if (m_transformation != nullptr) {
        serializer.BeginObjectAt(kPropTransformation);
        m_transformation->Serialize(serializer);
        serializer.EndObject();
    } else if (all) {
        serializer.PutNullAt(kPropTransformation);
    }
    SerializeNodeProperties(serializer, flags);
    SerializeTrackedChanges(serializer, flags);
}

iContentElement* SimpleBox::CloneInto(iContentNode& target, std::uint32_t options,
                                      ChildPosition position) const {
    // The target makes the box and may give none, in which case nothing is copied and the caller
    // gets null.
    SimpleBox* copy = target.AddBox(position);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->CopyFrom(*this);
    FinishCopy(*copy, options);
    return copy;
}

namespace {

// The points of |a + b| units, the sum taken in 64 bits: sides read from a tree may lie at the
// ends of the 32-bit range.
double PointsOfSum(std::int32_t a, std::int32_t b) {
    // One unit is 0.025 points. The cast has to come before the addition, or the sum would
    // overflow in 32 bits first. The absolute value keeps the extent from being negative: -800 and
    // 200 add up to -600, which gives 15 points.
    return static_cast<double>(std::llabs(static_cast<std::int64_t>(a) + b)) * 0.025;
}

}  // namespace

double SimpleBox::GetWidth() const {
    return PointsOfSum(m_size.m_left, m_size.m_right);
}

double SimpleBox::GetHeight() const {
    return PointsOfSum(m_size.m_top, m_size.m_bottom);
}

// GetWidth gives a non-negative value back, up to rounding, while left is 0. With left at 400
// units, which is 10 points, a width set to 100 reads back as 110. SetHeight works likewise with
// top and bottom.
void SimpleBox::SetWidth(double points) {
    m_size.m_right = UnitsFromPoints(points);
}

void SimpleBox::SetHeight(double points) {
    m_size.m_top = UnitsFromPoints(points);
}

iBox& SimpleBox::ContinueContentIn(iContentNode& node) {
    ContinueContentStreamIn(node);
    return *this;
}

// Finds or makes the stream that holds the content, then appends a continuation of it to the other
// node. A first child that is already a stream is reused, so the content is not wrapped a second
// time.
void iBox::ContinueContentStreamIn(iContentNode& node) {
    IndirectContentStream* source = nullptr;
    if (iContentElement* first = FirstChild()) {
        source = first->As<IndirectContentStream>();
    }
    if (source == nullptr) {
        // The children may sit deeper than the box itself, so the stream is built for the
        // innermost node, and that node's children are the ones wrapped.
        iContentNode& inner = InnermostContentNode();
        BasicAllocator& allocator = GetAllocator();
        void* memory = allocator.Allocate(sizeof(IndirectContentStream));
        source = new (memory) IndirectContentStream(inner);
        iContentElement* element = source;
        // Records how far the iContentElement part lies from the start of the block, which need
        // not be 0 with base classes. It is set before the try block, whose handler frees through
        // this element pointer.
        element->SetAllocationOffset(static_cast<std::int16_t>(reinterpret_cast<char*>(element) -
                                                               static_cast<char*>(memory)));
        try {
            const iContentElement* first = inner.FirstChild();
            // An empty node gets no group. Otherwise the group has to go in before the wrapping,
            // so that it stands ahead of the children.
            if (first != nullptr && first->AsConst<SimpleGroup>() == nullptr) {
                source->AddGroup(ChildPosition::AtEnd());
            }
            inner.WrapChildrenIn(*source);
        } catch (...) {
            // A failure while filling the stream releases it here and is passed on, so the other
            // node has not received a continuation yet.
            FreeElement(element, allocator);
            throw;
        }
    }
    node.AddIndirectContentStream(source, ChildPosition::AtEnd());
}

// Copies through the public accessors, so the source can be any iBox and lengths are converted to
// points and back. A transformation or borders already on this box are not removed when the source
// has none.
void SimpleBox::CopyFrom(const iBox& box) {
    AssignFlags(box.GetFlags());
    for (std::uint8_t d = 0; d < 4; ++d) {
        SetSize(d, box.GetSize(d));
    }
    SetHorizontalJustification(box.GetHorizontalJustification());
    SetVerticalJustification(box.GetVerticalJustification());
    SetHorizontalGravity(box.GetHorizontalGravity());
    SetVerticalGravity(box.GetVerticalGravity());
    SetHorizontalScalability(box.GetHorizontalScalability());
    SetVerticalScalability(box.GetVerticalScalability());
    // Visits each of the four directions once; the order has no effect, as each call sets one
    // value.
    for (std::uint8_t d : {1, 3, 0, 2}) {
        SetInnerPadding(d, box.GetInnerPadding(d));
    }
    // Both calls make borders on this box even when the source has none; the colour is then 0 and
    // the gradient is absent.
    SetBackgroundColor(box.GetBackgroundColor());
    SetBackgroundGradient(box.GetBackgroundGradient());
    if (const iTransformation* transformation = box.GetTransformation()) {
        GetOrCreateTransformation().CopyFrom(*transformation);
    }
    // The qualified name picks iContentNode's own GetBorders, whatever a derived class declares
    // under that name.
    if (const iBoxBorder* borders = box.iContentNode::GetBorders()) {
        SetBorders(borders);
    }
}

double SimpleBox::GetSize(std::uint8_t direction) const {
    return PointsFromUnits(m_size.At(direction));
}

void SimpleBox::SetSize(std::uint8_t direction, double points) {
    m_size.At(direction) = UnitsFromPoints(points);
}

double SimpleBox::GetInnerPadding(std::uint8_t direction) const {
    return PointsFromUnits(m_inner_padding.At(direction));
}

void SimpleBox::SetInnerPadding(std::uint8_t direction, double points) {
    m_inner_padding.At(direction) = UnitsFromPoints(points);
}

std::uint32_t SimpleBox::GetBackgroundColor() const {
    const iBoxBorder* borders = iContentNode::GetBorders();
    return borders != nullptr ? borders->GetBackground() : 0;
}

// Makes borders even for colour 0, so this is not a way to leave a box without borders.
void SimpleBox::SetBackgroundColor(std::uint32_t color) {
    GetOrCreateBorders().SetBackground(color);
}

const GradientFill* SimpleBox::GetBackgroundGradient() const {
    const iBoxBorder* borders = iContentNode::GetBorders();
    return borders != nullptr ? borders->GetBackgroundGradient() : nullptr;
}

void SimpleBox::SetBackgroundGradient(const GradientFill* gradient) {
    GetOrCreateBorders().SetBackgroundGradient(gradient);
}

const ImageFill* SimpleBox::GetBackgroundImage() const {
    const iBoxBorder* borders = iContentNode::GetBorders();
    return borders != nullptr ? borders->GetBackgroundImage() : nullptr;
}

void SimpleBox::SetBackgroundImage(const ImageFill* image) {
    GetOrCreateBorders().SetBackgroundImage(image);
}

iTransformation& SimpleBox::GetOrCreateTransformation() {
    if (m_transformation == nullptr) {
        BasicAllocator& allocator = GetAllocator();
        // The transformation is given its allocator so that RemoveTransformation can later return
        // the memory to the same one.
        m_transformation =
            new (allocator.Allocate(sizeof(SimpleTransformation))) SimpleTransformation(allocator);
    }
    return *m_transformation;
}

void SimpleBox::RemoveTransformation() {
    if (m_transformation == nullptr) {
        return;
    }
    // The allocator has to be fetched before the destructor runs, since it is asked of the object
    // being destroyed.
    BasicAllocator& allocator = m_transformation->GetAllocator();
    m_transformation->~iTransformation();
    allocator.Free(m_transformation);
    // Makes a repeated call do nothing, the one from the destructor included, and lets
    // GetOrCreateTransformation build a new object.
    m_transformation = nullptr;
}

iSettableProperties* SimpleBox::GetSubProperties(std::uint16_t id, std::int32_t index) {
    switch (id) {
        case kPropSize:
            // Gives out the record itself, so values set through it change the box directly, in
            // units and without the conversion from points in SetSize.
            return &m_size;
        case kPropInnerPadding:
            return &m_inner_padding;
        // Answered here so that these ids do not reach the content node; SetProperty handles both
        // by removing what is there.
        case kPropBackgroundGradient:
        case kPropTransformation:
            return nullptr;
        default:
            return iContentNode::GetSubProperties(id, index);
    }
}

}  // namespace Layout
}  // namespace qel

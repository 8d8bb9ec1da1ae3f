// The snapshot a tracked change takes of an element: where the element is, and either its
// properties as a recording or the element itself.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/BinaryKeyValueSerializer.h"
#include "Common/FlexVector.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/TypeMask.h"

namespace qel {
namespace Layout {

// The option bytes with which a property-change snapshot has an element write its properties:
// nulls for the properties not set (0x1), no children (0x4) and 0x8, which the writers pass
// through; with the record's flag bit 0x2 also 0x40, passed through as well.
constexpr std::uint8_t kSnapshotOptions = 0x0D;
constexpr std::uint8_t kFlaggedSnapshotOptions = 0x4D;

// Element is the layout's element interface: it answers GetTypeMask() (its 64-bit type mask) and
// writes its properties with SerializeProperties(iTreeSerializer&, std::uint8_t options).
template <class Element>
struct PropertySnapshot {
    // The elements from the root down to the element, eight inline.
    FlexVector<const Element*, 8> m_path;
    std::uint8_t m_kind = 0;
    std::uint8_t m_flags = 0;
    // The element's properties, or none when the element itself is kept.
    std::unique_ptr<BinaryKeyValueSerializer> m_properties;
    // The element, when the kind keeps the element rather than its properties.
    const Element* m_element = nullptr;
};

// Writes the element's properties into `blob` through an inlining tree serializer: for the kinds
// 3 and 5 with the snapshot options (the flagged ones when the record's flag bit 0x2 is set), for
// any other kind its type number under key 1 and then its properties with option 0.
template <class Element>
void SnapshotElement(const PropertySnapshot<Element>& record, const Element& element,
                     BinaryKeyValueSerializer& blob) {
    InliningTreeSerializer tree;
    tree.SetImpl(&blob);
    if (record.m_kind == 3 || record.m_kind == 5) {
        element.SerializeProperties(
            tree, (record.m_flags & 0x2) != 0 ? kFlaggedSnapshotOptions : kSnapshotOptions);
    } else {
        tree.PutInt32At(1, TypeIndex(element.GetTypeMask()));
        element.SerializeProperties(tree, 0);
    }
}

// Sets the record up for the element at the end of `path` (`length` elements from the root; an
// empty path raises Layout::LayoutAssertException "length > 0"). A deletion (kind 2) without flag
// bit 0x1 of an element whose mask has neither bit 0x4000 nor 0x10000 keeps the element itself,
// which is given back for the tracked change to take; any other snapshot records the element's
// properties (SnapshotElement) and gives none. Raises Common::BadAllocException "new_size is over
// the maximum capacity of AlignedBuffer." for a path beyond the block maximum.
template <class Element>
const Element* InitSnapshot(PropertySnapshot<Element>& record, std::uint8_t kind,
                            const Element* const* path, std::uint32_t length, std::uint8_t flags) {
    if (length == 0) {
        RaiseLayoutAssert("length > 0", 77, "Layout/FlowDocument/PropertySnapshot", "InitSnapshot");
    }
    record.m_path.Resize(0);
    record.m_properties.reset();
    record.m_element = nullptr;
    record.m_kind = kind;
    record.m_flags = flags;
    record.m_path.Append(path, path + length);
    const Element& element = *path[length - 1];
    if (kind == 2 && (flags & 0x1) == 0 && (element.GetTypeMask() & 0x14000) == 0) {
        record.m_element = &element;
        return record.m_element;
    }
    record.m_properties = std::make_unique<BinaryKeyValueSerializer>();
    SnapshotElement(record, element, *record.m_properties);
    return nullptr;
}

}  // namespace Layout
}  // namespace qel

// The signal: an element of a paragraph without text that tells the line builder to act at its
// place by its kind (4 page break, 5 carriage return; 8, 9, 10 and 16 are control signals).
#pragma once

#include <cstdint>
#include <memory>

#include "Layout/FlowDocument/Model/ContentNode.h"

namespace qel {
namespace Layout {

class MutableSignal;

class iSignal : public iTextStyledElement {
protected:
    using iTextStyledElement::iTextStyledElement;
};

class SimpleSignal final : public iSignal {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleSignal;

    SimpleSignal(iContentNodeBase& parent, std::int32_t kind);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    // 7 "Flags", 120 "SignalType" (truncated toward zero), 121 "StructProps" (a scalar removes
    // the record); others to the content element.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 121: a new record; 3 "Style": the signal's own style (none without one).
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // A null element when skipped, else the layout-time signal.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // "SignalType", the structure properties (a null with flag 0x1 without), then the style and
    // the flag word with flags 0.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    bool IsControlSignal() const override;
    bool IsPageBreak() const override { return m_kind == 4; }
    // The style of the signal's handle, a text or a paragraph style; none without one.
    const iTextStyle* GetTextStyle() const override;
    // A signal of the same kind made by the paragraph `target`, copying this one.
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;
    // Without change notification.
    std::uint16_t SetFlags(std::uint16_t bits) override;
    std::uint16_t ClearFlags(std::uint16_t bits) override;

    StyleHandle& GetStyleHandle() override { return m_style; }
    const StyleHandle& GetStyleHandle() const override { return m_style; }
    // Flag word, kind, a copy of the structure properties and the style handle of `signal`.
    void CopyFrom(const SimpleSignal& signal);
    std::int32_t GetSignalKind() const { return m_kind; }
    void SetSignalKind(std::int32_t kind) { m_kind = kind; }
    const ElementStructureProps* GetStructProps() const { return m_struct_props.get(); }
    // Nothing for the record held; a given record is copied, none removes the record.
    void SetStructProps(const ElementStructureProps* record);
    // Replaces any record by a new empty one and gives it.
    ElementStructureProps& NewStructProps();
    // The layout-time signal after `previous`, running on into the next sibling.
    MutableSignal* MakeMutableSignal(iMutableElement* previous, PlacementContext& context);

private:
    std::int32_t m_kind;
    std::unique_ptr<ElementStructureProps> m_struct_props;
    StyleHandle m_style;
};

}  // namespace Layout
}  // namespace qel

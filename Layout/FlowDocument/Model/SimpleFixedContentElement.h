// The fixed content element: drawing content recorded in advance, placed in the flow as one
// block with a margin and a justification, and replayed into the page's handler when laid out.
#pragma once

#include <cstdint>
#include <string>

#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class iFixedContentElement : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask =
        iContentNode::kTypeMask | TypeBit::kFixedContentElement;

    // The recording, to record into or to read.
    virtual ContentBufferSink& GetContentBuffer() = 0;
    virtual void ClearContent() = 0;
    // Hands the recorded elements (an empty view when there are none) to the handler's
    // AddElements.
    virtual void WriteContentTo(iContentHandler& handler) const = 0;
    // Copies the flag word, the margin, the justifications, the alias and the bounds when the
    // source has them; the recording stays.
    virtual void CopyFrom(const iFixedContentElement& element) = 0;
    // Margins in layout units, direction 0 left, 1 up, 2 right, 3 down.
    virtual std::int32_t GetMargin(std::uint8_t direction) const = 0;
    virtual void SetMargin(std::uint8_t direction, std::int32_t units) = 0;
    virtual std::uint8_t GetHorizontalJustification() const = 0;
    virtual void SetHorizontalJustification(std::uint8_t value) = 0;
    virtual std::uint8_t GetVerticalJustification() const = 0;
    virtual void SetVerticalJustification(std::uint8_t value) = 0;
    virtual const std::string& GetAlias() const = 0;
    virtual void SetAlias(StringRef alias) = 0;
    // The bounds when present, else none.
    virtual const PaddingX4* GetBoundsRecord() const = 0;
    // Copies the record's values and marks the bounds present; none marks them absent.
    virtual void SetBoundsRecord(const PaddingX4* record) = 0;
    virtual std::int32_t GetId() const = 0;
    virtual const PaddingX4& GetMarginRecord() const = 0;

protected:
    using iContentNode::iContentNode;
};

class SimpleFixedContentElement final : public iFixedContentElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleFixedContentElement;

    explicit SimpleFixedContentElement(iContentNodeBase& parent);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    // The layout-time figure: the recording with its bounds (measured when the node has none)
    // moved to the origin, the children's layout-time chain and the alias as its marker, in a
    // box of its size with the margin and the justifications when the node has a margin or a
    // justification other than 1 (a box that aligns it across takes its room's width), running
    // on into the next sibling; a null element when skipped, none without a context.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // The margin (values not 0, all with flag 0x1), the justifications when not 1, the alias
    // when not empty, then the node's properties and the flag word with the tracked changes.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // A copy with the settings and the recorded content.
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;

    ContentBufferSink& GetContentBuffer() override { return m_content; }
    void ClearContent() override { m_content.Clear(); }
    void WriteContentTo(iContentHandler& handler) const override;
    void CopyFrom(const iFixedContentElement& element) override;
    std::int32_t GetMargin(std::uint8_t direction) const override { return m_margin.At(direction); }
    void SetMargin(std::uint8_t direction, std::int32_t units) override {
        m_margin.At(direction) = units;
    }
    std::uint8_t GetHorizontalJustification() const override { return m_horizontal; }
    void SetHorizontalJustification(std::uint8_t value) override { m_horizontal = value; }
    std::uint8_t GetVerticalJustification() const override { return m_vertical; }
    void SetVerticalJustification(std::uint8_t value) override { m_vertical = value; }
    const std::string& GetAlias() const override { return m_alias; }
    void SetAlias(StringRef alias) override { m_alias = alias.ToString(); }
    const PaddingX4* GetBoundsRecord() const override { return m_has_bounds ? &m_bounds : nullptr; }
    void SetBoundsRecord(const PaddingX4* record) override;
    std::int32_t GetId() const override { return m_id; }
    const PaddingX4& GetMarginRecord() const override { return m_margin; }

private:
    ContentBufferSink m_content;
    PaddingX4 m_margin;
    std::uint8_t m_horizontal = 1;
    std::uint8_t m_vertical = 1;
    std::string m_alias;
    PaddingX4 m_bounds;
    bool m_has_bounds = false;
    std::int32_t m_id;
};

}  // namespace Layout
}  // namespace qel

// The box: a rectangular container of content in the flow, with its size, inner padding,
// content alignment, background (kept in its borders) and an optional transformation.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class iTransformation;
struct GradientFill;
struct ImageFill;

class iBox : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = iContentNode::kTypeMask | TypeBit::kBox;

    // |left + right| and |up + down| of the size record, in points.
    virtual double GetWidth() const = 0;
    virtual double GetHeight() const = 0;
    // The whole width goes into right, the whole height into up; left and down stay.
    virtual void SetWidth(double points) = 0;
    virtual void SetHeight(double points) = 0;
    // Appends to `node` a continuation of a stream of the box's content: the stream that is the
    // box's first child, else a new one made to hold the innermost node's children (after a new
    // group when the first of them is not a group). Gives this box.
    virtual iBox& ContinueContentIn(iContentNode& node) = 0;
    // Copies the flag word, the size, the alignment settings, the inner padding, the
    // background colour and gradient, the transformation when the source has one, and the
    // borders when the source has them; box flags stay.
    virtual void CopyFrom(const iBox& box) = 0;

    // The size record's value of a direction 0 to 3, in points.
    virtual double GetSize(std::uint8_t direction) const = 0;
    virtual void SetSize(std::uint8_t direction, double points) = 0;
    virtual std::uint8_t GetHorizontalJustification() const = 0;
    virtual void SetHorizontalJustification(std::uint8_t value) = 0;
    virtual std::uint8_t GetVerticalJustification() const = 0;
    virtual void SetVerticalJustification(std::uint8_t value) = 0;
    virtual std::uint8_t GetHorizontalGravity() const = 0;
    virtual void SetHorizontalGravity(std::uint8_t value) = 0;
    virtual std::uint8_t GetVerticalGravity() const = 0;
    virtual void SetVerticalGravity(std::uint8_t value) = 0;
    virtual std::uint8_t GetHorizontalScalability() const = 0;
    virtual void SetHorizontalScalability(std::uint8_t value) = 0;
    virtual std::uint8_t GetVerticalScalability() const = 0;
    virtual void SetVerticalScalability(std::uint8_t value) = 0;
    // The inner padding of a direction 0 to 3, in points.
    virtual double GetInnerPadding(std::uint8_t direction) const = 0;
    virtual void SetInnerPadding(std::uint8_t direction, double points) = 0;
    // The colour of the existing borders; 0 without borders.
    virtual std::uint32_t GetBackgroundColor() const = 0;
    // Sets the colour on the borders, made when there are none.
    virtual void SetBackgroundColor(std::uint32_t color) = 0;
    // The gradient of the existing borders; none without borders.
    virtual const GradientFill* GetBackgroundGradient() const = 0;
    // A copy of the gradient on the borders, made when there are none; none removes it.
    virtual void SetBackgroundGradient(const GradientFill* gradient) = 0;
    // The image fill of the existing borders; none without borders.
    virtual const ImageFill* GetBackgroundImage() const = 0;
    // A copy of the image fill on the borders, made when there are none; none removes it.
    virtual void SetBackgroundImage(const ImageFill* image) = 0;
    // The transformation, made with its defaults on first request.
    virtual iTransformation& GetOrCreateTransformation() = 0;
    // Destroys the transformation, if any, giving its memory back to its allocator.
    virtual void RemoveTransformation() = 0;
    virtual iTransformation* GetTransformation() = 0;
    virtual const iTransformation* GetTransformation() const = 0;
    // ORs the bits into the box flags.
    virtual void SetBoxFlags(std::uint16_t bits) = 0;
    virtual void ClearBoxFlags(std::uint16_t bits) = 0;
    // Whether every bit is set; true for 0.
    virtual bool HasBoxFlags(std::uint16_t bits) const = 0;
    virtual const PaddingX4& GetSizeRecord() const = 0;
    virtual const PaddingX4& GetInnerPaddingRecord() const = 0;

    // 17 the background colour (unsigned 32-bit conversion), 18 no gradient, 74 to 79 the
    // alignment settings kept in 8 bits, 80 no transformation, whatever the values; other ids
    // to the content element.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // A box with one child lets the child write in its place; else the node form.
    void SerializeTree(iTreeSerializer& serializer) const override;

protected:
    using iContentNode::iContentNode;
    // The content-stream continuation that ContinueContentIn describes.
    void ContinueContentStreamIn(iContentNode& node);
};

class SimpleBox final : public iBox {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleBox;

    explicit SimpleBox(iContentNodeBase& parent) : iBox(parent) {}
    // Destroys the transformation.
    ~SimpleBox() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    // A layout-time box of the node running on into its next sibling; a null element when
    // skipped, none without a context.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // Size and inner padding (the non-zero values, all with flag 0x1), the alignment settings
    // that differ from their defaults, the background colour, the gradient and the
    // transformation objects (null with flag 0x1 when absent), then the node's properties and
    // the flag word with the tracked changes.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;

    double GetWidth() const override;
    double GetHeight() const override;
    void SetWidth(double points) override;
    void SetHeight(double points) override;
    iBox& ContinueContentIn(iContentNode& node) override;
    void CopyFrom(const iBox& box) override;
    double GetSize(std::uint8_t direction) const override;
    void SetSize(std::uint8_t direction, double points) override;
    std::uint8_t GetHorizontalJustification() const override { return m_horizontal_justification; }
    void SetHorizontalJustification(std::uint8_t v) override { m_horizontal_justification = v; }
    std::uint8_t GetVerticalJustification() const override { return m_vertical_justification; }
    void SetVerticalJustification(std::uint8_t v) override { m_vertical_justification = v; }
    std::uint8_t GetHorizontalGravity() const override { return m_horizontal_gravity; }
    void SetHorizontalGravity(std::uint8_t v) override { m_horizontal_gravity = v; }
    std::uint8_t GetVerticalGravity() const override { return m_vertical_gravity; }
    void SetVerticalGravity(std::uint8_t v) override { m_vertical_gravity = v; }
    std::uint8_t GetHorizontalScalability() const override { return m_horizontal_scalability; }
    void SetHorizontalScalability(std::uint8_t v) override { m_horizontal_scalability = v; }
    std::uint8_t GetVerticalScalability() const override { return m_vertical_scalability; }
    void SetVerticalScalability(std::uint8_t v) override { m_vertical_scalability = v; }
    double GetInnerPadding(std::uint8_t direction) const override;
    void SetInnerPadding(std::uint8_t direction, double points) override;
    std::uint32_t GetBackgroundColor() const override;
    void SetBackgroundColor(std::uint32_t color) override;
    const GradientFill* GetBackgroundGradient() const override;
    void SetBackgroundGradient(const GradientFill* gradient) override;
    const ImageFill* GetBackgroundImage() const override;
    void SetBackgroundImage(const ImageFill* image) override;
    iTransformation& GetOrCreateTransformation() override;
    void RemoveTransformation() override;
    iTransformation* GetTransformation() override { return m_transformation; }
    const iTransformation* GetTransformation() const override { return m_transformation; }
    void SetBoxFlags(std::uint16_t bits) override { m_box_flags |= bits; }
    void ClearBoxFlags(std::uint16_t bits) override {
        m_box_flags = static_cast<std::uint16_t>(m_box_flags & ~bits);
    }
    bool HasBoxFlags(std::uint16_t bits) const override { return (m_box_flags & bits) == bits; }
    const PaddingX4& GetSizeRecord() const override { return m_size; }
    const PaddingX4& GetInnerPaddingRecord() const override { return m_inner_padding; }

    // The extent that no box operation sets; the layout-time box takes it over.
    const PaddingX4& GetThirdExtent() const { return m_third_extent; }

    // Structure flags: kDecorativeContent marks the box's content as decoration, outside the
    // document's structure.
    static constexpr std::uint8_t kDecorativeContent = 0x40;
    std::uint8_t GetStructFlags() const { return m_struct_flags; }
    void SetStructFlags(std::uint8_t flags) { m_struct_flags = flags; }

    // 35 the size record, 40 the inner padding, 81 the existing borders; 18 and 80 none, so
    // written gradients and transformations are not read back; others to the content node.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

private:
    PaddingX4 m_size;
    PaddingX4 m_inner_padding;
    PaddingX4 m_third_extent;
    iTransformation* m_transformation = nullptr;
    std::uint8_t m_horizontal_justification = 1;
    std::uint8_t m_vertical_justification = 1;
    std::uint8_t m_horizontal_scalability = 1;
    std::uint8_t m_vertical_scalability = 1;
    std::uint8_t m_horizontal_gravity = 3;
    std::uint8_t m_vertical_gravity = 1;
    std::uint16_t m_box_flags = 0;
    std::uint8_t m_struct_flags = 0;
};

}  // namespace Layout
}  // namespace qel

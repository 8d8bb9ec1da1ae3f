// The image element: a picture in the flow whose bytes the caller holds or a named location
// gives, with its size in points, rotation, flips, crop and further properties (the data and
// error-correction level of a QR code).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/Model/Element.h"
#include "Layout/FlowDocument/Model/PropertyContainer.h"
#include "Layout/FlowDocument/Model/PropertyUtilities.h"

namespace qel {

namespace Filters {
class iDataProvider;
}

namespace Layout {

class iImage : public iContentElement, public PropertyContainer {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleImage;

    // A pointer and a size of bytes the image does not own.
    using Data = std::pair<const void*, std::uint32_t>;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLeaf() const override { return true; }

    // Copies the flag word, the held data (none when the source holds none, so the copy loads
    // its bytes by name), the size, the name and both rotations.
    virtual void CopyFrom(const iImage& image) = 0;
    virtual Data GetData() const = 0;
    // The held data when its size is not 0; else the bytes of the name read into `buffer` as
    // the document's image-source policy allows, through the source provider when one is set;
    // (none, 0) when nothing is read.
    virtual Data LoadData(std::vector<std::uint8_t>& buffer) const = 0;
    virtual void SetData(const void* data, std::uint32_t size) = 0;
    virtual Filters::iDataProvider* GetSourceProvider() const = 0;
    virtual void SetSourceProvider(Filters::iDataProvider* provider) = 0;
    virtual double GetWidth() const = 0;
    virtual void SetWidth(double points) = 0;
    virtual double GetHeight() const = 0;
    virtual void SetHeight(double points) = 0;
    virtual const std::string& GetName() const = 0;
    virtual void SetName(StringRef name) = 0;
    virtual double GetRotation() const = 0;
    virtual void SetRotation(double value) = 0;
    virtual bool GetFlipVertical() const = 0;
    virtual void SetFlipVertical(bool value) = 0;
    virtual bool GetFlipHorizontal() const = 0;
    virtual void SetFlipHorizontal(bool value) = 0;
    virtual double GetEmbeddedRotation() const = 0;
    virtual void SetEmbeddedRotation(double value) = 0;
    // The crop of a direction 0 left, 1 up, 2 right, 3 down.
    virtual double GetCrop(std::uint8_t direction) const = 0;
    virtual void SetCrop(std::uint8_t direction, double value) = 0;
    // The side of the QR code of "QRCodeData" at the "ECCLevel" (2 when absent; above 3 counts
    // as 3), in modules, with the quiet zone of twice "Borders" (4 when absent, negative counts
    // as 0) on each side. Texts too long for the largest code raise Layout::LayoutException
    // "Data too long".
    std::int32_t GetQRCodeModuleCount() const;
    virtual DirectionContainerSz<double>& GetCropRecord() = 0;

protected:
    using iContentElement::iContentElement;
};

class SimpleImage final : public iImage {
public:
    // An image with the next element id of the parent's document as its image id.
    explicit SimpleImage(iContentNodeBase& parent);

    // A layout-time image after `previous` (its next stays none); a null element when skipped,
    // none without a context.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // 8 the name, 36 and 37 the size from layout units (truncated), 39 and 170 the rotations,
    // 112 and 113 the flips, 115 the provider ("URI" the built-in URI provider, a pointer that
    // provider, else none), 116 the data pointer, 117 its size (only with a pointer); others to
    // the content element and then into the property list.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 114 the crop; the tracked-change records as for every element; others none.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // The size in layout units (always), the settings that differ from their defaults (all
    // with flag 0x1), the provider and the data by address, the flag word and the tracked
    // changes, then the property list.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // A copy made by the target's AddImage with every field; the property list stays behind.
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;

    void CopyFrom(const iImage& image) override;
    Data GetData() const override { return Data(m_data, m_size); }
    Data LoadData(std::vector<std::uint8_t>& buffer) const override;
    void SetData(const void* data, std::uint32_t size) override {
        m_data = data;
        m_size = size;
    }
    Filters::iDataProvider* GetSourceProvider() const override { return m_provider; }
    void SetSourceProvider(Filters::iDataProvider* provider) override { m_provider = provider; }
    double GetWidth() const override { return m_width; }
    void SetWidth(double points) override { m_width = points; }
    double GetHeight() const override { return m_height; }
    void SetHeight(double points) override { m_height = points; }
    const std::string& GetName() const override { return m_name; }
    void SetName(StringRef name) override { m_name = name.ToString(); }
    double GetRotation() const override { return m_rotation; }
    void SetRotation(double value) override { m_rotation = value; }
    bool GetFlipVertical() const override { return m_flip_vertical; }
    void SetFlipVertical(bool value) override { m_flip_vertical = value; }
    bool GetFlipHorizontal() const override { return m_flip_horizontal; }
    void SetFlipHorizontal(bool value) override { m_flip_horizontal = value; }
    double GetEmbeddedRotation() const override { return m_embedded_rotation; }
    void SetEmbeddedRotation(double value) override { m_embedded_rotation = value; }
    double GetCrop(std::uint8_t direction) const override { return m_crop.m_values[direction & 3]; }
    void SetCrop(std::uint8_t direction, double value) override {
        m_crop.m_values[direction & 3] = value;
    }
    DirectionContainerSz<double>& GetCropRecord() override { return m_crop; }
    // The id that names the image in the layout output.
    std::uint32_t GetImageId() const { return m_image_id; }

    // The names of the template box the image fills, which its output marks; empty for none.
    const std::string& GetTemplateBoxText() const { return m_template_box_text; }
    void SetTemplateBoxText(StringRef text) { m_template_box_text = text.ToString(); }

private:
    std::uint32_t m_image_id;
    const void* m_data = nullptr;
    std::uint32_t m_size = 0;
    double m_width = 0;
    double m_height = 0;
    std::string m_name;
    double m_rotation = 0;
    bool m_flip_horizontal = false;
    bool m_flip_vertical = false;
    double m_embedded_rotation = 0;
    Filters::iDataProvider* m_provider = nullptr;
    // Copied with the image, not serialised.
    std::string m_template_box_text;
    // Copied with the image; no operation of the model reads it.
    std::int32_t m_extra_value = 0;
    DirectionContainerSz<double> m_crop;
};

}  // namespace Layout
}  // namespace qel

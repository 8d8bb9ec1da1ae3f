/*
 * Holds a picture element and gives its bytes, its stored form and its copies. The bytes come from
 * one of two places: a pointer and size that the caller keeps alive, or a name that LoadData reads
 * through the document's image-source policy. Properties arrive by id in SetProperty, and those
 * without a field or a place in the content element go to the property list, where
 * GetQRCodeModuleCount looks up its inputs. SerializeProperties writes the data pointer before its
 * size, the order SetProperty needs.
 */
#include "Layout/FlowDocument/Model/SimpleImage.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "Common/Network/URIDataProvider.h"
#include "Layout/FlowDocument/ImageSourcePolicy.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/Private/QRCodeEncoding.h"
#include "Layout/FlowDocument/Model/PropertyContainer.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// The level of a QR code when no "ECCLevel" is given: quartile.
constexpr std::uint32_t kDefaultEccLevel = 2;
// The quiet zone when no "Borders" is given: four modules on each side.
constexpr std::int32_t kDefaultQuietZone = 8;

}  // namespace

// The side is the size of the encoded code plus the quiet zone of both sides. With no "Borders", a
// code 25 modules wide gives 25 + 8 = 33; with "Borders" 3 it gives 25 + 6 = 31.
std::int32_t iImage::GetQRCodeModuleCount() const {
    const PropertyValue level_value = FindProperty(kPropECCLevel);
    std::uint32_t level = 0;
    // An absent level and one that is not a number differ: the first gives the default 2, the
    // second stays at 0. The same holds for the borders below, with 8 and 0.
    if (level_value.m_tag == PropertyValue::kEmpty) {
        level = kDefaultEccLevel;
    } else if (level_value.IsNumber()) {
        level = level_value.UInt32OrZero();
    }
    if (level > 3) {
        level = 3;
    }
    const std::string text = FindProperty(kPropQRCodeData).StringOrEmpty().ToString();
    const QRCodeModules code = EncodeQRCode(text, level);

    const PropertyValue borders = FindProperty(kPropBorders);
    std::int32_t quiet_zone = 0;
    if (borders.m_tag == PropertyValue::kEmpty) {
        quiet_zone = kDefaultQuietZone;
    } else if (borders.IsNumber()) {
        const std::int32_t modules = borders.Int32OrZero();
        // Bounded so that twice it cannot overflow; no code is that wide.
        quiet_zone = modules <= 0 ? 0 : 2 * (modules > 0xFFFF ? 0xFFFF : modules);
    }
    return code.Size() + quiet_zone;
}

// The id comes from the same NextElementId call that numbers paragraphs. CloneInto does not carry
// it over to a copy.
SimpleImage::SimpleImage(iContentNodeBase& parent)
    : iImage(&parent), m_image_id(parent.GetResourceProvider().NextElementId()) {}

bool SimpleImage::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropName:
            SetName(value.StringOrEmpty());
            return true;
        case kPropWidth:
            SetWidth(PointsFromUnits(value.Int32OrZero()));
            return true;
        case kPropHeight:
            SetHeight(PointsFromUnits(value.Int32OrZero()));
            return true;
        case kPropRotation:
            SetRotation(value.NumberOr0());
            return true;
        case kPropEmbeddedRotation:
            SetEmbeddedRotation(value.NumberOr0());
            return true;
        case kPropFlipHorizontal:
            SetFlipHorizontal(value.BoolOrFalse());
            return true;
        case kPropFlipVertical:
            SetFlipVertical(value.BoolOrFalse());
            return true;
        // Three forms are told apart: the string "URI", a pointer, and anything else, which clears
        // the provider. A different string therefore also clears it.
        case kPropSourcePackage:
            if (value.IsString() && value.m_string == StringRef("URI")) {
                SetSourceProvider(&URIDataProvider::GetInstance());
            } else if (value.m_tag == PropertyValue::kPointer) {
                // A pointer in a serialised tree names the provider of the running process.
                SetSourceProvider(
                    static_cast<Filters::iDataProvider*>(const_cast<void*>(value.m_pointer)));
            } else {
                SetSourceProvider(nullptr);
            }
            return true;
        case kPropDataPointer:
            // New bytes have no length until "DataSize" gives it: the length of the old
            // bytes would read past the end of the new ones.
            m_data = value.m_tag == PropertyValue::kPointer ? value.m_pointer : nullptr;
            m_size = 0;
            return true;
        case kPropDataSize:
            // A size without a pointer is dropped, so the pointer has to be set first. A size that
            // arrives before it is lost, since setting the pointer resets the size to 0.
            if (m_data != nullptr) {
                m_size = value.UInt32OrZero();
            }
            return true;
        default:
            // Ids the content element does not take are stored as they are, so this method returns
            // true for unknown ids as well.
            if (!iContentElement::SetProperty(id, value)) {
                StoreProperty(id, value);
            }
            return true;
    }
}

iSettableProperties* SimpleImage::GetSubProperties(std::uint16_t id, std::int32_t index) {
    return id == kPropCrop ? &m_crop : iContentElement::GetSubProperties(id, index);
}

void SimpleImage::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    serializer.PutInt32At(kPropWidth, UnitsFromPoints(m_width));
    serializer.PutInt32At(kPropHeight, UnitsFromPoints(m_height));
    if (!m_name.empty() || all) {
        serializer.PutStringAt(kPropName, m_name);
    }
    if (m_rotation != 0 || all) {
        serializer.PutDoubleAt(kPropRotation, m_rotation);
    }
    if (m_flip_horizontal || all) {
        serializer.PutBoolAt(kPropFlipHorizontal, m_flip_horizontal);
    }
    if (m_flip_vertical || all) {
        serializer.PutBoolAt(kPropFlipVertical, m_flip_vertical);
    }
    if (m_embedded_rotation != 0 || all) {
        serializer.PutDoubleAt(kPropEmbeddedRotation, m_embedded_rotation);
    }
    // The crop is written whole or not at all: one edge other than 0 is enough to write all four.
    bool any_crop = all;
    for (double value : m_crop.m_values) {
        // A NaN counts as set.
        any_crop = any_crop || !(value == 0);
    }
    if (any_crop) {
        serializer.BeginObjectAt(kPropCrop);
        for (std::uint8_t d = 0; d < 4; ++d) {
            // Relies on the four ids following one another in direction order: left, up, right,
            // down. For d = 2 the id is kPropLeft + 2, the right edge.
            serializer.PutDoubleAt(kPropLeft + d, m_crop.m_values[d]);
        }
        serializer.EndObject();
    }
    // The built-in provider is a single instance, so comparing addresses identifies it. It is
    // written by name and can be found again in another process, while the address of another
    // provider means something only in this one.
    if (m_provider == &URIDataProvider::GetInstance()) {
        serializer.PutStringAt(kPropSourcePackage, "URI");
    } else if (m_provider != nullptr || all) {
        PutAddressAt(serializer, kPropSourcePackage, m_provider);
    }
    if (m_size != 0 || all) {
        PutAddressAt(serializer, kPropDataPointer, m_data);
        serializer.PutUInt32At(kPropDataSize, m_size);
    }
    SerializeTrackedChanges(serializer, flags);
    SerializeEntries(serializer);
}

iContentElement* SimpleImage::CloneInto(iContentNode& target, std::uint32_t /*options*/,
                                        ChildPosition position) const {
    SimpleImage* copy = target.AddImage(position);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->CopyFrom(*this);
    // The bytes are shared, not duplicated, so they must outlive both images. CopyFrom drops a
    // pointer whose size is 0; this line keeps it, so a "DataSize" set on the copy later still
    // takes effect.
    copy->m_data = m_data;
    copy->m_size = m_size;
    copy->m_flip_horizontal = m_flip_horizontal;
    copy->m_flip_vertical = m_flip_vertical;
    copy->m_provider = m_provider;
    copy->m_template_box_text = m_template_box_text;
    copy->m_extra_value = m_extra_value;
    copy->m_crop = m_crop;
    // Reported last, when the fields of the copy are complete.
    target.GetResourceProvider().OnElementCopied(this, copy);
    return copy;
}

void SimpleImage::CopyFrom(const iImage& image) {
    AssignFlags(image.GetFlags());
    const Data data = image.GetData();
    if (data.second != 0) {
        SetData(data.first, data.second);
    } else {
        SetData(nullptr, 0);
    }
    SetWidth(image.GetWidth());
    SetHeight(image.GetHeight());
    SetName(image.GetName());
    SetRotation(image.GetRotation());
    SetEmbeddedRotation(image.GetEmbeddedRotation());
}

// Held data is returned without touching the buffer. Otherwise the result points into the buffer
// and is valid only until the caller changes or destroys it.
iImage::Data SimpleImage::LoadData(std::vector<std::uint8_t>& buffer) const {
    if (m_size != 0) {
        return GetData();
    }
    const iContentNodeBase* parent = GetParent();
    // The policy is reached through the parent's document, so an image without a parent cannot
    // load by name.
    if (parent == nullptr || m_name.empty()) {
        return Data(nullptr, 0);
    }
    const ImageSourcePolicy& policy =
        parent->GetResourceProvider().GetDocument().GetImageSourcePolicy();
    if (!policy.Read(m_name, m_provider, buffer) || buffer.empty()) {
        return Data(nullptr, 0);
    }
    return Data(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
}

}  // namespace Layout
}  // namespace qel

/*
 * Answers questions about an image XObject from its stream dictionary, holding nothing but the
 * pointer, so a change to the dictionary shows in the next call. Several answers depend on
 * GetCompressionType: JPEG 2000 data have a fixed depth of 8 unless they are an image mask, and
 * their colour can come from the codestream. GetDataSize combines the getters for size, components
 * and depth and passes on their exceptions. The two setters check the image mask flags before they
 * write.
 */
#include "PDF/Image/Image.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Filters/Filter.h"
#include "Filters/JPXDecode.h"
#include "PDF/Color/ColorSpace.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/Image";

// An integer entry of the extent computation: 0 when absent or not a number.
std::int32_t ExtentEntry(const SDF::Obj& dict, const char* key) {
    const SDF::Obj* const value = dict.FindObj(SDF::Name(key));
    return SDF::ObjIsNumber(value) ? IntegerPart(value->GetNumber()) : 0;
}

bool BoolEntry(const SDF::Obj& image, const char* key) {
    const SDF::Obj* const entry = image.FindObj(SDF::Name(key));
    return entry != nullptr && entry->GetBool();
}

struct Kind {
    const char* name;
    Image::CompressionType type;
    // Image codecs decide at once; general-purpose filters only when no codec follows.
    bool codec;
};

constexpr Kind kKinds[] = {
    {"JBIG2Decode", Image::e_jbig2, true},    {"CCITTFaxDecode", Image::e_ccitt, true},
    {"DCTDecode", Image::e_dct, true},        {"JPXDecode", Image::e_jpx, true},
    {"FlateDecode", Image::e_flate, false},   {"LZWDecode", Image::e_lzw, false},
    {"RunLengthDecode", Image::e_rle, false},
};

const Kind* KindOf(const SDF::Obj& filter) {
    if (!filter.IsName()) {
        return nullptr;
    }
    // The names must match in full, so short forms such as "Fl" or "DCT" find no kind.
    for (const Kind& kind : kKinds) {
        if (std::strcmp(filter.GetName(), kind.name) == 0) {
            return &kind;
        }
    }
    return nullptr;
}

// The device space of a JPEG 2000 colour kind: DeviceGray for 3, DeviceCMYK for 1, else
// DeviceRGB.
ColorSpace DeviceSpaceOfKind(std::int32_t kind) {
    return kind == 3   ? ColorSpace::CreateDeviceGray()
           : kind == 1 ? ColorSpace::CreateDeviceCMYK()
                       : ColorSpace::CreateDeviceRGB();
}

// Whether the ColorSpace entry of a JPEG 2000 image without Decode describes its codestream.
bool FitsCodestream(const ColorSpace& space, const Filters::JPXImageProperties& codestream) {
    const std::int32_t kind = codestream.color_kind;
    // The component counts must agree before the type of the space matters; a kind of 0 fits no
    // space.
    if (kind == 0 || codestream.num_components != space.GetComponentNum()) {
        return false;
    }
    // These four types need no more than the equal component count. Indexed is settled here only
    // for kind 3 and otherwise goes on to the tests below.
    switch (space.GetType()) {
        case ColorSpace::e_cal_gray:
        case ColorSpace::e_icc:
        case ColorSpace::e_separation:
        case ColorSpace::e_device_n:
            return true;
        case ColorSpace::e_indexed:
            if (kind == 3) {
                return true;
            }
            break;
        default:
            break;
    }
    if (kind == 5) {
        return true;
    }
    if (kind == 4 || kind == 6) {
        // An Indexed space has one component itself, but its base counts here: over an RGB base,
        // num_components must be 1 and num_channels 3.
        const std::int32_t base = space.GetType() == ColorSpace::e_indexed
                                      ? space.GetBaseCompNum()
                                      : space.GetComponentNum();
        return base == codestream.num_channels;
    }
    return false;
}

}  // namespace

std::unique_ptr<Filters::Filter> Image::GetDecodedData() const {
    return m_image->GetDecodedStream();
}

std::uint64_t Image::GetDataSize() const {
    const std::int64_t width = GetWidth();
    const std::int64_t height = GetHeight();
    const std::int64_t components = GetComponentNum();
    const std::int64_t bits = GetBitsPerComponent();
    // This also keeps the casts below from turning negative values into huge ones, and the
    // divisions by bits and height from dividing by zero.
    if (width <= 0 || height <= 0 || components <= 0 || bits <= 0) {
        return 0;
    }
    // At most 2^31 × 2^31 × 2^31 bits a row would not fit: the factors are checked in turn.
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Both factors are below 2^31, so this product fits in 64 bits without a check.
    const std::uint64_t row_bits =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(components);
    // The 7 is held back for the rounding in the next step. For 5 pixels of 3 components at 1 bit,
    // 15 bits plus 7, divided by 8, give 2 bytes a row.
    if (row_bits > (max - 7) / static_cast<std::uint64_t>(bits)) {
        return max;
    }
    const std::uint64_t row_bytes = (row_bits * static_cast<std::uint64_t>(bits) + 7) / 8;
    if (row_bytes > max / static_cast<std::uint64_t>(height)) {
        return max;
    }
    return row_bytes * static_cast<std::uint64_t>(height);
}

ColorSpace Image::GetImageColorSpace() const {
    // For JPEG 2000 data each call opens the stream and reads its headers again, also when it
    // comes through GetComponentNum or GetDataSize. Code that needs the space repeatedly does
    // better to keep it.
    const bool jpx = GetCompressionType() == e_jpx;
    Filters::JPXImageProperties codestream;
    if (jpx) {
        // The data before the JPEG 2000 decoding: the codestream's headers.
        const std::unique_ptr<Filters::Filter> data = m_image->GetDecodedStream(true);
        if (data == nullptr ||
            !Filters::JPXDecode::GetImagePropertiesWithOffset(*data, 0, codestream)) {
            // Drops whatever a failed read may have written, so that the code below sees default
            // values and not a mixture.
            codestream = Filters::JPXImageProperties();
        }
    }
    SDF::Obj* const entry = m_image->FindObj(SDF::Name("ColorSpace"));
    if (entry != nullptr) {
        ColorSpace space(entry);
        // The order matters: the codestream is compared only for JPEG 2000 data without a Decode
        // array. A Decode array keeps the entry's space even where the codestream differs.
        if (!jpx || GetDecodeArray() != nullptr || FitsCodestream(space, codestream)) {
            return space;
        }
        return DeviceSpaceOfKind(codestream.color_kind);
    }
    if (jpx) {
        return DeviceSpaceOfKind(codestream.color_kind);
    }
    // Image masks without ColorSpace end here too, since their depth is 1, and so do images that
    // lack BitsPerComponent.
    if (GetBitsPerComponent() == 1) {
        return ColorSpace::CreateDeviceGray();
    }
    throw Common::FormatException("false", 0, kFile, "GetImageColorSpace", "Bad cs");
}

std::int32_t Image::GetWidth() const {
    return IntegerPart(m_image->Get(SDF::Name("Width")).Value()->GetNumber());
}

std::int32_t Image::GetHeight() const {
    return IntegerPart(m_image->Get(SDF::Name("Height")).Value()->GetNumber());
}

// GetImageColorSpace calls this method and GetBitsPerComponent, so neither may ask for the colour
// space in turn; the calls would never end. That is why the ColorSpace entry is looked up directly
// here.
SDF::Obj* Image::GetDecodeArray() const {
    // JPEG 2000 data without ColorSpace carry their own colour: a Decode is not theirs.
    if (!IsImageMask() && m_image->FindObj(SDF::Name("ColorSpace")) == nullptr &&
        GetCompressionType() == e_jpx) {
        return nullptr;
    }
    return m_image->FindObj(SDF::Name("Decode"));
}

std::int32_t Image::GetBitsPerComponent() const {
    // The mask test comes first, so an image mask with JPEG 2000 data has a depth of 1, not 8.
    if (IsImageMask()) {
        return 1;
    }
    if (GetCompressionType() == e_jpx) {
        return 8;
    }
    const SDF::Obj* const bits = m_image->FindObj(SDF::Name("BitsPerComponent"));
    return bits != nullptr ? IntegerPart(bits->GetNumber()) : 1;
}

std::int32_t Image::GetComponentNum() const {
    const ColorSpace space = GetImageColorSpace();
    return space.GetImpl() != nullptr ? space.GetComponentNum() : 1;
}

bool Image::IsImageMask() const {
    return BoolEntry(*m_image, "ImageMask");
}

bool Image::IsInterpolated() const {
    return BoolEntry(*m_image, "Interpolate");
}

SDF::Obj* Image::FindMask() const {
    return m_image->FindObj(SDF::Name("Mask"));
}

SDF::Obj* Image::FindSoftMask() const {
    return m_image->FindObj(SDF::Name("SMask"));
}

bool Image::GetMaskedExtent(std::int32_t& width, std::int32_t& height) const {
    SDF::Obj* mask = FindSoftMask();
    if (mask == nullptr) {
        mask = FindMask();
    }
    if (mask == nullptr) {
        return false;
    }
    // A colour-key array has no size of its own, so width and height keep the caller's values.
    if (mask->IsArray()) {
        return true;
    }
    // A mask image is a stream; its dictionary holds the size.
    if (!SDF::ObjIsDict(mask) && !SDF::ObjIsStream(mask)) {
        return false;
    }
    const std::int32_t mask_width = ExtentEntry(*mask, "Width");
    const std::int32_t mask_height = ExtentEntry(*mask, "Height");
    const std::int32_t image_width = ExtentEntry(*m_image, "Width");
    const std::int32_t image_height = ExtentEntry(*m_image, "Height");
    // Equal sides never conflict: a 300 by 100 mask on a 200 by 100 image passes and gives 300 by
    // 100. A mask without sizes counts as 0 by 0, which leaves the image's own extent.
    if ((mask_width > image_width && mask_height < image_height) ||
        (mask_width < image_width && mask_height > image_height)) {
        return false;
    }
    width = std::max(mask_width, image_width);
    height = std::max(mask_height, image_height);
    return true;
}

std::int32_t Image::GetRenderingIntent() const {
    const SDF::Obj* const intent = m_image->FindObj(SDF::Name("Intent"));
    if (intent == nullptr) {
        return 1;
    }
    // The position in this table is the returned value, so the order is part of the interface; 1,
    // the result without Intent, is RelativeColorimetric.
    static constexpr const char* kIntents[4] = {"AbsoluteColorimetric", "RelativeColorimetric",
                                                "Saturation", "Perceptual"};
    for (std::int32_t i = 0; i < 4; ++i) {
        if (intent->IsName() && std::strcmp(intent->GetName(), kIntents[i]) == 0) {
            return i;
        }
    }
    // Reached for an unlisted name and also for an Intent that is not a name.
    return 4;
}

void Image::SetMask(const Image& mask) const {
    // Both conditions are tested before the dictionary is touched, so a refused call leaves the
    // image unchanged. The method is const because it changes the dictionary and not the handle.
    if (IsImageMask() || !mask.IsImageMask()) {
        throw Common::FormatException("!IsImageMask() && image_mask.IsImageMask()", 150, kFile,
                                      "SetMask", "Bad params");
    }
    m_image->Put(SDF::Name("Mask"), mask.GetSDFObj());
}

void Image::SetSoftMask(const Image& soft_mask) const {
    if (IsImageMask()) {
        throw Common::FormatException("!IsImageMask()", 158, kFile, "SetSoftMask", "Bad params");
    }
    m_image->Put(SDF::Name("SMask"), soft_mask.GetSDFObj());
}

Image::CompressionType Image::GetCompressionType() const {
    const SDF::Obj* const filter =
        m_image != nullptr ? m_image->FindObj(SDF::Name("Filter")) : nullptr;
    // A handle without an image is treated like an image without Filter.
    if (filter == nullptr) {
        return e_other;
    }
    if (filter->IsName()) {
        const Kind* const kind = KindOf(*filter);
        return kind != nullptr ? kind->type : e_other;
    }
    if (!filter->IsArray()) {
        return e_other;
    }
    // The scan goes on past general filters because a codec may follow: FlateDecode then DCTDecode
    // gives e_dct, while FlateDecode then LZWDecode gives e_lzw. Unlisted filters are skipped, and
    // an empty array leaves e_other.
    CompressionType result = e_other;
    for (std::uint32_t i = 0; i < filter->Size(); ++i) {
        const Kind* const kind = KindOf(*filter->GetAt(i));
        if (kind == nullptr) {
            continue;
        }
        if (kind->codec) {
            return kind->type;
        }
        result = kind->type;
    }
    return result;
}

}  // namespace PDF
}  // namespace qel

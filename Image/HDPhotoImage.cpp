// HD Photo decoding through jxrlib and the normalisation of its pixel formats: big-endian
// integers, bytes for fixed-point, floating-point, RGBE and packed formats, no padding channel,
// no premultiplied alpha, at most four colour channels plus alpha, and n-channel images with a
// profile converted to sRGB through a Little CMS context of their own.
#include "Image/HDPhotoImage.h"

#include <lcms2.h>

#include <algorithm>
#include <cstring>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Image/ImageImportUtils.h"
#include "Image/Private/ImageBytes.h"

// jxrlib's headers define min and max as macros: they come last, and the macros go.
#include <JXRGlue.h>
#undef min
#undef max

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/HDPhotoImage";
constexpr U32 kSDKVersion = 0x101;
constexpr float kDefaultResolution = 96;

// The last byte of the pixel formats named here; all share the first 15 bytes of
// GUID_PKPixelFormat24bppBGR.
enum PixelFormatByte : int {
    k16bppRGB555 = 0x09,
    k16bppRGB565 = 0x0A,
    k24bppBGR = 0x0C,
    k32bppBGR = 0x0E,
    k32bppBGRA = 0x0F,
    k32bppPBGRA = 0x10,
    k32bppRGB101010 = 0x14,
    k64bppPRGBA = 0x17,
    k128bppPRGBAFloat = 0x1A,
    k128bppRGBFloat = 0x1B,
    k32bppRGBE = 0x3D,
    k64bppRGBFixedPoint = 0x40,
    k128bppRGBFixedPoint = 0x41,
    k64bppRGBHalf = 0x42,
};

// The last byte of a pixel format of the family, or -1 for another identifier.
int FormatByte(const PKPixelFormatGUID& format) {
    const PKPixelFormatGUID& family = GUID_PKPixelFormat24bppBGR;
    if (format.Data1 != family.Data1 || format.Data2 != family.Data2 ||
        format.Data3 != family.Data3 || std::memcmp(format.Data4, family.Data4, 7) != 0) {
        return -1;
    }
    return format.Data4[7];
}

[[noreturn]] void FailToEmbed(const char* condition) {
    throw Common::FormatException(condition, 0, kFile, "DecodeOneImage",
                                  "Failed to embed HDPhoto image\n");
}

// jxrlib's objects of one decode, released on every way out.
struct Decoding {
    ~Decoding() {
        const bool stream_owned = decoder != nullptr && decoder->fStreamOwner;
        if (decoder != nullptr) {
            decoder->Release(&decoder);
        }
        if (!stream_owned && stream != nullptr) {
            stream->Close(&stream);
        }
        if (codec_factory != nullptr) {
            codec_factory->Release(&codec_factory);
        }
        if (factory != nullptr) {
            factory->Release(&factory);
        }
    }

    PKFactory* factory = nullptr;
    PKCodecFactory* codec_factory = nullptr;
    WMPStream* stream = nullptr;
    PKImageDecode* decoder = nullptr;
};

// Whether the container's first directory is one jxrlib can read without stopping the process:
// jxrlib asserts that the transformation entry holds a known orientation.
bool HasReadableDirectory(const FlexVector<std::uint8_t>& file) {
    const std::uint8_t* const p = file.GetData();
    const std::uint64_t size = file.GetCount();
    auto read16 = [p](std::uint64_t at) {
        return std::uint32_t{p[at]} | (std::uint32_t{p[at + 1]} << 8);
    };
    auto read32 = [&](std::uint64_t at) { return read16(at) | (read16(at + 2) << 16); };
    if (size < 8) {
        return true;
    }
    const std::uint64_t directory = read32(4);
    if (directory + 2 > size) {
        return true;
    }
    const std::uint64_t entries = read16(directory);
    for (std::uint64_t e = 0; e < entries && directory + 2 + 12 * (e + 1) <= size; ++e) {
        const std::uint64_t at = directory + 2 + 12 * e;
        if (read16(at) == WMP_tagTransformation) {
            const std::uint32_t type = read16(at + 2);
            const std::uint32_t value = type == 3   ? read16(at + 8)
                                        : type == 1 ? p[at + 8]
                                                    : read32(at + 8);
            if (value >= O_MAX) {
                return false;
            }
        }
    }
    return true;
}

// Ends the decoding state a failed copy leaves behind (jxrlib ends it only after the last row).
void EndDecoding(PKImageDecode* decoder) {
    if (decoder->WMP.ctxSC != nullptr) {
        ImageStrDecTerm(decoder->WMP.ctxSC);
        decoder->WMP.ctxSC = nullptr;
    }
    if (decoder->WMP.ctxSC_Alpha != nullptr) {
        ImageStrDecTerm(decoder->WMP.ctxSC_Alpha);
        decoder->WMP.ctxSC_Alpha = nullptr;
    }
}

struct ConverterRelease {
    void operator()(PKFormatConverter* converter) const { converter->Release(&converter); }
};

// 16-bit RGB555 or RGB565 or 32-bit RGB101010 pixels (big-endian) to 8-bit R, G, B.
void RepackToRGB(FlexVector<std::uint8_t>& samples, std::uint64_t& length, int format,
                 std::uint64_t pixels) {
    const std::uint32_t unit = format == k32bppRGB101010 ? 4 : 2;
    struct Fields {
        std::uint32_t skip;
        std::uint32_t bits[3];
    };
    const Fields fields = format == k16bppRGB555   ? Fields{1, {5, 5, 5}}
                          : format == k16bppRGB565 ? Fields{0, {5, 6, 5}}
                                                   : Fields{2, {10, 10, 10}};
    FlexVector<std::uint8_t> out(static_cast<std::uint32_t>(pixels * 3));
    const std::uint64_t whole = std::min<std::uint64_t>(pixels, length / unit);
    for (std::uint64_t i = 0; i < whole; ++i) {
        std::uint32_t value = 0;
        for (std::uint32_t b = 0; b < unit; ++b) {
            value = (value << 8) | samples[static_cast<std::uint32_t>(i * unit + b)];
        }
        std::uint32_t shift = unit * 8 - fields.skip;
        for (std::uint32_t f = 0; f < 3; ++f) {
            const std::uint32_t bits = fields.bits[f];
            shift -= bits;
            const std::uint32_t v = (value >> shift) & ((1u << bits) - 1);
            out[static_cast<std::uint32_t>(3 * i + f)] =
                static_cast<std::uint8_t>(bits < 8 ? v << (8 - bits) : v >> (bits - 8));
        }
    }
    samples.Swap(out);
    length = pixels * 3;
}

void IgnoreColorManagementError(cmsContext, cmsUInt32Number, const char*) {}

// n-channel samples of 8 bits converted to sRGB through `profile` (the alpha, last, kept).
void ConvByProf(FlexVector<std::uint8_t>& samples, std::uint64_t& length,
                const FlexVector<std::uint8_t>& profile, std::uint32_t height, std::uint32_t width,
                std::uint32_t channels, bool has_alpha) {
    const std::uint64_t pixels = std::uint64_t{width} * height;
    FlexVector<std::uint8_t> alpha;
    std::uint32_t colour = channels;
    if (has_alpha) {
        SplitExtraSamples(alpha, samples.GetData(), length, 8, channels, 1);
        colour = channels - 1;
    }
    struct Context {
        ~Context() {
            if (transform != nullptr) {
                cmsDeleteTransform(transform);
            }
            if (in != nullptr) {
                cmsCloseProfile(in);
            }
            if (out != nullptr) {
                cmsCloseProfile(out);
            }
            cmsDeleteContext(context);
        }
        cmsContext context = cmsCreateContext(nullptr, nullptr);
        cmsHPROFILE in = nullptr;
        cmsHPROFILE out = nullptr;
        cmsHTRANSFORM transform = nullptr;
    } cms;
    cmsSetLogErrorHandlerTHR(cms.context, IgnoreColorManagementError);
    cms.in = cmsOpenProfileFromMemTHR(cms.context, profile.GetData(), profile.GetCount());
    if (cms.in == nullptr) {
        throw Common::FormatException("hInProfile != 0", 0, kFile, "ConvByProf",
                                      "Import HDPhoto: Cannot open input color profile");
    }
    cms.out = cmsCreate_sRGBProfileTHR(cms.context);
    if (cms.out == nullptr) {
        throw Common::FormatException("hOutProfile != 0", 0, kFile, "ConvByProf",
                                      "Import HDPhoto: Cannot open output color profile");
    }
    if (colour <= 15) {
        cms.transform =
            cmsCreateTransformTHR(cms.context, cms.in, CHANNELS_SH(colour) | BYTES_SH(1), cms.out,
                                  TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    }
    if (cms.transform == nullptr) {
        throw Common::FormatException("hTransform != 0", 0, kFile, "ConvByProf",
                                      "Import HDPhoto: Cannot create transformation");
    }
    const std::uint32_t out_pixel = has_alpha ? 4 : 3;
    FlexVector<std::uint8_t> rgb(static_cast<std::uint32_t>(pixels * out_pixel));
    if (length >= pixels * colour) {
        FlexVector<std::uint8_t> converted(static_cast<std::uint32_t>(pixels * 3));
        cmsDoTransform(cms.transform, samples.GetData(), converted.GetData(),
                       static_cast<cmsUInt32Number>(pixels));
        for (std::uint64_t i = 0; i < pixels; ++i) {
            const auto at = static_cast<std::uint32_t>(i * out_pixel);
            std::memcpy(rgb.GetData() + at, converted.GetData() + 3 * i, 3);
            if (has_alpha && i < alpha.GetCount()) {
                rgb[at + 3] = alpha[static_cast<std::uint32_t>(i)];
            }
        }
    }
    samples.Swap(rgb);
    length = samples.GetCount();
}

}  // namespace

HDPhotoImage::HDPhotoImage(FilterHolder& input, FilterHolder& second_input) {
    if (input != nullptr) {
        ReadWholeInput(*input, m_data);
    }
    Decoding d;
    ERR err = PKCreateFactory(&d.factory, kSDKVersion);
    if (err == WMP_errSuccess) {
        err = PKCreateCodecFactory(&d.codec_factory, kSDKVersion);
    }
    if (err == WMP_errSuccess) {
        err = CreateWS_Memory(&d.stream, m_data.GetData(), m_data.GetCount());
    }
    if (err == WMP_errSuccess) {
        err = PKImageDecode_Create_WMP(&d.decoder);
    }
    if (err == WMP_errSuccess) {
        err = HasReadableDirectory(m_data) ? d.decoder->Initialize(d.decoder, d.stream)
                                           : WMP_errUnsupportedFormat;
    }
    if (err != WMP_errSuccess) {
        throw Common::FormatException("err == WMP_errSuccess", 0, kFile, "HDPhotoImage",
                                      "Failed to attach stream to decoder\n");
    }
    d.decoder->fStreamOwner = TRUE;
    U32 frames = 0;
    d.decoder->GetFrameCount(d.decoder, &frames);
    for (U32 frame = 0; frame < frames; ++frame) {
        DecodeOneImage(d.decoder, d.codec_factory,
                       frame == 0 ? std::move(second_input) : FilterHolder());
        if (frame + 1 < frames) {
            d.decoder->SelectFrame(d.decoder, frame + 1);
        }
    }
}

void HDPhotoImage::DecodeOneImage(PKImageDecode* decoder, PKCodecFactory* codec_factory,
                                  FilterHolder profile_input) {
    I32 width = 0;
    I32 height = 0;
    Float resolution_x = kDefaultResolution;
    Float resolution_y = kDefaultResolution;
    PKPixelFormatGUID format;
    decoder->GetSize(decoder, &width, &height);
    decoder->GetResolution(decoder, &resolution_x, &resolution_y);
    decoder->GetPixelFormat(decoder, &format);
    PKPixelInfo info{};
    info.pGUIDPixFmt = &format;
    if (width <= 0 || height <= 0 || PixelFormatLookup(&info, LOOKUP_FORWARD) != WMP_errSuccess) {
        FailToEmbed("PixelFormatLookup");
    }
    const int kind = FormatByte(format);
    const bool has_alpha = (info.grBit & PK_pixfmtHasAlpha) != 0;
    if (kind == k24bppBGR || kind == k32bppBGR || kind == k32bppBGRA || kind == k32bppPBGRA) {
        decoder->WMP.wmiI.bRGB = TRUE;
    }
    if (has_alpha) {
        decoder->WMP.wmiSCP.uAlphaMode = 2;
    }

    const auto channels = static_cast<std::uint32_t>(info.cChannel);
    std::uint64_t pixel_bits = std::uint64_t{channels} * info.uBitsPerSample;
    if (kind == k16bppRGB555 || kind == k16bppRGB565) {
        pixel_bits = 16;
    } else if (kind == k32bppBGR || kind == k32bppRGB101010) {
        pixel_bits = 32;
    } else if (kind == k64bppRGBFixedPoint || kind == k64bppRGBHalf ||
               kind == k128bppRGBFixedPoint || kind == k128bppRGBFloat) {
        pixel_bits = (std::uint64_t{channels} + 1) * info.uBitsPerSample;
    }
    const std::uint64_t stride = (pixel_bits * static_cast<std::uint32_t>(width) + 7) / 8;
    std::uint64_t length = stride * static_cast<std::uint32_t>(height);
    if (stride > 0xFFFFFFFFu || length > kMaxBlockBytes) {
        AlignedBufferDetail::ThrowAllocationFailure(length);
    }
    FlexVector<std::uint8_t> samples(static_cast<std::uint32_t>(length));
    {
        PKFormatConverter* raw = nullptr;
        if (codec_factory->CreateFormatConverter(&raw) != WMP_errSuccess) {
            FailToEmbed("CreateFormatConverter");
        }
        const std::unique_ptr<PKFormatConverter, ConverterRelease> converter(raw);
        if (converter->Initialize(converter.get(), decoder, nullptr, format) != WMP_errSuccess) {
            FailToEmbed("Initialize");
        }
        const PKRect rect = {0, 0, width, height};
        if (converter->Copy(converter.get(), &rect, samples.GetData(), static_cast<U32>(stride)) !=
            WMP_errSuccess) {
            EndDecoding(decoder);
            FailToEmbed("Copy");
        }
    }

    std::uint32_t bpc = info.uBitsPerSample;
    const BITDEPTH_BITS depth = info.bdBitDepth;
    if (!IsBigEndianHost()) {
        if (depth == BD_16 || depth == BD_32) {
            SwapSampleBytes(samples.GetData(), length, info.uBitsPerSample);
        } else if (kind == k16bppRGB555 || kind == k16bppRGB565) {
            SwapSampleBytes(samples.GetData(), length, 16);
        } else if (kind == k32bppRGB101010) {
            SwapSampleBytes(samples.GetData(), length, 32);
        }
    }
    if (kind == k32bppRGBE) {
        RGBEToRGB(samples.GetData(), length);
    }
    const std::uint64_t pixels =
        std::uint64_t{static_cast<std::uint32_t>(width)} * static_cast<std::uint32_t>(height);
    if (kind == k16bppRGB555 || kind == k16bppRGB565 || kind == k32bppRGB101010) {
        RepackToRGB(samples, length, kind, pixels);
        bpc = 8;
    }
    if (depth == BD_16S || depth == BD_32S) {
        FixedToByteSamples(samples.GetData(), length, info.uBitsPerSample);
        bpc = 8;
    } else if (depth == BD_16F || depth == BD_32F) {
        FloatToByteSamples(samples.GetData(), length, info.uBitsPerSample);
        bpc = 8;
    }
    FlexVector<std::uint8_t> dropped;
    if (kind == k32bppBGR || kind == k128bppRGBFloat || kind == k64bppRGBFixedPoint ||
        kind == k64bppRGBHalf || kind == k128bppRGBFixedPoint) {
        // The padding sample is the last of the pixel's samples (jxrlib counts only the
        // colour samples of these formats).
        const auto samples_per_pixel = static_cast<std::uint32_t>(pixel_bits / info.uBitsPerSample);
        SeparateES(dropped, samples.GetData(), length, static_cast<std::uint32_t>(width),
                   static_cast<std::uint32_t>(height), bpc, samples_per_pixel, 1, false);
    }
    if (kind == k32bppPBGRA || kind == k64bppPRGBA || kind == k128bppPRGBAFloat) {
        UnpremultiplyAlpha(samples.GetData(), length, static_cast<std::uint32_t>(width),
                           static_cast<std::uint32_t>(height), bpc, info.uSamplePerPixel, false);
    }

    m_icc_buf.Resize(0);
    if (profile_input != nullptr) {
        ReadWholeInput(*profile_input, m_icc_buf);
    } else if (decoder->WMP.wmiDEMisc.uColorProfileOffset != 0 &&
               decoder->WMP.wmiDEMisc.uColorProfileByteCount != 0) {
        U32 size = 0;
        if (decoder->GetColorContext(decoder, nullptr, &size) == WMP_errSuccess && size != 0 &&
            size <= m_data.GetCount()) {
            m_icc_buf.Resize(size);
            if (decoder->GetColorContext(decoder, m_icc_buf.GetData(), &size) != WMP_errSuccess) {
                m_icc_buf.Resize(0);
            }
        }
    }
    const bool has_profile = !m_icc_buf.IsEmpty();

    const bool n_component = info.cfColorFormat == NCOMPONENT;
    switch (info.cfColorFormat) {
        case Y_ONLY:
            m_color_kind = ColorKind::Gray;
            break;
        case CMYK:
            m_color_kind = ColorKind::CMYK;
            break;
        case CF_RGB:
        case CF_RGBE:
            m_color_kind = ColorKind::RGB;
            break;
        case NCOMPONENT:
            m_color_kind = has_profile || channels == 3 || (channels == 4 && has_alpha)
                               ? ColorKind::RGB
                               : ColorKind::CMYK;
            break;
        default:
            m_color_kind = ColorKind::None;
            break;
    }
    m_has_alpha = has_alpha;
    if (has_profile) {
        if (n_component) {
            if (bpc == 16) {
                Reduce16To8(samples.GetData(), length);
                bpc = 8;
            }
            ConvByProf(samples, length, m_icc_buf, static_cast<std::uint32_t>(height),
                       static_cast<std::uint32_t>(width), channels, has_alpha);
            bpc = 8;
            m_num_comps = has_alpha ? 4 : 3;
            m_icc_buf.Resize(0);
        } else {
            m_color_kind = ColorKind::ICC;
            m_num_comps = static_cast<std::uint16_t>(channels);
        }
    } else if (n_component) {
        const std::uint32_t colour = channels - (has_alpha ? 1 : 0);
        if (colour <= 2) {
            throw Common::FormatException("false", 0, kFile, "DecodeOneImage",
                                          "Invalid number of components for n-channel image.  "
                                          "Must have 3 or more components.");
        }
        if (colour > 4) {
            // The first four colour channels and the alpha, which stays last.
            SeparateES(dropped, samples.GetData(), length, static_cast<std::uint32_t>(width),
                       static_cast<std::uint32_t>(height), bpc, channels, colour - 4, has_alpha);
            m_num_comps = static_cast<std::uint16_t>(4 + (has_alpha ? 1 : 0));
        } else {
            m_num_comps = static_cast<std::uint16_t>(channels);
        }
    } else if (kind == k32bppRGBE) {
        m_num_comps = 3;
    } else {
        m_num_comps = static_cast<std::uint16_t>(channels);
    }
    m_bpc = static_cast<std::uint16_t>(bpc);
    m_dpi_x = resolution_x;
    m_dpi_y = resolution_y;
    m_width = static_cast<std::uint32_t>(width);
    m_height = static_cast<std::uint32_t>(height);
    m_samples.Swap(samples);
    m_samples.Resize(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(length, m_samples.GetCount())));
}

std::unique_ptr<Filters::Filter> HDPhotoImage::GetEncodedData() const {
    return MemoryFilterOver(m_data.GetData(), m_data.GetCount());
}

std::unique_ptr<Filters::Filter> HDPhotoImage::GetDecodedData() const {
    return MemoryFilterOver(m_samples.GetData(), m_samples.GetCount());
}

std::unique_ptr<Filters::Filter> HDPhotoImage::GetICCProfile() const {
    if (m_icc_buf.IsEmpty()) {
        throw Common::FormatException("m_icc_buf.size()", 0, kFile, "GetICCProfile",
                                      "GetICCProfile() cannot be called on this image.");
    }
    return MemoryFilterOver(m_icc_buf.GetData(), m_icc_buf.GetCount());
}

}  // namespace Img
}  // namespace qel

// HD Photo import: jxrlib decodes the frames in a child process (it can crash, and it prints, on
// damaged codestreams), and the samples that come back are normalised here: big-endian
// integers, bytes for fixed-point, floating-point, RGBE and packed formats, no padding channel,
// no premultiplied alpha, at most four colour channels plus alpha, and n-channel images with a
// profile converted to sRGB through a Little CMS context of their own.
#include "Image/HDPhotoImage.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "CMS/LibLCMS.h"
#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Image/ImageImportUtils.h"
#include "Image/Private/DecoderProcess.h"
#include "Image/Private/HDPhotoFrames.h"
#include "Image/Private/ImageBytes.h"

namespace qel {
namespace Img {

namespace {

// Turns the records of a decoding child process into one image. The constructor reads the file,
// checks its directory, starts the child on WriteHDPhotoFrames and calls DecodeOneImage until the
// data ends; each frame overwrites the fields of the one before. DecodeOneImage carries the
// samples, their length and the current bits per sample through a fixed order of steps: byte
// order, unpacking, reduction to bytes, removal of padding, alpha, then colour. Failures surface
// as a FormatException, chosen from the child's exit status when the data stops early.
constexpr const char* kFile = "Image/HDPhotoImage";
// The wait for the start of a frame (the child's start and jxrlib's reading of the container
// included), and the further wait the samples of a frame get: jxrlib decodes about 30 MB a
// second, so a decoder that is this much slower is taken as hung.
constexpr std::chrono::milliseconds kFrameStartLimit{5000};
constexpr std::uint64_t kSampleBytesPerSecond = std::uint64_t{4} << 20;

[[noreturn]] void FailToEmbed(const char* condition) {
    throw Common::FormatException(condition, 0, kFile, "DecodeOneImage",
                                  "Failed to embed HDPhoto image\n");
}

// Whether the container's first directory is one jxrlib can read without stopping the process:
// jxrlib asserts that the transformation entry holds a known orientation.
bool HasReadableDirectory(const FlexVector<std::uint8_t>& file) {
    const std::uint8_t* const p = file.GetData();
    const std::uint64_t size = file.GetCount();
    // Built from single bytes, so the little-endian fields read the same on any host and at odd
    // offsets.
    auto read16 = [p](std::uint64_t at) {
        return std::uint32_t{p[at]} | (std::uint32_t{p[at + 1]} << 8);
    };
    auto read32 = [&](std::uint64_t at) { return read16(at) | (read16(at + 2) << 16); };
    // A file too short for a header, or whose directory lies outside it, passes this check: there
    // is no entry to object to, and jxrlib gives its own verdict in the child.
    if (size < 8) {
        return true;
    }
    // Kept in 64 bits, so that adding 2 to an offset near 0xFFFFFFFF does not wrap past the size
    // test.
    const std::uint64_t directory = read32(4);
    if (directory + 2 > size) {
        return true;
    }
    const std::uint64_t entries = read16(directory);
    // Entries are 12 bytes long and follow the 16-bit count. The bound stops at the last entry
    // lying wholly in the file: with the directory at 32, entry 0 spans bytes 34 to 45 and needs a
    // size of at least 46.
    for (std::uint64_t e = 0; e < entries && directory + 2 + 12 * (e + 1) <= size; ++e) {
        const std::uint64_t at = directory + 2 + 12 * e;
        if (read16(at) == WMP_tagTransformation) {
            const std::uint32_t type = read16(at + 2);
            // The value sits inside the entry at offset 8, and its type tells its width: 3 is a
            // 16-bit value, 1 a byte, and others are read as 32 bits.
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

// 16-bit RGB555 or RGB565 or 32-bit RGB101010 pixels (big-endian) to 8-bit R, G, B.
void RepackToRGB(FlexVector<std::uint8_t>& samples, std::uint64_t& length, int format,
                 std::uint64_t pixels) {
    const std::uint32_t unit = format == k32bppRGB101010 ? 4 : 2;
    struct Fields {
        std::uint32_t skip;
        std::uint32_t bits[3];
    };
    // The unused bits at the top of the unit and the widths of R, G and B: 1 + 15 and 0 + 16 fill
    // two bytes, 2 + 30 fill four.
    const Fields fields = format == k16bppRGB555   ? Fields{1, {5, 5, 5}}
                          : format == k16bppRGB565 ? Fields{0, {5, 6, 5}}
                                                   : Fields{2, {10, 10, 10}};
    FlexVector<std::uint8_t> out(static_cast<std::uint32_t>(pixels * 3));
    // Only pixels that the given bytes cover in full are read, even when the picture should have
    // more.
    const std::uint64_t whole = std::min<std::uint64_t>(pixels, length / unit);
    for (std::uint64_t i = 0; i < whole; ++i) {
        std::uint32_t value = 0;
        for (std::uint32_t b = 0; b < unit; ++b) {
            value = (value << 8) | samples[static_cast<std::uint32_t>(i * unit + b)];
        }
        // Fields are taken from the top down. For RGB565 the value 0xF81F gives red at shift 11 as
        // 31, green at shift 5 as 0 and blue at shift 0 as 31.
        std::uint32_t shift = unit * 8 - fields.skip;
        for (std::uint32_t f = 0; f < 3; ++f) {
            const std::uint32_t bits = fields.bits[f];
            shift -= bits;
            const std::uint32_t v = (value >> shift) & ((1u << bits) - 1);
            // Short fields move up and long ones lose their low bits: 31 of 5 bits becomes 31 << 3
            // = 248, and 1023 of 10 bits becomes 1023 >> 2 = 255.
            out[static_cast<std::uint32_t>(3 * i + f)] =
                static_cast<std::uint8_t>(bits < 8 ? v << (8 - bits) : v >> (bits - 8));
        }
    }
    samples.Swap(out);
    length = pixels * 3;
}

// Drops Little CMS's messages; ConvByProf notices failures by the null handles instead.
void IgnoreColorManagementError(cmsContext, cmsUInt32Number, const char*) {}

// n-channel samples of 8 bits converted to sRGB through `profile` (the alpha, last, kept).
void ConvByProf(FlexVector<std::uint8_t>& samples, std::uint64_t& length,
                const FlexVector<std::uint8_t>& profile, std::uint32_t height, std::uint32_t width,
                std::uint32_t channels, bool has_alpha) {
    const std::uint64_t pixels = std::uint64_t{width} * height;
    FlexVector<std::uint8_t> alpha;
    std::uint32_t colour = channels;
    // The alpha is taken out before the transform, which is set up for the colour channels alone,
    // and is put back pixel by pixel at the end.
    if (has_alpha) {
        SplitExtraSamples(alpha, samples.GetData(), length, 8, channels, 1);
        colour = channels - 1;
    }
    // Releases the handles on every way out, the exceptions below included. The context goes last
    // because the transform and both profiles were created in it.
    struct Context {
        ~Context() {
            if (transform != nullptr) {
                CMS::LibLCMS().cmsDeleteTransform(transform);
            }
            if (in != nullptr) {
                CMS::LibLCMS().cmsCloseProfile(in);
            }
            if (out != nullptr) {
                CMS::LibLCMS().cmsCloseProfile(out);
            }
            CMS::LibLCMS().cmsDeleteContext(context);
        }
        cmsContext context = CMS::LibLCMS().cmsCreateContext(nullptr, nullptr);
        cmsHPROFILE in = nullptr;
        cmsHPROFILE out = nullptr;
        cmsHTRANSFORM transform = nullptr;
    } cms;
    CMS::LibLCMS().cmsSetLogErrorHandlerTHR(cms.context, IgnoreColorManagementError);
    cms.in =
        CMS::LibLCMS().cmsOpenProfileFromMemTHR(cms.context, profile.GetData(), profile.GetCount());
    if (cms.in == nullptr) {
        throw Common::FormatException("hInProfile != 0", 0, kFile, "ConvByProf",
                                      "Import HDPhoto: Cannot open input color profile");
    }
    cms.out = CMS::LibLCMS().cmsCreate_sRGBProfileTHR(cms.context);
    if (cms.out == nullptr) {
        throw Common::FormatException("hOutProfile != 0", 0, kFile, "ConvByProf",
                                      "Import HDPhoto: Cannot open output color profile");
    }
    // The channel field of a Little CMS format has four bits, so 16 or more channels would spill
    // into the next field. Such images keep a null transform and get the error below.
    if (colour <= 15) {
        // The input format states the channel count and one byte per sample but no colour space,
        // so Little CMS does not hold it against the profile's own space.
        cms.transform = CMS::LibLCMS().cmsCreateTransformTHR(
            cms.context, cms.in, CHANNELS_SH(colour) | BYTES_SH(1), cms.out, TYPE_RGB_8,
            INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    }
    if (cms.transform == nullptr) {
        throw Common::FormatException("hTransform != 0", 0, kFile, "ConvByProf",
                                      "Import HDPhoto: Cannot create transformation");
    }
    const std::uint32_t out_pixel = has_alpha ? 4 : 3;
    FlexVector<std::uint8_t> rgb(static_cast<std::uint32_t>(pixels * out_pixel));
    // The transform reads `pixels` whole pixels, so it runs only when the samples cover them all.
    if (length >= pixels * colour) {
        FlexVector<std::uint8_t> converted(static_cast<std::uint32_t>(pixels * 3));
        CMS::LibLCMS().cmsDoTransform(cms.transform, samples.GetData(), converted.GetData(),
                                      static_cast<cmsUInt32Number>(pixels));
        // Widens the three-byte pixels when there is alpha: pixel 2 comes from converted bytes 6
        // to 8, goes to bytes 8 to 10, and its alpha to byte 11.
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

// Raises the error of a decoding process that ended with `status` other than kFramesWritten.
void RaiseDecodeFailure(int status) {
    // Comes back only for kFramesWritten; the other branches throw, which is why they have no
    // break. Statuses without a case, such as kNoMemory and kWriteFailed, reach the default.
    switch (status) {
        case kFramesWritten:
            return;
        case kAttachFailed:
            throw Common::FormatException("err == WMP_errSuccess", 0, kFile, "HDPhotoImage",
                                          "Failed to attach stream to decoder\n");
        case kLookupFailed:
            FailToEmbed("PixelFormatLookup");
        case kConverterFailed:
            FailToEmbed("CreateFormatConverter");
        case kInitializeFailed:
            FailToEmbed("Initialize");
        case kCopyFailed:
            FailToEmbed("Copy");
        case -1:
            // A crash inside jxrlib.
            FailToEmbed("WIFEXITED(status)");
        default:
            FailToEmbed("status == kFramesWritten");
    }
}

// Raises the error of a read of the child's data that gave `result` (other than Complete).
[[noreturn]] void RaiseReadFailure(DecoderProcess& child, DecoderProcess::ReadResult result) {
    // A child that ran out of time has not reported a status, so this is decided before Wait is
    // asked for one.
    if (result == DecoderProcess::ReadResult::TimedOut) {
        FailToEmbed("time limit");
    }
    RaiseDecodeFailure(child.Wait());
    // The child ended well without the whole record.
    FailToEmbed("Read");
}

// Reads `size` bytes of a frame's record; a record the child did not finish raises its error.
void ReadRecord(DecoderProcess& child, void* buffer, std::size_t size) {
    // Inside a record, the end of the data is an error too, unlike at the header, where it means
    // that the frames are over.
    const DecoderProcess::ReadResult result = child.Read(buffer, size);
    if (result != DecoderProcess::ReadResult::Complete) {
        RaiseReadFailure(child, result);
    }
}

}  // namespace

HDPhotoImage::HDPhotoImage(FilterHolder& input, FilterHolder& second_input) {
    if (input != nullptr) {
        ReadWholeInput(*input, m_data);
    }
    // Done in this process, before the child starts, with the same error that the child's
    // kAttachFailed leads to, so callers see one message for both. Without input m_data is empty
    // and passes.
    if (!HasReadableDirectory(m_data)) {
        throw Common::FormatException("err == WMP_errSuccess", 0, kFile, "HDPhotoImage",
                                      "Failed to attach stream to decoder\n");
    }
    // The child process finds jxrlib's functions; it may not open the library itself.
    static_cast<void>(LibJXR());
    DecoderProcess child;
    // The child works on the bytes of m_data, which is not changed again in this constructor.
    const std::uint8_t* const file = m_data.GetData();
    const std::size_t size = m_data.GetCount();
    if (!child.Start([file, size](int fd) { return WriteHDPhotoFrames(file, size, fd); })) {
        FailToEmbed("fork");
    }
    // The work is in the condition, and the body is empty. Only frame 0 gets the caller's profile;
    // later frames get a null holder and fall back on what is embedded in them.
    for (std::uint32_t frame = 0;
         DecodeOneImage(child, frame == 0 ? std::move(second_input) : FilterHolder()); ++frame) {
    }
    // The data may also end between two records because the child failed, for instance before the
    // first frame. Only its status tells that from a regular end.
    RaiseDecodeFailure(child.Wait());
}

bool HDPhotoImage::DecodeOneImage(DecoderProcess& child, FilterHolder profile_input) {
    // The limit starts afresh for each frame, so a file with many frames is not cut off for its
    // total time.
    child.SetTimeLimit(kFrameStartLimit);
    HDPhotoFrameHeader header{};
    const DecoderProcess::ReadResult start = child.Read(&header, sizeof header);
    if (start == DecoderProcess::ReadResult::End) {
        return false;
    }
    if (start != DecoderProcess::ReadResult::Complete) {
        RaiseReadFailure(child, start);
    }
    // The child's header is checked as if it came from the file.
    PKPixelInfo info{};
    info.pGUIDPixFmt = &header.format;
    if (header.width <= 0 || header.height <= 0 ||
        LibJXR().PixelFormatLookup(&info, LOOKUP_FORWARD) != WMP_errSuccess) {
        FailToEmbed("PixelFormatLookup");
    }
    const auto width = static_cast<std::uint32_t>(header.width);
    const auto height = static_cast<std::uint32_t>(header.height);
    const int kind = FormatByte(header.format);
    const bool has_alpha = (info.grBit & PK_pixfmtHasAlpha) != 0;
    const auto channels = static_cast<std::uint32_t>(info.cChannel);
    // Must match the computation in WriteFrame, as the record does not carry the length: 5 pixels
    // of 24 bits give 15 bytes a row, and 2 rows give 30. A difference would shift the reading of
    // all that follows.
    const std::uint64_t pixel_bits = PixelBits(kind, info);
    const std::uint64_t stride = (pixel_bits * width + 7) / 8;
    std::uint64_t length = stride * height;
    // Checked before the buffer is allocated, because the length is cut to 32 bits for it.
    if (stride > 0xFFFFFFFFu || length > kMaxBlockBytes) {
        AlignedBufferDetail::ThrowAllocationFailure(length);
    }
    FlexVector<std::uint8_t> samples(static_cast<std::uint32_t>(length));
    // Grows with the frame: 8 MiB of samples add 8 / 4 = 2 seconds, so the limit is 7 seconds in
    // all.
    child.SetTimeLimit(kFrameStartLimit +
                       std::chrono::milliseconds(length * 1000 / kSampleBytesPerSecond));
    ReadRecord(child, samples.GetData(), length);
    std::uint32_t profile_size = 0;
    ReadRecord(child, &profile_size, sizeof profile_size);
    // The embedded profile is a part of the file.
    if (profile_size > m_data.GetCount()) {
        FailToEmbed("uColorProfileByteCount");
    }
    FlexVector<std::uint8_t> profile(profile_size);
    ReadRecord(child, profile.GetData(), profile_size);

    // The sample width at the current step. info.uBitsPerSample keeps the width in the file, which
    // the reductions to bytes and the padding count still need after this one has become 8.
    std::uint32_t bpc = info.uBitsPerSample;
    const BITDEPTH_BITS depth = info.bdBitDepth;
    if (!IsBigEndianHost()) {
        // Unsigned integers wider than a byte become big-endian. The swap goes by the unit that
        // was stored, so packed pixels turn as a whole, 2 or 4 bytes, and not by their fields.
        // Fixed-point and floating-point samples keep the host's order and are reduced to bytes
        // below.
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
    const std::uint64_t pixels = std::uint64_t{width} * height;
    // Follows the swap, because RepackToRGB reads its units with the high byte first.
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
    // Receives the samples that SeparateES takes out; its content is not used.
    FlexVector<std::uint8_t> dropped;
    if (kind == k32bppBGR || kind == k128bppRGBFloat || kind == k64bppRGBFixedPoint ||
        kind == k64bppRGBHalf || kind == k128bppRGBFixedPoint) {
        // The padding sample is the last of the pixel's samples (jxrlib counts only the
        // colour samples of these formats).
        const auto samples_per_pixel = static_cast<std::uint32_t>(pixel_bits / info.uBitsPerSample);
        // The count comes from the widths in the file: k128bppRGBFloat has 128 / 32 = 4 samples,
        // though its samples are bytes by now and `channels` is only 3. The buffer must be
        // described with bpc, the width it has at this point.
        SeparateES(dropped, samples.GetData(), length, width, height, bpc, samples_per_pixel, 1,
                   false);
    }
    // Comes after the reduction to bytes, so k128bppPRGBAFloat is handled here with 8 bits per
    // sample and k64bppPRGBA with 16.
    if (kind == k32bppPBGRA || kind == k64bppPRGBA || kind == k128bppPRGBAFloat) {
        UnpremultiplyAlpha(samples.GetData(), length, width, height, bpc, info.uSamplePerPixel,
                           false);
    }

    // A profile from the caller wins over the embedded one, which has been read from the pipe all
    // the same to keep the record complete.
    if (profile_input != nullptr) {
        ReadWholeInput(*profile_input, m_icc_buf);
    } else {
        // Also replaces what the previous frame left: a frame without a profile swaps in an empty
        // buffer.
        m_icc_buf.Swap(profile);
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
            // With a profile the samples are about to become sRGB. Without one, three colour
            // channels count as RGB and more as CMYK: 4 channels with alpha are RGB, 5 with alpha
            // CMYK. Images with too few colour channels also pass here and are refused below.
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
            // ConvByProf takes samples of one byte only.
            if (bpc == 16) {
                Reduce16To8(samples.GetData(), length);
                bpc = 8;
            }
            ConvByProf(samples, length, m_icc_buf, height, width, channels, has_alpha);
            bpc = 8;
            m_num_comps = has_alpha ? 4 : 3;
            // The samples are sRGB now and the profile no longer describes them, so it is dropped
            // and GetICCProfile raises its error.
            m_icc_buf.Resize(0);
        } else {
            // Other formats keep their samples as they are and pass the profile on; the component
            // count includes the alpha.
            m_color_kind = ColorKind::ICC;
            m_num_comps = static_cast<std::uint16_t>(channels);
        }
    } else if (n_component) {
        // The limits below are about colour alone: 3 channels with alpha leave 2 and are refused.
        const std::uint32_t colour = channels - (has_alpha ? 1 : 0);
        if (colour <= 2) {
            throw Common::FormatException("false", 0, kFile, "DecodeOneImage",
                                          "Invalid number of components for n-channel image.  "
                                          "Must have 3 or more components.");
        }
        // With 7 channels including alpha there are 6 colour channels, so 6 - 4 = 2 are taken out
        // and 4 + 1 = 5 components remain.
        if (colour > 4) {
            // The first four colour channels and the alpha, which stays last.
            SeparateES(dropped, samples.GetData(), length, width, height, bpc, channels, colour - 4,
                       has_alpha);
            m_num_comps = static_cast<std::uint16_t>(4 + (has_alpha ? 1 : 0));
        } else {
            m_num_comps = static_cast<std::uint16_t>(channels);
        }
    } else if (kind == k32bppRGBE) {
        // RGBEToRGB has already merged the shared exponent into the three colours, so the channel
        // count of the format no longer applies.
        m_num_comps = 3;
    } else {
        m_num_comps = static_cast<std::uint16_t>(channels);
    }
    m_bpc = static_cast<std::uint16_t>(bpc);
    m_dpi_x = header.resolution_x;
    m_dpi_y = header.resolution_y;
    m_width = width;
    m_height = height;
    // The old frame's samples move into the local buffer and are freed on return, which leaves the
    // last frame's in the image.
    m_samples.Swap(samples);
    // Steps that shrink the samples in place lower `length` but not the buffer's count, so the
    // tail is cut here. The minimum keeps Resize from growing the buffer.
    m_samples.Resize(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(length, m_samples.GetCount())));
    return true;
}

std::unique_ptr<Filters::Filter> HDPhotoImage::GetEncodedData() const {
    return MemoryFilterOver(m_data.GetData(), m_data.GetCount());
}

// Delivers the last frame after all the steps of DecodeOneImage, with m_bpc bits per sample and
// m_num_comps samples per pixel.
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

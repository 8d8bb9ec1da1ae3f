// The frames of an HD Photo file decoded by jxrlib in the child process and written to its pipe.
#include "Image/Private/HDPhotoFrames.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Common/AlignedBuffer.h"

namespace qel {
namespace Img {

namespace {

// Runs jxrlib over a whole file and sends its frames down a file descriptor, one record per frame:
// a fixed header, the samples, a 32-bit profile size and the profile's bytes. WriteHDPhotoFrames
// sets the decoder up and steps through the frames, and the first status from WriteFrame other
// than kFramesWritten ends the run. The sample length is not sent: the reader derives it again
// from the header with FormatByte and PixelBits, so both ends must keep the same arithmetic.
constexpr U32 kSDKVersion = 0x101;
constexpr Float kDefaultResolution = 96;

// Whether all `size` bytes went to `fd`.
bool WriteAll(int fd, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        // A pipe may take only part of the bytes, so the loop goes on from where the last write
        // stopped. A write interrupted by a signal is repeated, while a result of 0 counts as
        // failure and cannot loop forever. With size 0 nothing is touched, so a null pointer is
        // fine then.
        const ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Decodes the current frame and writes its record; gives kFramesWritten or how it failed.
int WriteFrame(PKImageDecode* decoder, PKCodecFactory* codec_factory, std::size_t file_size,
               int fd) {
    HDPhotoFrameHeader header{};
    // Set before the getters run, so a resolution that jxrlib leaves alone stays at 96; a size
    // left alone stays 0 and is refused below.
    header.resolution_x = kDefaultResolution;
    header.resolution_y = kDefaultResolution;
    decoder->GetSize(decoder, &header.width, &header.height);
    decoder->GetResolution(decoder, &header.resolution_x, &header.resolution_y);
    decoder->GetPixelFormat(decoder, &header.format);
    PKPixelInfo info{};
    info.pGUIDPixFmt = &header.format;
    if (header.width <= 0 || header.height <= 0 ||
        LibJXR().PixelFormatLookup(&info, LOOKUP_FORWARD) != WMP_errSuccess) {
        return kLookupFailed;
    }
    const int kind = FormatByte(header.format);
    // Makes jxrlib deliver these formats as R, G, B, since the reader does not swap red and blue.
    // The header still carries the BGR GUID.
    if (kind == k24bppBGR || kind == k32bppBGR || kind == k32bppBGRA || kind == k32bppPBGRA) {
        decoder->WMP.wmiI.bRGB = TRUE;
    }
    if ((info.grBit & PK_pixfmtHasAlpha) != 0) {
        decoder->WMP.wmiSCP.uAlphaMode = 2;
    }
    // The header goes out before any samples are decoded, so the reader can size its buffer and
    // set a time limit that suits the frame.
    if (!WriteAll(fd, &header, sizeof header)) {
        return kWriteFailed;
    }
    // Bits rounded up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2 bytes a row.
    // PixelBits returns 64 bits, so the product is not cut to 32.
    const std::uint64_t stride =
        (PixelBits(kind, info) * static_cast<std::uint32_t>(header.width) + 7) / 8;
    const std::uint64_t length = stride * static_cast<std::uint32_t>(header.height);
    // Copy takes the stride as 32 bits. A stride that passes the first test, times a height below
    // 2^31, stays below 2^63, so the length has not wrapped when it is compared.
    if (stride > 0xFFFFFFFFu || length > kMaxBlockBytes) {
        return kNoMemory;
    }
    auto* const samples = static_cast<std::uint8_t*>(std::calloc(length, 1));
    PKFormatConverter* converter = nullptr;
    if (samples == nullptr) {
        return kNoMemory;
    }
    if (codec_factory->CreateFormatConverter(&converter) != WMP_errSuccess) {
        return kConverterFailed;
    }
    // The target is the decoder's own format, so the samples keep the layout that the header
    // announces.
    if (converter->Initialize(converter, decoder, nullptr, header.format) != WMP_errSuccess) {
        return kInitializeFailed;
    }
    const PKRect rect = {0, 0, header.width, header.height};
    if (converter->Copy(converter, &rect, samples, static_cast<U32>(stride)) != WMP_errSuccess) {
        return kCopyFailed;
    }
    if (!WriteAll(fd, samples, length)) {
        return kWriteFailed;
    }
    std::free(samples);

    U32 profile_size = 0;
    std::uint8_t* profile = nullptr;
    // The profile takes two calls: one with a null buffer for the size, one for the bytes. A size
    // beyond the file's is dropped here, because the reader treats it as an error.
    if (decoder->WMP.wmiDEMisc.uColorProfileOffset != 0 &&
        decoder->WMP.wmiDEMisc.uColorProfileByteCount != 0 &&
        decoder->GetColorContext(decoder, nullptr, &profile_size) == WMP_errSuccess &&
        profile_size != 0 && profile_size <= file_size) {
        profile = static_cast<std::uint8_t*>(std::malloc(profile_size));
        if (profile == nullptr) {
            return kNoMemory;
        }
        if (decoder->GetColorContext(decoder, profile, &profile_size) != WMP_errSuccess) {
            // A profile that cannot be fetched does not fail the frame, which is sent as one
            // without a profile.
            profile_size = 0;
        }
    } else {
        profile_size = 0;
    }
    // The size is written even when it is 0, as the reader expects it after the samples of every
    // frame.
    const std::uint32_t written_size = profile_size;
    if (!WriteAll(fd, &written_size, sizeof written_size) || !WriteAll(fd, profile, profile_size)) {
        return kWriteFailed;
    }
    std::free(profile);
    return kFramesWritten;
}

}  // namespace

int FormatByte(const PKPixelFormatGUID& format) {
    // The formats of this family differ only in the last of the GUID's 16 bytes, so the first 15
    // are compared and the last is the result. Other GUIDs give -1, which no byte value equals.
    const PKPixelFormatGUID& family = *LibJXR().GUID_PKPixelFormat24bppBGR;
    if (format.Data1 != family.Data1 || format.Data2 != family.Data2 ||
        format.Data3 != family.Data3 || std::memcmp(format.Data4, family.Data4, 7) != 0) {
        return -1;
    }
    return format.Data4[7];
}

std::uint64_t PixelBits(int kind, const PKPixelInfo& info) {
    // Packed and padded formats take more room than channels times bits: k32bppBGR has 3 channels
    // of 8 bits, 24 in all, but occupies 32.
    if (kind == k16bppRGB555 || kind == k16bppRGB565) {
        return 16;
    }
    if (kind == k32bppBGR || kind == k32bppRGB101010) {
        return 32;
    }
    const std::uint64_t channels = info.cChannel;
    // One padding sample follows the colour samples: k64bppRGBHalf has (3 + 1) * 16 = 64 bits.
    if (kind == k64bppRGBFixedPoint || kind == k64bppRGBHalf || kind == k128bppRGBFixedPoint ||
        kind == k128bppRGBFloat) {
        return (channels + 1) * info.uBitsPerSample;
    }
    return channels * info.uBitsPerSample;
}

int WriteHDPhotoFrames(const std::uint8_t* file, std::size_t size, int fd) {
    PKFactory* factory = nullptr;
    PKCodecFactory* codec_factory = nullptr;
    WMPStream* stream = nullptr;
    PKImageDecode* decoder = nullptr;
    // jxrlib's memory stream reads the bytes only; its interface takes them writable.
    if (LibJXR().PKCreateFactory(&factory, kSDKVersion) != WMP_errSuccess ||
        LibJXR().PKCreateCodecFactory(&codec_factory, kSDKVersion) != WMP_errSuccess ||
        LibJXR().CreateWS_Memory(&stream, const_cast<std::uint8_t*>(file), size) !=
            WMP_errSuccess ||
        LibJXR().PKImageDecode_Create_WMP(&decoder) != WMP_errSuccess ||
        decoder->Initialize(decoder, stream) != WMP_errSuccess) {
        return kAttachFailed;
    }
    decoder->fStreamOwner = TRUE;
    // Stays 0 if jxrlib sets no count; then no record is written and the result is still
    // kFramesWritten.
    U32 frames = 0;
    decoder->GetFrameCount(decoder, &frames);
    for (U32 frame = 0; frame < frames; ++frame) {
        const int status = WriteFrame(decoder, codec_factory, size, fd);
        if (status != kFramesWritten) {
            return status;
        }
        // The decoder starts on frame 0, so a frame is selected only when another one follows.
        if (frame + 1 < frames) {
            decoder->SelectFrame(decoder, frame + 1);
        }
    }
    return kFramesWritten;
}

}  // namespace Img
}  // namespace qel

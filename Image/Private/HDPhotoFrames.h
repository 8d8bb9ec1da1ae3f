// The decoding side of HD Photo import, which runs in a child process because jxrlib can crash
// inside itself on damaged codestreams: the frames of a file in its own pixel format, written
// to a pipe as records that the image reads back and checks, and what both sides must agree on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Image/Private/LibJXR.h"

namespace qel {
namespace Img {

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
int FormatByte(const PKPixelFormatGUID& format);

// The bits of one pixel as the format converter writes pixels of `info` (of the family byte
// `kind`): packed and padded formats count their padding.
std::uint64_t PixelBits(int kind, const PKPixelInfo& info);

// The start of a frame's record. Then come height × stride sample bytes (the stride is the
// pixel bits of the format for the width, in whole bytes), a 32-bit profile size and the
// profile's bytes. The header goes before the samples are decoded, so that the reader can
// check the size the samples will have.
struct HDPhotoFrameHeader {
    std::int32_t width;
    std::int32_t height;
    float resolution_x;
    float resolution_y;
    PKPixelFormatGUID format;
};

// How the decoding process ends (its exit status).
enum HDPhotoDecodeStatus : int {
    kFramesWritten = 0,
    kAttachFailed = 1,
    kLookupFailed = 2,
    kConverterFailed = 3,
    kInitializeFailed = 4,
    kCopyFailed = 5,
    kNoMemory = 6,
    kWriteFailed = 7,
};

// Decodes every frame of the `size` bytes of `file` with jxrlib and writes its records to the
// descriptor `fd`; gives how it ended. Runs in the child process only: it raises nothing, takes
// no lock and leaves jxrlib's objects to the end of the process, which `_exit` follows.
int WriteHDPhotoFrames(const std::uint8_t* file, std::size_t size, int fd);

}  // namespace Img
}  // namespace qel

// HD Photo files made at test time by jxrlib's own encoder (losslessly, in any pixel format it
// takes, with an alpha plane and an embedded profile), and their containers taken apart and
// written again: entries of a directory replaced or added, several directories (frames) around
// the codestreams.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Image/TIFFFixtures.h"

// jxrlib's headers define min and max as macros: the macros go.
#include <JXRGlue.h>
#undef min
#undef max

namespace qel {
namespace TestFixtures {

// What to encode: `samples` are the rows in the pixel format whose identifier ends in the byte
// `format` (the family of GUID_PKPixelFormat24bppBGR), without padding between rows.
struct HDPhotoSource {
    int format = 0x0D;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::string samples;
    std::string profile;
};

inline PKPixelFormatGUID HDPhotoPixelFormat(int format) {
    PKPixelFormatGUID guid = GUID_PKPixelFormat24bppBGR;
    guid.Data4[7] = static_cast<std::uint8_t>(format);
    return guid;
}

// The HD Photo file of `source`; empty when jxrlib refuses it.
inline std::string EncodeHDPhoto(const HDPhotoSource& source) {
    const std::string path = TiffTempPath() + ".jxr";
    PKFactory* factory = nullptr;
    PKCodecFactory* codec_factory = nullptr;
    WMPStream* stream = nullptr;
    PKImageEncode* encoder = nullptr;
    PKPixelFormatGUID format = HDPhotoPixelFormat(source.format);
    PKPixelInfo info{};
    info.pGUIDPixFmt = &format;
    bool written =
        PKCreateFactory(&factory, PK_SDK_VERSION) == WMP_errSuccess &&
        PKCreateCodecFactory(&codec_factory, WMP_SDK_VERSION) == WMP_errSuccess &&
        PixelFormatLookup(&info, LOOKUP_FORWARD) == WMP_errSuccess &&
        factory->CreateStreamFromFilename(&stream, path.c_str(), "wb") == WMP_errSuccess &&
        codec_factory->CreateCodec(&IID_PKImageWmpEncode, reinterpret_cast<void**>(&encoder)) ==
            WMP_errSuccess;
    if (written) {
        CWMIStrCodecParam parameters{};
        parameters.bVerbose = FALSE;
        parameters.cfColorFormat = info.cfColorFormat == NCOMPONENT || info.cfColorFormat == CMYK ||
                                           info.cfColorFormat == Y_ONLY
                                       ? info.cfColorFormat
                                       : YUV_444;
        parameters.bdBitDepth = BD_LONG;
        parameters.bfBitstreamFormat = FREQUENCY;
        parameters.bProgressiveMode = TRUE;
        parameters.olOverlap = OL_ONE;
        parameters.sbSubband = SB_ALL;
        parameters.uAlphaMode = (info.grBit & PK_pixfmtHasAlpha) != 0 ? 2 : 0;
        parameters.uiDefaultQPIndex = 1;
        parameters.uiDefaultQPIndexAlpha = 1;
        const U32 stride = static_cast<U32>(source.samples.size() / source.height);
        written =
            encoder->Initialize(encoder, stream, &parameters, sizeof parameters) ==
                WMP_errSuccess &&
            encoder->SetPixelFormat(encoder, format) == WMP_errSuccess &&
            encoder->SetSize(encoder, static_cast<I32>(source.width),
                             static_cast<I32>(source.height)) == WMP_errSuccess &&
            encoder->SetResolution(encoder, 96, 96) == WMP_errSuccess &&
            (source.profile.empty() ||
             encoder->SetColorContext(encoder, reinterpret_cast<const U8*>(source.profile.data()),
                                      static_cast<U32>(source.profile.size())) == WMP_errSuccess) &&
            encoder->WritePixels(encoder, source.height,
                                 reinterpret_cast<U8*>(const_cast<char*>(source.samples.data())),
                                 stride) == WMP_errSuccess;
    }
    if (encoder != nullptr) {
        encoder->Release(&encoder);
    } else if (stream != nullptr) {
        stream->Close(&stream);
    }
    if (codec_factory != nullptr) {
        codec_factory->Release(&codec_factory);
    }
    if (factory != nullptr) {
        factory->Release(&factory);
    }
    const std::string file = ReadFile(path);
    std::remove(path.c_str());
    return written ? file : std::string();
}

// One directory of an HD Photo container. The entries of the image and alpha offsets hold their
// codestreams as values; the writer puts them into the file and their offsets into the entries.
struct HDPhotoDirectory {
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        std::string value;
    };
    std::vector<Entry> entries;

    // Replaces the entry of the tag, or adds it.
    void Set(std::uint16_t tag, std::uint16_t type, std::uint32_t count, const std::string& value) {
        for (Entry& entry : entries) {
            if (entry.tag == tag) {
                entry = Entry{tag, type, count, value};
                return;
            }
        }
        entries.push_back(Entry{tag, type, count, value});
    }
};

constexpr std::uint16_t kHDPhotoPixelFormatTag = 0xBC01;
constexpr std::uint16_t kHDPhotoProfileTag = 0x8773;
constexpr std::uint16_t kHDPhotoImageOffsetTag = 0xBCC0;
constexpr std::uint16_t kHDPhotoImageSizeTag = 0xBCC1;
constexpr std::uint16_t kHDPhotoAlphaOffsetTag = 0xBCE0;
constexpr std::uint16_t kHDPhotoAlphaSizeTag = 0xBCE1;

inline std::uint32_t HDPhotoLittle(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

inline std::string HDPhotoLittleBytes(std::uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// The first directory of a file that jxrlib wrote.
inline HDPhotoDirectory ReadHDPhotoDirectory(const std::string& file) {
    static const int kTypeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    const std::uint32_t at = HDPhotoLittle(file, 4, 4);
    const std::uint32_t count = HDPhotoLittle(file, at, 2);
    HDPhotoDirectory directory;
    for (std::uint32_t e = 0; e < count; ++e) {
        const std::size_t entry = at + 2 + 12 * e;
        const auto tag = static_cast<std::uint16_t>(HDPhotoLittle(file, entry, 2));
        const auto type = static_cast<std::uint16_t>(HDPhotoLittle(file, entry + 2, 2));
        const std::uint32_t n = HDPhotoLittle(file, entry + 4, 4);
        const std::size_t size = static_cast<std::size_t>(kTypeBytes[type < 13 ? type : 0]) * n;
        directory.entries.push_back({tag, type, n,
                                     size <= 4
                                         ? file.substr(entry + 8, size)
                                         : file.substr(HDPhotoLittle(file, entry + 8, 4), size)});
    }
    for (const auto& [offset_tag, size_tag] :
         {std::pair{kHDPhotoImageOffsetTag, kHDPhotoImageSizeTag},
          std::pair{kHDPhotoAlphaOffsetTag, kHDPhotoAlphaSizeTag}}) {
        std::uint32_t size = 0;
        for (const auto& entry : directory.entries) {
            size = entry.tag == size_tag ? HDPhotoLittle(entry.value, 0, 4) : size;
        }
        for (auto& entry : directory.entries) {
            if (entry.tag == offset_tag) {
                entry.value = file.substr(HDPhotoLittle(entry.value, 0, 4), size);
            }
        }
    }
    return directory;
}

// A container whose directories (frames) are `directories`, in order.
inline std::string WriteHDPhoto(const std::vector<HDPhotoDirectory>& directories) {
    std::string file("II\xBC\x01\0\0\0\0", 8);
    std::size_t link = 4;
    for (const HDPhotoDirectory& directory : directories) {
        std::vector<std::string> fields;
        for (const auto& entry : directory.entries) {
            const bool codestream =
                entry.tag == kHDPhotoImageOffsetTag || entry.tag == kHDPhotoAlphaOffsetTag;
            if (!codestream && entry.value.size() <= 4) {
                fields.push_back(entry.value + std::string(4 - entry.value.size(), '\0'));
                continue;
            }
            fields.push_back(HDPhotoLittleBytes(static_cast<std::uint32_t>(file.size()), 4));
            file += entry.value;
            file.resize(file.size() + file.size() % 2);
        }
        file.replace(link, 4, HDPhotoLittleBytes(static_cast<std::uint32_t>(file.size()), 4));
        file += HDPhotoLittleBytes(static_cast<std::uint32_t>(directory.entries.size()), 2);
        for (std::size_t e = 0; e < directory.entries.size(); ++e) {
            const auto& entry = directory.entries[e];
            file += HDPhotoLittleBytes(entry.tag, 2) + HDPhotoLittleBytes(entry.type, 2) +
                    HDPhotoLittleBytes(entry.count, 4) + fields[e];
        }
        link = file.size();
        file += std::string(4, '\0');
    }
    return file;
}

}  // namespace TestFixtures
}  // namespace qel

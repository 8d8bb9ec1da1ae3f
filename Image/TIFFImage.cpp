// Opening TIFF files in memory with libtiff, choosing the page, and CALS raster files rewritten
// as one-page TIFFs.
#include "Image/TIFFImage.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Image/Private/ImageBytes.h"
#include "Image/Private/LibTIFF.h"
#include "Image/Private/TIFFPage.h"

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/TIFFImage";

constexpr std::size_t kCALSHeaderBytes = 2048;
constexpr std::size_t kCALSRecordBytes = 128;
constexpr std::uint16_t kCALSDirectoryEntries = 11;

TiffDataManager& Manager(thandle_t handle) {
    return *static_cast<TiffDataManager*>(handle);
}

// A read request at least as large as the whole file fails and the caller raises; reads past
// the end are shortened. The failed read gives libtiff no bytes rather than -1: libtiff adds a
// -1 to its count of bytes read and then clears memory from one byte before its buffer.
tmsize_t TiffReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    TiffDataManager& mgr = Manager(handle);
    if (size < 0 || static_cast<toff_t>(size) >= mgr.img_size) {
        mgr.read_failed = true;
        return 0;
    }
    std::uint64_t count = static_cast<std::uint64_t>(size);
    if (mgr.pos >= mgr.img_size) {
        count = 0;
    } else if (mgr.pos + count > mgr.img_size) {
        count = mgr.img_size - mgr.pos;
    }
    if (count != 0) {
        std::memcpy(buffer, mgr.data + mgr.pos, static_cast<std::size_t>(count));
    }
    mgr.pos += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t TiffWriteProc(thandle_t, void*, tmsize_t) {
    return 0;
}

// The offset is taken as absolute whatever `whence` says; one not below the size leaves the
// position, so libtiff sees a failed seek.
toff_t TiffSeekProc(thandle_t handle, toff_t offset, int) {
    TiffDataManager& mgr = Manager(handle);
    if (offset < mgr.img_size) {
        mgr.pos = offset;
    }
    return mgr.pos;
}

int TiffCloseProc(thandle_t) {
    return 0;
}

toff_t TiffSizeProc(thandle_t handle) {
    return Manager(handle).img_size;
}

int DropWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// libtiff's errors reach the warning hook, not stderr.
int ForwardError(TIFF*, void*, const char* module, const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    Common::ReportWarning("libtiff", 0, kFile, module != nullptr ? module : "", text);
    return 1;
}

// libtiff's handle, closed when the image is made or its making fails.
struct HandleCloser {
    void operator()(TIFF* handle) const { LibTIFF().TIFFClose(handle); }
};
using TiffHandle = std::unique_ptr<TIFF, HandleCloser>;

struct OpenOptions {
    OpenOptions() : options(LibTIFF().TIFFOpenOptionsAlloc()) {
        LibTIFF().TIFFOpenOptionsSetErrorHandlerExtR(options, ForwardError, nullptr);
        LibTIFF().TIFFOpenOptionsSetWarningHandlerExtR(options, DropWarning, nullptr);
    }
    ~OpenOptions() { LibTIFF().TIFFOpenOptionsFree(options); }
    OpenOptions(const OpenOptions&) = delete;
    OpenOptions& operator=(const OpenOptions&) = delete;

    TIFFOpenOptions* options;
};

// Reads `input` to its end into `data` and opens the bytes with libtiff in read mode.
TiffHandle OpenTIFF(Filters::Filter& input, FlexVector<std::uint8_t>& data,
                    TiffDataManager& manager) {
    ReadWholeInput(input, data);
    manager.data = data.GetData();
    manager.pos = 0;
    manager.img_size = data.GetCount();
    OpenOptions options;
    // No map procedures: strips and tiles are read through the read procedure too, so that a
    // damaged byte count as large as the file raises "Corrupt TIFF image".
    TiffHandle image(LibTIFF().TIFFClientOpenExt("", "r", &manager, TiffReadProc, TiffWriteProc,
                                                 TiffSeekProc, TiffCloseProc, TiffSizeProc, nullptr,
                                                 nullptr, options.options));
    if (image == nullptr) {
        throw Common::FormatException("image != 0", 0, kFile, "OpenTIFF",
                                      "Failed to open the given TIFF image\n");
    }
    CheckTiffReads(manager);
    return image;
}

void PutLE16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLE32(std::uint8_t* p, std::uint32_t value) {
    PutLE16(p, static_cast<std::uint16_t>(value));
    PutLE16(p + 2, static_cast<std::uint16_t>(value >> 16));
}

// The decimal number at `p` (before `end`), leading white space skipped; `p` is left at the
// first character that is not a digit.
std::uint32_t ReadDecimal(const std::uint8_t*& p, const std::uint8_t* end) {
    while (p < end &&
           (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v')) {
        ++p;
    }
    std::uint32_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<std::uint32_t>(*p - '0');
    }
    return value;
}

}  // namespace

void CheckTiffReads(const TiffDataManager& manager) {
    if (manager.read_failed) {
        throw Common::FormatException("(toff_t)size < mgr->img_size", 0, kFile, "TiffReadProc",
                                      "Corrupt TIFF image\n");
    }
}

void CheckTiffReads(TIFF* handle) {
    CheckTiffReads(Manager(LibTIFF().TIFFClientdata(handle)));
}

TIFFImage::TIFFImage(FilterHolder& input, const TIFFOptions& tiff_options, std::int32_t page) {
    TiffDataManager manager;
    TiffHandle handle;
    {
        const FilterHolder filter = std::move(input);
        if (filter == nullptr) {
            throw Common::FormatException("image != 0", 0, kFile, "OpenTIFF",
                                          "Failed to open the given TIFF image\n");
        }
        handle = OpenTIFF(*filter, m_data, manager);
    }
    std::int32_t chosen = 0;
    if (page != 0) {
        chosen = page;
    } else if (tiff_options.m_page_number != -1) {
        chosen = tiff_options.m_page_number;
    }
    for (std::int32_t skipped = 0; skipped < chosen; ++skipped) {
        if (LibTIFF().TIFFReadDirectory(handle.get()) == 0) {
            CheckTiffReads(manager);
            throw Common::FormatException("false", 0, kFile, "TIFFImage", "Failed to open a page");
        }
    }
    CheckTiffReads(manager);
    TIFF2Image(handle.get());
    CheckTiffReads(manager);
}

TIFFImage::~TIFFImage() {
    while (!m_channel_colors.empty()) {
        m_channel_colors.pop_back();
    }
}

std::unique_ptr<Filters::Filter> TIFFImage::GetEncodedData() const {
    return MemoryFilterOver(m_data.GetData(), m_data.GetCount());
}

std::unique_ptr<Filters::Filter> TIFFImage::GetDecodedData() const {
    return MemoryFilterOver(m_pixels.GetData(), m_pixels.GetCount());
}

StringRef TIFFImage::GetChannelName(std::uint32_t index) const {
    if (m_ink_names.empty()) {
        return Image::GetChannelName(index);
    }
    return index < m_ink_names.size() ? StringRef(m_ink_names[index]) : StringRef();
}

const double* TIFFImage::GetChannelColor(std::uint32_t index) const {
    if (index >= m_channel_colors.size() || m_channel_colors[index] == nullptr) {
        return nullptr;
    }
    return m_channel_colors[index]->data();
}

FlexVector<std::uint8_t> TIFFImage::ConvertCALSToTIFF(const std::uint8_t* cals, std::size_t size) {
    FlexVector<std::uint8_t> tiff;
    if (cals == nullptr || size <= kCALSHeaderBytes) {
        return tiff;
    }
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    for (std::size_t record = 0; record < kCALSHeaderBytes / kCALSRecordBytes; ++record) {
        const std::uint8_t* const begin = cals + record * kCALSRecordBytes;
        // The record's last byte ends its text.
        const std::uint8_t* const end = begin + kCALSRecordBytes - 1;
        const auto* const colon = static_cast<const std::uint8_t*>(
            std::memchr(begin, ':', static_cast<std::size_t>(end - begin)));
        if (colon == nullptr ||
            StringRef(reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(colon)) !=
                StringRef("rpelcnt")) {
            continue;
        }
        const std::uint8_t* p = colon + 1;
        width = static_cast<std::uint16_t>(ReadDecimal(p, end));
        const std::uint8_t* q = p < end ? p + 1 : end;
        std::uint32_t second = 0;
        for (; q < end && *q >= '0' && *q <= '9'; ++q) {
            second = second * 10 + static_cast<std::uint32_t>(*q - '0');
        }
        height = static_cast<std::uint16_t>(second);
        break;
    }
    const std::size_t data_length = size - kCALSHeaderBytes;
    const std::uint64_t total = std::uint64_t{data_length} + 8 + 138;
    if (total > kMaxBlockBytes) {
        AlignedBufferDetail::ThrowAllocationFailure(total);
    }
    tiff.Resize(static_cast<std::uint32_t>(total));
    std::uint8_t* const out = tiff.GetData();
    out[0] = 'I';
    out[1] = 'I';
    PutLE16(out + 2, 42);
    const auto directory = static_cast<std::uint32_t>(8 + data_length);
    PutLE32(out + 4, directory);
    std::memcpy(out + 8, cals + kCALSHeaderBytes, data_length);
    std::uint8_t* entry = out + directory;
    PutLE16(entry, kCALSDirectoryEntries);
    entry += 2;
    const struct {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t value;
    } entries[kCALSDirectoryEntries] = {
        {TIFFTAG_IMAGEWIDTH, TIFF_SHORT, width},
        {TIFFTAG_IMAGELENGTH, TIFF_SHORT, height},
        {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, 1},
        {TIFFTAG_COMPRESSION, TIFF_SHORT, COMPRESSION_CCITTFAX4},
        {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, PHOTOMETRIC_MINISWHITE},
        {TIFFTAG_STRIPOFFSETS, TIFF_LONG, 8},
        {TIFFTAG_ORIENTATION, TIFF_SHORT, ORIENTATION_TOPLEFT},
        {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1},
        {TIFFTAG_ROWSPERSTRIP, TIFF_SHORT, height},
        {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, static_cast<std::uint32_t>(data_length)},
        {TIFFTAG_PLANARCONFIG, TIFF_SHORT, PLANARCONFIG_CONTIG},
    };
    for (const auto& e : entries) {
        PutLE16(entry, e.tag);
        PutLE16(entry + 2, e.type);
        PutLE32(entry + 4, 1);
        if (e.type == TIFF_SHORT) {
            PutLE16(entry + 8, static_cast<std::uint16_t>(e.value));
            PutLE16(entry + 10, 0);
        } else {
            PutLE32(entry + 8, e.value);
        }
        entry += 12;
    }
    PutLE32(entry, 0);
    return tiff;
}

}  // namespace Img
}  // namespace qel

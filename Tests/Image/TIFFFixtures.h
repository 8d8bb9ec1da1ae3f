// TIFF files written by libtiff at test time: pages in strips or tiles, planar or not, with any
// tags a test sets, and the bytes of their strips.
#pragma once

#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace qel {
namespace TestFixtures {

// One page: `samples` are the rows as the page stores them (planar 2: each plane's rows in
// turn); a photometric of -1 leaves the tag out.
struct TiffPage {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint16_t spp = 1;
    std::uint16_t bps = 8;
    int photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    // 0: the whole page in one strip.
    std::uint32_t rows_per_strip = 0;
    // Square tiles of this size instead of strips (0: strips; contiguous whole-byte pixels).
    std::uint32_t tile = 0;
    std::vector<std::uint16_t> extra;
    // Sets further tags before the samples are written.
    std::function<void(TIFF*)> tags;
    // Rows handed to libtiff's scanline writer instead of `samples` (for codecs that convert,
    // such as JPEG from RGB rows).
    bool scanlines = false;
    std::string samples;
};

inline std::string TiffTempPath() {
    const char* const folder = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    return std::string(folder) + "/tifftest-" + std::to_string(getpid()) + ".tif";
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WritePage(TIFF* tif, const TiffPage& page) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.spp);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.bps);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, page.compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, page.planar);
    if (page.photometric >= 0) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<std::uint16_t>(page.photometric));
    }
    if (!page.extra.empty()) {
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(page.extra.size()),
                     page.extra.data());
    }
    if (page.tags) {
        page.tags(tif);
    }
    const auto* const data = reinterpret_cast<const std::uint8_t*>(page.samples.data());
    if (page.tile != 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, page.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, page.tile);
        const std::uint32_t pixel = page.spp * page.bps / 8;
        const std::uint32_t row = page.width * pixel;
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(page.tile) * page.tile * pixel);
        for (std::uint32_t y = 0; y < page.height; y += page.tile) {
            for (std::uint32_t x = 0; x < page.width; x += page.tile) {
                std::fill(tile.begin(), tile.end(), 0);
                for (std::uint32_t r = 0; r < page.tile && y + r < page.height; ++r) {
                    for (std::uint32_t c = 0; c < page.tile && x + c < page.width; ++c) {
                        std::copy_n(data + (y + r) * row + (x + c) * pixel, pixel,
                                    tile.data() + (r * page.tile + c) * pixel);
                    }
                }
                TIFFWriteTile(tif, tile.data(), x, y, 0, 0);
            }
        }
    } else {
        const std::uint32_t rows = page.rows_per_strip != 0 ? page.rows_per_strip : page.height;
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
        if (page.scanlines) {
            const tmsize_t row = TIFFScanlineSize(tif);
            for (std::uint32_t y = 0; y < page.height; ++y) {
                std::vector<std::uint8_t> line(data + y * row, data + (y + 1) * row);
                TIFFWriteScanline(tif, line.data(), y, 0);
            }
        } else {
            const tmsize_t strip = TIFFStripSize(tif);
            std::size_t offset = 0;
            for (std::uint32_t s = 0; offset < page.samples.size(); ++s) {
                const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(strip),
                                                               page.samples.size() - offset);
                std::vector<std::uint8_t> bytes(data + offset, data + offset + size);
                TIFFWriteEncodedStrip(tif, s, bytes.data(), static_cast<tmsize_t>(size));
                offset += size;
            }
        }
    }
    TIFFWriteDirectory(tif);
}

// A TIFF file of the pages.
inline std::string Tiff(const std::vector<TiffPage>& pages) {
    const std::string path = TiffTempPath();
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    for (const TiffPage& page : pages) {
        WritePage(tif, page);
    }
    TIFFClose(tif);
    std::string file = ReadFile(path);
    std::remove(path.c_str());
    return file;
}

inline std::string Tiff(const TiffPage& page) {
    return Tiff(std::vector<TiffPage>{page});
}

// The raw bytes of strip (or tile) `strip` of the first page, and their offset in the file.
inline std::pair<std::string, std::uint64_t> RawStrip(const std::string& file,
                                                      std::uint32_t strip) {
    const std::string path = TiffTempPath();
    {
        std::ofstream out(path, std::ios::binary);
        out << file;
    }
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    const std::uint64_t offset = TIFFGetStrileOffset(tif, strip);
    const std::uint64_t size = TIFFGetStrileByteCount(tif, strip);
    TIFFClose(tif);
    std::remove(path.c_str());
    return {file.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)), offset};
}

// `file` (little-endian) with the entry of `tag` in its first directory given the tag `new_tag`
// and, when `value` is not negative, that value in the first two bytes of its value field.
inline std::string RewrittenEntry(std::string file, std::uint16_t tag, std::uint16_t new_tag,
                                  int value = -1) {
    auto at16 = [&file](std::size_t at) {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(file[at]) |
                                          (static_cast<std::uint8_t>(file[at + 1]) << 8));
    };
    auto put16 = [&file](std::size_t at, std::uint16_t v) {
        file[at] = static_cast<char>(v & 0xFF);
        file[at + 1] = static_cast<char>(v >> 8);
    };
    const std::size_t directory = at16(4) | (static_cast<std::size_t>(at16(6)) << 16);
    for (std::size_t e = 0; e < at16(directory); ++e) {
        const std::size_t entry = directory + 2 + 12 * e;
        if (at16(entry) == tag) {
            put16(entry, new_tag);
            if (value >= 0) {
                put16(entry + 8, static_cast<std::uint16_t>(value));
            }
        }
    }
    return file;
}

}  // namespace TestFixtures
}  // namespace qel

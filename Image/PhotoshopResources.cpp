// Reading the alpha-channel names and spot colours out of a Photoshop image resource block.
#include "Image/Private/PhotoshopResources.h"

#include <cstring>

#include "Common/UStringRef.h"

namespace qel {
namespace Img {

namespace {

constexpr std::uint16_t kUnicodeAlphaNames = 1045;
constexpr std::uint16_t kAlternateSpotColors = 1067;
constexpr std::uint16_t kLabColorSpace = 7;
constexpr std::size_t kSpotColorEntryBytes = 14;

std::uint16_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t Read32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Replaces the alpha names by the strings of resource 1045 (each a 4-byte count of UTF-16 code
// units, then the units); a string longer than the data ends the list. An empty string at the
// very end (its count alone) is a name too.
void ReadUnicodeAlphaNames(PhotoshopResources& result, const std::uint8_t* data,
                           std::size_t length) {
    result.alpha_names.clear();
    std::size_t offset = 0;
    while (length - offset >= 4) {
        const std::uint64_t count = Read32(data + offset);
        if (4 + 2 * count > length - offset) {
            break;
        }
        std::vector<Unicode> units;
        for (std::uint64_t i = 0; i < count; ++i) {
            const Unicode unit = Read16(data + offset + 4 + 2 * i);
            if (unit == 0) {
                break;
            }
            units.push_back(unit);
        }
        result.alpha_names.push_back(
            UStringRef(units.data(), static_cast<std::uint32_t>(units.size())).ConvertToUtf8());
        offset += static_cast<std::size_t>(4 + 2 * count);
    }
}

// Adds the Lab colours of resource 1067 (a version, an entry count, then 14-byte entries of
// channel identifier, colour space and four components), numbering records by the first
// appearance of each channel identifier.
void ReadAlternateSpotColors(PhotoshopResources& result, const std::uint8_t* data,
                             std::size_t length) {
    if (length < 4) {
        return;
    }
    const std::size_t count = Read16(data + 2);
    if (length - 4 < kSpotColorEntryBytes * count) {
        return;
    }
    for (std::size_t e = 0; e < count; ++e) {
        const std::uint8_t* const entry = data + 4 + kSpotColorEntryBytes * e;
        const std::size_t n = Read32(entry) & 0xFFFF;
        if (n == 0) {
            continue;
        }
        if (result.spot_color_index.size() < n) {
            result.spot_color_index.resize(n, -1);
        }
        std::int32_t& record = result.spot_color_index[n - 1];
        if (record == -1) {
            record = static_cast<std::int32_t>(result.spot_colors.size());
        }
        if (Read16(entry + 4) == kLabColorSpace) {
            const auto at = static_cast<std::size_t>(record);
            if (result.spot_colors.size() <= at) {
                result.spot_colors.resize(at + 1, {0, 0, 0});
            }
            for (std::size_t c = 0; c < 3; ++c) {
                result.spot_colors[at][c] =
                    static_cast<std::int16_t>(Read16(entry + 6 + 2 * c)) / 100.0;
            }
        }
    }
}

}  // namespace

PhotoshopResources ParsePhotoshopResources(const std::uint8_t* bytes, std::size_t length) {
    PhotoshopResources result;
    std::size_t offset = 0;
    while (bytes != nullptr && length - offset >= 12) {
        const std::uint8_t* const resource = bytes + offset;
        if (std::memcmp(resource, "8BIM", 4) != 0) {
            break;
        }
        const std::uint16_t id = Read16(resource + 4);
        const std::size_t name_size = (resource[6] + 2u) & ~std::size_t{1};
        const std::size_t after_header = length - offset - 6;
        if (name_size > after_header || after_header - name_size < 4) {
            break;
        }
        const std::size_t size_at = offset + 6 + name_size;
        const std::uint64_t data_size = Read32(bytes + size_at);
        const std::size_t data_at = size_at + 4;
        if (data_size > length - data_at) {
            break;
        }
        const auto size = static_cast<std::size_t>(data_size);
        if (id == kUnicodeAlphaNames) {
            ReadUnicodeAlphaNames(result, bytes + data_at, size);
        } else if (id == kAlternateSpotColors) {
            ReadAlternateSpotColors(result, bytes + data_at, size);
        }
        const std::size_t padded = size + (size & 1);
        if (padded > length - data_at) {
            break;
        }
        offset = data_at + padded;
    }
    return result;
}

}  // namespace Img
}  // namespace qel

#include "Filters/WholeFlateEncoder.h"

#include <libdeflate.h>

#include <algorithm>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/WholeFlateEncoder";
constexpr std::int32_t kDefaultLevel = 6;
constexpr std::int32_t kSmallestLevel = 12;

}  // namespace

WholeFlateEncoder::WholeFlateEncoder(std::int32_t level)
    : m_level(level < 0 ? kDefaultLevel : std::min(level, kSmallestLevel)) {}

WholeFlateEncoder::~WholeFlateEncoder() {
    if (m_compressor != nullptr) {
        libdeflate_free_compressor(m_compressor);
    }
}

std::vector<std::uint8_t> WholeFlateEncoder::Encode(const std::uint8_t* data, std::size_t size) {
    if (m_compressor == nullptr) {
        m_compressor = libdeflate_alloc_compressor(m_level);
        if (m_compressor == nullptr) {
            throw Common::BadAllocException("compressor", 34, kFile, "Encode", "Bad Allocation");
        }
    }
    // Room for the bound of the output of any data of that size, so that the encoding cannot run
    // out of it; what is handed out holds only what was written.
    const std::size_t bound = libdeflate_zlib_compress_bound(m_compressor, size);
    if (m_room.size() < bound) {
        m_room.resize(bound);
    }
    const std::size_t written =
        libdeflate_zlib_compress(m_compressor, data, size, m_room.data(), bound);
    if (written == 0) {
        throw Common::FormatException("written != 0", 46, kFile, "Encode",
                                      "Error encoding a Flate stream");
    }
    return std::vector<std::uint8_t>(m_room.begin(), m_room.begin() + written);
}

}  // namespace Filters
}  // namespace qel

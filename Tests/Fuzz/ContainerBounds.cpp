// The bounds of chunked resource containers for the fuzz programs.
#include "Tests/Fuzz/ContainerBounds.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "Filters/BrotliDecode.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateDecode.h"
#include "Filters/LZMADecode.h"

namespace qel {
namespace FuzzSupport {

namespace {

std::uint32_t LE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Whether the decoder ends within the bound.
bool DecodesWithinBound(std::unique_ptr<Filters::Filter> decoder) {
    Filters::FilterReader reader(decoder.get());
    std::uint8_t step[4096];
    std::uint64_t total = 0;
    while (const std::uint32_t n = reader.Read(step, sizeof step)) {
        total += n;
        if (total > kMaxDecodedChunk) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The payloads of the three records, for a container that the reader accepted.
bool SplitContainerRecords(const std::uint8_t* data, std::size_t size,
                           ContainerBlock (&blocks)[3]) {
    std::size_t at = 0;
    for (ContainerBlock& block : blocks) {
        if (size - at < 4) {
            return false;
        }
        const std::uint64_t length = LE32(data + at);
        const std::uint64_t padded = (length + 3) & ~std::uint64_t{3};
        if (8 + padded > size - at) {
            return false;
        }
        block = ContainerBlock{data + at + 4, static_cast<std::size_t>(length)};
        at += static_cast<std::size_t>(8 + padded);
    }
    return true;
}

bool ContainerChunksAreBounded(const ContainerBlock& entries, const ContainerBlock& chunks) {
    std::vector<std::uint32_t> offsets;
    for (std::size_t i = 0; i + 16 <= entries.length; i += 16) {
        offsets.push_back(LE32(entries.data + i + 4));
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // An offset outside the block is the reader's to refuse; nothing of it is decoded.
        if (offsets[i] >= chunks.length) {
            break;
        }
        const std::size_t end = i + 1 < offsets.size() && offsets[i + 1] < chunks.length
                                    ? offsets[i + 1]
                                    : chunks.length;
        const std::uint8_t method = chunks.data[offsets[i]];
        auto source = std::make_unique<Filters::ExtBufInputFilter>(
            chunks.data + offsets[i] + 1, static_cast<std::uint32_t>(end - offsets[i] - 1));
        std::unique_ptr<Filters::Filter> decoder;
        if (method == 1) {
            decoder = std::make_unique<Filters::FlateDecode>(std::move(source), 4096);
        } else if (method == 2) {
            // The dictionary size follows the properties byte.
            if (end - offsets[i] >= 6 && LE32(chunks.data + offsets[i] + 2) > kMaxLzmaDictionary) {
                return false;
            }
            decoder = std::make_unique<Filters::LZMADecode>(std::move(source), 16384);
        } else if (method == 3) {
            decoder = std::make_unique<Filters::BrotliDecode>(std::move(source), 65536);
        } else {
            continue;
        }
        try {
            if (!DecodesWithinBound(std::move(decoder))) {
                return false;
            }
        } catch (const Common::Exception&) {
            // The container raises the same when the item is read.
        }
    }
    return true;
}

}  // namespace FuzzSupport
}  // namespace qel

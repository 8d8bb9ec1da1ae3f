// Reads the input as a chunked resource container (every name of its names block is looked up
// and read) and as the header of a WMF picture.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "EMF2PDF/EMF2PDF_Base.h"
#include "Filters/BrotliDecode.h"
#include "Filters/ChunkedFileContainer.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateDecode.h"
#include "Filters/LZMADecode.h"

namespace {

// Inputs larger than this are not tried.
constexpr std::size_t kMaxInput = 1 << 16;
// Items are read only when every chunk decodes to at most this many bytes.
constexpr std::uint64_t kMaxDecodedChunk = 1 << 24;

std::uint32_t LE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Block {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
};

// The payloads of the three records, for a container that the reader accepted.
bool SplitRecords(const std::uint8_t* data, std::size_t size, Block (&blocks)[3]) {
    std::size_t at = 0;
    for (Block& block : blocks) {
        if (size - at < 4) {
            return false;
        }
        const std::uint64_t length = LE32(data + at);
        const std::uint64_t padded = (length + 3) & ~std::uint64_t{3};
        if (8 + padded > size - at) {
            return false;
        }
        block = Block{data + at + 4, static_cast<std::size_t>(length)};
        at += static_cast<std::size_t>(8 + padded);
    }
    return true;
}

// Whether the decoder ends within the bound.
bool DecodesWithinBound(std::unique_ptr<qel::Filters::Filter> decoder) {
    qel::Filters::FilterReader reader(decoder.get());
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

// Whether every chunk named by an entry decodes within the bound.
bool ChunksAreBounded(const Block& entries, const Block& chunks) {
    std::vector<std::uint32_t> offsets;
    for (std::size_t i = 0; i + 16 <= entries.length; i += 16) {
        offsets.push_back(LE32(entries.data + i + 4));
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] : chunks.length;
        const std::uint8_t method = chunks.data[offsets[i]];
        auto source = std::make_unique<qel::Filters::ExtBufInputFilter>(
            chunks.data + offsets[i] + 1, static_cast<std::uint32_t>(end - offsets[i] - 1));
        std::unique_ptr<qel::Filters::Filter> decoder;
        if (method == 1) {
            decoder = std::make_unique<qel::Filters::FlateDecode>(std::move(source), 4096);
        } else if (method == 2) {
            decoder = std::make_unique<qel::Filters::LZMADecode>(std::move(source), 16384);
        } else if (method == 3) {
            decoder = std::make_unique<qel::Filters::BrotliDecode>(std::move(source), 65536);
        } else {
            continue;
        }
        try {
            if (!DecodesWithinBound(std::move(decoder))) {
                return false;
            }
        } catch (const qel::Common::Exception&) {
            // The container raises the same when the item is read.
        }
    }
    return true;
}

void ReadContainer(const std::uint8_t* data, std::size_t size) {
    try {
        qel::ChunkedFileContainer container(data, size, nullptr);
        Block blocks[3];
        if (!SplitRecords(data, size, blocks) || !ChunksAreBounded(blocks[0], blocks[2])) {
            return;
        }
        std::string names(reinterpret_cast<const char*>(blocks[1].data), blocks[1].length);
        for (std::size_t i = 0; i + 4 <= names.size(); i += 4) {
            for (std::size_t k = 0; k < 4; ++k) {
                names[i + k] =
                    static_cast<char>(names[i + k] ^ qel::ChunkedFileContainer::kNameKey[k]);
            }
        }
        std::size_t start = 0;
        while (start <= names.size()) {
            std::size_t end = names.find('\0', start);
            if (end == std::string::npos) {
                end = names.size();
            }
            const std::string name = names.substr(start, end - start);
            if (container.HasChunk(qel::StringRef(name))) {
                const qel::StringRef item = container.ReadChunk(qel::StringRef(name));
                volatile std::uint8_t sink = 0;
                for (std::uint32_t j = 0; j < item.Length(); ++j) {
                    sink = sink ^ static_cast<std::uint8_t>(item.Data()[j]);
                }
            }
            start = end + 1;
        }
    } catch (const qel::Common::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    ReadContainer(data, size);
    qel::PDF::EMF::EMF2PDF_Base converter(data, size);
    converter.ReadWMFHeader();
    return 0;
}

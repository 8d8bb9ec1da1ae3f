#include "Filters/ChunkedFileContainer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "Common/Exception.h"
#include "Filters/BrotliDecode.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateDecode.h"
#include "Filters/LZMADecode.h"

namespace qel {

namespace {

constexpr const char* kFile = "Filters/ChunkedFileContainer";
constexpr const char* kBadFormat = "unexpected data: compressed chunks not in correct format";
constexpr std::uint32_t kReadStep = 2048;

std::uint32_t ReadLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Span {
    const std::uint8_t* data;
    std::size_t length;
};

[[noreturn]] void ThrowBadCrc() {
    throw Common::FormatException("crc_check == expected_crc", 96, kFile, "ReadBufferPlusCRC",
                                  "CRC check failed, bad chunked data");
}

// The payload of the record at the start of `rest`, and what follows the record. A record that
// runs past the bytes counts as a CRC failure.
std::pair<Span, Span> ReadBufferPlusCRC(Span rest) {
    if (rest.length < 4) {
        ThrowBadCrc();
    }
    const std::uint64_t length = ReadLE32(rest.data);
    const std::uint64_t padded = (length + 3) & ~std::uint64_t{3};
    if (8 + padded > rest.length) {
        ThrowBadCrc();
    }
    const std::uint8_t* payload = rest.data + 4;
    const std::uint32_t expected_crc = ReadLE32(payload + padded);
    const std::uint32_t crc_check =
        static_cast<std::uint32_t>(crc32(0, payload, static_cast<uInt>(length)));
    if (crc_check != expected_crc) {
        ThrowBadCrc();
    }
    const std::size_t used = static_cast<std::size_t>(8 + padded);
    return {Span{payload, static_cast<std::size_t>(length)},
            Span{rest.data + used, rest.length - used}};
}

// Byte-wise over the common length, the shorter name first when equal.
bool NameLess(StringRef a, StringRef b) {
    const std::uint32_t common = std::min(a.Length(), b.Length());
    const int order = common == 0 ? 0 : std::memcmp(a.Data(), b.Data(), common);
    return order != 0 ? order < 0 : a.Length() < b.Length();
}

// Reads all a decoder yields, kReadStep bytes at a time.
void DecodeAll(Filters::Filter& decoder, std::vector<std::uint8_t>& out) {
    Filters::FilterReader reader(&decoder);
    std::uint8_t step[kReadStep];
    while (const std::uint32_t n = reader.Read(step, kReadStep)) {
        out.insert(out.end(), step, step + n);
    }
}

}  // namespace

ChunkedFileContainer::ChunkedFileContainer(const std::uint8_t* data, std::size_t length,
                                           std::mutex* mutex)
    : m_mutex(mutex) {
    const auto entries = ReadBufferPlusCRC(Span{data, length});
    const auto names = ReadBufferPlusCRC(entries.second);
    const auto chunks = ReadBufferPlusCRC(names.second);
    if (chunks.second.length != 0) {
        throw Common::FormatException("pair.second.empty()", 152, kFile, "ChunkedFileContainer",
                                      "%s", kBadFormat);
    }
    m_data = chunks.first.data;
    m_data_length = chunks.first.length;

    // The names, unscrambled, with a terminator so that a name at the end of the block ends.
    m_names.assign(names.first.data, names.first.data + names.first.length);
    const std::size_t groups = m_names.size() / 4;
    for (std::size_t g = 0; g < groups; ++g) {
        for (std::size_t k = 0; k < 4; ++k) {
            m_names[g * 4 + k] = static_cast<char>(m_names[g * 4 + k] ^ kNameKey[k]);
        }
    }
    const std::size_t names_length = m_names.size();
    m_names.push_back('\0');

    const std::size_t count = entries.first.length / 16;
    m_entries.reserve(count);
    std::vector<IndexItem> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = entries.first.data + i * 16;
        const Entry entry{ReadLE32(p), ReadLE32(p + 4), ReadLE32(p + 8), ReadLE32(p + 12)};
        if (entry.name_offset > names_length) {
            throw Common::FormatException("name_offset <= names_length", 171, kFile,
                                          "ChunkedFileContainer", "%s", kBadFormat);
        }
        if (entry.chunk_offset >= m_data_length) {
            throw Common::FormatException("chunk_offset < chunks_length", 175, kFile,
                                          "ChunkedFileContainer", "%s", kBadFormat);
        }
        const char* name = m_names.data() + entry.name_offset;
        items.push_back(IndexItem{static_cast<std::uint32_t>(i), name,
                                  static_cast<std::uint32_t>(std::strlen(name))});
        m_entries.push_back(entry);
        m_chunk_offsets.push_back(entry.chunk_offset);
    }

    // Sorted by name; of equal names the later entry stays.
    std::stable_sort(items.begin(), items.end(), [](const IndexItem& a, const IndexItem& b) {
        return NameLess(StringRef(a.name, a.length), StringRef(b.name, b.length));
    });
    for (const IndexItem& item : items) {
        if (!m_index.empty() && !NameLess(StringRef(m_index.back().name, m_index.back().length),
                                          StringRef(item.name, item.length))) {
            m_index.back() = item;
        } else {
            m_index.push_back(item);
        }
    }
    std::sort(m_chunk_offsets.begin(), m_chunk_offsets.end());
    m_chunk_offsets.erase(std::unique(m_chunk_offsets.begin(), m_chunk_offsets.end()),
                          m_chunk_offsets.end());
    m_cache.resize(m_chunk_offsets.size());
}

ChunkedFileContainer::~ChunkedFileContainer() = default;

const ChunkedFileContainer::Entry* ChunkedFileContainer::FindEntry(StringRef name) const {
    const auto found = std::lower_bound(m_index.begin(), m_index.end(), name,
                                        [](const IndexItem& item, StringRef key) {
                                            return NameLess(StringRef(item.name, item.length), key);
                                        });
    if (found == m_index.end() || NameLess(name, StringRef(found->name, found->length))) {
        return nullptr;
    }
    return &m_entries[found->entry];
}

StringRef ChunkedFileContainer::FetchChunk(std::size_t i) {
    const std::size_t begin = m_chunk_offsets[i];
    const std::size_t end = i + 1 < m_chunk_offsets.size() ? m_chunk_offsets[i + 1] : m_data_length;
    const std::uint8_t method = m_data[begin];
    const std::uint8_t* payload = m_data + begin + 1;
    const auto payload_length = static_cast<std::uint32_t>(end - begin - 1);
    if (method == 0) {
        return StringRef(reinterpret_cast<const char*>(payload), payload_length);
    }
    CachedChunk& slot = m_cache[i];
    if (!slot.filled) {
        auto source = std::make_unique<Filters::ExtBufInputFilter>(payload, payload_length);
        std::vector<std::uint8_t> bytes;
        switch (method) {
            case 1: {
                Filters::FlateDecode decoder(std::move(source), 4096);
                DecodeAll(decoder, bytes);
                break;
            }
            case 2: {
                Filters::LZMADecode decoder(std::move(source), 16384);
                DecodeAll(decoder, bytes);
                break;
            }
            case 3: {
                Filters::BrotliDecode decoder(std::move(source), 65536);
                DecodeAll(decoder, bytes);
                break;
            }
            default:
                bytes.assign(payload, payload + payload_length);
                break;
        }
        slot.bytes = std::move(bytes);
        slot.filled = true;
    }
    return StringRef(reinterpret_cast<const char*>(slot.bytes.data()),
                     static_cast<std::uint32_t>(slot.bytes.size()));
}

StringRef ChunkedFileContainer::ReadChunk(StringRef name) {
    std::unique_lock<std::mutex> lock;
    if (m_mutex != nullptr) {
        lock = std::unique_lock<std::mutex>(*m_mutex);
    }
    const Entry* entry = FindEntry(name);
    if (entry == nullptr) {
        return StringRef();
    }
    const std::size_t index = static_cast<std::size_t>(
        std::lower_bound(m_chunk_offsets.begin(), m_chunk_offsets.end(), entry->chunk_offset) -
        m_chunk_offsets.begin());
    const StringRef chunk = FetchChunk(index);
    if (entry->item_offset >= chunk.Length()) {
        return StringRef();
    }
    const std::uint32_t available = chunk.Length() - entry->item_offset;
    return StringRef(chunk.Data() + entry->item_offset, std::min(entry->item_length, available));
}

bool ChunkedFileContainer::HasChunk(StringRef name) {
    std::unique_lock<std::mutex> lock;
    if (m_mutex != nullptr) {
        lock = std::unique_lock<std::mutex>(*m_mutex);
    }
    return FindEntry(name) != nullptr;
}

}  // namespace qel

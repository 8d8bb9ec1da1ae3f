// A packer of chunked resource containers for tests: records with CRC-32, scrambled names and
// chunks, each a method byte and a payload (stored or compressed by the test).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Filters/ChunkedFileContainer.h"

namespace qel {
namespace TestSupport {

class ChunkedContainerPacker {
public:
    using Bytes = std::vector<std::uint8_t>;

    static void PutLE32(Bytes& out, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    static void PutRecord(Bytes& out, const Bytes& payload) {
        PutLE32(out, static_cast<std::uint32_t>(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
        while ((out.size() % 4) != 0) {
            out.push_back(0xEE);  // fill bytes: any content
        }
        PutLE32(out, static_cast<std::uint32_t>(
                         crc32(0, payload.data(), static_cast<uInt>(payload.size()))));
    }
    static Bytes Zlib(const Bytes& plain) {
        uLongf size = compressBound(static_cast<uLong>(plain.size()));
        Bytes out(size);
        compress(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()));
        out.resize(size);
        return out;
    }

    // Adds a chunk; gives its offset in the chunks block.
    std::uint32_t AddChunk(std::uint8_t method, const Bytes& payload) {
        const auto offset = static_cast<std::uint32_t>(m_chunks.size());
        m_chunks.push_back(method);
        m_chunks.insert(m_chunks.end(), payload.begin(), payload.end());
        return offset;
    }
    void AddItem(const std::string& name, std::uint32_t chunk, std::uint32_t offset,
                 std::uint32_t length) {
        PutLE32(m_entries, static_cast<std::uint32_t>(m_names.size()));
        PutLE32(m_entries, chunk);
        PutLE32(m_entries, offset);
        PutLE32(m_entries, length);
        m_names.insert(m_names.end(), name.begin(), name.end());
        m_names.push_back(0);
    }
    // An item in a zlib chunk of its own.
    void AddFile(const std::string& name, const std::string& bytes) {
        const Bytes plain(bytes.begin(), bytes.end());
        AddItem(name, AddChunk(1, Zlib(plain)), 0, static_cast<std::uint32_t>(plain.size()));
    }
    Bytes ScrambledNames() const {
        Bytes names = m_names;
        for (std::size_t i = 0; i + 4 <= names.size(); i += 4) {
            for (std::size_t k = 0; k < 4; ++k) {
                names[i + k] ^= ChunkedFileContainer::kNameKey[k];
            }
        }
        return names;
    }
    Bytes Build() const {
        Bytes out;
        PutRecord(out, m_entries);
        PutRecord(out, ScrambledNames());
        PutRecord(out, m_chunks);
        return out;
    }

    Bytes m_entries;
    Bytes m_names;
    Bytes m_chunks;
};

}  // namespace TestSupport
}  // namespace qel

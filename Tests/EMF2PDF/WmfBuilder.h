// WMF pictures written in code for the translator's tests: an optional placeable header, the
// standard header, records of 16-bit parameters or raw bytes, and the end record; and the EMF
// records a translation gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EMF2PDF/WMF2EMF.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace testing {

class WmfBuilder {
public:
    // Without a placeable header when `inch` is negative.
    explicit WmfBuilder(std::int32_t inch = 1440,
                        std::vector<std::int16_t> box = {0, 0, 1440, 720}) {
        if (inch >= 0) {
            Append32(m_bytes, 0x9AC6CDD7u);
            Append16(m_bytes, 0);
            for (const std::int16_t v : box) {
                Append16(m_bytes, static_cast<std::uint16_t>(v));
            }
            Append16(m_bytes, static_cast<std::uint16_t>(inch));
            Append32(m_bytes, 0);
            Append16(m_bytes, 0);
        }
        for (const std::uint16_t v : {1, 9, 0x300, 0, 0, 0, 0, 0, 0}) {
            Append16(m_bytes, v);
        }
    }
    // A record of 16-bit parameters.
    WmfBuilder& Record(std::uint16_t function, const std::vector<std::int32_t>& params) {
        std::string bytes;
        for (const std::int32_t v : params) {
            Append16(bytes, static_cast<std::uint16_t>(v));
        }
        return Raw(function, bytes);
    }
    // A record of the parameter bytes (padded to a word); `words` replaces the size written.
    WmfBuilder& Raw(std::uint16_t function, std::string bytes, std::int64_t words = -1) {
        if (bytes.size() % 2 != 0) {
            bytes.push_back('\0');
        }
        Append32(m_bytes, static_cast<std::uint32_t>(words >= 0 ? words : 3 + bytes.size() / 2));
        Append16(m_bytes, function);
        m_bytes += bytes;
        return *this;
    }
    WmfBuilder& Eof() { return Record(0, {}); }

    const std::string& Bytes() const { return m_bytes; }
    const std::uint8_t* Data() const {
        return reinterpret_cast<const std::uint8_t*>(m_bytes.data());
    }
    std::size_t Size() const { return m_bytes.size(); }

    static void Append16(std::string& bytes, std::uint16_t value) {
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>(value >> 8));
    }
    static void Append32(std::string& bytes, std::uint32_t value) {
        Append16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
        Append16(bytes, static_cast<std::uint16_t>(value >> 16));
    }

private:
    std::string m_bytes;
};

// One EMF record of a translation: its type and its 32-bit fields after type and size.
struct EmfRecordFields {
    std::uint32_t type;
    std::uint32_t size;
    std::vector<std::uint32_t> fields;
};

inline std::vector<EmfRecordFields> SplitRecords(const EMFBytes& translated) {
    const std::uint8_t* const emf = translated.Data();
    const std::size_t size = translated.Size();
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(emf[at]) |
               (static_cast<std::uint32_t>(emf[at + 1]) << 8) |
               (static_cast<std::uint32_t>(emf[at + 2]) << 16) |
               (static_cast<std::uint32_t>(emf[at + 3]) << 24);
    };
    std::vector<EmfRecordFields> records;
    for (std::size_t at = 0; at + 8 <= size;) {
        EmfRecordFields r{u32(at), u32(at + 4), {}};
        if (r.size < 8 || r.size > size - at) {
            break;
        }
        for (std::size_t i = at + 8; i + 4 <= at + r.size; i += 4) {
            r.fields.push_back(u32(i));
        }
        records.push_back(r);
        at += r.size;
    }
    return records;
}

}  // namespace testing
}  // namespace EMF
}  // namespace PDF
}  // namespace qel

// EMF pictures written in code for the converter's tests: a header with the frame and
// reference device given, records of 32-bit fields or raw bytes, and the end record; and the
// tokens of the content a conversion writes.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Filters/FilterReader.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace testing {

// The fields of the header that the tests vary.
struct EmfHeaderFields {
    std::int32_t bounds[4] = {0, 0, 99, 99};
    // In 0.01 mm.
    std::int32_t frame[4] = {0, 0, 2540, 2540};
    std::uint32_t signature = 0x464D4520;
    std::uint32_t version = 0x00010000;
    std::int32_t records = 0;
    std::uint16_t handles = 8;
    std::int32_t device[2] = {1000, 1000};
    std::int32_t millimeters[2] = {254, 254};
};

class EmfBuilder {
public:
    EmfBuilder() = default;
    explicit EmfBuilder(const EmfHeaderFields& header) { Header(header); }

    // A header record of 108 bytes (no description, no pixel format).
    EmfBuilder& Header(const EmfHeaderFields& h) {
        std::vector<std::uint32_t> f(25, 0);
        for (int i = 0; i < 4; ++i) {
            f[i] = static_cast<std::uint32_t>(h.bounds[i]);
            f[4 + i] = static_cast<std::uint32_t>(h.frame[i]);
        }
        f[8] = h.signature;
        f[9] = h.version;
        f[11] = static_cast<std::uint32_t>(h.records);
        f[12] = h.handles;
        f[16] = static_cast<std::uint32_t>(h.device[0]);
        f[17] = static_cast<std::uint32_t>(h.device[1]);
        f[18] = static_cast<std::uint32_t>(h.millimeters[0]);
        f[19] = static_cast<std::uint32_t>(h.millimeters[1]);
        return Record(1, f);
    }
    // A record of 32-bit fields after the type and size.
    EmfBuilder& Record(std::uint32_t type, const std::vector<std::uint32_t>& fields) {
        std::string bytes;
        for (const std::uint32_t value : fields) {
            Append32(bytes, value);
        }
        return Raw(type, bytes);
    }
    EmfBuilder& Record(std::uint32_t type, std::initializer_list<std::int64_t> fields) {
        std::vector<std::uint32_t> values;
        for (const std::int64_t value : fields) {
            values.push_back(static_cast<std::uint32_t>(value));
        }
        return Record(type, values);
    }
    // A record of the bytes after the type and size, padded to a multiple of 4; `size`
    // replaces the size written (for damaged records).
    EmfBuilder& Raw(std::uint32_t type, std::string bytes, std::int64_t size = -1) {
        while (bytes.size() % 4 != 0) {
            bytes.push_back('\0');
        }
        std::string record;
        Append32(record, type);
        Append32(record, static_cast<std::uint32_t>(size >= 0 ? size : 8 + bytes.size()));
        m_bytes += record + bytes;
        return *this;
    }
    EmfBuilder& Eof() { return Record(14, {0, 16, 20}); }

    const std::string& Bytes() const { return m_bytes; }
    const std::uint8_t* Data() const {
        return reinterpret_cast<const std::uint8_t*>(m_bytes.data());
    }
    std::size_t Size() const { return m_bytes.size(); }

    static void Append32(std::string& bytes, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    }
    static std::uint32_t FloatBits(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

private:
    std::string m_bytes;
};

// The decoded data of a stream.
inline std::string StreamText(const SDF::Obj& stream) {
    std::unique_ptr<Filters::Filter> filter = stream.GetDecodedStream();
    Filters::FilterReader reader(filter.get());
    std::string text;
    char buffer[4096];
    for (std::uint32_t n = reader.Read(buffer, sizeof buffer); n > 0;
         n = reader.Read(buffer, sizeof buffer)) {
        text.append(buffer, n);
    }
    return text;
}

// The content's tokens, split at white space.
inline std::vector<std::string> Tokens(const std::string& content) {
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : content + " ") {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            if (!token.empty()) {
                tokens.push_back(token);
            }
            token.clear();
        } else {
            token += c;
        }
    }
    return tokens;
}

// The painting operators among the tokens, in order.
inline std::vector<std::string> Paints(const std::vector<std::string>& tokens) {
    std::vector<std::string> paints;
    for (const std::string& t : tokens) {
        if (t == "S" || t == "B" || t == "B*" || t == "f" || t == "f*" || t == "n") {
            paints.push_back(t);
        }
    }
    return paints;
}

}  // namespace testing
}  // namespace EMF
}  // namespace PDF
}  // namespace qel

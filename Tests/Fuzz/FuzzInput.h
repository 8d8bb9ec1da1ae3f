// The bytes of a fuzz input read from the front as the numbers and texts that drive a fuzz
// program's operations. Reads past the end give zeros, so every input is a valid script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace qel {
namespace Fuzz {

class InputBytes {
public:
    InputBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Little-endian numbers.
    std::uint16_t UInt16() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }
    std::int32_t Int16() { return static_cast<std::int16_t>(UInt16()); }
    std::int32_t Int32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= std::uint32_t(Byte()) << (8 * i);
        }
        std::int32_t s;
        std::memcpy(&s, &v, sizeof s);
        return s;
    }
    // A text of a length byte and that many bytes (fewer at the end of the input).
    std::string Text() {
        const std::size_t length = Byte();
        std::string text;
        for (std::size_t i = 0; i < length && !AtEnd(); ++i) {
            text.push_back(static_cast<char>(Byte()));
        }
        return text;
    }
    // The bytes not read yet.
    std::string Rest() const {
        return m_at < m_size
                   ? std::string(reinterpret_cast<const char*>(m_data + m_at), m_size - m_at)
                   : std::string();
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace Fuzz
}  // namespace qel

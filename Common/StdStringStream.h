// The string stream over a standard byte string.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Common/BufferStream.h"
#include "Common/StringRef.h"

namespace qel {

// Contents in an owned std::string, whose terminator is the writable byte after the contents.
class StdStringStream final : public iStringStream {
public:
    StdStringStream() = default;

    // Extends the string by n zero bytes and returns them.
    WritableSpan<unsigned char> ExtendBytes(std::uint32_t n) override {
        const WritableSpan<char> room = ExtendChars(n);
        return {reinterpret_cast<unsigned char*>(room.data), room.size};
    }
    // Shortens the string by n bytes, or to empty when it is shorter.
    void DropBack(std::uint32_t n) override {
        m_string.resize(n < m_string.size() ? m_string.size() - n : 0);
    }
    StringRef GetContents() const override { return StringRef(m_string); }
    void Clear() override { m_string.clear(); }
    WritableSpan<char> ExtendChars(std::uint32_t n) override {
        const std::size_t old_size = m_string.size();
        // append checks the new size against max_size without wrapping around.
        m_string.append(n, '\0');
        return {&m_string[0] + old_size, n};
    }

    // Hands the contents over, leaving the stream empty.
    std::string TakeString() { return std::exchange(m_string, std::string()); }

private:
    std::string m_string;
};

}  // namespace qel

// A string stream that counts the requests it gets, for writers that must ask for room rarely.
#pragma once

#include <cstdint>

#include "Common/BufferStream.h"
#include "Common/StdStringStream.h"
#include "Common/StringRef.h"

namespace qel {

class CountingStringStream final : public iStringStream {
public:
    WritableSpan<unsigned char> ExtendBytes(std::uint32_t n) override {
        ++m_requests;
        return m_stream.ExtendBytes(n);
    }
    void DropBack(std::uint32_t n) override { m_stream.DropBack(n); }
    StringRef GetContents() const override { return m_stream.GetContents(); }
    void Clear() override { m_stream.Clear(); }
    WritableSpan<char> ExtendChars(std::uint32_t n) override {
        ++m_requests;
        return m_stream.ExtendChars(n);
    }

    // ExtendBytes and ExtendChars calls so far.
    std::uint32_t GetRequests() const { return m_requests; }

private:
    StdStringStream m_stream;
    std::uint32_t m_requests = 0;
};

}  // namespace qel

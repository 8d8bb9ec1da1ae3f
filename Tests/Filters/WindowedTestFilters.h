// Test filters whose windows have a chosen size, to drive filters across window boundaries: a
// source over bytes and a sink that collects what is written into it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {
namespace Testing {

using Bytes = std::vector<std::uint8_t>;

// Delivers the bytes in windows of at most `window` bytes.
class WindowedSource : public BufFilter {
public:
    WindowedSource(Bytes bytes, std::uint32_t window)
        : BufFilter(nullptr, window, true), m_bytes(std::move(bytes)) {}

    const char* GetName() const override { return "WindowedSource"; }
    void Flush() override { ++m_flushes; }
    std::uint32_t Process() override {
        const std::size_t n = std::min<std::size_t>(m_buf_size, m_bytes.size() - m_next);
        if (n != 0) {
            std::memcpy(mp_buf_begin, m_bytes.data() + m_next, n);
            m_next += n;
        }
        return static_cast<std::uint32_t>(n);
    }

    // The bytes not yet consumed.
    Bytes Unread() const {
        Bytes rest(mp_window, mp_window + m_window_size);
        rest.insert(rest.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_next),
                    m_bytes.end());
        return rest;
    }
    int Flushes() const { return m_flushes; }

private:
    Bytes m_bytes;
    std::size_t m_next = 0;
    int m_flushes = 0;
};

// Collects everything written, offering windows of at most `window` bytes and taking no more
// than `capacity` bytes in all; once full it offers windows of size 0.
class WindowedSink : public BufFilter {
public:
    explicit WindowedSink(std::uint32_t window,
                          std::size_t capacity = std::numeric_limits<std::size_t>::max())
        : BufFilter(nullptr, window, false), m_capacity(capacity) {
        m_window_size = NextWindow();
    }

    const char* GetName() const override { return "WindowedSink"; }
    void Flush() override {
        ++m_flushes;
        m_window_size = Process();
        mp_window = mp_buf_begin;
    }
    std::uint32_t Process() override {
        m_bytes.insert(m_bytes.end(), mp_buf_begin, mp_window);
        return NextWindow();
    }

    // The bytes passed on so far (by Process or Flush).
    const Bytes& Written() const { return m_bytes; }
    int Flushes() const { return m_flushes; }

private:
    std::uint32_t NextWindow() const {
        return static_cast<std::uint32_t>(
            std::min<std::size_t>(m_buf_size, m_capacity - m_bytes.size()));
    }

    std::size_t m_capacity;
    Bytes m_bytes;
    int m_flushes = 0;
};

// Reads the filter to its end through its window.
inline Bytes ReadAll(Filter& filter) {
    Bytes out;
    while (const std::uint32_t n = filter.Size()) {
        out.insert(out.end(), filter.Begin(), filter.Begin() + n);
        filter.Consume(n);
    }
    return out;
}

// The bytes of the text.
inline Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Reads to its end a decoder of type Decoder over a WindowedSource of the encoded bytes;
// `args` are the decoder's arguments after its source.
template <typename Decoder, typename... Args>
Bytes DecodeAll(const Bytes& encoded, std::uint32_t window, Args... args) {
    Decoder decoder(std::make_unique<WindowedSource>(encoded, window), args...);
    return ReadAll(decoder);
}

// Writes the bytes into the filter through its window, without flushing.
inline void WriteAll(Filter& filter, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::uint32_t room = filter.Size();
        if (room == 0) {
            return;
        }
        const std::size_t n = std::min<std::size_t>(room, bytes.size() - done);
        std::memcpy(filter.Begin(), bytes.data() + done, n);
        filter.Consume(n);
        done += n;
    }
}

}  // namespace Testing
}  // namespace Filters
}  // namespace qel

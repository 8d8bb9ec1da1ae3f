/*
 * Lets callers read bytes or blocks from a filter's window, going back to the filter when the
 * local copy of that window runs out. FillBuffer() reports the used bytes and takes the next
 * window; Commit() reports them and drops the window. The state m_current == m_end means that
 * nothing is buffered, whether the window was read to its end or the pointers are null, so one
 * test covers both cases.
 */
#include "Filters/FilterReader.h"

#include <cstring>

#include "Common/MemCopy.h"

namespace qel {
namespace Filters {

namespace {

// Steps over zero bytes up to the next 4-byte boundary, then over whole aligned zero words; the
// caller goes on byte by byte from the result.
std::uint8_t* SkipZeroWords(std::uint8_t* p, const std::uint8_t* end) {
    while (p != end && (reinterpret_cast<std::uintptr_t>(p) & 3) != 0 && *p == 0) {
        ++p;
    }
    // Still unaligned means the loop stopped at the end or at a non-zero byte, so no word can be
    // skipped.
    if ((reinterpret_cast<std::uintptr_t>(p) & 3) != 0) {
        return p;
    }
    std::uint32_t word;
    // Up to three trailing zero bytes stay for the caller, as a word is not read past end.
    while (end - p >= 4 && (std::memcpy(&word, p, 4), word == 0)) {
        p += 4;
    }
    return p;
}

}  // namespace

void FilterRWBase::AttachFilter(Filter* filter) {
    m_filter = filter;
    m_current = m_start = m_end = nullptr;
}

void FilterRWBase::Clear() {
    AttachFilter(nullptr);
}

std::uint32_t FilterRWBase::FillBuffer() {
    if (m_filter == nullptr) {
        return 0;
    }
    if (m_current != nullptr) {
        m_filter->Consume(static_cast<std::uint64_t>(m_current - m_start));
    }
    // Size() is asked before Begin(): should a filter refill inside Size(), the address is then
    // that of the new window.
    const std::uint32_t n = m_filter->Size();
    std::uint8_t* const p = m_filter->Begin();
    m_start = m_current = p;
    m_end = p + n;
    return n;
}

void FilterRWBase::Commit() {
    if (m_current != nullptr && m_filter != nullptr) {
        m_filter->Consume(static_cast<std::uint64_t>(m_current - m_start));
    }
    // With 30 of 100 bytes used, the filter has been told 30, and the next access takes a window
    // again, starting with the 70 left.
    m_current = m_start = m_end = nullptr;
}

const std::uint8_t* FilterReader::PeekBuffer(std::uint32_t n) {
    if (m_current == m_end) {
        FillBuffer();
    }
    // A request for 0 bytes gives null here, while ReadIfBuffered() succeeds with it.
    if (n == 0 || static_cast<std::uint32_t>(m_end - m_current) < n) {
        return nullptr;
    }
    return m_current;
}

bool FilterReader::ReadIfBuffered(void* destination, std::uint32_t n) {
    if (m_current == m_end) {
        FillBuffer();
    }
    if (static_cast<std::uint32_t>(m_end - m_current) < n) {
        return false;
    }
    mem_copy(destination, m_current, n);
    m_current += n;
    return true;
}

int FilterReader::AppendUntil(const std::uint8_t* flags, FlexVector<std::uint8_t>& out) {
    for (;;) {
        if (m_current == m_end && FillBuffer() == 0) {
            return -1;
        }
        const std::uint8_t* const run = m_current;
        while (m_current != m_end && flags[*m_current] == 0) {
            ++m_current;
        }
        if (m_current != run) {
            // The run is copied before the next FillBuffer(), which hands the window back to the
            // filter and may invalidate these bytes.
            out.Append(run, m_current);
        }
        if (m_current != m_end) {
            return *m_current;
        }
    }
}

std::uint32_t FilterReader::Read(void* destination, std::uint32_t n) {
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    std::uint32_t copied = 0;
    while (copied < n) {
        if (m_current == m_end && FillBuffer() == 0) {
            break;
        }
        std::uint32_t piece = static_cast<std::uint32_t>(m_end - m_current);
        if (piece > n - copied) {
            piece = n - copied;
        }
        mem_copy(out + copied, m_current, piece);
        m_current += piece;
        copied += piece;
    }
    return copied;
}

int FilterReader::SkipChars(const std::uint8_t* flags) {
    // SkipZeroWords() does not look at flags, so it may run only when NUL itself is to be skipped.
    const bool skips_nul = flags[0] != 0;
    for (;;) {
        if (m_current == m_end && FillBuffer() == 0) {
            return -1;
        }
        while (m_current != m_end) {
            const std::uint8_t c = *m_current;
            if (flags[c] == 0) {
                return c;
            }
            ++m_current;
            if (c == 0 && skips_nul) {
                // Scanned data often holds long runs of NUL bytes.
                m_current = SkipZeroWords(m_current, m_end);
            }
        }
    }
}

std::int64_t FilterReader::Tell() {
    // The filter knows just the consumed bytes, so its position lags until they are committed. A
    // filter must be attached.
    Commit();
    return m_filter->Tell();
}

std::uint64_t FilterReader::Count() {
    Commit();
    return m_filter->Count();
}

}  // namespace Filters
}  // namespace qel

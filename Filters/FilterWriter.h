// The byte cursor that writes bytes, strings and numbers in text form into an output filter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Common/StringRef.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"

namespace qel {
namespace Filters {

// Every write raises "Output stream is corrupt" when the filter's next window has size 0 (the
// sink takes nothing more); the bytes written before stay committed up to the last FillBuffer().
class FilterWriter : public FilterRWBase {
public:
    using FilterRWBase::FilterRWBase;

    void WriteUChar(std::uint8_t byte) {
        if (m_current == m_end && FillBuffer() == 0) {
            ThrowCorrupt("WriteUChar");
        }
        *m_current++ = byte;
    }
    // Copies the bytes across as many windows as needed; returns length.
    std::size_t WriteBuffer(const void* bytes, std::size_t length);
    std::size_t WriteString(StringRef text) { return WriteBuffer(text.Data(), text.Length()); }
    // The text without its terminating zero byte; nothing for a null pointer.
    std::size_t WriteCString(const char* text);
    // The text (nothing for a null pointer), then one byte.
    void WriteCStringAndChar(const char* text, std::uint8_t byte);
    // Two upper-case hexadecimal digits per byte, high nibble first.
    void WriteHexBytes(const void* bytes, std::size_t length);
    void WriteHexString(StringRef bytes) { WriteHexBytes(bytes.Data(), bytes.Length()); }
    // Base64 without line breaks, padded with "=" to a multiple of four characters.
    void WriteBase64(const void* bytes, std::size_t length);

    // Decimal text: a minus sign for negative values, no leading zeros.
    void WriteInt16(std::int16_t value) { WriteInt(value); }
    void WriteUInt16(std::uint16_t value) { WriteUInt(value); }
    void WriteInt(std::int32_t value);
    void WriteUInt(std::uint32_t value);
    void WriteInt64(std::int64_t value);
    void WriteUInt64(std::uint64_t value);
    // The text of FormatReal: at most six significant digits, no exponent.
    void WriteDouble(double value);

    // Copies what the reader still yields (at most limit bytes when limit is not 0) straight
    // into the writer's windows; returns the number of bytes copied.
    std::uint64_t WriteFilter(FilterReader& reader, std::uint64_t limit = 0);

    // The position of the next byte written: the bytes written are committed and the filter's
    // position is taken, without flushing a single filter (its position counts what it took,
    // written out or not). A chain is flushed first, since its head's position is known only
    // once the bytes have passed down.
    std::int64_t Tell();

    // Commits the bytes written, forgets the window and flushes the filter.
    void Flush();
    // Commits the bytes written, forgets the window and flushes every filter of the chain.
    void FlushBuffer();

private:
    [[noreturn]] static void ThrowCorrupt(const char* function);
};

// Copies source into target (at most limit bytes when limit is not 0), commits and flushes the
// target, and returns the number of bytes copied. The bytes taken from the source's last window
// are not committed to the source.
std::uint64_t CopyFilterData(Filter& source, Filter& target, std::uint64_t limit);

}  // namespace Filters
}  // namespace qel

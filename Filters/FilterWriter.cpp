/*
 * Turns values into text and moves bytes into the free space of an output filter's window. The
 * formatting methods end in WriteBuffer() or WriteUChar(), which take a new window when the
 * present one is full and raise if that has no room. The filter learns of written bytes through a
 * commit, so Tell(), Flush() and FlushBuffer() commit before anything else. CopyFilterData() joins
 * a reader and a writer for a whole transfer.
 */
#include "Filters/FilterWriter.h"

#include <cstring>
#include <string>

#include "Common/Base64.h"
#include "Common/Exception.h"
#include "Common/MemCopy.h"
#include "Common/NumberText.h"
#include "Common/SignedNumberText.h"
#include "Filters/PDFNumberText.h"

namespace qel {
namespace Filters {

std::size_t FilterWriter::WriteBuffer(const void* bytes, std::size_t length) {
    const std::uint8_t* in = static_cast<const std::uint8_t*>(bytes);
    std::size_t written = 0;
    while (written < length) {
        if (m_current == m_end && FillBuffer() == 0) {
            ThrowCorrupt("WriteBuffer");
        }
        std::size_t piece = static_cast<std::size_t>(m_end - m_current);
        if (piece > length - written) {
            piece = length - written;
        }
        mem_copy(m_current, in + written, piece);
        m_current += piece;
        written += piece;
    }
    return length;
}

std::size_t FilterWriter::WriteCString(const char* text) {
    return text != nullptr ? WriteBuffer(text, std::strlen(text)) : 0;
}

void FilterWriter::WriteCStringAndChar(const char* text, std::uint8_t byte) {
    WriteCString(text);
    WriteUChar(byte);
}

void FilterWriter::WriteHexBytes(const void* bytes, std::size_t length) {
    static const char kDigits[] = "0123456789ABCDEF";
    const std::uint8_t* in = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < length; ++i) {
        // The byte 0x4F gives "4" (0x4F >> 4 is 4), then "F" (its low four bits are 15).
        WriteUChar(static_cast<std::uint8_t>(kDigits[in[i] >> 4]));
        WriteUChar(static_cast<std::uint8_t>(kDigits[in[i] & 0x0F]));
    }
}

void FilterWriter::WriteBase64(const void* bytes, std::size_t length) {
    WriteString(Base64Encode(bytes, length));
}

void FilterWriter::WriteInt(std::int32_t value) {
    // Room for the longest value, -2147483648: 11 characters and the terminating zero.
    char text[12];
    WriteCString(IntToText(value, text, 10));
}

void FilterWriter::WriteUInt(std::uint32_t value) {
    char text[12];
    WriteCString(UIntToText(value, text, 10));
}

void FilterWriter::WriteInt64(std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters plus the terminating zero.
    char text[21];
    WriteCString(Int64ToText(value, text, 10));
}

void FilterWriter::WriteUInt64(std::uint64_t value) {
    char text[21];
    WriteCString(UInt64ToText(value, text, 10));
}

void FilterWriter::WriteDouble(double value) {
    char text[64];
    const char* formatted = FormatReal(value, text, sizeof(text));
    // A null from FormatReal() is written as 0, so that a number still stands in the output.
    WriteCString(formatted != nullptr ? formatted : "0");
}

std::uint64_t FilterWriter::WriteFilter(FilterReader& reader, std::uint64_t limit) {
    std::uint64_t copied = 0;
    while (limit == 0 || copied < limit) {
        if (m_current == m_end) {
            // A sink that is exactly full is not asked for more room when nothing is left.
            if (reader.Peek() < 0) {
                break;
            }
            if (FillBuffer() == 0) {
                ThrowCorrupt("WriteFilter");
            }
        }
        std::uint32_t room = static_cast<std::uint32_t>(m_end - m_current);
        if (limit != 0 && room > limit - copied) {
            // The cast loses nothing, since the remainder is smaller than room. With limit 100, 90
            // bytes copied and 64 free, room becomes 10.
            room = static_cast<std::uint32_t>(limit - copied);
        }
        const std::uint32_t read = reader.Read(m_current, room);
        // At this point room is at least 1, so a read of 0 means the end of the reader's data.
        if (read == 0) {
            break;
        }
        m_current += read;
        copied += read;
    }
    return copied;
}

std::int64_t FilterWriter::Tell() {
    Commit();
    if (m_filter->GetAttachedFilter() != nullptr) {
        Filter::FlushAll(*m_filter);
    }
    return m_filter->Tell();
}

void FilterWriter::Flush() {
    // Committing also drops the window, whose addresses may no longer be the free space once the
    // filter has drained its buffer.
    Commit();
    if (m_filter != nullptr) {
        m_filter->Flush();
    }
}

void FilterWriter::FlushBuffer() {
    Commit();
    if (m_filter != nullptr) {
        Filter::FlushAll(*m_filter);
    }
}

void FilterWriter::ThrowCorrupt(const char* function) {
    throw Common::FormatException("false", 123, "Filters/FilterWriter", function,
                                  "Output stream is corrupt");
}

std::uint64_t CopyFilterData(Filter& source, Filter& target, std::uint64_t limit) {
    FilterReader reader(&source);
    FilterWriter writer(&target);
    const std::uint64_t copied = writer.WriteFilter(reader, limit);
    // Needed because the writer's destructor does not commit: the last bytes would not be reported
    // to target. This calls Flush() on target alone; walking its chain takes FlushBuffer().
    writer.Flush();
    return copied;
}

}  // namespace Filters
}  // namespace qel

/*
 * Copies one face out of a font collection and lays its tables out afresh as a file of its own.
 * ExtractTtfFromTtc checks the header and walks the face offsets up to the wanted one; WriteFace
 * then makes two passes over that face's table records, one to check and add up, one to copy.
 * Offsets and lengths from the data are widened to 64 bits and go through CheckInside before the
 * bytes they name are read. The output is first touched after the last check, so bad data leaves
 * it as it was.
 */
#include "FontSupport/TrueTypeCollection.h"

#include <cstring>

#include "Common/Exception.h"
#include "Common/Warning.h"

namespace qel {
namespace FontSupport {

namespace {

constexpr const char* kFile = "FontSupport/FontCommon";
constexpr const char* kFunction = "ExtractTtfFromTtc";
constexpr std::uint64_t kHeaderBytes = 12;
constexpr std::uint64_t kDirectoryBytes = 12;
constexpr std::uint64_t kRecordBytes = 16;

std::uint32_t Read32(const unsigned char* at) {
    // The bytes are widened before the shift; as an int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return (static_cast<std::uint32_t>(at[0]) << 24) | (static_cast<std::uint32_t>(at[1]) << 16) |
           (static_cast<std::uint32_t>(at[2]) << 8) | at[3];
}

std::uint16_t Read16(const unsigned char* at) {
    return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}

void Write32(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

std::uint64_t Padded(std::uint64_t length) {
    // Rounds up to a multiple of four: 5 gives 8, while 0 and 8 stay.
    return (length + 3) & ~std::uint64_t{3};
}

// Raises unless [offset, offset + length) lies inside the `size` bytes; 64-bit sums cannot wrap.
void CheckInside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // The subtraction is reached only with offset <= size, so it cannot wrap. With size 100 and
    // offset 90, a length of 20 exceeds the 10 bytes left and raises.
    if (offset > size || length > size - offset) {
        throw Common::FormatException("offset + length <= size", 95, kFile, kFunction,
                                      "TTC font data points outside its bytes.");
    }
}

// The sum of the big-endian 32-bit words of a table padded with zeros to four bytes.
std::uint32_t Checksum(const unsigned char* table, std::uint64_t padded_length) {
    std::uint32_t sum = 0;
    for (std::uint64_t i = 0; i < padded_length; i += 4) {
        // The sum wraps modulo 2^32, as sfnt checksums do. Whole words are read, so the length
        // must already be padded.
        sum += Read32(table + i);
    }
    return sum;
}

// Writes the face whose directory is at `directory` into output; every table was checked to
// lie inside the collection.
void WriteFace(const unsigned char* bytes, std::uint64_t size, std::uint64_t directory,
               AlignedBuffer<16>& output) {
    // The fixed part must be inside before the table count is read from it; the second check then
    // covers the records that the count announces.
    CheckInside(directory, kDirectoryBytes, size);
    const std::uint64_t count = Read16(bytes + directory + 4);
    const std::uint64_t head_bytes = kDirectoryBytes + kRecordBytes * count;
    CheckInside(directory, head_bytes, size);
    std::uint64_t total = head_bytes;
    for (std::uint64_t j = 0; j < count; ++j) {
        const unsigned char* record = bytes + directory + kDirectoryBytes + kRecordBytes * j;
        const std::uint64_t offset = Read32(record + 8);
        const std::uint64_t length = Read32(record + 12);
        CheckInside(offset, length, size);
        // Each record counts in full, even when two name the same bytes, because the second pass
        // writes a copy for each.
        total += Padded(length);
    }
    if (total > kMaxBlockBytes) {
        throw Common::FormatException("size <= kMaxBlockBytes", 121, kFile, kFunction,
                                      "TTC font data points outside its bytes.");
    }
    if (output.GetSize() != total) {
        output.Allocate(static_cast<std::uint32_t>(total));
    }
    unsigned char* out = output.GetData();
    // The records arrive with their collection offsets, which the loop below reads from this copy
    // and then replaces.
    std::memcpy(out, bytes + directory, static_cast<std::size_t>(head_bytes));
    std::uint64_t position = head_bytes;
    for (std::uint64_t j = 0; j < count; ++j) {
        unsigned char* record = out + kDirectoryBytes + kRecordBytes * j;
        const std::uint64_t offset = Read32(record + 8);
        const std::uint64_t length = Read32(record + 12);
        const std::uint64_t padded = Padded(length);
        // Two tables of 5 and 8 bytes follow a 44-byte directory: the first lands at 44 and is
        // padded to 8, the second at 52, and the total is 60.
        std::memcpy(out + position, bytes + offset, static_cast<std::size_t>(length));
        std::memset(out + position + length, 0, static_cast<std::size_t>(padded - length));
        Write32(record + 8, static_cast<std::uint32_t>(position));
        // Comes after the padding is zeroed, since the sum includes those bytes. The record's
        // length field keeps the unpadded length.
        Write32(record + 4, Checksum(out + position, padded));
        position += padded;
    }
}

}  // namespace

void ExtractTtfFromTtc(StringRef collection, AlignedBuffer<16>& output, std::uint32_t index) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(collection.Data());
    const std::uint64_t size = collection.Length();
    // The size is tested first, so that memcmp does not read past a shorter input.
    if (size < 4 || std::memcmp(bytes, "ttcf", 4) != 0) {
        throw Common::FormatException("tag == 'ttcf'", 40, kFile, kFunction,
                                      "Font data does not have the TTCF tag.");
    }
    CheckInside(0, kHeaderBytes, size);
    const std::uint16_t major = Read16(bytes + 4);
    const std::uint16_t minor = Read16(bytes + 6);
    if (!((major == 1 || major == 2) && minor == 0)) {
        throw Common::FormatException(
            "(majorVersion == 1 || majorVersion == 2) && minorVersion == 0", 46, kFile, kFunction,
            "TTC font data is in an unsupported version.");
    }
    const std::uint64_t faces = Read32(bytes + 8);
    // Only the offsets up to the wanted face are read.
    for (std::uint64_t i = 0; i < faces && i <= index; ++i) {
        CheckInside(kHeaderBytes + 4 * i, 4, size);
        const std::uint64_t directory = Read32(bytes + kHeaderBytes + 4 * i);
        CheckInside(directory, 4, size);
        const std::uint32_t version = Read32(bytes + directory);
        bool skipped = false;
        // Version 0x00010000 passes both tests, 0x00010001 is skipped with the warning and
        // 0x00020000 without one.
        if ((version & 0xFFFF) != 0) {
            Common::ReportWarning("majorVersion = 1 && minorVersion == 0", 62, kFile, kFunction,
                                  "Unknown font version in TTC file, skipped.");
            skipped = true;
        } else if ((version >> 16) != 1) {
            skipped = true;
        }
        if (i == index) {
            if (!skipped) {
                WriteFace(bytes, size, directory, output);
            }
            return;
        }
    }
    throw Common::FormatException("foundTargetFont", 80, kFile, kFunction,
                                  "Error: Did not find desired font in TTC data");
}

}  // namespace FontSupport
}  // namespace qel

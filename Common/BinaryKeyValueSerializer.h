// A serializer that records every call as a compact byte record, replays the recording into any
// other serializer and digests it into 128 bits. The recording is a stored format: the layout
// engine keeps recordings inside its own serialised data.
#pragma once

#include <array>
#include <cstdint>

#include "Common/AlignedBufferStorage.h"
#include "Common/ItemMovers.h"
#include "Common/KeyValueSerializerBase.h"

namespace qel {

// The recording is a run of records without header, count or end marker; multi-byte numbers
// are little-endian (both builds run on x86), doubles IEEE 754 binary64. A record is an optional
// key header and a type byte with its payload:
//   key headers: none (empty key); 0x13, length byte, bytes (1 to 255 bytes); 0x14, UInt32
//     length, bytes (longer keys); 0x15, Int16 (integer keys -32768 to 32767); 0x16, Int32;
//   types: 1 terminated string (bytes and 0x00); 2 string and 3 byte string (UInt32 length,
//     bytes); 4 double; 5 null; 6 long (8 bytes, sign-extended, in both builds); 7 Int8;
//     8 Int32; 9 Int64; 10 UInt32; 11 UInt64; 12 pair of Int32; 13 begin array; 14 end array;
//     15 begin object; 16 end object; 17 true; 18 false. Ends never carry a key header.
// The operations not overridden here keep the base behaviour and record what they call.
class BinaryKeyValueSerializer : public KeyValueSerializerBase {
public:
    BinaryKeyValueSerializer() = default;
    // A recording that starts as a copy of stored bytes, taken unchecked (Replay copes with any
    // bytes).
    explicit BinaryKeyValueSerializer(StringRef bytes);

    KeyValueSerializerBase& PutString(StringRef key, StringRef value) override;
    KeyValueSerializerBase& PutNull(StringRef key) override;
    KeyValueSerializerBase& PutBool(StringRef key, bool value) override;
    KeyValueSerializerBase& PutInt8(StringRef key, std::int8_t value) override;
    KeyValueSerializerBase& PutInt32(StringRef key, std::int32_t value) override;
    KeyValueSerializerBase& PutInt64(StringRef key, std::int64_t value) override;
    KeyValueSerializerBase& PutUInt32(StringRef key, std::uint32_t value) override;
    KeyValueSerializerBase& PutUInt64(StringRef key, std::uint64_t value) override;
    KeyValueSerializerBase& PutDouble(StringRef key, double value) override;
    KeyValueSerializerBase& PutIntPair(StringRef key, std::int32_t first,
                                       std::int32_t second) override;
    KeyValueSerializerBase& PutLong(StringRef key, long value) override;
    KeyValueSerializerBase& PutCString(StringRef key, const char* value) override;
    KeyValueSerializerBase& PutStringAt(std::int32_t key, StringRef value) override;
    KeyValueSerializerBase& PutNullAt(std::int32_t key) override;
    KeyValueSerializerBase& PutBoolAt(std::int32_t key, bool value) override;
    KeyValueSerializerBase& PutInt8At(std::int32_t key, std::int8_t value) override;
    KeyValueSerializerBase& PutInt32At(std::int32_t key, std::int32_t value) override;
    KeyValueSerializerBase& PutInt64At(std::int32_t key, std::int64_t value) override;
    KeyValueSerializerBase& PutUInt32At(std::int32_t key, std::uint32_t value) override;
    KeyValueSerializerBase& PutUInt64At(std::int32_t key, std::uint64_t value) override;
    KeyValueSerializerBase& PutDoubleAt(std::int32_t key, double value) override;
    KeyValueSerializerBase& PutLongAt(std::int32_t key, long value) override;
    KeyValueSerializerBase& PutBytes(StringRef key, StringRef bytes) override;
    KeyValueSerializerBase& BeginArray(StringRef key) override;
    KeyValueSerializerBase& BeginArrayAt(std::int32_t key) override;
    KeyValueSerializerBase& EndArray() override;
    KeyValueSerializerBase& BeginObject(StringRef key) override;
    KeyValueSerializerBase& BeginObjectAt(std::int32_t key) override;
    KeyValueSerializerBase& EndObject() override;
    // Empties the recording; the buffer's capacity stays.
    void Reset() override;

    // The recorded bytes (null and 0 when there are none); valid until the next write, Reset or
    // destruction.
    StringRef GetBuffer() const;
    // XXH32 (seed 0x0B3F21C0) of each of four consecutive parts of q, q, q bytes and the rest,
    // q = (size + 3) / 4; an empty part gives 0. Cached until the next write.
    std::array<std::uint32_t, 4> GetDigest();
    // Issues on `target`, in order, the calls the recording stands for. A byte that begins no
    // record is skipped; a record that claims more bytes than remain ends the replay. `target`
    // must not be this serializer.
    void Replay(KeyValueSerializerBase& target) const;

private:
    // Appends the key header (none for the empty key), the type byte and room for `payload`
    // bytes, and returns where the payload goes.
    unsigned char* WriteEntryHeader(StringRef key, unsigned char type, std::uint32_t payload);
    // The same under an integer key (0x15 or 0x16 header).
    unsigned char* WriteIntKeyHeader(std::int32_t key, unsigned char type, std::uint32_t payload);
    // Makes the recording `extra` bytes longer and returns the first of them. Raises
    // StorageCapacityException beyond the block maximum and Common::BadAllocException when
    // memory runs out; the recording is unchanged then.
    unsigned char* Extend(std::uint64_t extra);

    AlignedBufferStorage<BytewiseItemMover<unsigned char>> m_buffer;
    std::uint32_t m_size = 0;
    std::array<std::uint32_t, 4> m_digest = {};
    bool m_digest_valid = false;
};

}  // namespace qel

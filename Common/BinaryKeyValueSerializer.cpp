/*
 * Records key and value calls as one packed run of bytes, and plays such a run back into another
 * serializer. The Put and Begin methods go through one of two header writers, which reserve the
 * whole entry at once, write the key and the type byte, and return the place where the caller must
 * put the payload. All growth passes through Extend, which also drops the cached digest. Replay
 * reads the same layout, holding the latest key until the next value uses it up, so any change to
 * a record's form must be made on both sides.
 */
#include "Common/BinaryKeyValueSerializer.h"

#include <cstring>
#include <limits>

#include "Common/MemCopy.h"

namespace qel {

namespace {

// Values and key headers share one range of numbers, so the first byte of a record alone tells its
// kind and how to find its length. These numbers are the stored form: renumbering them changes the
// digest of the same calls and makes bytes recorded earlier replay as something else.
enum RecordByte : unsigned char {
    e_cstring = 1,
    e_string = 2,
    e_bytes = 3,
    e_double = 4,
    e_null = 5,
    e_long = 6,
    e_int8 = 7,
    e_int32 = 8,
    e_int64 = 9,
    e_uint32 = 10,
    e_uint64 = 11,
    e_int_pair = 12,
    e_begin_array = 13,
    e_end_array = 14,
    e_begin_object = 15,
    e_end_object = 16,
    e_true = 17,
    e_false = 18,
    e_short_key = 0x13,
    e_long_key = 0x14,
    e_int16_key = 0x15,
    e_int32_key = 0x16,
};

// Both builds are little-endian, so a value's memory bytes are its stored bytes.
template <class T>
void Store(unsigned char* at, T value) {
    // Copied bytewise because records are packed without padding, so the address may have any
    // alignment.
    std::memcpy(at, &value, sizeof(T));
}

template <class T>
T Load(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

}  // namespace

// Takes over an existing record as it stands, without checking it; Replay does the bounds checks.
// Later Put calls append after these bytes.
BinaryKeyValueSerializer::BinaryKeyValueSerializer(StringRef bytes) {
    mem_copy(Extend(bytes.Length()), bytes.Data(), bytes.Length());
}

// Adds extra bytes to the contents and returns the first of them, unwritten. The size moves at
// once, so the caller has to fill all of them. The pointer holds only until the next call, which
// may move the block. If growing raises, m_size is still the old one and the contents are as
// before; only the digest has to be computed again.
unsigned char* BinaryKeyValueSerializer::Extend(std::uint64_t extra) {
    m_digest_valid = false;
    // extra is 64 bits wide, so the sum cannot wrap before it is compared with the capacity.
    const std::uint64_t need = m_size + extra;
    if (need > m_buffer.GetCapacity()) {
        // A request beyond 32 bits is passed on as the largest one, which the storage refuses.
        const std::uint64_t largest = std::numeric_limits<std::uint32_t>::max();
        m_buffer.GrowHeapArray(m_size, static_cast<std::uint32_t>(need < largest ? need : largest));
    }
    unsigned char* const room = m_buffer.GetData() + m_size;
    m_size = static_cast<std::uint32_t>(need);
    return room;
}

// Writes the key in the shortest of three forms, then the type byte, and returns the payload's
// place. The key "id" before a 32-bit integer gives 13 02 69 64 08 in hexadecimal, and with the 4
// payload bytes the entry takes 3 + 2 + 4 = 9 bytes.
unsigned char* BinaryKeyValueSerializer::WriteEntryHeader(StringRef key, unsigned char type,
                                                          std::uint32_t payload) {
    const std::uint32_t length = key.Length();
    unsigned char* at;
    // An empty key leaves no trace, as suits the items of an array; on replay it cannot be told
    // from a missing key.
    if (length == 0) {
        at = Extend(1 + static_cast<std::uint64_t>(payload));
    } else if (length <= 255) {
        at = Extend(3 + static_cast<std::uint64_t>(length) + payload);
        *at++ = e_short_key;
        *at++ = static_cast<unsigned char>(length);
        mem_copy(at, key.Data(), length);
        at += length;
    } else {
        // One marker byte, four length bytes and the type byte make the 6.
        at = Extend(6 + static_cast<std::uint64_t>(length) + payload);
        *at++ = e_long_key;
        Store<std::uint32_t>(at, length);
        at += 4;
        mem_copy(at, key.Data(), length);
        at += length;
    }
    *at = type;
    return at + 1;
}

// Counterpart of WriteEntryHeader for integer keys. Key 300 before a true value gives 15 2C 01 11
// in hexadecimal; key 40000 does not fit 16 bits and takes the longer form. Key 0 is written like
// any other, unlike an empty string key.
unsigned char* BinaryKeyValueSerializer::WriteIntKeyHeader(std::int32_t key, unsigned char type,
                                                           std::uint32_t payload) {
    unsigned char* at;
    if (key >= -32768 && key <= 32767) {
        at = Extend(4 + static_cast<std::uint64_t>(payload));
        *at++ = e_int16_key;
        Store<std::int16_t>(at, static_cast<std::int16_t>(key));
        at += 2;
    } else {
        at = Extend(6 + static_cast<std::uint64_t>(payload));
        *at++ = e_int32_key;
        Store<std::int32_t>(at, key);
        at += 4;
    }
    *at = type;
    return at + 1;
}

// The length goes before the bytes and no terminator follows, so the value may contain zero bytes.
KeyValueSerializerBase& BinaryKeyValueSerializer::PutString(StringRef key, StringRef value) {
    unsigned char* at = WriteEntryHeader(key, e_string, 4 + value.Length());
    Store<std::uint32_t>(at, value.Length());
    mem_copy(at + 4, value.Data(), value.Length());
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutNull(StringRef key) {
    WriteEntryHeader(key, e_null, 0);
    return *this;
}

// The type byte itself carries the value, so there is no payload.
KeyValueSerializerBase& BinaryKeyValueSerializer::PutBool(StringRef key, bool value) {
    WriteEntryHeader(key, value ? e_true : e_false, 0);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutInt8(StringRef key, std::int8_t value) {
    // Store takes its width from the type of value, and that width must equal the payload size
    // given to the header call. The length Replay assigns to the type has to agree as well, or
    // every later record is read from the wrong place. The same holds for the other fixed-size
    // values.
    Store(WriteEntryHeader(key, e_int8, 1), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutInt32(StringRef key, std::int32_t value) {
    Store(WriteEntryHeader(key, e_int32, 4), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutInt64(StringRef key, std::int64_t value) {
    Store(WriteEntryHeader(key, e_int64, 8), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutUInt32(StringRef key, std::uint32_t value) {
    Store(WriteEntryHeader(key, e_uint32, 4), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutUInt64(StringRef key, std::uint64_t value) {
    Store(WriteEntryHeader(key, e_uint64, 8), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutDouble(StringRef key, double value) {
    Store(WriteEntryHeader(key, e_double, 8), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutIntPair(StringRef key, std::int32_t first,
                                                             std::int32_t second) {
    // The two integers lie at payload offsets 0 and 4, where Replay reads them.
    unsigned char* at = WriteEntryHeader(key, e_int_pair, 8);
    Store(at, first);
    Store(at + 4, second);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutLong(StringRef key, long value) {
    // Widened to 64 bits, so the record has the same 9 bytes whether long has 32 or 64 bits on the
    // platform.
    Store(WriteEntryHeader(key, e_long, 8), static_cast<std::int64_t>(value));
    return *this;
}

// Stored with its terminator and without a length. Replay finds the end by searching for the zero
// and can then pass a pointer into the buffer as a C string.
KeyValueSerializerBase& BinaryKeyValueSerializer::PutCString(StringRef key, const char* value) {
    const StringRef text(value);
    unsigned char* at = WriteEntryHeader(key, e_cstring, text.Length() + 1);
    mem_copy(at, text.Data(), text.Length());
    at[text.Length()] = 0;
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutStringAt(std::int32_t key, StringRef value) {
    // After the integer key, the record is the same as the one PutString writes.
    unsigned char* at = WriteIntKeyHeader(key, e_string, 4 + value.Length());
    Store<std::uint32_t>(at, value.Length());
    mem_copy(at + 4, value.Data(), value.Length());
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutNullAt(std::int32_t key) {
    WriteIntKeyHeader(key, e_null, 0);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutBoolAt(std::int32_t key, bool value) {
    WriteIntKeyHeader(key, value ? e_true : e_false, 0);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutInt8At(std::int32_t key, std::int8_t value) {
    Store(WriteIntKeyHeader(key, e_int8, 1), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutInt32At(std::int32_t key, std::int32_t value) {
    Store(WriteIntKeyHeader(key, e_int32, 4), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutInt64At(std::int32_t key, std::int64_t value) {
    Store(WriteIntKeyHeader(key, e_int64, 8), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutUInt32At(std::int32_t key,
                                                              std::uint32_t value) {
    Store(WriteIntKeyHeader(key, e_uint32, 4), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutUInt64At(std::int32_t key,
                                                              std::uint64_t value) {
    Store(WriteIntKeyHeader(key, e_uint64, 8), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutDoubleAt(std::int32_t key, double value) {
    Store(WriteIntKeyHeader(key, e_double, 8), value);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::PutLongAt(std::int32_t key, long value) {
    // Widened as in PutLong, since both forms share one record type.
    Store(WriteIntKeyHeader(key, e_long, 8), static_cast<std::int64_t>(value));
    return *this;
}

// Laid out like a string; only the type byte differs, and it makes Replay call PutBytes on the
// target.
KeyValueSerializerBase& BinaryKeyValueSerializer::PutBytes(StringRef key, StringRef bytes) {
    unsigned char* at = WriteEntryHeader(key, e_bytes, 4 + bytes.Length());
    Store<std::uint32_t>(at, bytes.Length());
    mem_copy(at + 4, bytes.Data(), bytes.Length());
    return *this;
}

// Only the opening is recorded. No depth is kept, so pairing it with EndArray is up to the caller.
KeyValueSerializerBase& BinaryKeyValueSerializer::BeginArray(StringRef key) {
    WriteEntryHeader(key, e_begin_array, 0);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::BeginArrayAt(std::int32_t key) {
    WriteIntKeyHeader(key, e_begin_array, 0);
    return *this;
}

// A closing record is a lone type byte with no key.
KeyValueSerializerBase& BinaryKeyValueSerializer::EndArray() {
    *Extend(1) = e_end_array;
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::BeginObject(StringRef key) {
    WriteEntryHeader(key, e_begin_object, 0);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::BeginObjectAt(std::int32_t key) {
    WriteIntKeyHeader(key, e_begin_object, 0);
    return *this;
}

KeyValueSerializerBase& BinaryKeyValueSerializer::EndObject() {
    *Extend(1) = e_end_object;
    return *this;
}

// Forgets the contents but keeps the block, so the next recording reuses its capacity and
// overwrites the old bytes.
void BinaryKeyValueSerializer::Reset() {
    m_size = 0;
    m_digest_valid = false;
}

// A view into the serializer's own block, not a copy: a call that grows the buffer can leave it
// dangling, and recording after Reset changes the bytes under it.
StringRef BinaryKeyValueSerializer::GetBuffer() const {
    return StringRef(reinterpret_cast<const char*>(m_buffer.GetData()), m_size);
}

// Hashes the contents in four consecutive parts, one for each word, and keeps the result until
// Extend or Reset clears the flag.
std::array<std::uint32_t, 4> BinaryKeyValueSerializer::GetDigest() {
    if (m_digest_valid) {
        return m_digest;
    }
    const StringRef bytes = GetBuffer();
    // Rounded up, in 64 bits because adding 3 to a size near the 32-bit limit would wrap.
    const std::uint32_t quarter = static_cast<std::uint32_t>((std::uint64_t{m_size} + 3) / 4);
    std::uint32_t offset = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t left = m_size - offset;
        // Because the quarter is rounded up, the bytes can run out early, so each part is cut to
        // what is left: 10 bytes split into 3, 3, 3, 1, and 5 bytes into 2, 2, 1, 0.
        const std::uint32_t part = i < 3 ? (quarter < left ? quarter : left) : left;
        // The hash of a view gives 0 for an empty part, XXH32 with the digest's seed otherwise.
        // The part is cut by pointer: an offset past 2 GiB does not fit Substr's signed position.
        m_digest[i] = StringRef(bytes.Data() + offset, part).Hash();
        offset += part;
    }
    m_digest_valid = true;
    return m_digest;
}

// Repeats the recorded calls on target in their order. For each record, a first switch finds the
// length and a second one acts on it, after the bounds check between them. A record cut off by the
// end stops the replay without a report, and the calls already made stay made. The strings passed
// on point into this buffer, so it must not grow or be reset while the replay runs.
void BinaryKeyValueSerializer::Replay(KeyValueSerializerBase& target) const {
    const unsigned char* const data = m_buffer.GetData();
    StringRef string_key;
    std::int32_t int_key = 0;
    // Whether the most recent key header was an integer one.
    bool int_key_pending = false;
    std::uint32_t pos = 0;
    while (pos < m_size) {
        const unsigned char* const record = data + pos;
        const std::uint32_t left = m_size - pos;
        // The record's bytes as far as its type byte tells; a replay never reads past the end.
        std::uint64_t length = 1;
        switch (record[0]) {
            case e_cstring: {
                // The search covers only the bytes after the type byte. With none left it finds
                // nothing, and the text counts as cut off.
                const void* end = std::memchr(record + 1, 0, left - 1);
                if (end == nullptr) {
                    return;
                }
                length =
                    static_cast<std::uint64_t>(static_cast<const unsigned char*>(end) - record) + 1;
                break;
            }
            case e_short_key:
                // When even the length byte is missing, the header size of 2 is used; it exceeds
                // left, so the check below ends the replay without reading that byte. The forms
                // with a four-byte length do the same with 5.
                length = left >= 2 ? 2 + std::uint64_t{record[1]} : 2;
                break;
            case e_string:
            case e_bytes:
            case e_long_key:
                // Added in 64 bits, so a stored length near the 32-bit limit is seen as too long
                // and does not wrap to a small one.
                length = left >= 5 ? 5 + std::uint64_t{Load<std::uint32_t>(record + 1)} : 5;
                break;
            case e_double:
            case e_long:
            case e_int64:
            case e_uint64:
            case e_int_pair:
                length = 9;
                break;
            case e_int8:
                length = 2;
                break;
            case e_int32:
            case e_uint32:
            case e_int32_key:
                length = 5;
                break;
            case e_int16_key:
                length = 3;
                break;
            // Null, true, false and the begin and end records are a type byte alone, so the
            // initial length of 1 stands.
            default:
                break;
        }
        // From here on the whole record is known to lie in the buffer, which is why the second
        // switch reads payloads without further checks.
        if (length > left) {
            return;
        }
        // Moved on before the dispatch because the key cases jump straight back to the loop's
        // condition. The cast loses nothing, as length is at most left.
        pos += static_cast<std::uint32_t>(length);

        const unsigned char* const payload = record + 1;
        switch (record[0]) {
            case e_short_key:
                string_key = StringRef(reinterpret_cast<const char*>(record + 2), record[1]);
                int_key_pending = false;
                // Goes past the clearing at the loop's end, so the key is still there for the next
                // record. In the bytes 13 02 69 64 08 05 00 00 00, the first 4 set the key "id"
                // and the other 5 become PutInt32("id", 5). Of several headers in a row, the last
                // decides which kind of key is used.
                continue;
            case e_long_key:
                string_key = StringRef(reinterpret_cast<const char*>(record + 5),
                                       static_cast<std::uint32_t>(length - 5));
                int_key_pending = false;
                continue;
            case e_int16_key:
                // Sign-extended from 16 bits, so the stored bytes FF FF give key -1.
                int_key = Load<std::int16_t>(payload);
                int_key_pending = true;
                continue;
            case e_int32_key:
                int_key = Load<std::int32_t>(payload);
                int_key_pending = true;
                continue;
            case e_cstring: {
                // The terminator was found above, so the pointer is a complete C string inside the
                // buffer.
                const char* text = reinterpret_cast<const char*>(payload);
                int_key_pending ? target.PutCStringAt(int_key, text)
                                : target.PutCString(string_key, text);
                break;
            }
            case e_string: {
                const StringRef text(reinterpret_cast<const char*>(record + 5),
                                     static_cast<std::uint32_t>(length - 5));
                int_key_pending ? target.PutStringAt(int_key, text)
                                : target.PutString(string_key, text);
                break;
            }
            case e_bytes:
                // Bytes have no integer-key form.
                target.PutBytes(string_key, StringRef(reinterpret_cast<const char*>(record + 5),
                                                      static_cast<std::uint32_t>(length - 5)));
                break;
            case e_double: {
                const double value = Load<double>(payload);
                int_key_pending ? target.PutDoubleAt(int_key, value)
                                : target.PutDouble(string_key, value);
                break;
            }
            case e_null:
                int_key_pending ? target.PutNullAt(int_key) : target.PutNull(string_key);
                break;
            case e_long: {
                const long value = static_cast<long>(Load<std::int64_t>(payload));
                int_key_pending ? target.PutLongAt(int_key, value)
                                : target.PutLong(string_key, value);
                break;
            }
            case e_int8: {
                const std::int8_t value = Load<std::int8_t>(payload);
                int_key_pending ? target.PutInt8At(int_key, value)
                                : target.PutInt8(string_key, value);
                break;
            }
            case e_int32: {
                const std::int32_t value = Load<std::int32_t>(payload);
                int_key_pending ? target.PutInt32At(int_key, value)
                                : target.PutInt32(string_key, value);
                break;
            }
            case e_int64: {
                const std::int64_t value = Load<std::int64_t>(payload);
                int_key_pending ? target.PutInt64At(int_key, value)
                                : target.PutInt64(string_key, value);
                break;
            }
            case e_uint32: {
                const std::uint32_t value = Load<std::uint32_t>(payload);
                int_key_pending ? target.PutUInt32At(int_key, value)
                                : target.PutUInt32(string_key, value);
                break;
            }
            case e_uint64: {
                const std::uint64_t value = Load<std::uint64_t>(payload);
                int_key_pending ? target.PutUInt64At(int_key, value)
                                : target.PutUInt64(string_key, value);
                break;
            }
            case e_int_pair: {
                const std::int32_t first = Load<std::int32_t>(payload);
                const std::int32_t second = Load<std::int32_t>(payload + 4);
                int_key_pending ? target.PutIntPairAt(int_key, first, second)
                                : target.PutIntPair(string_key, first, second);
                break;
            }
            case e_begin_array:
                int_key_pending ? target.BeginArrayAt(int_key) : target.BeginArray(string_key);
                break;
            // Closing calls take no key; one read just before is dropped below.
            case e_end_array:
                target.EndArray();
                break;
            case e_begin_object:
                int_key_pending ? target.BeginObjectAt(int_key) : target.BeginObject(string_key);
                break;
            case e_end_object:
                target.EndObject();
                break;
            case e_true:
            case e_false:
                int_key_pending ? target.PutBoolAt(int_key, record[0] == e_true)
                                : target.PutBool(string_key, record[0] == e_true);
                break;
            default:
                // A byte that begins no record is skipped on its own.
                break;
        }
        // A key serves one record only. Without this, the keyless items after a keyed BeginArray
        // would all arrive under the array's key.
        string_key = StringRef();
        int_key_pending = false;
    }
}

}  // namespace qel

// The one interface through which the library writes structured data without knowing where it
// goes: typed values under keys, nested in arrays and objects. Writers record it (binary), turn
// it into JSON text, reduce it to a hash, discard it or forward it.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {

class WorkerVar;

// Keys are byte views; the empty key means "no key" (the elements of an array), and every
// writer then writes no key at all. The operations ending in At take an integer key; here they
// put the value under the key's decimal text ("%i"), and writers with a compact form for integer
// keys override them. Every operation returns the serializer itself, so that calls chain.
// Nothing is checked about nesting: begins and ends are passed on as they come.
class KeyValueSerializerBase {
public:
    virtual ~KeyValueSerializerBase() = default;

    virtual KeyValueSerializerBase& PutString(StringRef key, StringRef value) = 0;
    virtual KeyValueSerializerBase& PutNull(StringRef key) = 0;
    virtual KeyValueSerializerBase& PutBool(StringRef key, bool value) = 0;
    // The next five give PutDouble the value converted (Int64 rounded to the nearest double,
    // UInt64 as unsigned: 2^64 - 1 gives 18446744073709551616.0).
    virtual KeyValueSerializerBase& PutInt8(StringRef key, std::int8_t value);
    virtual KeyValueSerializerBase& PutInt32(StringRef key, std::int32_t value);
    virtual KeyValueSerializerBase& PutInt64(StringRef key, std::int64_t value);
    virtual KeyValueSerializerBase& PutUInt32(StringRef key, std::uint32_t value);
    virtual KeyValueSerializerBase& PutUInt64(StringRef key, std::uint64_t value);
    virtual KeyValueSerializerBase& PutDouble(StringRef key, double value) = 0;
    // An array under the key holding the two values (PutInt32, PutDouble with the empty key).
    virtual KeyValueSerializerBase& PutIntPair(StringRef key, std::int32_t first,
                                               std::int32_t second);
    virtual KeyValueSerializerBase& PutDoublePair(StringRef key, double first, double second);
    // PutUInt64 with the value sign-extended to 64 bits (-1 gives 2^64 - 1).
    virtual KeyValueSerializerBase& PutLong(StringRef key, long value);
    // PutString with the bytes of a terminated string; null is the empty string.
    virtual KeyValueSerializerBase& PutCString(StringRef key, const char* value);

    virtual KeyValueSerializerBase& PutStringAt(std::int32_t key, StringRef value);
    virtual KeyValueSerializerBase& PutNullAt(std::int32_t key);
    virtual KeyValueSerializerBase& PutBoolAt(std::int32_t key, bool value);
    virtual KeyValueSerializerBase& PutInt8At(std::int32_t key, std::int8_t value);
    virtual KeyValueSerializerBase& PutInt32At(std::int32_t key, std::int32_t value);
    virtual KeyValueSerializerBase& PutInt64At(std::int32_t key, std::int64_t value);
    virtual KeyValueSerializerBase& PutUInt32At(std::int32_t key, std::uint32_t value);
    virtual KeyValueSerializerBase& PutUInt64At(std::int32_t key, std::uint64_t value);
    virtual KeyValueSerializerBase& PutDoubleAt(std::int32_t key, double value);
    virtual KeyValueSerializerBase& PutIntPairAt(std::int32_t key, std::int32_t first,
                                                 std::int32_t second);
    virtual KeyValueSerializerBase& PutLongAt(std::int32_t key, long value);
    // PutStringAt with the bytes of a terminated string; null is the empty string.
    virtual KeyValueSerializerBase& PutCStringAt(std::int32_t key, const char* value);

    // A value by its kind: null, bool, integer (PutInt32), real (PutDouble), string, dictionary
    // (BeginObject, PutDictEntries, EndObject) or array (BeginArray, each element under the
    // empty key, EndArray). An empty value writes nothing, not even the key.
    virtual KeyValueSerializerBase& PutVar(StringRef key, const WorkerVar& value);
    // The entries of a dictionary in key order: integer keys through PutVarAt, string keys
    // through PutVar (an empty string key becomes "no key"); keys of other kinds are skipped.
    virtual KeyValueSerializerBase& PutDictEntries(const WorkerVar& dict);
    // PutString with the bytes as lower-case hexadecimal text, two digits per byte.
    virtual KeyValueSerializerBase& PutBytes(StringRef key, StringRef bytes);

    virtual KeyValueSerializerBase& BeginArray(StringRef key) = 0;
    virtual KeyValueSerializerBase& BeginArrayAt(std::int32_t key);
    virtual KeyValueSerializerBase& EndArray() = 0;
    virtual KeyValueSerializerBase& BeginObject(StringRef key) = 0;
    // BeginObject, then the dictionary's entries; the object stays open for the caller's
    // EndObject.
    virtual KeyValueSerializerBase& PutObject(StringRef key, const WorkerVar& dict);
    virtual KeyValueSerializerBase& BeginObjectAt(std::int32_t key);
    virtual KeyValueSerializerBase& EndObject() = 0;

    // Writers that hold output discard it here; the base does nothing.
    virtual void Reset() {}

    // PutVar under the key's decimal text.
    KeyValueSerializerBase& PutVarAt(std::int32_t key, const WorkerVar& value);

protected:
    KeyValueSerializerBase() = default;
    KeyValueSerializerBase(const KeyValueSerializerBase&) = default;
    KeyValueSerializerBase& operator=(const KeyValueSerializerBase&) = default;
};

}  // namespace qel

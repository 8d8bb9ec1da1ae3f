/*
 * Reduces the many typed operations to the few a writer must supply: integers become doubles,
 * integer keys become text, and pairs, dictionaries and arrays become begin and end calls around
 * their parts. The steps go through virtual operations, so a writer that overrides PutInt32 also
 * changes what PutInt32At, PutIntPair and PutVar produce. PutVar, PutDictEntries and PutVarAt call
 * one another to walk nested values depth first. No state is kept between calls.
 */
#include "Common/KeyValueSerializerBase.h"

#include <string>

#include "Common/ConcatArg.h"
#include "Common/SignedNumberText.h"
#include "Common/WorkerVar.h"

namespace qel {

namespace {

// The decimal text of an integer key, as "%i" writes it.
class KeyText {
public:
    explicit KeyText(std::int32_t key) { IntToText(key, m_text, 10); }
    // The view points into this object's own buffer, so it is valid only as long as the KeyText
    // lives.
    StringRef Get() const { return StringRef(m_text); }

private:
    // Exactly fits the longest text, "-2147483648": eleven characters and the terminator.
    char m_text[12];
};

}  // namespace

// Goes straight to PutDouble and not through PutInt32, so a writer that overrides only PutInt32
// does not receive 8-bit values there.
KeyValueSerializerBase& KeyValueSerializerBase::PutInt8(StringRef key, std::int8_t value) {
    return PutDouble(key, static_cast<double>(value));
}

KeyValueSerializerBase& KeyValueSerializerBase::PutInt32(StringRef key, std::int32_t value) {
    return PutDouble(key, static_cast<double>(value));
}

// Exact up to 2^53 in magnitude; beyond that neighbours can merge: 9007199254740993 is put as
// 9007199254740992. A writer that needs all 64 bits overrides this.
KeyValueSerializerBase& KeyValueSerializerBase::PutInt64(StringRef key, std::int64_t value) {
    return PutDouble(key, static_cast<double>(value));
}

KeyValueSerializerBase& KeyValueSerializerBase::PutUInt32(StringRef key, std::uint32_t value) {
    return PutDouble(key, static_cast<double>(value));
}

KeyValueSerializerBase& KeyValueSerializerBase::PutUInt64(StringRef key, std::uint64_t value) {
    return PutDouble(key, static_cast<double>(value));
}

// The key goes to the array alone; both elements carry the empty key. PutIntPair("p", 3, 4)
// becomes BeginArray("p"), 3, 4, EndArray.
KeyValueSerializerBase& KeyValueSerializerBase::PutIntPair(StringRef key, std::int32_t first,
                                                           std::int32_t second) {
    BeginArray(key);
    PutInt32(StringRef(), first);
    PutInt32(StringRef(), second);
    return EndArray();
}

KeyValueSerializerBase& KeyValueSerializerBase::PutDoublePair(StringRef key, double first,
                                                              double second) {
    BeginArray(key);
    PutDouble(StringRef(), first);
    PutDouble(StringRef(), second);
    return EndArray();
}

KeyValueSerializerBase& KeyValueSerializerBase::PutLong(StringRef key, long value) {
    return PutUInt64(key, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

KeyValueSerializerBase& KeyValueSerializerBase::PutCString(StringRef key, const char* value) {
    return PutString(key, StringRef(value));
}

// The temporary KeyText lives until the end of the full expression, so the key view holds for the
// whole PutString call. The other operations with an integer key rely on the same lifetime; a
// writer that wants the key later has to copy its bytes.
KeyValueSerializerBase& KeyValueSerializerBase::PutStringAt(std::int32_t key, StringRef value) {
    return PutString(KeyText(key).Get(), value);
}

KeyValueSerializerBase& KeyValueSerializerBase::PutNullAt(std::int32_t key) {
    return PutNull(KeyText(key).Get());
}

KeyValueSerializerBase& KeyValueSerializerBase::PutBoolAt(std::int32_t key, bool value) {
    return PutBool(KeyText(key).Get(), value);
}

KeyValueSerializerBase& KeyValueSerializerBase::PutInt8At(std::int32_t key, std::int8_t value) {
    return PutInt8(KeyText(key).Get(), value);
}

KeyValueSerializerBase& KeyValueSerializerBase::PutInt32At(std::int32_t key, std::int32_t value) {
    return PutInt32(KeyText(key).Get(), value);
}

KeyValueSerializerBase& KeyValueSerializerBase::PutInt64At(std::int32_t key, std::int64_t value) {
    return PutInt64(KeyText(key).Get(), value);
}

KeyValueSerializerBase& KeyValueSerializerBase::PutUInt32At(std::int32_t key, std::uint32_t value) {
    return PutUInt32(KeyText(key).Get(), value);
}

KeyValueSerializerBase& KeyValueSerializerBase::PutUInt64At(std::int32_t key, std::uint64_t value) {
    return PutUInt64(KeyText(key).Get(), value);
}

KeyValueSerializerBase& KeyValueSerializerBase::PutDoubleAt(std::int32_t key, double value) {
    return PutDouble(KeyText(key).Get(), value);
}

KeyValueSerializerBase& KeyValueSerializerBase::PutIntPairAt(std::int32_t key, std::int32_t first,
                                                             std::int32_t second) {
    return PutIntPair(KeyText(key).Get(), first, second);
}

KeyValueSerializerBase& KeyValueSerializerBase::PutLongAt(std::int32_t key, long value) {
    return PutLong(KeyText(key).Get(), value);
}

// Passes through PutStringAt and not PutCString, so the key is still an integer when a writer's
// own PutStringAt receives it.
KeyValueSerializerBase& KeyValueSerializerBase::PutCStringAt(std::int32_t key, const char* value) {
    return PutStringAt(key, StringRef(value));
}

// Recurses as deep as the value is nested. A dictionary {1: [true, "x"]} under "k" gives
// BeginObject("k"), BeginArray("1"), PutBool and PutString with the empty key, EndArray,
// EndObject.
KeyValueSerializerBase& KeyValueSerializerBase::PutVar(StringRef key, const WorkerVar& value) {
    switch (value.GetKind()) {
        case WorkerVar::e_null:
            return PutNull(key);
        case WorkerVar::e_bool:
            return PutBool(key, value.GetBool());
        case WorkerVar::e_int:
            return PutInt32(key, value.GetInt());
        case WorkerVar::e_real:
            return PutDouble(key, value.GetDouble());
        case WorkerVar::e_string:
            return PutString(key, value.GetStringRef());
        case WorkerVar::e_dict:
            BeginObject(key);
            PutDictEntries(value);
            return EndObject();
        case WorkerVar::e_array: {
            BeginArray(key);
            const std::uint32_t size = value.ArraySize();
            // An empty element writes nothing and leaves no gap, so positions in the output can
            // differ from those in the array: three elements with an empty one in the middle come
            // out as two.
            for (std::uint32_t i = 0; i < size; ++i) {
                PutVar(StringRef(), value.ArrayAt(i));
            }
            return EndArray();
        }
        // Returning before any call keeps the key from being written without a value; inside a
        // dictionary the whole entry is left out.
        default:
            return *this;
    }
}

// Writes the entries only, without a begin or end, so that PutVar and PutObject can each decide
// about the closing. Integer key 7 and string key "7" are put under the same text, and nothing
// here merges them.
KeyValueSerializerBase& KeyValueSerializerBase::PutDictEntries(const WorkerVar& dict) {
    const auto range = dict.DictRange();
    for (auto entry = range.first; entry != range.second; ++entry) {
        const WorkerVar& key = entry->first;
        if (key.GetKind() == WorkerVar::e_int) {
            PutVarAt(key.GetInt(), entry->second);
        } else if (key.GetKind() == WorkerVar::e_string) {
            PutVar(key.GetStringRef(), entry->second);
        }
    }
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerBase::PutBytes(StringRef key, StringRef bytes) {
    // The local string owns the digits that the view given to PutString points at. Bytes 0x0A 0xFF
    // give "0aff".
    const std::string hex = ConcatArg(ConcatArg::HexBytes(bytes)).ToString();
    return PutString(key, StringRef(hex));
}

KeyValueSerializerBase& KeyValueSerializerBase::BeginArrayAt(std::int32_t key) {
    return BeginArray(KeyText(key).Get());
}

KeyValueSerializerBase& KeyValueSerializerBase::PutObject(StringRef key, const WorkerVar& dict) {
    BeginObject(key);
    return PutDictEntries(dict);
}

KeyValueSerializerBase& KeyValueSerializerBase::BeginObjectAt(std::int32_t key) {
    return BeginObject(KeyText(key).Get());
}

// Not virtual, and it makes the key text before the kind of the value is looked at. The integer
// keys that PutDictEntries passes here therefore go on as text through PutVar, not through the
// operations that take integer keys.
KeyValueSerializerBase& KeyValueSerializerBase::PutVarAt(std::int32_t key, const WorkerVar& value) {
    return PutVar(KeyText(key).Get(), value);
}

}  // namespace qel

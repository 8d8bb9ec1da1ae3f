// A serializer that writes nothing and feeds what it is given into one running 32-bit XXH32
// digest (seed 0x0B3F21C0), for hash keys of in-memory tables.
#pragma once

#include <cstdint>

#include "Common/KeyValueSerializerBase.h"

struct XXH32_state_s;

namespace qel {

// Integers are fed as their little-endian bytes, doubles as their 8 IEEE 754 bytes, strings as
// their bytes; a key's bytes (an integer key's 4 bytes) come before its value. The structure
// (object and array begins and ends) and null are fed as machine words that identify them within
// this process, so digests are comparable only within one process. In values-only mode no key
// and no structure is fed, null still is. The operations not overridden here (PutInt8, PutInt64
// and the pairs of doubles among them) keep the base behaviour and feed what they call.
class HashingSerializer : public KeyValueSerializerBase {
public:
    explicit HashingSerializer(bool values_only);
    ~HashingSerializer() override;
    HashingSerializer(const HashingSerializer&) = delete;
    HashingSerializer& operator=(const HashingSerializer&) = delete;

    // The digest of everything fed so far; 0 when nothing ever started the state. Once handed
    // out it stays the answer until Reset.
    std::uint32_t GetHash();
    // Starts over.
    void Reset() override;

    KeyValueSerializerBase& PutString(StringRef key, StringRef value) override;
    KeyValueSerializerBase& PutNull(StringRef key) override;
    KeyValueSerializerBase& PutBool(StringRef key, bool value) override;
    KeyValueSerializerBase& PutInt32(StringRef key, std::int32_t value) override;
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
    KeyValueSerializerBase& BeginArray(StringRef key) override;
    KeyValueSerializerBase& EndArray() override;
    KeyValueSerializerBase& BeginObject(StringRef key) override;
    KeyValueSerializerBase& EndObject() override;

    // A pointer-sized integer, fed in the platform's pointer width.
    HashingSerializer& PutWord(StringRef key, std::uintptr_t value);
    // A character, fed sign-extended to 4 bytes.
    HashingSerializer& PutChar(StringRef key, signed char value);

private:
    // Starts the state with the seed when nothing has started it yet.
    void Start();
    void Feed(const void* bytes, std::uint32_t length);
    // Start, then the key's bytes unless keys are left out.
    void FeedKey(StringRef key);
    void FeedIntKey(std::int32_t key);
    template <class T>
    void FeedValue(T value) {
        Feed(&value, sizeof(T));
    }
    // One of the five structure words: the address of a constant holding the token's text.
    void FeedToken(const char* token);

    bool m_values_only;
    XXH32_state_s* m_state = nullptr;
    bool m_state_started = false;
    std::uint32_t m_last = 0;
    std::uint32_t m_cached = 0;
};

}  // namespace qel

/*
 * Turns a sequence of keyed values into a 32-bit xxHash digest. The put methods feed the key and
 * then the value into one streaming state, which Start opens on first use and GetHash reads out.
 * The order of calls matters, since the digest covers one continuous stream. In values-only mode
 * the keys and the array and object tokens are left out. Reset closes the stream but keeps the
 * allocated state for the next one.
 */
#include "Common/HashingSerializer.h"

#include <xxhash.h>

#include "Common/ExceptionKinds.h"

namespace qel {

namespace {

// The digest's seed, the same as that of the binary recording's digest.
constexpr std::uint32_t kSeed = 0x0B3F21C0u;

// The structure tokens: each is fed as the address of its constant, which stays the same for the
// life of the process and differs between the five.
const char kObjToken[] = "obj";
const char kArrToken[] = "arr";
const char kEndObjToken[] = "endobj";
const char kEndArrToken[] = "endarr";
// Fed in values-only mode too, unlike the other four. Because an address goes in, a digest that
// covers a null is comparable only within one process.
const char kNullToken[] = "null";

}  // namespace

HashingSerializer::HashingSerializer(bool values_only) : m_values_only(values_only) {}

HashingSerializer::~HashingSerializer() {
    XXH32_freeState(m_state);
}

// Does nothing while the stream is open. A failed allocation throws before m_state_started is set,
// so a later call tries again.
void HashingSerializer::Start() {
    if (m_state_started) {
        return;
    }
    if (m_state == nullptr) {
        m_state = XXH32_createState();
        if (m_state == nullptr) {
            throw Common::BadAllocException("m_state != NULL", 0, "Common/HashingSerializer",
                                            "Start", "Bad Allocation");
        }
    }
    // A newly created state has no defined contents until this reset, and a reused one still holds
    // the previous stream.
    XXH32_reset(m_state, kSeed);
    m_state_started = true;
}

void HashingSerializer::Feed(const void* bytes, std::uint32_t length) {
    // An empty view adds nothing to the digest, and its pointer, which may be null, does not reach
    // the library.
    if (length != 0) {
        XXH32_update(m_state, bytes, length);
    }
}

void HashingSerializer::FeedKey(StringRef key) {
    // Needed in values-only mode too, because the callers feed the value straight after and
    // require an open stream.
    Start();
    if (!m_values_only) {
        Feed(key.Data(), key.Length());
    }
}

void HashingSerializer::FeedIntKey(std::int32_t key) {
    Start();
    if (!m_values_only) {
        FeedValue(key);
    }
}

// The address is fed, not the text, so callers must pass the constants above; an equal string
// elsewhere would feed another address.
void HashingSerializer::FeedToken(const char* token) {
    FeedValue(reinterpret_cast<std::uintptr_t>(token));
}

std::uint32_t HashingSerializer::GetHash() {
    // Zero doubles as "not computed yet", so a digest that happens to be 0 is computed again on
    // each call.
    if (m_cached != 0) {
        return m_cached;
    }
    // With no open stream the result is m_last, which is 0 after Reset.
    if (m_state_started) {
        m_last = XXH32_digest(m_state);
    }
    m_cached = m_last;
    return m_cached;
}

void HashingSerializer::Reset() {
    m_state_started = false;
    m_last = 0;
    m_cached = 0;
}

KeyValueSerializerBase& HashingSerializer::PutString(StringRef key, StringRef value) {
    FeedKey(key);
    Feed(value.Data(), value.Length());
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutNull(StringRef key) {
    FeedKey(key);
    FeedToken(kNullToken);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutBool(StringRef key, bool value) {
    FeedKey(key);
    // Widened to 32 bits, so true feeds the same as PutUInt32 with 1.
    FeedValue<std::uint32_t>(value ? 1 : 0);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutInt32(StringRef key, std::int32_t value) {
    FeedKey(key);
    FeedValue(value);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutUInt32(StringRef key, std::uint32_t value) {
    FeedKey(key);
    FeedValue(value);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutUInt64(StringRef key, std::uint64_t value) {
    FeedKey(key);
    FeedValue(value);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutDouble(StringRef key, double value) {
    FeedKey(key);
    FeedValue(value);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutIntPair(StringRef key, std::int32_t first,
                                                      std::int32_t second) {
    FeedKey(key);
    // Nothing separates the two numbers: in values-only mode the pair feeds the same as two
    // PutInt32 calls.
    FeedValue(first);
    FeedValue(second);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutLong(StringRef key, long value) {
    FeedKey(key);
    FeedValue(value);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutCString(StringRef key, const char* value) {
    return PutString(key, StringRef(value));
}

KeyValueSerializerBase& HashingSerializer::PutStringAt(std::int32_t key, StringRef value) {
    FeedIntKey(key);
    Feed(value.Data(), value.Length());
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutNullAt(std::int32_t key) {
    FeedIntKey(key);
    FeedToken(kNullToken);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutBoolAt(std::int32_t key, bool value) {
    FeedIntKey(key);
    FeedValue<std::uint32_t>(value ? 1 : 0);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutInt8At(std::int32_t key, std::int8_t value) {
    FeedIntKey(key);
    FeedValue(value);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutInt32At(std::int32_t key, std::int32_t value) {
    FeedIntKey(key);
    FeedValue(value);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutInt64At(std::int32_t key, std::int64_t value) {
    FeedIntKey(key);
    FeedValue(value);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutUInt32At(std::int32_t key, std::uint32_t value) {
    FeedIntKey(key);
    FeedValue(value);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::PutUInt64At(std::int32_t key, std::uint64_t value) {
    FeedIntKey(key);
    FeedValue(value);
    return *this;
}

KeyValueSerializerBase& HashingSerializer::BeginArray(StringRef key) {
    // Values-only mode skips even Start, so an array without values does not open the stream.
    if (!m_values_only) {
        Start();
        FeedToken(kArrToken);
        Feed(key.Data(), key.Length());
    }
    return *this;
}

KeyValueSerializerBase& HashingSerializer::EndArray() {
    if (!m_values_only) {
        Start();
        // The closing token makes nesting count: one array of two values feeds differently from
        // two arrays of one.
        FeedToken(kEndArrToken);
    }
    return *this;
}

KeyValueSerializerBase& HashingSerializer::BeginObject(StringRef key) {
    if (!m_values_only) {
        Start();
        FeedToken(kObjToken);
        Feed(key.Data(), key.Length());
    }
    return *this;
}

KeyValueSerializerBase& HashingSerializer::EndObject() {
    if (!m_values_only) {
        Start();
        FeedToken(kEndObjToken);
    }
    return *this;
}

HashingSerializer& HashingSerializer::PutWord(StringRef key, std::uintptr_t value) {
    FeedKey(key);
    FeedValue(value);
    return *this;
}

HashingSerializer& HashingSerializer::PutChar(StringRef key, signed char value) {
    FeedKey(key);
    // Sign-extended, so -1 feeds the same as PutInt32 with -1, whereas PutInt8At passes its value
    // on as 8 bits.
    FeedValue(static_cast<std::int32_t>(value));
    return *this;
}

}  // namespace qel

/*
 * Hands calls to the serializer that m_impl points at, ignores the reference that comes back and
 * returns the wrapper. A chain such as BeginArray(k).PutDouble(e, 1.0).EndArray() thus stays on
 * the wrapper, and a subclass can intercept each link. Each operation goes to its namesake, so the
 * target and not the base class here decides how a value is converted. The wrapper keeps no record
 * of nesting or output.
 */
#include "Common/KeyValueSerializerWithImpl.h"

#include "Common/NullKeyValueSerializer.h"

namespace qel {

// A real object stands behind the pointer from the start, so calls made before SetImpl need no
// null test.
KeyValueSerializerWithImpl::KeyValueSerializerWithImpl()
    : m_impl(&NullKeyValueSerializer::GetShared()) {}

// Only the pointer changes. The former target is not told, and arrays or objects still open in it
// stay open.
void KeyValueSerializerWithImpl::ResetImpl() {
    m_impl = &NullKeyValueSerializer::GetShared();
}

// Returning the target's own result instead would let the rest of a chained call bypass the
// wrapper.
KeyValueSerializerBase& KeyValueSerializerWithImpl::PutString(StringRef key, StringRef value) {
    m_impl->PutString(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutNull(StringRef key) {
    m_impl->PutNull(key);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutBool(StringRef key, bool value) {
    m_impl->PutBool(key, value);
    return *this;
}

// The integer arrives at the target with its width intact. A subclass that overrides only
// PutDouble does not see integers, because the base conversion to double is not run on the
// wrapper.
KeyValueSerializerBase& KeyValueSerializerWithImpl::PutInt8(StringRef key, std::int8_t value) {
    m_impl->PutInt8(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutInt32(StringRef key, std::int32_t value) {
    m_impl->PutInt32(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutInt64(StringRef key, std::int64_t value) {
    m_impl->PutInt64(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutUInt32(StringRef key, std::uint32_t value) {
    m_impl->PutUInt32(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutUInt64(StringRef key, std::uint64_t value) {
    m_impl->PutUInt64(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutDouble(StringRef key, double value) {
    m_impl->PutDouble(key, value);
    return *this;
}

// The target opens and closes the array itself, so a subclass sees one call here and no
// BeginArray, PutInt32 or EndArray of its own.
KeyValueSerializerBase& KeyValueSerializerWithImpl::PutIntPair(StringRef key, std::int32_t first,
                                                               std::int32_t second) {
    m_impl->PutIntPair(key, first, second);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutDoublePair(StringRef key, double first,
                                                                  double second) {
    m_impl->PutDoublePair(key, first, second);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutLong(StringRef key, long value) {
    m_impl->PutLong(key, value);
    return *this;
}

// The pointer is passed on unread, null included.
KeyValueSerializerBase& KeyValueSerializerWithImpl::PutCString(StringRef key, const char* value) {
    m_impl->PutCString(key, value);
    return *this;
}

// The key stays a number, so a target with its own handling of integer keys can use it; the base
// version would make 5 into "5" first. A subclass that intercepts strings has to override this as
// well as PutString.
KeyValueSerializerBase& KeyValueSerializerWithImpl::PutStringAt(std::int32_t key, StringRef value) {
    m_impl->PutStringAt(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutNullAt(std::int32_t key) {
    m_impl->PutNullAt(key);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutBoolAt(std::int32_t key, bool value) {
    m_impl->PutBoolAt(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutInt8At(std::int32_t key, std::int8_t value) {
    m_impl->PutInt8At(key, value);
    return *this;
}

// Entries of a dictionary given to PutVar do not come this way: {3: 7} makes its key text first
// and reaches the target as PutInt32("3", 7).
KeyValueSerializerBase& KeyValueSerializerWithImpl::PutInt32At(std::int32_t key,
                                                               std::int32_t value) {
    m_impl->PutInt32At(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutInt64At(std::int32_t key,
                                                               std::int64_t value) {
    m_impl->PutInt64At(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutUInt32At(std::int32_t key,
                                                                std::uint32_t value) {
    m_impl->PutUInt32At(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutUInt64At(std::int32_t key,
                                                                std::uint64_t value) {
    m_impl->PutUInt64At(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutDoubleAt(std::int32_t key, double value) {
    m_impl->PutDoubleAt(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutIntPairAt(std::int32_t key,
                                                                 std::int32_t first,
                                                                 std::int32_t second) {
    m_impl->PutIntPairAt(key, first, second);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutLongAt(std::int32_t key, long value) {
    m_impl->PutLongAt(key, value);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::PutCStringAt(std::int32_t key,
                                                                 const char* value) {
    m_impl->PutCStringAt(key, value);
    return *this;
}

// The raw bytes go on, so whether they become hexadecimal text is up to the target, and a
// subclass's PutString is not called for them.
KeyValueSerializerBase& KeyValueSerializerWithImpl::PutBytes(StringRef key, StringRef bytes) {
    m_impl->PutBytes(key, bytes);
    return *this;
}

// Also receives the arrays that PutVar opens while it walks a value on the wrapper.
KeyValueSerializerBase& KeyValueSerializerWithImpl::BeginArray(StringRef key) {
    m_impl->BeginArray(key);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::BeginArrayAt(std::int32_t key) {
    m_impl->BeginArrayAt(key);
    return *this;
}

// Goes to whichever target is set now. Changing the target between a begin and its end sends the
// end to a serializer that did not get the begin.
KeyValueSerializerBase& KeyValueSerializerWithImpl::EndArray() {
    m_impl->EndArray();
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::BeginObject(StringRef key) {
    m_impl->BeginObject(key);
    return *this;
}

// Does not pass through the wrapper's BeginObject, so a subclass that follows objects has to
// override both; the one EndObject closes either kind.
KeyValueSerializerBase& KeyValueSerializerWithImpl::BeginObjectAt(std::int32_t key) {
    m_impl->BeginObjectAt(key);
    return *this;
}

KeyValueSerializerBase& KeyValueSerializerWithImpl::EndObject() {
    m_impl->EndObject();
    return *this;
}

}  // namespace qel

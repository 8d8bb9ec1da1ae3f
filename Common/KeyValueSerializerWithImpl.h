// A serializer that forwards what it is given to another one, the base of serializers that
// intercept some calls on their way.
#pragma once

#include "Common/KeyValueSerializerBase.h"

namespace qel {

// Every value, begin and end goes on to the wrapped serializer with the same arguments (integer
// keys stay integers, terminated strings stay terminated), and the wrapper returns itself.
// PutVar, PutDictEntries and PutObject are not forwarded: they run the base behaviour through
// the wrapper's own operations, so that a subclass sees the objects and arrays they open. Reset
// is not forwarded either. The wrapped serializer is not owned; it starts as the shared
// NullKeyValueSerializer.
class KeyValueSerializerWithImpl : public KeyValueSerializerBase {
public:
    KeyValueSerializerWithImpl();

    // The caller keeps `impl` alive while it is set and points the wrapper elsewhere before
    // destroying it.
    void SetImpl(KeyValueSerializerBase* impl) { m_impl = impl; }
    // Back to the shared null serializer.
    void ResetImpl();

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
    KeyValueSerializerBase& PutDoublePair(StringRef key, double first, double second) override;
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
    KeyValueSerializerBase& PutIntPairAt(std::int32_t key, std::int32_t first,
                                         std::int32_t second) override;
    KeyValueSerializerBase& PutLongAt(std::int32_t key, long value) override;
    KeyValueSerializerBase& PutCStringAt(std::int32_t key, const char* value) override;
    KeyValueSerializerBase& PutBytes(StringRef key, StringRef bytes) override;
    KeyValueSerializerBase& BeginArray(StringRef key) override;
    KeyValueSerializerBase& BeginArrayAt(std::int32_t key) override;
    KeyValueSerializerBase& EndArray() override;
    KeyValueSerializerBase& BeginObject(StringRef key) override;
    KeyValueSerializerBase& BeginObjectAt(std::int32_t key) override;
    KeyValueSerializerBase& EndObject() override;

private:
    KeyValueSerializerBase* m_impl;
};

}  // namespace qel

// The serializer that discards everything it is given.
#pragma once

#include "Common/KeyValueSerializerBase.h"

namespace qel {

// The required operations do nothing; every other operation keeps the base behaviour, which
// ends in them.
class NullKeyValueSerializer : public KeyValueSerializerBase {
public:
    KeyValueSerializerBase& PutString(StringRef, StringRef) override { return *this; }
    KeyValueSerializerBase& PutNull(StringRef) override { return *this; }
    KeyValueSerializerBase& PutBool(StringRef, bool) override { return *this; }
    KeyValueSerializerBase& PutDouble(StringRef, double) override { return *this; }
    KeyValueSerializerBase& BeginArray(StringRef) override { return *this; }
    KeyValueSerializerBase& EndArray() override { return *this; }
    KeyValueSerializerBase& BeginObject(StringRef) override { return *this; }
    KeyValueSerializerBase& EndObject() override { return *this; }

    // The one process-wide instance, made on first use (thread-safe); it has no state.
    static NullKeyValueSerializer& GetShared();
};

}  // namespace qel

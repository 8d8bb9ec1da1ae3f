// A serializer that turns what it is given into JSON text.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/KeyValueSerializerBase.h"

namespace qel {

// The JSON writer behind a JsonSerializer, with its growing text buffer.
class JsonTextWriter;

// Keys become member names, values JSON values (Int8 and Int32 as signed 32-bit integers, long
// and Int64 as signed 64-bit ones, UInt32 and UInt64 unsigned, doubles as the writer puts them).
// The writer is rapidjson's pretty writer (four-space indentation) when `pretty`, else the
// compatible writer when `compatible`, else rapidjson's plain writer (no white space). The
// compatible writer puts a double without fractional part inside the signed 64-bit range as
// "%lld" and any other double as "%g"; the other two put a NaN or an infinity as null, since JSON
// has no text for them. When `wrap`, the whole output is one top-level object. Strings and keys
// are copied and escaped. Nesting is not tracked here, but calls that JSON cannot hold where they
// come (an end without its begin or of the other kind, an object member without a name, a second
// top-level value) raise Common::Exception.
class JsonSerializer : public KeyValueSerializerBase {
public:
    JsonSerializer(bool pretty, bool compatible, bool wrap);
    ~JsonSerializer() override;
    JsonSerializer(const JsonSerializer&) = delete;
    JsonSerializer& operator=(const JsonSerializer&) = delete;

    KeyValueSerializerBase& PutString(StringRef key, StringRef value) override;
    KeyValueSerializerBase& PutNull(StringRef key) override;
    KeyValueSerializerBase& PutBool(StringRef key, bool value) override;
    KeyValueSerializerBase& PutInt8(StringRef key, std::int8_t value) override;
    KeyValueSerializerBase& PutInt32(StringRef key, std::int32_t value) override;
    KeyValueSerializerBase& PutInt64(StringRef key, std::int64_t value) override;
    KeyValueSerializerBase& PutUInt32(StringRef key, std::uint32_t value) override;
    KeyValueSerializerBase& PutUInt64(StringRef key, std::uint64_t value) override;
    KeyValueSerializerBase& PutDouble(StringRef key, double value) override;
    KeyValueSerializerBase& PutLong(StringRef key, long value) override;
    KeyValueSerializerBase& PutCString(StringRef key, const char* value) override;
    // As the base, except that an empty string key is kept: the entry is written under an empty
    // member name.
    KeyValueSerializerBase& PutDictEntries(const WorkerVar& dict) override;
    KeyValueSerializerBase& BeginArray(StringRef key) override;
    KeyValueSerializerBase& EndArray() override;
    KeyValueSerializerBase& BeginObject(StringRef key) override;
    KeyValueSerializerBase& EndObject() override;
    // Discards the text and starts a new one (with its top-level object when wrapping).
    void Reset() override;

    // The text, zero-terminated (the zero is not counted); the first call closes the top-level
    // object when wrapping. Valid until the next write, Reset or destruction. Writing after it
    // without Reset raises Common::Exception when wrapping, since the text is finished.
    StringRef GetText();

private:
    // Refuses a write to a finished wrapped text, then writes the key unless it is empty.
    JsonTextWriter& StartValue(StringRef key);

    std::unique_ptr<JsonTextWriter> m_writer;
    bool m_closed = false;
    bool m_pretty;
    bool m_compatible;
    bool m_wrap;
};

}  // namespace qel

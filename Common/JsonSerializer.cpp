#include "Common/JsonSerializer.h"

#include <cmath>
#include <cstring>

#include "Common/Exception.h"
#include "Common/Private/JsonNumberText.h"
#include "Common/Private/RapidJson.h"
#include "Common/WorkerVar.h"

namespace qel {

// The operations of one of the three rapidjson writers over its own text buffer.
class JsonTextWriter {
public:
    virtual ~JsonTextWriter() = default;

    virtual void Key(StringRef key) = 0;
    virtual void Null() = 0;
    virtual void Bool(bool value) = 0;
    virtual void Int(std::int32_t value) = 0;
    virtual void Uint(std::uint32_t value) = 0;
    virtual void Int64(std::int64_t value) = 0;
    virtual void Uint64(std::uint64_t value) = 0;
    virtual void Double(double value) = 0;
    virtual void String(StringRef value) = 0;
    virtual void StartObject() = 0;
    virtual void EndObject() = 0;
    virtual void StartArray() = 0;
    virtual void EndArray() = 0;
    // The text so far, zero-terminated.
    virtual StringRef GetText() = 0;
};

namespace {

// rapidjson's plain writer with the output of doubles replaced.
class CompatibleWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    explicit CompatibleWriter(rapidjson::StringBuffer& buffer) : Writer(buffer) {}

    bool Double(double value) {
        Prefix(rapidjson::kNumberType);
        char text[kJsonRealChars + 1];
        const std::uint32_t length = FormatJsonReal(value, text);
        std::memcpy(os_->Push(length), text, length);
        return EndValue(true);
    }
};

// `kAnyDouble`: the writer has a text for every double; the others get null for a NaN or an
// infinity, for which rapidjson writes nothing after the member name.
template <class tWriter, bool kAnyDouble>
class RapidJsonTextWriter final : public JsonTextWriter {
public:
    RapidJsonTextWriter() : m_writer(m_buffer) {}

    void Key(StringRef key) override { m_writer.Key(key.DataOrEmpty(), key.Length()); }
    void Null() override { m_writer.Null(); }
    void Bool(bool value) override { m_writer.Bool(value); }
    void Int(std::int32_t value) override { m_writer.Int(value); }
    void Uint(std::uint32_t value) override { m_writer.Uint(value); }
    void Int64(std::int64_t value) override { m_writer.Int64(value); }
    void Uint64(std::uint64_t value) override { m_writer.Uint64(value); }
    void Double(double value) override {
        if (kAnyDouble || std::isfinite(value)) {
            m_writer.Double(value);
        } else {
            m_writer.Null();
        }
    }
    void String(StringRef value) override { m_writer.String(value.DataOrEmpty(), value.Length()); }
    void StartObject() override { m_writer.StartObject(); }
    void EndObject() override { m_writer.EndObject(); }
    void StartArray() override { m_writer.StartArray(); }
    void EndArray() override { m_writer.EndArray(); }
    StringRef GetText() override {
        return StringRef(m_buffer.GetString(), static_cast<std::uint32_t>(m_buffer.GetSize()));
    }

private:
    rapidjson::StringBuffer m_buffer;
    tWriter m_writer;
};

std::unique_ptr<JsonTextWriter> MakeWriter(bool pretty, bool compatible) {
    if (pretty) {
        return std::make_unique<
            RapidJsonTextWriter<rapidjson::PrettyWriter<rapidjson::StringBuffer>, false>>();
    }
    if (compatible) {
        return std::make_unique<RapidJsonTextWriter<CompatibleWriter, true>>();
    }
    return std::make_unique<
        RapidJsonTextWriter<rapidjson::Writer<rapidjson::StringBuffer>, false>>();
}

}  // namespace

JsonSerializer::JsonSerializer(bool pretty, bool compatible, bool wrap)
    : m_writer(MakeWriter(pretty, compatible)),
      m_pretty(pretty),
      m_compatible(compatible),
      m_wrap(wrap) {
    if (m_wrap) {
        m_writer->StartObject();
    }
}

JsonSerializer::~JsonSerializer() = default;

JsonTextWriter& JsonSerializer::StartValue(StringRef key) {
    if (m_closed) {
        if (m_wrap) {
            throw Common::Exception("!m_closed", 0, "Common/JsonSerializer", "StartValue",
                                    "The JSON text is finished; Reset starts a new one.");
        }
        m_closed = false;
    }
    if (!key.IsEmpty()) {
        m_writer->Key(key);
    }
    return *m_writer;
}

KeyValueSerializerBase& JsonSerializer::PutString(StringRef key, StringRef value) {
    StartValue(key).String(value);
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutNull(StringRef key) {
    StartValue(key).Null();
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutBool(StringRef key, bool value) {
    StartValue(key).Bool(value);
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutInt8(StringRef key, std::int8_t value) {
    StartValue(key).Int(value);
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutInt32(StringRef key, std::int32_t value) {
    StartValue(key).Int(value);
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutInt64(StringRef key, std::int64_t value) {
    StartValue(key).Int64(value);
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutUInt32(StringRef key, std::uint32_t value) {
    StartValue(key).Uint(value);
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutUInt64(StringRef key, std::uint64_t value) {
    StartValue(key).Uint64(value);
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutDouble(StringRef key, double value) {
    StartValue(key).Double(value);
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutLong(StringRef key, long value) {
    StartValue(key).Int64(value);
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutCString(StringRef key, const char* value) {
    StartValue(key).String(StringRef(value));
    return *this;
}

KeyValueSerializerBase& JsonSerializer::PutDictEntries(const WorkerVar& dict) {
    const auto range = dict.DictRange();
    for (auto entry = range.first; entry != range.second; ++entry) {
        const WorkerVar& key = entry->first;
        if (key.GetKind() == WorkerVar::e_int) {
            PutVarAt(key.GetInt(), entry->second);
        } else if (key.GetKind() == WorkerVar::e_string) {
            if (!key.GetStringRef().IsEmpty()) {
                PutVar(key.GetStringRef(), entry->second);
            } else if (entry->second.GetKind() != WorkerVar::e_empty) {
                // An empty value writes nothing, so it gets no member name either: a name
                // without its value would take the next entry's name as its value.
                StartValue(StringRef()).Key(StringRef());
                PutVar(StringRef(), entry->second);
            }
        }
    }
    return *this;
}

KeyValueSerializerBase& JsonSerializer::BeginArray(StringRef key) {
    StartValue(key).StartArray();
    return *this;
}

KeyValueSerializerBase& JsonSerializer::EndArray() {
    m_writer->EndArray();
    return *this;
}

KeyValueSerializerBase& JsonSerializer::BeginObject(StringRef key) {
    StartValue(key).StartObject();
    return *this;
}

KeyValueSerializerBase& JsonSerializer::EndObject() {
    m_writer->EndObject();
    return *this;
}

void JsonSerializer::Reset() {
    std::unique_ptr<JsonTextWriter> writer = MakeWriter(m_pretty, m_compatible);
    if (m_wrap) {
        writer->StartObject();
    }
    m_writer = std::move(writer);
    m_closed = false;
}

StringRef JsonSerializer::GetText() {
    if (!m_closed) {
        if (m_wrap) {
            m_writer->EndObject();
        }
        m_closed = true;
    }
    return m_writer->GetText();
}

}  // namespace qel

#include "Common/Options/JSONOptionsBase.h"

#include "Common/Exception.h"
#include "Common/NumberText.h"

namespace qel {

namespace {

constexpr const char* kFile = "Common/Options/JSONOptionsBase";

// Raises when the innermost open container is not of the kind an end closes.
void CheckInnermost(const std::vector<bool>& open, bool array, const char* function) {
    if (open.empty() || open.back() != array) {
        throw Common::Exception(
            array ? "!m_open.empty() && m_open.back()" : "!m_open.empty() && !m_open.back()", 0,
            kFile, function, array ? "No sub-array is open." : "No sub-options object is open.");
    }
}

}  // namespace

JSONOptionsBase::JSONOptionsBase()
    : m_writer(std::make_unique<JsonSerializer>(true, false, true)), m_finished(false) {}

JSONOptionsBase::JSONOptionsBase(const JsonNode* value)
    : m_document(std::make_unique<JsonDocument>(value)), m_finished(true) {}

JSONOptionsBase::~JSONOptionsBase() = default;

JsonSerializer& JSONOptionsBase::Writer(const char* function) {
    if (!m_writer) {
        throw Common::Exception("m_writer", 0, kFile, function, "Read-only JSONOptionBase Object!");
    }
    return *m_writer;
}

const JsonDocument& JSONOptionsBase::Document() {
    if (!m_finished && m_writer) {
        for (auto open = m_open.rbegin(); open != m_open.rend(); ++open) {
            *open ? m_writer->EndArray() : m_writer->EndObject();
        }
        m_open.clear();
        m_document = std::make_unique<JsonDocument>(m_writer->GetText());
        // The document holds copies of everything; writes from now on are refused.
        m_writer.reset();
        m_finished = true;
    }
    return *m_document;
}

OptionsBase& JSONOptionsBase::PutNumber(StringRef key, double value) {
    Writer("PutNumber").PutDouble(key, value);
    return *this;
}

OptionsBase& JSONOptionsBase::PutString(StringRef key, StringRef value) {
    Writer("PutString").PutString(key, value);
    return *this;
}

OptionsBase& JSONOptionsBase::PutBool(StringRef key, bool value) {
    Writer("PutBool").PutBool(key, value);
    return *this;
}

OptionsBase& JSONOptionsBase::PutRect(StringRef key, double x1, double y1, double x2, double y2) {
    JsonSerializer& writer = Writer("PutRect");
    writer.BeginArray(key);
    writer.PutDouble(StringRef(), x1);
    writer.PutDouble(StringRef(), y1);
    writer.PutDouble(StringRef(), x2);
    writer.PutDouble(StringRef(), y2);
    writer.EndArray();
    return *this;
}

OptionValue JSONOptionsBase::GetValue(StringRef key) {
    m_key.Assign(key);
    OptionValue value;
    GetValue(m_key.AsStringRef(), value);
    return value;
}

OptionValue JSONOptionsBase::GetValue(std::uint32_t index) {
    char text[12];
    UIntToText(index, text, 10);
    m_key.Assign(StringRef(text));
    OptionValue value;
    GetValue(index, m_key.AsStringRef(), value);
    return value;
}

FlexVector<StringRef> JSONOptionsBase::GetKeys() {
    return Document().GetMemberNames();
}

std::uint32_t JSONOptionsBase::GetCount() {
    const JsonDocument& document = Document();
    return document.IsRootArray() ? document.GetSize() : document.GetMemberNames().GetCount();
}

std::unique_ptr<OptionsBase> JSONOptionsBase::MakeSubOptions(const OptionValue& value) {
    const bool container = value.m_val_type == kJsonObject || value.m_val_type == kJsonArray;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<OptionsBase>(
        new JSONOptionsBase(container ? value.m_value.node : nullptr));
}

JsonValueKind JSONOptionsBase::GetValue(StringRef key, OptionValue& out) {
    const JsonDocument& document = Document();
    std::uint32_t index = 0;
    if (document.IsRootArray() && !key.ParseUInt32(index)) {
        out.m_key = key;
        out.m_val_type = kJsonNull;
        return kJsonNull;
    }
    return GetValue(index, key, out);
}

JsonValueKind JSONOptionsBase::GetValue(std::uint32_t index, StringRef key, OptionValue& out) {
    const JsonDocument& document = Document();
    JsonValueKind kind = kJsonNull;
    if (document.IsRootObject()) {
        kind = document.GetValue(key, out.m_value);
    } else if (document.IsRootArray() && index < document.GetSize()) {
        kind = document.GetValue(static_cast<std::int32_t>(index), out.m_value);
    }
    out.m_key = key;
    out.m_val_type = kind;
    return kind;
}

OptionsBase& JSONOptionsBase::StartSubOptions(StringRef key) {
    Writer("StartSubOptions").BeginObject(key);
    m_open.push_back(false);
    return *this;
}

OptionsBase& JSONOptionsBase::StartSubArray(StringRef key) {
    Writer("StartSubArray").BeginArray(key);
    m_open.push_back(true);
    return *this;
}

OptionsBase& JSONOptionsBase::EndSubOptions() {
    JsonSerializer& writer = Writer("EndSubOptions");
    CheckInnermost(m_open, false, "EndSubOptions");
    writer.EndObject();
    m_open.pop_back();
    return *this;
}

OptionsBase& JSONOptionsBase::EndSubArray() {
    JsonSerializer& writer = Writer("EndSubArray");
    CheckInnermost(m_open, true, "EndSubArray");
    writer.EndArray();
    m_open.pop_back();
    return *this;
}

}  // namespace qel

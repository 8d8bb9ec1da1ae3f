#include "Common/JsonDocument.h"

#include <cmath>
#include <cstring>

#include "Common/JsonMemberNames.h"
#include "Common/Private/RapidJson.h"
#include "Common/SmallString.h"

namespace qel {

namespace {

// Passes the reader's events on to the document. Refuses a container that would be nested deeper
// than the limit (the parse then ends with rapidjson's termination error) and a number too large
// for a double: rapidjson reads some of them, such as 3e308, as an infinity, which no JSON text
// can hold.
class CheckingHandler {
public:
    explicit CheckingHandler(rapidjson::Document& document) : m_document(document) {}

    // Whether the parse was ended for a number beyond the range of doubles.
    bool NumberTooBig() const { return m_number_too_big; }

    bool Null() { return m_document.Null(); }
    bool Bool(bool value) { return m_document.Bool(value); }
    bool Int(int value) { return m_document.Int(value); }
    bool Uint(unsigned value) { return m_document.Uint(value); }
    bool Int64(std::int64_t value) { return m_document.Int64(value); }
    bool Uint64(std::uint64_t value) { return m_document.Uint64(value); }
    bool Double(double value) {
        if (!std::isfinite(value)) {
            m_number_too_big = true;
            return false;
        }
        return m_document.Double(value);
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.Key(text, length, copy);
    }
    bool StartObject() { return Enter() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) {
        --m_depth;
        return m_document.EndObject(count);
    }
    bool StartArray() { return Enter() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) {
        --m_depth;
        return m_document.EndArray(count);
    }

private:
    bool Enter() { return ++m_depth <= JsonDocument::kMaxDepth; }

    rapidjson::Document& m_document;
    std::uint32_t m_depth = 0;
    bool m_number_too_big = false;
};

JsonValueKind Describe(const rapidjson::Value& value, JsonValue& out) {
    switch (value.GetType()) {
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            out.boolean = value.GetBool();
            return kJsonBool;
        case rapidjson::kObjectType:
            out.node = ToJsonNode(&value);
            return kJsonObject;
        case rapidjson::kArrayType:
            out.node = ToJsonNode(&value);
            return kJsonArray;
        case rapidjson::kStringType:
            out.string = StringRef(value.GetString(), value.GetStringLength());
            return kJsonString;
        case rapidjson::kNumberType:
            out.number = value.GetDouble();
            return kJsonNumber;
        default:
            return kJsonNull;
    }
}

// The first member of `object` with exactly the name's bytes; null when there is none or
// `object` is no object.
const rapidjson::Value* FindNamed(const rapidjson::Value* object, StringRef name) {
    if (object == nullptr || !object->IsObject()) {
        return nullptr;
    }
    for (auto member = object->MemberBegin(); member != object->MemberEnd(); ++member) {
        if (member->name.GetStringLength() == name.Length() &&
            std::memcmp(member->name.GetString(), name.DataOrEmpty(), name.Length()) == 0) {
            return &member->value;
        }
    }
    return nullptr;
}

}  // namespace

JsonDocument::JsonDocument() = default;

JsonDocument::JsonDocument(const JsonNode* value) : m_value(value) {}

JsonDocument::JsonDocument(StringRef text) {
    Parse(text);
}

JsonDocument::~JsonDocument() = default;

void JsonDocument::Parse(StringRef text) {
    if (!m_doc) {
        m_doc = std::make_unique<JsonTree>();
    }
    rapidjson::Document& document = m_doc->document;
    document.SetNull();
    // The reader ends at a zero byte.
    const SmallString<256> terminated(text);
    rapidjson::ParseResult result;
    auto generator = [&](rapidjson::Document& target) {
        CheckingHandler handler(target);
        rapidjson::StringStream stream(terminated.Data());
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        if (handler.NumberTooBig()) {
            // The termination's offset is the number's start, as for rapidjson's own refusal.
            result.Set(rapidjson::kParseErrorNumberTooBig, result.Offset());
        }
        return !result.IsError();
    };
    document.Populate(generator);
    m_parse_failed = result.IsError();
    if (m_parse_failed) {
        m_error_offset = static_cast<std::int32_t>(result.Offset());
        m_error_message = rapidjson::GetParseError_En(result.Code());
    }
}

const JsonNode* JsonDocument::GetRoot() const {
    return m_doc ? ToJsonNode(&m_doc->document) : m_value;
}

bool JsonDocument::IsRootArray() const {
    const rapidjson::Value* root = ToRapidValue(GetRoot());
    return root != nullptr && root->IsArray();
}

bool JsonDocument::IsRootObject() const {
    const rapidjson::Value* root = ToRapidValue(GetRoot());
    return root != nullptr && root->IsObject();
}

std::uint32_t JsonDocument::GetSize() const {
    const rapidjson::Value* root = ToRapidValue(GetRoot());
    if (root == nullptr) {
        return 0;
    }
    if (root->IsArray()) {
        return root->Size();
    }
    return root->IsObject() ? root->MemberCount() : 0;
}

JsonValueKind JsonDocument::GetValue(std::int32_t index, JsonValue& out) const {
    const rapidjson::Value* root = ToRapidValue(GetRoot());
    if (root == nullptr || !root->IsArray() || index < 0 ||
        static_cast<std::uint32_t>(index) >= root->Size()) {
        return kJsonNull;
    }
    return Describe((*root)[static_cast<rapidjson::SizeType>(index)], out);
}

JsonValueKind JsonDocument::GetValue(StringRef name, JsonValue& out) const {
    const rapidjson::Value* member = FindNamed(ToRapidValue(GetRoot()), name);
    return member != nullptr ? Describe(*member, out) : kJsonNull;
}

bool JsonDocument::FindMember(StringRef name) const {
    return FindNamed(ToRapidValue(GetRoot()), name) != nullptr;
}

bool JsonDocument::GetBoolMember(StringRef name, bool& out) const {
    const rapidjson::Value* member = FindNamed(ToRapidValue(GetRoot()), name);
    if (member == nullptr || !member->IsBool()) {
        return false;
    }
    out = member->GetBool();
    return true;
}

bool JsonDocument::GetInt64Member(StringRef name, std::int64_t& out) const {
    const rapidjson::Value* member = FindNamed(ToRapidValue(GetRoot()), name);
    // Numbers read with a fraction or an exponent are doubles, never Int64.
    if (member == nullptr || !member->IsInt64()) {
        return false;
    }
    out = member->GetInt64();
    return true;
}

bool JsonDocument::GetStringMember(StringRef name, StringRef& out) const {
    const rapidjson::Value* member = FindNamed(ToRapidValue(GetRoot()), name);
    if (member == nullptr || !member->IsString()) {
        return false;
    }
    out = StringRef(member->GetString(), member->GetStringLength());
    return true;
}

FlexVector<StringRef> JsonDocument::GetMemberNames() const {
    return GetJsonMemberNames<rapidjson::Value>(m_doc ? &m_doc->document : nullptr,
                                                ToRapidValue(m_value));
}

}  // namespace qel

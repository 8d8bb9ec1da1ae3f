// Parsed JSON text, or a view of one value inside such a text, with typed lookups by member name
// and by element index.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"

namespace qel {

// One value inside a parsed document; only the JSON code looks inside.
struct JsonNode;
// The parsed document behind a JsonDocument.
struct JsonTree;

// The kinds a lookup answers (2 is not used).
enum JsonValueKind : std::int32_t {
    kJsonNull = 0,  // also a missing member or element
    kJsonBool = 1,
    kJsonObject = 3,
    kJsonArray = 4,
    kJsonString = 5,
    kJsonNumber = 6,
};

// What a lookup found, read according to the kind the lookup returned. Views point into the
// document, valid while it lives and is not parsed again.
struct JsonValue {
    bool boolean = false;            // kJsonBool
    double number = 0;               // kJsonNumber, whatever the number's stored form
    StringRef string;                // kJsonString: the string's bytes
    const JsonNode* node = nullptr;  // kJsonObject, kJsonArray: a view of the value
};

// Parsing never throws for bad input: the error's code text and byte offset are kept. Texts
// are strict JSON (no comments, no NaN or infinity); a number beyond the range of doubles is an
// error ("Number too big to be stored in double."), and so is nesting deeper than kMaxDepth
// levels ("Terminate parsing due to Handler error."), so that every walk over a parsed tree is
// bounded. Lookups on a value of another kind, or beyond its end, answer kJsonNull or false.
class JsonDocument {
public:
    static constexpr std::uint32_t kMaxDepth = 1000;

    // No document and no value.
    JsonDocument();
    // A view of a value of another document, which must outlive this one; owns nothing. A null
    // node is no value.
    explicit JsonDocument(const JsonNode* value);
    // Parses the text.
    explicit JsonDocument(StringRef text);
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Parses the text into this object's document (made on first use, reused later: earlier
    // views into it become invalid). The text is read up to its first zero byte. On an error the
    // value is null and the error's offset and message are kept; a successful parse leaves the
    // error fields as they were.
    void Parse(StringRef text);
    // Whether the last Parse failed.
    bool HasParseError() const { return m_parse_failed; }
    std::int32_t GetParseErrorOffset() const { return m_error_offset; }
    // rapidjson's English text of the error's code, or null.
    const char* GetParseErrorMessage() const { return m_error_message; }

    // The value this object stands for: its document's root, else the viewed value.
    const JsonNode* GetRoot() const;
    bool IsRootArray() const;
    bool IsRootObject() const;
    // Elements of an array, members of an object; 0 for any other value.
    std::uint32_t GetSize() const;

    // Element `index` of an array.
    JsonValueKind GetValue(std::int32_t index, JsonValue& out) const;
    // The first member of an object whose name has exactly these bytes.
    JsonValueKind GetValue(StringRef name, JsonValue& out) const;
    bool FindMember(StringRef name) const;
    // True, with `out` set, when the member exists and has that type; `out` is untouched
    // otherwise. An Int64 member is a number written as an integer (no fraction, no exponent)
    // that fits a signed 64-bit integer.
    bool GetBoolMember(StringRef name, bool& out) const;
    bool GetInt64Member(StringRef name, std::int64_t& out) const;
    bool GetStringMember(StringRef name, StringRef& out) const;
    // The member names of an object in document order, each up to its first zero byte; none for
    // any other value. The views point into the document.
    FlexVector<StringRef> GetMemberNames() const;

private:
    std::unique_ptr<JsonTree> m_doc;
    const JsonNode* m_value = nullptr;
    std::int32_t m_error_offset = 0;
    const char* m_error_message = nullptr;
    bool m_parse_failed = false;
};

}  // namespace qel

// The tokenizer of HTML markup input: tag, text and white-space events for a handler. It is
// forgiving: malformed markup is reported to the handler as a parse error and reading goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace Template {

// The known tag names; a name is lower-cased before the lookup.
enum class HTMLTag : std::int32_t {
    kOther = 0,
    kP = 1,
    kA = 2,
    kBr = 3,
    kHr = 4,
    kB = 5,
    kStrong = 6,
    kEm = 7,
    kI = 8,
    kU = 9,
    kIns = 10,
    kOl = 11,
    kUl = 12,
    kLi = 13,
    kH1 = 14,
    kH2 = 15,
    kH3 = 16,
    kH4 = 17,
    kH5 = 18,
    kH6 = 19,
    kSpan = 20,
};

struct MarkupAttribute {
    StringRef m_name;
    StringRef m_value;
    bool m_no_value = false;  // written without "="
};

struct MarkupElement {
    HTMLTag m_tag = HTMLTag::kOther;
    std::vector<MarkupAttribute> m_attributes;
};

class HTMLHandler {
public:
    virtual ~HTMLHandler() = default;
    virtual void StartElement(const MarkupElement& element) = 0;
    virtual void EndElement(const MarkupElement& element) = 0;
    // A void or self-closing element.
    virtual void EmptyElement(const MarkupElement& element) = 0;
    virtual void HandleText(StringRef text) = 0;
    virtual void HandleWhitespace(StringRef text) = 0;
    // `offset` is where the rest of the input starts.
    virtual void ReportParseError(std::uint32_t offset, StringRef message) = 0;
};

// The kind of a tag name (any case).
HTMLTag LookupHTMLTag(StringRef name);

class HTMLTokenizer {
public:
    // With `collapse` white-space runs are events of their own; with `hold` they are held back
    // and dropped at the start, after a start tag that is not inline, after an inline start tag
    // that follows white space or the start, and before the end tag of a block.
    HTMLTokenizer(HTMLHandler& handler, StringRef text, bool hold, bool collapse);

    bool AtEnd() const { return m_rest.empty(); }
    // Reads one token.
    void ParseNextToken();

private:
    void ParseTag();
    void ParseTextRun();
    // Decodes the references of `text` into a new string kept until the tag or text is handed
    // over.
    std::string_view DecodeReferences(std::string_view text);
    // After "&": the code point, advancing `text` only on success.
    bool DecodeCharacterReference(std::string_view& text, std::uint32_t& code_point);
    void Report(const char* message);
    void DeliverPending();

    HTMLHandler& m_handler;
    std::string_view m_whole;
    std::string_view m_rest;
    std::string_view m_pending;
    // White space read now is dropped: at the start, after a block's start tag, and after an
    // inline start tag where white space or the start came before it.
    bool m_at_start = true;
    // What was handed over last ends in white space.
    bool m_white_before = false;
    bool m_collapse;
    bool m_hold;
    std::vector<std::unique_ptr<std::string>> m_decoded;
};

}  // namespace Template
}  // namespace qel

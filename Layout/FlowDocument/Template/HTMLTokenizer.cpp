/*
 * Reads markup one token per ParseNextToken call and reports text, white space and elements to a
 * handler; malformed input is reported and reading goes on. Each call shortens m_rest from the
 * front. When white space is collapsed and held, a run waits in m_pending until text, a start tag
 * or an empty element delivers it, or a block's end tag drops it. References passed to the handler
 * point into the input or into m_decoded, which the next call clears, so a handler must copy what
 * it keeps.
 */
#include "Layout/FlowDocument/Template/HTMLTokenizer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Common/AsciiDigits.h"
#include "Common/UnicodeUtils.h"
#include "Layout/FlowDocument/Template/Private/MarkupTables.h"

namespace qel {
namespace Template {

namespace {

constexpr std::string_view kWhite = " \t\n\r\f";

bool IsWhite(char c) {
    return kWhite.find(c) != std::string_view::npos;
}
bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsVoid(HTMLTag tag) {
    return tag == HTMLTag::kBr || tag == HTMLTag::kHr;
}

// The elements that style text inside a paragraph.
bool IsInline(HTMLTag tag) {
    return tag == HTMLTag::kA || tag == HTMLTag::kB || tag == HTMLTag::kStrong ||
           tag == HTMLTag::kEm || tag == HTMLTag::kI || tag == HTMLTag::kU ||
           tag == HTMLTag::kIns || tag == HTMLTag::kSpan;
}

// The elements that end a paragraph, a list item or a list: white space before their end tags
// ends nothing that follows. Before the end of any other element it is kept: `<b>bold </b>text`
// reads two words.
bool EndsBlock(HTMLTag tag) {
    // The range test relies on kH1 to kH6 standing next to each other in the enumeration.
    return tag == HTMLTag::kP || tag == HTMLTag::kLi || tag == HTMLTag::kOl ||
           tag == HTMLTag::kUl || (tag >= HTMLTag::kH1 && tag <= HTMLTag::kH6);
}

StringRef Ref(std::string_view text) {
    return StringRef(text.data(), static_cast<std::uint32_t>(text.size()));
}

// Whether the element of `name` holds character data that is no content of the document: a
// title, a style sheet, a script.
bool HoldsNoContent(std::string_view name) {
    const StringRef element = Ref(name);
    return element.EqualsIgnoreCase("script") || element.EqualsIgnoreCase("style") ||
           element.EqualsIgnoreCase("title");
}

// Where the end tag of the element `name` starts in `text`; npos when there is none.
std::size_t FindEndTag(std::string_view text, std::string_view name) {
    for (std::size_t at = text.find("</"); at != std::string_view::npos;
         at = text.find("</", at + 2)) {
        const std::string_view rest = text.substr(at + 2);
        // The character after the name must not be a letter or digit, so "</styles>" does not
        // close "style". A name cut off by the end of the input still counts.
        if (Ref(rest.substr(0, name.size())).EqualsIgnoreCase(Ref(name)) &&
            (rest.size() == name.size() || !IsAlnum(rest[name.size()]))) {
            return at;
        }
    }
    return std::string_view::npos;
}

struct TagName {
    const char* m_name;
    HTMLTag m_tag;
};
// Sorted by name.
constexpr TagName kTags[] = {
    {"a", HTMLTag::kA},     {"b", HTMLTag::kB},       {"br", HTMLTag::kBr},
    {"em", HTMLTag::kEm},   {"h1", HTMLTag::kH1},     {"h2", HTMLTag::kH2},
    {"h3", HTMLTag::kH3},   {"h4", HTMLTag::kH4},     {"h5", HTMLTag::kH5},
    {"h6", HTMLTag::kH6},   {"hr", HTMLTag::kHr},     {"i", HTMLTag::kI},
    {"ins", HTMLTag::kIns}, {"li", HTMLTag::kLi},     {"ol", HTMLTag::kOl},
    {"p", HTMLTag::kP},     {"span", HTMLTag::kSpan}, {"strong", HTMLTag::kStrong},
    {"u", HTMLTag::kU},     {"ul", HTMLTag::kUl},
};

std::string_view Take(std::string_view& text, std::size_t count) {
    const std::string_view head = text.substr(0, count);
    text.remove_prefix(count);
    return head;
}

constexpr std::size_t npos = std::string_view::npos;

}  // namespace

// Case is ignored for ASCII letters. The binary search depends on the order of kTags, so a new tag
// has to go in at its sorted place. An unknown or empty name gives kOther.
HTMLTag LookupHTMLTag(StringRef name) {
    std::string lower = name.ToString();
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const TagName* end = std::end(kTags);
    const TagName* found = std::lower_bound(std::begin(kTags), end, lower,
                                            [](const TagName& entry, const std::string& key) {
                                                return std::strcmp(entry.m_name, key.c_str()) < 0;
                                            });
    return found != end && lower == found->m_name ? found->m_tag : HTMLTag::kOther;
}

HTMLTokenizer::HTMLTokenizer(HTMLHandler& handler, StringRef text, bool hold, bool collapse)
    : m_handler(handler),
      m_whole(text.Data(), text.Length()),
      m_rest(m_whole),
      m_collapse(collapse),
      m_hold(hold) {}

void HTMLTokenizer::Report(const char* message) {
    // The offset is the input's size less what remains, so it is right even after m_rest is reset
    // to an empty view. Text is taken off m_rest before its references are decoded, so an error in
    // a reference is placed at the end of its run.
    m_handler.ReportParseError(static_cast<std::uint32_t>(m_whole.size() - m_rest.size()), message);
}

// Called just before text, a start tag or an empty element is handed over, so that the held run
// comes first. The m_white_before set here matters to start tags; the other two callers overwrite
// it.
void HTMLTokenizer::DeliverPending() {
    if (!m_pending.empty()) {
        const std::string_view pending = m_pending;
        m_pending = std::string_view();
        m_handler.HandleWhitespace(Ref(pending));
        m_white_before = true;
    }
}

void HTMLTokenizer::ParseNextToken() {
    // Strings decoded for the previous token end here, and with them any reference to them that
    // the handler still has.
    m_decoded.clear();
    if (m_rest.empty()) {
        return;
    }
    if (m_rest[0] == '<') {
        ParseTag();
        return;
    }
    if (m_collapse && IsWhite(m_rest[0])) {
        std::size_t n = 0;
        while (n < m_rest.size() && IsWhite(m_rest[n])) {
            ++n;
        }
        const std::string_view run = Take(m_rest, n);
        if (m_hold) {
            // At the start of a block the run is dropped. Otherwise it replaces a run already
            // held, so the two runs around the comment in "a <!-- x --> b" come out as one.
            if (!m_at_start) {
                m_pending = run;
            }
        } else {
            m_handler.HandleWhitespace(Ref(run));
        }
        return;
    }
    ParseTextRun();
}

void HTMLTokenizer::ParseTextRun() {
    std::size_t n = 0;
    // ParseNextToken has already ruled out "<" and collapsible white space as the first character,
    // so at least one is taken and each call moves on. When collapsing, a run is a single word;
    // otherwise it includes its white space.
    while (n < m_rest.size() && m_rest[n] != '<' && !(m_collapse && IsWhite(m_rest[n]))) {
        ++n;
    }
    std::string_view text = Take(m_rest, n);
    if (text.find('&') != npos) {
        text = DecodeReferences(text);
    }
    DeliverPending();
    m_handler.HandleText(Ref(text));
    m_at_start = false;
    // Even when collapsing, text can end in white space, through a decoded reference such as
    // "&#32;".
    m_white_before = !text.empty() && IsWhite(text.back());
}

std::string_view HTMLTokenizer::DecodeReferences(std::string_view text) {
    // Each string has its own allocation, so its bytes stay in place while m_decoded grows. One
    // tag can decode several attribute values, and all of them must last until the element is
    // handed over.
    auto decoded = std::make_unique<std::string>();
    std::string& out = *decoded;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        if (amp == npos) {
            out.append(rest);
            break;
        }
        out.append(rest.substr(0, amp));
        rest.remove_prefix(amp + 1);
        std::uint32_t code_point = 0;
        if (DecodeCharacterReference(rest, code_point)) {
            char bytes[8];
            const StringRef utf8 = Uni::CodePointToUtf8(code_point, bytes);
            out.append(utf8.Data(), utf8.Length());
        } else {
            // A reference that cannot be decoded leaves `rest` just after the "&", so the
            // characters come out as they were written.
            out += '&';
        }
    }
    m_decoded.push_back(std::move(decoded));
    return std::string_view(*m_decoded.back());
}

// `text` starts just after the "&" and is shortened only on success; the caller relies on that to
// copy a refused reference unchanged.
bool HTMLTokenizer::DecodeCharacterReference(std::string_view& text, std::uint32_t& code_point) {
    if (!text.empty() && text[0] == '#') {
        const bool hex = text.size() > 1 && (text[1] == 'x' || text[1] == 'X');
        std::size_t i = hex ? 2 : 1;
        const std::size_t start = i;
        while (i < text.size() && (hex ? HexDigitValue(text[i]) >= 0 : IsDigit(text[i]))) {
            ++i;
        }
        // Leading zeros are passed over before the digits are counted, so "&#0000000000065;" still
        // reads as 65.
        std::size_t first = start;
        while (first + 1 < i && text[first] == '0') {
            ++first;
        }
        const std::size_t digits = i - first;
        std::uint64_t value = 0;
        // At most 8 hexadecimal or 10 decimal digits fit the 64-bit sum with ease. Ten decimal
        // digits can still pass 32 bits, hence the test after the loop. "&#;" has no digits and
        // fails here.
        bool ok = i > start && digits <= (hex ? 8u : 10u);
        for (std::size_t k = first; ok && k < i; ++k) {
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(HexDigitValue(text[k]));
        }
        if (ok && value > 0xFFFFFFFFu) {
            ok = false;
        }
        if (!ok) {
            Report(hex ? "Invalid hex numeric character reference."
                       : "Invalid decimal numeric character reference.");
            return false;
        }
        // A missing semicolon is reported but does not refuse a numeric reference: "&#65 " still
        // gives "A".
        if (i >= text.size() || text[i] != ';') {
            Report("Character reference doesn't have semicolon terminator.");
        } else {
            ++i;
        }
        // Code points beyond Unicode have no UTF-8 form: they are out of range like the others.
        if (value == 0 || value == 13 || (value >= 128 && value <= 159) ||
            (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
            Report("Invalid numeric character reference (out of range).");
            return false;
        }
        code_point = static_cast<std::uint32_t>(value);
        text.remove_prefix(i);
        return true;
    }
    std::size_t i = 0;
    while (i < text.size() && IsAlnum(text[i])) {
        ++i;
    }
    // The whole run of letters and digits is the name; no shorter prefix is tried. The search
    // below needs kHTMLEntities sorted by strcmp, and case counts.
    const std::string name(text.substr(0, i));
    const HTMLEntity* end = kHTMLEntities + kHTMLEntityCount;
    const HTMLEntity* found = std::lower_bound(
        kHTMLEntities, end, name, [](const HTMLEntity& entry, const std::string& key) {
            return std::strcmp(entry.m_name, key.c_str()) < 0;
        });
    if (name.empty() || found == end || name != found->m_name) {
        return false;
    }
    // Without a semicolon only entities below code point 255 are accepted: one for 169 is decoded,
    // while one for 8212 is reported and stays as text.
    if (i < text.size() && text[i] == ';') {
        ++i;
    } else if (found->m_code_point >= 255) {
        Report("Character named reference doesn't have semicolon terminator.");
        return false;
    }
    code_point = found->m_code_point;
    text.remove_prefix(i);
    return true;
}

void HTMLTokenizer::ParseTag() {
    m_rest.remove_prefix(1);
    MarkupElement element;
    bool end_tag = false;
    bool self_closing = false;
    // A "<" that ends the input is reported and then still goes out as a start tag with an empty
    // name, of kind kOther.
    if (m_rest.empty()) {
        Report("Invalid opening tag");
    } else if (m_rest[0] == '!') {
        // Comments and declarations are skipped without a call to the handler, and an unclosed one
        // takes the rest of the input. The search starts past the opening dashes, so those of
        // "<!-->" do not close it.
        std::size_t skip = npos;
        if (m_rest.size() >= 3 && m_rest[1] == '-' && m_rest[2] == '-') {
            const std::size_t close = m_rest.find("-->", 3);
            skip = close == npos ? close : close + 3;
        } else {
            const std::size_t close = m_rest.find('>');
            skip = close == npos ? close : close + 1;
        }
        m_rest = skip == npos ? std::string_view() : m_rest.substr(skip);
        return;
    }
    if (!m_rest.empty() && m_rest[0] == '/') {
        end_tag = true;
        m_rest.remove_prefix(1);
    }
    std::size_t n = 0;
    while (n < m_rest.size() && IsAlnum(m_rest[n])) {
        ++n;
    }
    const std::string_view name = Take(m_rest, n);
    element.m_tag = LookupHTMLTag(Ref(name));
    // Only reported: the test for void elements below comes before the one for end tags, so
    // "</br>" reaches the handler as an empty element, just as "<br>" does.
    if (end_tag && IsVoid(element.m_tag)) {
        Report("Void element end tag.");
    }
    while (!m_rest.empty()) {
        while (!m_rest.empty() && IsWhite(m_rest[0])) {
            m_rest.remove_prefix(1);
        }
        if (m_rest.empty()) {
            break;
        }
        if (m_rest[0] == '>') {
            m_rest.remove_prefix(1);
            break;
        }
        // The extra pieces are still parsed as attributes, so that reading gets past the closing
        // ">".
        if (end_tag) {
            Report("End tag contains extra characters.");
        }
        if (m_rest.size() >= 2 && m_rest[0] == '/' && m_rest[1] == '>') {
            m_rest.remove_prefix(2);
            if (element.m_tag != HTMLTag::kOther && !IsVoid(element.m_tag)) {
                Report("Self-closing non-void element");
            }
            self_closing = true;
            break;
        }
        const std::size_t name_end =
            std::min(m_rest.find_first_of("\"'>/= \t\n\r\f"), m_rest.size());
        const std::string_view attribute = Take(m_rest, name_end);
        if (attribute.empty()) {
            Report("Invalid attribute name.");
        }
        while (!m_rest.empty() && IsWhite(m_rest[0])) {
            m_rest.remove_prefix(1);
        }
        if (m_rest.empty() || m_rest[0] != '=') {
            // With no name and no "=", nothing has been consumed, and going round again would
            // never end. The rest of the tag stays in m_rest and is read as text by later calls.
            if (attribute.empty()) {
                break;
            }
            element.m_attributes.push_back(MarkupAttribute{Ref(attribute), StringRef(), true});
            continue;
        }
        m_rest.remove_prefix(1);
        while (!m_rest.empty() && IsWhite(m_rest[0])) {
            m_rest.remove_prefix(1);
        }
        std::string_view value;
        if (!m_rest.empty() && (m_rest[0] == '"' || m_rest[0] == '\'')) {
            // A quoted value may hold ">" or white space; only the same quote ends it. Without
            // one, the value takes the rest of the input.
            const std::size_t close = m_rest.find(m_rest[0], 1);
            if (close == npos) {
                Report("Unclosed quoted attribute value.");
                value = m_rest.substr(1);
                m_rest = std::string_view();
            } else {
                value = m_rest.substr(1, close - 1);
                m_rest.remove_prefix(close + 1);
            }
        } else {
            // Unlike in a name, "/" does not end an unquoted value: in "<a href=x/>" the value is
            // "x/" and the tag is not self-closing.
            const std::size_t value_end =
                std::min(m_rest.find_first_of("\"'>= \t\n\r\f"), m_rest.size());
            value = Take(m_rest, value_end);
            if (value.empty()) {
                Report("Empty unquoted attribute value.");
            }
        }
        if (value.find('&') != npos) {
            value = DecodeReferences(value);
        }
        element.m_attributes.push_back(MarkupAttribute{Ref(attribute), Ref(value), false});
    }
    if (IsVoid(element.m_tag) || self_closing) {
        DeliverPending();
        m_handler.EmptyElement(element);
        m_at_start = false;
        m_white_before = false;
    } else if (end_tag) {
        // For other end tags the held run stays pending and reaches the handler after EndElement,
        // before the next text or start tag.
        if (EndsBlock(element.m_tag)) {
            m_pending = std::string_view();
        }
        m_handler.EndElement(element);
        m_at_start = false;
    } else {
        DeliverPending();
        m_handler.StartElement(element);
        // White space right after an inline start tag stands between the words around the
        // tag ("alpha<i> beta</i>"): it collapses with white space just before the tag, and
        // goes where nothing stands before it in the block. After any other start tag it is
        // dropped.
        m_at_start = !IsInline(element.m_tag) || m_at_start || m_white_before;
        // The end tag itself stays in m_rest, so the next call reports it through EndElement like
        // any other.
        if (HoldsNoContent(name)) {
            // What the element holds up to its end tag is not read as markup nor laid out;
            // without an end tag, the rest of the input is its.
            m_rest.remove_prefix(std::min(FindEndTag(m_rest, name), m_rest.size()));
        }
    }
}

}  // namespace Template
}  // namespace qel

/*
 * Writes a WorkerVar tree as JSON text through a buffered writer. JsonTextBuilder::Write loops
 * over a stack of open containers: PutValue writes a scalar at once but merely opens a dictionary
 * or array, whose entries the loop then takes one at a time. PutEscaped places escape sequences
 * straight into the free room that the preceding Put left in the buffer. Write ends with a flush,
 * and the public functions read the stream's contents after it.
 */
#include "Common/WorkerVarJson.h"

#include <stb_sprintf.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/BufferedStreamWriter.h"
#include "Common/Private/JsonNumberText.h"
#include "Common/SignedNumberText.h"

namespace qel {

namespace {

// Room kept free behind every write for an escape sequence or a number.
constexpr std::uint32_t kHeadroom = 32;

const char kHexDigits[] = "0123456789abcdef";

// Whether any of the 8 bytes of `word` is below 0x20, a double quote or a backslash.
bool HasSpecialByte(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    // The exclusive or turns a byte equal to the quote into zero, so the search for a quote
    // becomes a search for a zero byte.
    const std::uint64_t quote = word ^ (kOnes * '"');
    const std::uint64_t backslash = word ^ (kOnes * '\\');
    // The subtraction sets the high bit of a byte below 0x20: 0x1F gives 0xFF, while 0x41 gives
    // 0x21. Masking with ~word drops bytes from 0x80 up, such as 0xC3, which would otherwise keep
    // their high bit and count as special.
    const std::uint64_t below_space = (word - kOnes * 0x20) & ~word;
    const std::uint64_t zero_quote = (quote - kOnes) & ~quote;
    const std::uint64_t zero_backslash = (backslash - kOnes) & ~backslash;
    // A borrow can start only at a byte that matches, so it may mark a neighbour as well but never
    // makes a word without special bytes test true.
    return ((below_space | zero_quote | zero_backslash) & kHighBits) != 0;
}

bool IsSpecialByte(unsigned char byte) {
    return byte < 0x20 || byte == '"' || byte == '\\';
}

// The number of bytes from the start of `text` that are copied as they are: sixteen bytes are
// tested at a time, the block with the first special byte byte by byte.
std::uint32_t CleanRunLength(const unsigned char* text, std::uint32_t length) {
    std::uint32_t clean = 0;
    while (length - clean >= 16) {
        std::uint64_t words[2];
        // Copying allows any alignment of the text. Byte order does not matter, since the test
        // asks only whether some byte matches.
        std::memcpy(words, text + clean, sizeof words);
        if (HasSpecialByte(words[0]) || HasSpecialByte(words[1])) {
            break;
        }
        clean += 16;
    }
    // Also handles the tail of fewer than sixteen bytes. With 20 bytes and a quote at index 17,
    // the block loop gives 16 and this loop stops at 17.
    while (clean < length && !IsSpecialByte(text[clean])) {
        ++clean;
    }
    return clean;
}

// Holds the state of one walk. The height of m_open is also the indentation depth, so a container
// is pushed before the line break that follows its opening bracket and popped before the one that
// precedes its closing bracket.
class JsonTextBuilder {
public:
    JsonTextBuilder(iStringStream& stream, bool pretty) : m_out(stream), m_pretty(pretty) {}

    void Write(const WorkerVar& root);

private:
    // A dictionary or array being written, and where its walk stands.
    struct Open {
        // Not owned: points at the root or at a value inside its parent container, so the tree
        // must not change during the walk.
        const WorkerVar* container;
        // The two iterators serve dictionaries, next_element serves arrays.
        WorkerVarEntries::const_iterator next_entry;
        WorkerVarEntries::const_iterator end_entry;
        std::uint32_t next_element;
        bool first = true;
    };

    void Put(StringRef text) { m_out.Write(text, kHeadroom); }
    // Writes the value, or opens it when it is a dictionary or an array.
    void PutValue(const WorkerVar& value);
    void PutEscaped(StringRef text);
    void PutQuoted(StringRef text);
    void PutKey(const WorkerVar& key);
    // A line break and the indentation of `depth` levels (pretty text only).
    void BreakLine(std::size_t depth);

    BufferedStreamWriter m_out;
    bool m_pretty;
    std::vector<Open> m_open;
    // Grows to the deepest level reached; shallower lines use a prefix of it.
    std::string m_tabs;
};

void JsonTextBuilder::Write(const WorkerVar& root) {
    // A scalar root leaves the stack empty, so the loop is skipped.
    PutValue(root);
    while (!m_open.empty()) {
        Open& open = m_open.back();
        const bool dict = open.container->GetKind() == WorkerVar::e_dict;
        // An empty container closes on its first round: a pretty empty array is "[", a line with
        // one tab, then "]" on its own line.
        if (dict ? open.next_entry == open.end_entry
                 : open.next_element >= open.container->ArraySize()) {
            m_open.pop_back();
            BreakLine(m_open.size());
            Put(dict ? "}" : "]");
            continue;
        }
        if (!open.first) {
            Put(",");
            BreakLine(m_open.size());
        }
        open.first = false;
        const WorkerVar* value;
        if (dict) {
            // The iterator moves on before the value is written, because `open` may dangle once
            // PutValue has pushed a nested container.
            const WorkerVarEntries::value_type& entry = *open.next_entry++;
            PutKey(entry.first);
            Put(m_pretty ? ": " : ":");
            value = &entry.second;
        } else {
            value = &open.container->ArrayAt(open.next_element++);
        }
        // May open another container, which moves the stack (`open` is not used after it).
        PutValue(*value);
    }
    m_out.Flush();
}

void JsonTextBuilder::PutValue(const WorkerVar& value) {
    char text[kJsonRealChars + 1];
    switch (value.GetKind()) {
        case WorkerVar::e_empty:
        case WorkerVar::e_null:
            Put("null");
            return;
        case WorkerVar::e_bool:
            Put(value.GetBool() ? "true" : "false");
            return;
        case WorkerVar::e_int:
            IntToText(value.GetInt(), text, 10);
            Put(text);
            return;
        case WorkerVar::e_real:
            // The explicit length means that the text needs no terminator here.
            Put(StringRef(text, FormatJsonReal(value.GetDouble(), text)));
            return;
        case WorkerVar::e_string:
            PutQuoted(value.GetStringRef());
            return;
        case WorkerVar::e_dict: {
            Open open{&value, {}, {}, 0};
            const auto range = value.DictRange();
            open.next_entry = range.first;
            open.end_entry = range.second;
            m_open.push_back(open);
            Put("{");
            BreakLine(m_open.size());
            return;
        }
        case WorkerVar::e_array:
            m_open.push_back(Open{&value, {}, {}, 0});
            Put("[");
            BreakLine(m_open.size());
            return;
        default:
            return;
    }
}

// JSON names must be strings, hence the quotes around numbers. Different keys can give the same
// name: the integer 1 and the string "1" both give "1".
void JsonTextBuilder::PutKey(const WorkerVar& key) {
    char text[kJsonRealChars + 1];
    switch (key.GetKind()) {
        case WorkerVar::e_string:
            PutQuoted(key.GetStringRef());
            return;
        case WorkerVar::e_int:
            IntToText(key.GetInt(), text, 10);
            break;
        case WorkerVar::e_real:
            stbsp_snprintf(text, sizeof text, "%g", key.GetDouble());
            break;
        default:
            text[0] = '\0';
            break;
    }
    Put("\"");
    Put(text);
    Put("\"");
}

void JsonTextBuilder::PutQuoted(StringRef text) {
    Put("\"");
    PutEscaped(text);
    Put("\"");
}

void JsonTextBuilder::PutEscaped(StringRef text) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.Data());
    std::uint32_t left = text.Length();
    // Each round copies a run of plain bytes, then handles the special byte that ended it. For a"b
    // the rounds write a, then \", then b.
    while (left != 0) {
        const std::uint32_t clean = CleanRunLength(bytes, left);
        Put(StringRef(reinterpret_cast<const char*>(bytes), clean));
        bytes += clean;
        left -= clean;
        if (left == 0) {
            return;
        }
        const unsigned char byte = *bytes++;
        --left;
        if (byte == 0) {
            continue;
        }
        // The last write left room for the escape sequence.
        char* room = m_out.GetRoom().data;
        std::uint32_t length = 2;
        room[0] = '\\';
        switch (byte) {
            case '"':
            case '\\':
                room[1] = static_cast<char>(byte);
                break;
            case '\b':
                room[1] = 'b';
                break;
            case '\t':
                room[1] = 't';
                break;
            case '\n':
                room[1] = 'n';
                break;
            case '\f':
                room[1] = 'f';
                break;
            case '\r':
                room[1] = 'r';
                break;
            default:
                std::memcpy(room + 1, "u00", 3);
                room[4] = kHexDigits[byte >> 4];
                room[5] = kHexDigits[byte & 0x0F];
                length = 6;
                break;
        }
        // The longest sequence is 6 bytes, within the 32 of kHeadroom.
        m_out.CommitRoom(length);
        // Keeps room for the next escape sequence.
        Put(StringRef());
    }
}

void JsonTextBuilder::BreakLine(std::size_t depth) {
    if (!m_pretty) {
        return;
    }
    if (m_tabs.size() < depth) {
        m_tabs.resize(depth, '\t');
    }
    Put("\n");
    Put(StringRef(m_tabs.data(), static_cast<std::uint32_t>(depth)));
}

}  // namespace

StringRef WriteJsonCompact(const WorkerVar& value, iStringStream& stream) {
    JsonTextBuilder(stream, false).Write(value);
    return stream.GetContents();
}

StringRef WriteJsonPretty(const WorkerVar& value, iStringStream& stream) {
    JsonTextBuilder(stream, true).Write(value);
    return stream.GetContents();
}

StringRef WorkerVarToJson(const WorkerVar& value, iStringStream& stream, bool pretty) {
    // The writers append, so without this the result would begin with the stream's earlier text.
    stream.Clear();
    return pretty ? WriteJsonPretty(value, stream) : WriteJsonCompact(value, stream);
}

}  // namespace qel

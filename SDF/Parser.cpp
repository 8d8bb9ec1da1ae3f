// The tokenizer: tokens, numbers, strings, arrays and dictionaries, and the hooks' defaults.
#include "SDF/Parser.h"

#include <cstring>
#include <memory>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Filters/PDFNumberText.h"
#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/CharClass.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/Parser";
// Room reserved up front: operand entries and token bytes.
constexpr std::uint32_t kReservedOperands = 256;
constexpr std::uint32_t kReservedTokenBytes = 1024;
constexpr std::uint32_t kSlabSize = 4096;

bool IsOctalDigit(int byte) {
    return byte >= '0' && byte <= '7';
}

}  // namespace

Parser::Parser(DocImpl* doc, Filters::Filter* input)
    : m_slab(kSlabSize), m_stream(input), mp_doc(doc) {
    m_operand_stack.Reserve(kReservedOperands);
    m_token.Reserve(kReservedTokenBytes);
    // Terminated at once, so that GetToken gives a valid empty C string before the first read.
    TerminateToken();
}

Parser::Parser(DocImpl* doc) : Parser(doc, nullptr) {}

Parser::~Parser() {
    PopAll();
}

// Asked only after LexNumber has rejected a token; an override returning true makes LexNum push 0
// for it.
bool Parser::ZeroBadNumbers() {
    return false;
}

// Called for a keyword met inside an array or dictionary. True means the hook dealt with it and
// reading goes on; this default of false ends the container with a warning.
bool Parser::ContainerOperator(const char*) {
    return false;
}

Obj* Parser::MakeNullObj() {
    if (mp_doc != nullptr) {
        return mp_doc->GetSharedNull();
    }
    return new Null();
}

// The hook gets the string's bytes before the Str is made and may change them. Returning true has
// the new string sealed.
bool Parser::OnString(FlexVector<std::uint8_t>&) {
    return false;
}

// Numbers go on the stack as plain doubles, without an Obj of their own.
void Parser::PushOperand(double value) {
    OperandEntry& entry = *m_operand_stack.PushBack().item;
    entry.m_type = OperandEntry::eNumber;
    entry.m_value.m_number = value;
}

// Points into the token buffer, so the text lasts only until the next token is read.
const char* Parser::GetToken() const {
    return reinterpret_cast<const char*>(m_token.GetData());
}

bool Parser::TokenIs(const char* text) const {
    return std::strcmp(GetToken(), text) == 0;
}

// Returns the next significant byte without consuming it, or -1 at the end of the input. The loop
// is needed because whitespace and further comments can follow a comment.
int Parser::SkipWhitespaceAndComments() {
    for (;;) {
        const int next = m_stream.SkipChars(kWhitespaceBytes.data());
        if (next != '%') {
            return next;
        }
        // A comment runs up to and including the first CR or LF.
        int byte;
        do {
            byte = m_stream.Get();
        } while (byte != -1 && byte != '\r' && byte != '\n');
    }
}

// At the end of the input the token stays empty and its first byte is the terminator, so callers
// can look at m_token[0] without a check of their own.
void Parser::ReadToken() {
    ClearToken();
    const int first = SkipWhitespaceAndComments();
    if (first != -1) {
        if (HasCharClass(static_cast<std::uint8_t>(first), e_char_single_token)) {
            m_token.PushBack(static_cast<std::uint8_t>(m_stream.Get()));
        } else {
            m_stream.AppendUntil(kTokenEndBytes.data(), m_token);
        }
    }
    TerminateToken();
}

// True means an operand was pushed. False leaves the stopping keyword in the token for the caller,
// as with ']' or 'obj'. An array that breaks off also gives false, though it was pushed: '[1 2
// endobj' leaves an array of two numbers on the stack and 'endobj' as the token, so an enclosing
// array sees the same keyword.
bool Parser::GetObj() {
    ReadToken();
    const std::uint8_t first = m_token[0];
    if (first == '(') {
        return LexLiteralString();
    }
    if (first == ')') {
        throw Common::FormatException("false", 145, kFile, "GetObj", "')' is not matched");
    }
    if (StartsNumberToken(first)) {
        return LexNum();
    }
    if (first == '/') {
        return LexName();
    }
    if (first == '<') {
        // The token holds just one '<', so a second one, still in the stream, is what tells a
        // dictionary from a hex string.
        if (m_stream.Peek() == '<') {
            LexDict();
        } else {
            LexHexString();
        }
        return true;
    }
    if (first == '[') {
        return LexArray();
    }
    // Most keywords here are the R of a reference: the first byte rules the others out.
    if ((first == 't' && TokenIs("true")) || (first == 'f' && TokenIs("false"))) {
        PushObj(new Bool(first == 't'));
        return true;
    }
    if (first == 'n' && TokenIs("null")) {
        PushObj(MakeNullObj());
        return true;
    }
    return false;
}

bool Parser::LexNum() {
    double value = 0.0;
    // A malformed number does not stop the parse: unless the hook asks for zero, whatever
    // LexNumber left in value is pushed.
    if (!LexNumber(GetToken(), value) && ZeroBadNumbers()) {
        value = 0.0;
    }
    PushOperand(value);
    return true;
}

bool Parser::LexName() {
    return ReadName() != 0;
}

void Parser::PushString() {
    const bool sealed = OnString(m_token);
    // The length is taken after the hook has run, since the hook may have resized the buffer.
    const std::uint32_t length = m_token.GetCount();
    Str* const text = new Str(m_token.GetData(), length);
    if (sealed) {
        text->Seal();
    }
    PushObj(text);
    TerminateToken();
}

bool Parser::LexLiteralString() {
    ClearToken();
    std::uint32_t depth = 1;
    for (;;) {
        int byte = m_stream.Get();
        if (byte == -1) {
            throw Common::FormatException("false", 201, kFile, "LexLiteralString",
                                          "Corrupt string");
        }
        // An unescaped CR or CR LF is stored as a single LF, so 'a', CR, LF, 'b' become three
        // bytes.
        if (byte == '\r') {
            if (m_stream.Peek() == '\n') {
                m_stream.Get();
            }
            byte = '\n';
        } else if (byte == '(') {
            // Balanced inner parentheses belong to the text: '(a(b)c)' gives 'a(b)c', and only the
            // outermost ')' ends the string. Escaped ones are handled in the backslash branch and
            // do not count towards depth.
            ++depth;
        } else if (byte == ')') {
            if (--depth == 0) {
                break;
            }
        } else if (byte == '\\') {
            byte = m_stream.Get();
            switch (byte) {
                case -1:
                    throw Common::FormatException("false", 219, kFile, "LexLiteralString",
                                                  "Corrupt string");
                case 'n':
                    byte = '\n';
                    break;
                case 'r':
                    byte = '\r';
                    break;
                case 't':
                    byte = '\t';
                    break;
                case 'b':
                    byte = '\b';
                    break;
                case 'f':
                    byte = '\f';
                    break;
                // A backslash before a line end joins the lines: the continue skips the PushBack,
                // so neither byte is stored.
                case '\r':
                    if (m_stream.Peek() == '\n') {
                        m_stream.Get();
                    }
                    continue;
                case '\n':
                    continue;
                default:
                    // One to three octal digits form a byte: '\053' is 43, and '\0053' is byte 5
                    // followed by the character '3'. Values above 255 keep their low eight bits,
                    // so '\777' (511) becomes 255. Any other escaped byte stands for itself
                    // without the backslash.
                    if (IsOctalDigit(byte)) {
                        int value = byte - '0';
                        for (int digits = 1; digits < 3 && IsOctalDigit(m_stream.Peek());
                             ++digits) {
                            value = value * 8 + (m_stream.Get() - '0');
                        }
                        byte = value & 0xFF;
                    }
                    break;
            }
        }
        m_token.PushBack(static_cast<std::uint8_t>(byte));
    }
    PushString();
    return true;
}

bool Parser::LexHexString() {
    ClearToken();
    for (;;) {
        SkipWhitespaceAndComments();
        const int high = m_stream.Get();
        if (high == '>') {
            break;
        }
        if (HexDigitValue(high) < 0) {
            throw Common::FormatException("false", 270, kFile, "LexHexString", "Bad String");
        }
        SkipWhitespaceAndComments();
        const int low = m_stream.Get();
        if (low == '>') {
            // A missing last digit counts as 0: '<ABC>' gives the bytes AB and C0.
            m_token.PushBack(static_cast<std::uint8_t>(HexDigitValue(high) << 4));
            break;
        }
        if (HexDigitValue(low) < 0) {
            throw Common::FormatException("false", 279, kFile, "LexHexString", "Bad String");
        }
        m_token.PushBack(
            static_cast<std::uint8_t>((HexDigitValue(high) << 4) | HexDigitValue(low)));
    }
    PushString();
    return true;
}

std::uint32_t Parser::GetContainerOperandCount() const {
    const std::uint32_t size = GetStackSize();
    // A hook can pop below the container's start; the test keeps the unsigned subtraction from
    // wrapping and gives 0 instead.
    return size > m_container_first ? size - m_container_first : 0;
}

void Parser::EnterContainer(const char* function) {
    // The count goes up before the test, so the container that would reach gl_max_levels is
    // already refused. A throw skips the decrement at the end of LexArray or LexDict;
    // SkipToKeyword sets the count back to 0.
    if (++m_max_nesting >= gl_max_levels) {
        throw Common::FormatException("++m_max_nesting < gl_max_levels", 290, kFile, function,
                                      "Exceeds maximum nesting level");
    }
}

bool Parser::LexArray() {
    EnterContainer("LexArray");
    const std::uint32_t first = GetStackSize();
    // Kept in a local variable so that nested containers can each set m_container_first and hand
    // it back to the outer one. In between, GetContainerOperandCount counts just the operands of
    // the innermost container.
    const std::uint32_t outer_first = m_container_first;
    m_container_first = first;
    bool closed = true;
    for (;;) {
        if (GetObj()) {
            continue;
        }
        if (m_token[0] == ']') {
            break;
        }
        // A hook that returns true may have replaced operands on the stack, for instance turned
        // the three parts of '12 0 R' into one reference, so the element count is worked out only
        // at the end.
        if (!ContainerOperator(GetToken())) {
            Common::ReportWarning("false", 307, kFile, "LexArray", "Bad arr");
            closed = false;
            break;
        }
    }
    m_container_first = outer_first;
    ReplaceByArray(first);
    --m_max_nesting;
    return closed;
}

bool Parser::LexDict() {
    EnterContainer("LexDict");
    // Consumes the second '<', which GetObj has only peeked at.
    m_stream.Get();
    const std::uint32_t first = GetStackSize();
    const std::uint32_t outer_first = m_container_first;
    m_container_first = first;
    bool closed = true;
    for (;;) {
        if (GetObj()) {
            continue;
        }
        if (m_token[0] == '>') {
            // The second '>' must follow directly: '> >' with a space between throws.
            if (m_stream.Get() != '>') {
                throw ParseException("m_stream.Get() == '>'", 328, kFile, "LexDict",
                                     "'<<' is not matched");
            }
            break;
        }
        if (!ContainerOperator(GetToken())) {
            Common::ReportWarning("false", 334, kFile, "LexDict", "Bad dict");
            closed = false;
            break;
        }
    }
    m_container_first = outer_first;
    ReplaceByDict(first);
    --m_max_nesting;
    return closed;
}

// Folds the entries from first upwards into one array entry. With first 3 and a stack of 7,
// entries 3 to 6 become the elements and the stack ends with 4 entries.
void Parser::ReplaceByArray(std::uint32_t first) {
    // A hook may have popped entries the array had not pushed.
    const std::int64_t size = static_cast<std::int64_t>(GetStackSize()) - first;
    if (size < 0) {
        throw Common::FormatException("sz >= 0", 348, kFile, "LexArray", "Incorrect array size");
    }
    auto array = std::make_unique<Array>(static_cast<std::uint32_t>(size));
    // Each element leaves the stack's ownership as soon as the array holds it.
    for (std::uint32_t i = first; i < GetStackSize(); ++i) {
        Obj* element = GetObjAt(static_cast<std::int32_t>(i));
        array->PushBack(element);
        // Marked as empty so that DropFrom does not release an element that now belongs to the
        // array.
        m_operand_stack[i].m_type = OperandEntry::eNone;
    }
    DropFrom(first);
    PushObj(array.release());
}

void Parser::ReplaceByDict(std::uint32_t first) {
    const std::int64_t count = static_cast<std::int64_t>(GetStackSize()) - first;
    if (count < 0) {
        throw ParseException("num_keys_plus_num_values>=0", 364, kFile, "LexDict",
                             "The number of key and value elements must not be negative.");
    }
    // A key without a value at the end is dropped: '/A 1 /B' has three entries, and /B goes.
    // Without this, the loops below, which step by two, would read past the last entry.
    if (count % 2 != 0) {
        Common::ReportWarning("false", 368, kFile, "LexDict", "Bad dict");
        PopOperand();
    }
    const std::uint32_t end = GetStackSize();
    // Every key is checked before any pair leaves the stack.
    for (std::uint32_t i = first; i < end; i += 2) {
        const OperandEntry& key = m_operand_stack[i];
        // A key is either a name entry or a direct Name object. An indirect object is refused
        // before its value is looked at, even if that value is a name.
        if (key.m_type != OperandEntry::eName &&
            !(key.m_type == OperandEntry::eObject && !key.m_value.m_obj->IsIndirect() &&
              key.m_value.m_obj->IsName())) {
            throw ParseException(
                "!m_operand_stack[stack_size - 2]->IsIndirect() && "
                "m_operand_stack[stack_size - 2]->IsName()",
                378, kFile, "LexDict", "Bad key");
        }
    }
    // Pairs go in in input order and a repeated key replaces the earlier value, so that the
    // last value of a key wins.
    auto dict = std::make_unique<Dict>((end - first) / 2);
    for (std::uint32_t i = first; i < end; i += 2) {
        Obj* value = GetObjAt(static_cast<std::int32_t>(i + 1));
        dict->Put(Name(GetNameAt(static_cast<std::int32_t>(i))), value);
        // The dictionary holds the value now, so the pops below must find an empty entry here.
        m_operand_stack[i + 1].m_type = OperandEntry::eNone;
    }
    // The keys were copied into the dictionary.
    while (GetStackSize() > first) {
        PopOperand();
    }
    PushObj(dict.release());
}

// Starts from an empty stack and leaves the operands read before the keyword on it: '12 0 obj'
// returns 'obj' with 12 and 0 on the stack. At the end of the input the result is an empty string.
const char* Parser::SkipToKeyword() {
    PopAll();
    m_max_nesting = 0;
    while (GetObj()) {
    }
    return GetToken();
}

// Skips at most one line end (CR, LF or CR LF), so a blank line after it is kept, and consumes the
// byte it returns.
int Parser::SkipEOLAndGet() {
    int byte = m_stream.Get();
    if (byte == '\r') {
        byte = m_stream.Get();
    }
    if (byte == '\n') {
        byte = m_stream.Get();
    }
    return byte;
}

// Same skipping, but the returned byte stays in the stream for the next read.
int Parser::SkipEOLAndPeek() {
    if (m_stream.Peek() == '\r') {
        m_stream.Get();
    }
    if (m_stream.Peek() == '\n') {
        m_stream.Get();
    }
    return m_stream.Peek();
}

// Brings back the empty, terminated token and the empty stack of a new parser. The stream is
// flushed before the filter beneath it, and a parser without a filter skips that last step.
void Parser::Reset() {
    ClearToken();
    TerminateToken();
    PopAll();
    m_slab.ReleaseAll();
    m_stream.Flush();
    if (Filters::Filter* filter = m_stream.GetFilter()) {
        filter->Flush();
    }
}

}  // namespace SDF
}  // namespace qel

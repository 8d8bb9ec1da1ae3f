// The PDF tokenizer with its operand stack. A parser reads tokens from an input filter, turns
// numbers, names, strings, arrays and dictionaries into operands and stops at every keyword,
// which it leaves in the token buffer: interpreting keywords is the business of its subclasses,
// through the virtual hooks. Operands stay plain values (numbers, name texts) until a caller
// asks for one as an object, so that reading content allocates no objects for its operands.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Common/SlabAllocator.h"
#include "Filters/FilterReader.h"

namespace qel {
namespace Filters {
class Filter;
}

namespace SDF {

class DocImpl;
class Obj;
struct ConformanceRecord;

// Arrays and dictionaries may nest 999 deep; the 1000th level fails. Recursions over object
// graphs read from a file are bounded by the same limit.
constexpr std::int32_t gl_max_levels = 1000;

// One entry of the operand stack: a kind and an 8-byte value read according to it.
struct OperandEntry {
    enum Type : std::int32_t {
        // No value; materialises as no object.
        eNone = 0,
        // Owns the object (an indirect or shared object is only referred to).
        eObject = 1,
        eNumber = 2,
        // A name's zero-terminated text, in the parser's slab storage (or the predefined-name
        // table).
        eName = 3,
        eBool = 4,
        // A null whose object is made only when asked for (MakeNullObj).
        eLazyNull = 5,
    };
    union Value {
        Obj* m_obj;
        double m_number;
        const char* m_name;
        bool m_bool;
    };

    std::int32_t m_type;
    Value m_value;
};

class Parser {
public:
    // Reads `input`, which the parser does not own. The document may be none.
    Parser(DocImpl* doc, Filters::Filter* input);
    // No input yet: a subclass attaches one with m_stream.AttachFilter.
    explicit Parser(DocImpl* doc);
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    // Destroys the operands the stack owns; the input filter stays.
    virtual ~Parser();

    // The hooks, in the order of their slots.
    // True: a number token that cannot be converted is pushed as 0.
    virtual bool ZeroBadNumbers();
    // A keyword met inside an open array or dictionary: true when the hook dealt with it (and
    // pushed what it means) so that the container stays open.
    virtual bool ContainerOperator(const char* keyword);
    // The object of a "null" token: the document's shared null, else a new null.
    virtual Obj* MakeNullObj();
    // The bytes of a string just read, before the string object is made; may change them.
    // True when the bytes stay encrypted (the string is made sealed, Str::Seal).
    virtual bool OnString(FlexVector<std::uint8_t>& bytes);
    // Pushes the value of a number token.
    virtual void PushOperand(double value);

    // Reading, at the current position of m_stream.
    // The next token into the token buffer; whitespace and comments before it are skipped.
    void ReadToken();
    // Reads one token group: true when an object was pushed, false at a keyword (the empty
    // keyword at the end of the input), whose text stays in the token buffer.
    bool GetObj();
    bool LexNum();
    bool LexName();
    bool LexLiteralString();
    bool LexHexString();
    // False when a keyword closed the array early; the keyword stays in the token buffer.
    bool LexArray();
    // False when a keyword closed the dictionary early.
    bool LexDict();
    // Reads the rest of a name after its "/", with its "#" escapes and the conformance checks of
    // names, and pushes it. Returns 1.
    int ReadName();
    // Empties the stack, then reads token groups up to the next keyword and returns its text.
    const char* SkipToKeyword();
    // Finds the header in the first 4096 bytes and leaves the input just behind it.
    void SkipHeader();

    // The rules of a header search. The open (XRefParser::ReadHeader) and the rebuild
    // (SkipHeader) have always used different ones, and both are kept: they decide which damaged
    // files open and where their offsets count from. The open takes a header text of up to 30
    // bytes, and after a "%" that no letter follows it looks on from the very next byte
    // ("%%PDF-1.4" has its header at offset 1); the rebuild takes up to 20 bytes and passes over
    // that next byte as well (so "%%PDF-1.4" has no header for it). Each caller also reads its
    // own window of bytes.
    struct HeaderSearch {
        std::uint32_t m_max_length;
        bool m_skips_byte_after_lone_percent;
    };
    // Looks in `bytes` for "%", letters, "-", digits, ".", digits and one byte more that is no
    // digit, all inside the bytes. Gives true with the text from "%" through the last digit of
    // the first match at [begin, end); false when nothing matches or when the first match is
    // longer than the search takes.
    static bool FindHeader(const std::uint8_t* bytes, std::uint32_t length,
                           const HeaderSearch& search, std::uint32_t& begin, std::uint32_t& end);

    // Scans tokens up to "obj" (or the end, or a cross-reference keyword) and returns the
    // keyword. `older` and `newer` are the input positions before the last two numbers that
    // came right before it (-1 where none did); at "startxref", "trailer" and "xref" both are
    // the position before that keyword.
    const char* ScanToObjHeader(std::int64_t& older, std::int64_t& newer);
    // One token of that scan: false at the keywords that end it.
    bool ScanObjHeaderStep(std::int64_t& older, std::int64_t& newer);
    // Takes one byte; after a CR takes the next; after an LF taken that way returns the byte
    // after it. -1 at the end.
    int SkipEOLAndGet();
    // Consumes one CR, then one LF if present, and returns the next byte without taking it.
    int SkipEOLAndPeek();
    // Empties the token buffer and the stack and commits the bytes read to the filter.
    void Reset();

    // The text of the current token (the keyword after GetObj returned false).
    const char* GetToken() const;
    // The record of conformance issues of names; none by default. Not owned.
    void SetConformanceRecord(ConformanceRecord* record) { mp_conformance = record; }

    // The operand stack. Indexes count from the bottom.
    std::uint32_t GetStackSize() const { return m_operand_stack.GetCount(); }
    // Removes the top entry, destroying an object it owns; nothing on an empty stack.
    void PopOperand();
    // Every entry, as PopOperand.
    void PopAll();
    // Materialises entry i in place (the stack still owns the result) and returns it; none
    // for an entry without value and for an index outside the stack.
    Obj* GetObjAt(std::int32_t i);
    // Materialises the top entry and removes it: the caller owns the object. None for an
    // empty stack.
    Obj* PopObj();
    // Pushes an object the stack then owns (or refers to, for an indirect or shared object);
    // when the stack cannot grow the object is dropped as a popped one would be. None pushes
    // an entry without value.
    void PushObj(Obj* obj);
    void PushLazyNull();
    // Pushes a name whose text is copied into the slab storage up to its first zero byte (none:
    // the empty text). Returns the text stored.
    const char* PushName(const char* text);

    // False for an empty stack.
    bool IsTopName() const;
    // False for an index outside the stack.
    bool IsNameAt(std::int32_t i) const;
    bool IsNumberAt(std::int32_t i) const;
    // The value of a number entry (an object entry through its object). Callers test the kind
    // first; an index outside the stack and an entry of another plain kind read as 0.
    double GetTopNumber() const;
    double GetNumberAt(std::int32_t i) const;
    double GetNumArg0() const { return GetNumberAt(0); }
    double GetNumArg1() const { return GetNumberAt(1); }
    double GetNumArg2() const { return GetNumberAt(2); }
    // Entry i must be a number; its value is then converted by ToPositiveInt, ToNonNegativeInt
    // or ToInt.
    std::int32_t GetPositiveIntAt(std::int32_t i) const;
    std::int32_t GetNonNegativeIntAt(std::int32_t i) const;
    std::int32_t GetIntAt(std::int32_t i) const;
    // Range checks 0 < x, 0 <= x, -2^31 <= x (each with x <= 2^31 - 1; NaN fails) on the value
    // as given, then rounding to the nearest integer, ties to even.
    static std::int32_t ToPositiveInt(double x);
    static std::int32_t ToNonNegativeInt(double x);
    static std::int32_t ToInt(double x);
    // The text of entry i, a name (or an object entry, through its object's GetName).
    const char* GetNameAt(std::int32_t i) const;

protected:
    FlexVector<OperandEntry> m_operand_stack;
    // Name texts of the entries; reset whenever the stack becomes empty.
    SlabAllocator m_slab;
    Filters::FilterReader m_stream;
    // The current token, zero-terminated (the byte count includes the zero).
    FlexVector<std::uint8_t> m_token;
    DocImpl* mp_doc;
    // The depth of the open arrays and dictionaries.
    std::int32_t m_max_nesting = 0;
    ConformanceRecord* mp_conformance = nullptr;

    // Skips whitespace and comments; the next byte, not taken, or -1 at the end.
    int SkipWhitespaceAndComments();
    // The number of operands the innermost open array or dictionary has pushed: a keyword
    // inside a container (a reference) takes its operands from these only, never from what
    // stands before the container.
    std::uint32_t GetContainerOperandCount() const;

private:
    // Empties the token buffer.
    void ClearToken() { m_token.Resize(0); }
    // Appends the terminating zero byte.
    void TerminateToken() { m_token.PushBack(0); }
    bool TokenIs(const char* text) const;
    // Raises m_max_nesting; raises the error beyond the limit.
    void EnterContainer(const char* function);
    // Pushes the token buffer's bytes as a string, after OnString.
    void PushString();
    // Builds the array or dictionary of the entries from index `first` up and replaces them by
    // it (with the dictionary checks of LexDict).
    void ReplaceByArray(std::uint32_t first);
    void ReplaceByDict(std::uint32_t first);
    // Removes the entries from index n up without touching their values, resetting the slab
    // storage when the stack becomes empty.
    void DropFrom(std::uint32_t n);
    const OperandEntry* EntryAt(std::int32_t i) const;
    // Where the innermost open container's operands begin on the stack.
    std::uint32_t m_container_first = 0;
    bool IsNumberEntry(const OperandEntry& entry) const;
};

}  // namespace SDF
}  // namespace qel

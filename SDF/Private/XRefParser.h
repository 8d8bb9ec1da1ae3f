// The cross-reference reader: turns the tail of a PDF file into the document's object table. It
// finds the header and the "startxref" value, reads the newest cross-reference section (a
// classic "xref" table or a cross-reference stream) and follows the chain of older sections
// through "Prev" and "XRefStm". Sections are read newest first and the first information about
// an object number wins. No object body is loaded: every entry made is an unloaded indirect
// object that knows its offset, generation and state. Entry 0 holds the trailer.
#pragma once

#include <cstdint>

#include "SDF/Parser.h"

namespace qel {
namespace Filters {
class Filter;
class FilterReader;
}  // namespace Filters

namespace SDF {

class Indirect;
class Obj;

class XRefParser : public Parser {
public:
    // Reads the document's input; the document's table is filled.
    XRefParser(DocImpl& doc, Filters::Filter& input);
    ~XRefParser() override;

    // When the section at `m_offset` is read, `m_start` is subtracted from every subsection
    // start of it (a table numbered from 1 where 0 was meant). The empty hint is {0, 0}.
    struct RenumberHint {
        std::uint32_t m_start = 0;
        std::uint64_t m_offset = 0;
    };

    // What reading one section gives: the raw start of its first subsection (0 for a stream),
    // its offset (header offset included) and its trailer (the trailer dictionary or the
    // cross-reference stream). An older section's trailer lives on the operand stack until the
    // next section is read.
    struct SectionResult {
        std::uint32_t m_first_start = 0;
        std::uint64_t m_offset = 0;
        Obj* m_trailer = nullptr;
    };

    // Reads the whole chain into the table. Raises on failure; the table may then hold a
    // partial result, which the caller discards.
    void Parse();
    // The chain walk; renumbers and reads again once when the oldest section's numbering
    // turns out to be off (only from a pass with the empty hint).
    void ParseImpl(const RenumberHint& hint);
    // The offset of the header's "%" (0 without a header); records the header text and the
    // first object number after it.
    std::uint32_t ReadHeader();
    // The value after the last "startxref" of the file.
    std::uint64_t FindXRefOffset();
    // Reads the section at `offset`. `newest` is set only for the section "startxref" names.
    SectionResult ParseXRef(std::uint64_t offset, std::uint32_t header_offset, bool newest,
                            const RenumberHint& hint);
    // Decodes `count` rows of field widths w1, w2, w3 for the numbers from `first` on.
    void ReadXRefStream(Filters::FilterReader& reader, std::uint32_t w1, std::uint32_t w2,
                        std::uint32_t w3, std::uint32_t first, std::uint32_t count,
                        std::uint32_t header_offset);

    // "n g R" inside the trailer or the stream dictionary: the table's entry n (a placeholder
    // when it has none yet).
    bool ContainerOperator(const char* keyword) override;

private:
    // Moves the input to `offset`, dropping the cursor's window without committing it (object
    // loads in between may have moved the shared input).
    void SeekTo(std::uint64_t offset);
    // Empties the stack and reads token groups up to the next keyword; false when the first
    // token already was a keyword.
    bool ReadToKeyword();
    SectionResult ParseXRefTable(std::uint64_t offset, bool newest, std::uint32_t shift,
                                 std::uint32_t header_offset);
    SectionResult ParseXRefStreamSection(std::uint64_t offset, bool newest,
                                         std::uint32_t header_offset);
    // Reads the trailer dictionary after the subsections of a classic section.
    Obj* ReadTrailer(bool newest);
    // Merges one entry by the first-information-wins rule.
    void MergeEntry(std::uint32_t obj_num, std::uint64_t offset, std::uint16_t gen_num,
                    std::uint8_t state);
    // Whether the bytes at entry n's offset begin with the number n (the check that a table
    // starting at n is numbered right).
    bool EntryStartsWithItsNumber(std::uint32_t obj_num);
    // Grows the table to `size` entries when it is shorter.
    void GrowTable(std::uint32_t size);

    // Numbers read from the file, checked before use ("Bad xref" outside the range): a byte
    // offset (0 to 2^63 - 1), an unsigned and a signed 32-bit integer.
    static std::uint64_t ToOffset(double value);
    static std::uint32_t ToUInt32(double value);
    static std::int32_t ToInt32(double value);
    // The number under `key` of `dict` as an offset (Prev, XRefStm); none when absent.
    static bool FindOffset(const Obj& dict, const char* key, std::uint64_t& offset);

    Filters::Filter& m_input;
};

}  // namespace SDF
}  // namespace qel

// The cross-reference rebuild: when a file's cross-reference data cannot be read, its table is
// made anew by scanning the whole file from the header to the end. Every object header becomes
// an entry at the offset of its object number, every stream gets its length measured up to its
// "endstream" (one whose "endstream" is damaged keeps its "Length" and ends at the "endobj"
// after it), object streams are unpacked, and the trailer is the first "trailer" dictionary or
// cross-reference stream found, replaced by each later one without "Prev" (an empty dictionary
// when there is none). A damaged object is skipped up to its "endobj", an object whose "endobj"
// is damaged or missing is kept; a damaged structure ends the scan but keeps everything found
// before it. Every number up to 8388607 is kept: one beyond what the input's size can plausibly
// number is not given a table that reaches it, but an entry after the table's last one, under
// a new number (DocImpl::GetFarEntries).
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "SDF/Parser.h"

namespace qel {
namespace Filters {
class Filter;
}

namespace SDF {

class Indirect;
class Obj;

class XRefRebuilderImpl : public Parser {
public:
    // The largest object number a file may give: numbers lie below 2^23.
    static constexpr std::uint32_t kMaxObjNum = 8388607;

    explicit XRefRebuilderImpl(DocImpl& doc);
    ~XRefRebuilderImpl() override;

    // The object streams found and not yet unpacked; each is the value of its table entry.
    using ObjStmSet = std::set<Obj*>;

    // Empties the document's table and fills it by scanning the input. Raises only when the
    // input cannot be scanned at all (not seekable, no header in its first 4096 bytes).
    void Rebuild();
    // Takes `obj` (none: the top of the stack) as the trailer unless a trailer is held already
    // and `obj` has "Prev"; the object streams found so far are unpacked first.
    bool FoundTrailer(ObjStmSet& obj_streams, Obj* obj);
    // Passes over a classic table after "xref" and takes the trailer after it.
    bool SkipXRefTable(ObjStmSet& obj_streams);
    // The place of the entry of `obj_num`: its slot of the table, grown to hold it, for a number
    // within reach, else its place among the far entries; raises "Bad obj num" above 8388607.
    Indirect*& SlotOf(std::uint32_t obj_num);
    // Every keyword inside an array or dictionary is read as "R".
    bool ContainerOperator(const char* keyword) override;

private:
    // The scan proper (its exceptions end it).
    void Scan(ObjStmSet& obj_streams);
    // The object whose header starts at `offset`; the numbers before "obj" are on the stack.
    // True when the object ended with the header of the next one, which is then on the stack.
    bool HandleObject(ObjStmSet& obj_streams, std::int64_t offset, std::int64_t& next_offset);
    // The stream of object n, g at `offset`; "stream" was just read.
    void HandleStream(ObjStmSet& obj_streams, std::uint32_t obj_num, std::uint16_t gen_num,
                      std::int64_t offset);
    // Records entry n (later definitions replace earlier ones), binding `value` when given.
    Indirect& RecordEntry(ObjStmSet& obj_streams, std::uint32_t obj_num, std::int64_t offset,
                          std::uint16_t gen_num, Obj* value);
    // Releases the value loaded into an entry (it leaves the object-stream set too).
    void ReleaseValue(ObjStmSet& obj_streams, Indirect& entry);
    // Reads on to the end of the next "endobj" that follows whitespace or a delimiter.
    void SkipPastEndObj();
    // Reads on to the end of the next "endstream", or of an "endobj" that comes before it;
    // true when "endstream" ended the read. Raises at the end of the input.
    bool SkipPastStreamEnd();
    // Puts the length measured up to the "endstream" just read into the stream's "Length" (unless
    // its declared one holds) and takes the "endobj" after it; `crlf` tells that "stream" ended
    // with CR LF.
    void MeasureStream(Obj& stream, std::int64_t data_start, bool crlf);
    // Whether the stream's direct "Length" ends its data where only one end of line (or nothing)
    // stands before the "endstream" at `keyword`; the cursor stays where it is.
    bool KeepsDeclaredLength(const Obj& stream, std::int64_t data_start, std::int64_t keyword);
    // Unpacks the object streams of the set in set order; false (reported as `function`)
    // when one of them is damaged, which stops the unpacking.
    bool UnpackObjStreams(ObjStmSet& obj_streams, const char* function);
    // Takes over the objects of one object stream into the table.
    void UnpackObjStream(Obj& obj_stream);
    // Seals the strings of the stream dictionaries that the scan keeps, in the table and among
    // the far entries, when the trailer names an encryption dictionary (Str::Seal): the scan
    // reads them as the file stores them, encrypted, and sealed they raise while the document
    // is locked and are decrypted at their first read after the unlock, as the strings the
    // object parser reads are. The encryption dictionary and cross-reference streams are
    // stored in clear and stay as they are.
    void SealKeptStrings();
    // The numbers below the final size that nothing defined become free; the trailer is made
    // when none was found.
    void FinishTable();
    // Appends the far entries to the table in the order of their numbers, each under the next
    // number: each value is loaded first, while the entry still has the number its definition
    // gives, and the entry is marked changed, so that it is never read again under the number it
    // takes. Entries nothing defined become free with the others. Nothing once they are placed.
    void PlaceFarEntries();
    // Moves the input to `offset` of the scanned input.
    void SeekTo(std::int64_t offset);

    DocImpl& m_doc;
    // The scanned input: an iterator of the document's input, so that the document's own
    // reading position is not disturbed.
    std::unique_ptr<Filters::Filter> m_stream_owner;
};

}  // namespace SDF
}  // namespace qel

// Reading object streams: a stream of "N" pairs (object number, offset) followed, from byte
// "First" of its decoded data on, by the objects themselves, each at First plus its offset.
// The parser decodes the stream once, reads the pair table and hands out the objects in pair
// order; the decoded data are read forward only, so going back means decoding again (a restart
// at a pair). LoadCompressedObjects fills a document's table from one object stream.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "Common/FlexVector.h"
#include "SDF/Parser.h"

namespace qel {
namespace Filters {
class Filter;
}

namespace SDF {

class Indirect;
class Obj;

class ObjStmParser : public Parser {
public:
    // Opens the object stream (the stream or the indirect object holding it) of `doc` and reads
    // its pair table. With `grow_table`, a reference "n g R" read inside an object creates an
    // unloaded entry for a missing n at its rebuild place (DocImpl::GetRebuildSlot; the
    // rebuild's mode). Raises
    // "Compressed object stream is corrupt" when "N" or "First" is no number or resolving it
    // would need this object stream, and "Compressed object is corrupt" for a damaged pair
    // table.
    ObjStmParser(const Obj& obj_stm, DocImpl& doc, bool grow_table);
    ~ObjStmParser() override;

    // "R" inside an object: the document's entry for the number (the table grown first in the
    // rebuild's mode). Any other keyword is reported ("Bad ObjStm") and closes the container.
    bool ContainerOperator(const char* keyword) override;
    // The strings of an object stream were decrypted with the stream's data.
    bool OnString(FlexVector<std::uint8_t>& bytes) override;

    // The pairs as read; nothing checks that offsets increase or numbers are distinct.
    std::uint32_t GetPairCount() const { return m_pairs.GetCount() / 2; }
    std::uint32_t GetPairObjNum(std::uint32_t pair) const { return m_pairs[2 * pair]; }
    std::uint32_t GetPairOffset(std::uint32_t pair) const { return m_pairs[2 * pair + 1]; }
    std::uint64_t GetFirst() const { return m_first; }
    // The pair GetNextObj reads next.
    std::uint32_t GetPairIndex() const { return m_pair_cursor; }
    void SetPairIndex(std::uint32_t pair) { m_pair_cursor = pair; }

    // The object of the pair under the cursor (the caller owns it), the cursor then on the next
    // pair. Nothing, with the warning "Invalid object offset in compressed object stream", when
    // the object lies before the reading position: the cursor then stays on the pair, for a
    // restart at it.
    Obj* GetNextObj();
    // Decodes `obj_stm` (the stream this parser was opened on) again from its start and puts
    // the cursor on the given pair, so that an object behind the reading position can be read.
    void RestartAtPair(const Obj& obj_stm, std::uint32_t pair);

private:
    // Whether operand i (materialised) is an indirect object.
    bool IsReferenceAt(std::int32_t i);
    // Reads and drops decoded bytes up to the position (nothing when it was passed already).
    void SkipTo(std::uint64_t position);

    bool m_grow_table;
    std::uint64_t m_first = 0;
    // (object number, offset) flat.
    FlexVector<std::uint32_t> m_pairs;
    std::uint32_t m_pair_cursor = 0;
    std::unique_ptr<Filters::Filter> m_decoded;
};

// Loads every object of the object stream `obj_stm` (an entry of `doc`) whose entry is
// compressed in it and not loaded yet, decoding the stream once; objects loaded or edited
// earlier stay. Raises "Bad obj stream" for a pair naming an object beyond the table or without
// an entry. The caller holds the document's loading mutex.
void LoadCompressedObjects(DocImpl& doc, Indirect& obj_stm);

// Loads `entry` alone from the object stream that `parser` reads: the object of the first pair
// naming it is bound to it; a pair whose object lies behind the reading position makes the entry
// free and the search goes on. Raises "Could not locate expected object in object stream" when
// no pair binds it.
void LoadOneCompressedObject(ObjStmParser& parser, DocImpl& doc, Indirect& entry);

// True when resolving `value` would need an object stream that is being opened: `obj_stm` or
// one in `visited` (each given by its indirect object).
bool HasObjectStreamCycle(const Obj* value, const Obj& obj_stm, DocImpl& doc,
                          std::set<const Obj*>& visited);

}  // namespace SDF
}  // namespace qel

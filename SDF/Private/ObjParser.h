// The object parser of a document: loads one table entry from the document's input. It reads
// the definition at the entry's offset ("n g obj", the value, then "endobj" or a stream), turns
// "n g R" inside arrays and dictionaries into the document's indirect objects, decrypts each
// string with the number and generation of the definition it belongs to, and makes a
// file-backed stream for stream definitions. One parser exists per document input; it is used
// only under the document's loading mutex.
#pragma once

#include <cstdint>

#include "SDF/Parser.h"

namespace qel {
namespace SDF {

class Indirect;

class ObjParser : public Parser {
public:
    ObjParser(DocImpl* doc, Filters::Filter* input);
    ~ObjParser() override;

    // "R": the indirect object of the number below the generation (the shared null entry for
    // a number without entry, a null for a negative number).
    bool ContainerOperator(const char* keyword) override;
    // Decrypts the bytes with the document's input security handler, when there is one; true
    // (the string is sealed) for a string of a locked document that is encrypted in the file.
    bool OnString(FlexVector<std::uint8_t>& bytes) override;

    using Parser::GetObj;
    // Parses the entry's value and binds it to the entry; an entry of an object stream is
    // loaded through LoadCompressedObject. An entry whose definition is not where the table
    // says is loaded from where the document's scan of the file found it
    // (DocImpl::RelocateEntry). An entry whose place holds no object header "n g obj" (an offset
    // outside the input included), where the scan finds no definition either, is bound to the null
    // object with a warning naming it (the file does not define the object).
    void GetObj(Indirect& entry);
    // Loads `entry`, which lies in the object stream held by `obj_stm`.
    virtual void LoadCompressedObject(Indirect& entry, Indirect& obj_stm);

    // Reads from `input` from now on (after the document's input was remapped).
    void AttachInput(Filters::Filter* input) { m_stream.AttachFilter(input); }

protected:
    // Pops every operand and reads token groups up to the next keyword.
    void ReadToKeyword();

    // The number and generation of the definition being read.
    std::int32_t m_obj_num = 0;
    std::uint16_t m_gen_num = 0;

private:
    // One attempt at the entry's place; false when the definition there is another object's
    // and the document has moved the entry (nothing is bound then).
    bool LoadEntry(Indirect& entry);
    bool GetInUseObj(Indirect& entry);
    // Binds the shared null to the entry, with a warning naming it and the cause.
    void ReadAsNull(Indirect& entry, const char* cause);

    // Whether the current load is going to or reading an object header, so that a failure
    // there means that the entry's place holds no definition.
    bool m_reading_header = false;
};

}  // namespace SDF
}  // namespace qel

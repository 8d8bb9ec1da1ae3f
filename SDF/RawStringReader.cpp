/*
 * Reads a string of a document as its file stores it, by parsing the object that holds it a second
 * time. The path from the holder to the string is recorded first, then a temporary entry with the
 * same number, generation, offset and state is loaded through a parser of its own, and the path is
 * followed in that copy. The document's own loaded value is left as it is.
 */
#include "SDF/Private/RawStringReader.h"

#include <memory>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "SDF/DirectPath.h"
#include "SDF/Indirect.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/LoadingLock.h"
#include "SDF/Private/ObjStmParser.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/Str";

}  // namespace

// Returning false without touching the bytes is what sets this parser apart; compressed objects
// get the same treatment through the flag given to ObjStmParser.
bool RawStringObjParser::OnString(FlexVector<std::uint8_t>& /*bytes*/) {
    return false;
}

void RawStringObjParser::LoadCompressedObject(Indirect& entry, Indirect& obj_stm) {
    ObjStmParser parser(obj_stm, *mp_doc, false);
    LoadOneCompressedObject(parser, *mp_doc, entry);
}

FlexVector<std::uint8_t> ReadRawString(Indirect& holder, const Str& target) {
    DocImpl* doc = holder.GetDocImpl();
    Filters::Filter* input = doc != nullptr ? doc->GetInputFilter() : nullptr;
    if (input == nullptr) {
        throw Common::FormatException("doc", 50, kFile, "GetRawBuffer",
                                      "Document is not attached to a file");
    }
    // An object made since the document was read has no place in the file.
    const bool in_file = holder.GetState() == Indirect::e_compressed ||
                         (holder.GetState() == Indirect::e_in_use && holder.GetOffset() != 0 &&
                          holder.GetOffset() != Indirect::kUnknownOffset);
    // A compressed entry passes without a look at its offset; an in-use one needs an offset that
    // is neither 0 nor kUnknownOffset.
    if (!in_file) {
        throw Common::FormatException("in_file", 56, kFile, "GetRawBuffer",
                                      "The parent object is not in the file");
    }
    DirectPath::Steps path;
    FindDirectPath(holder, target, path);

    // Declared before its releaser, the copy is destroyed after it, so the releaser can still
    // reach the value.
    Indirect copy(doc, nullptr, holder.GetOffset(), holder.GetObjNum(), holder.GetGenField(),
                  holder.GetState());
    // The copy's value goes with it, whatever the reading meets.
    struct CopyReleaser {
        Indirect& copy;
        ~CopyReleaser() { DeleteDirectObj(copy.GetDirectObj(false)); }
    } releaser{copy};
    // The parser reads an iterator of the input of its own, so that the document's parser keeps
    // its place.
    const std::unique_ptr<Filters::Filter> reader = input->CreateInputIterator();
    {
        const LoadingLock lock(doc->GetLoadingMutex());
        RawStringObjParser parser(doc, reader.get());
        parser.GetObj(copy);
    }
    const Obj* found = DirectPath::Follow(path, copy.GetDirectObj(false));
    if (found == nullptr || !found->IsString()) {
        throw Common::FormatException("found->IsString()", 74, kFile, "GetRawBuffer",
                                      "The string is not in the file's copy of its object");
    }
    // The bytes are copied out because `found` dies with the copy on return; an empty string gives
    // an empty vector.
    FlexVector<std::uint8_t> bytes;
    if (found->Size() != 0) {
        bytes.Append(found->GetBuffer(), found->GetBuffer() + found->Size());
    }
    return bytes;
}

}  // namespace SDF
}  // namespace qel

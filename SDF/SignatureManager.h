// The pending signature of a document and the signing steps woven into its saves: the registry
// of signature handlers, the signature dictionary to sign at the next save (with the lock
// dictionary of its field), the form preparation before the objects are written, the
// signature dictionary written with room reserved for /ByteRange and /Contents, and the patches
// of both once the whole file is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "SDF/SignatureHandler.h"

namespace qel {

namespace Filters {
class Filter;
class FilterWriter;
}  // namespace Filters

namespace SDF {

class DocImpl;
class Indirect;
class Obj;
class SDFDoc;
struct ObjWriteContext;

class SignatureManager {
public:
    SignatureManager();
    SignatureManager(const SignatureManager&) = delete;
    SignatureManager& operator=(const SignatureManager&) = delete;
    ~SignatureManager();

    // Registers a handler, which the registry then owns; gives its identifier (the largest
    // registered one plus 1, 1 for the first).
    std::size_t AddSignatureHandler(std::unique_ptr<SignatureHandler> handler);
    // The handler registered under `id`, or none.
    SignatureHandler* GetSignatureHandler(std::size_t id) const;
    // Takes the handler out of the registry: destroyed with `destroy` (none is given), else
    // given to the caller. None for an identifier that is not registered.
    std::unique_ptr<SignatureHandler> RemoveSignatureHandler(std::size_t id, bool destroy);

    // Makes `signature` (an indirect signature dictionary, the /V of a signature field) the one
    // to sign with handler `handler_id` at the next save; `lock` is the field's /Lock dictionary
    // or none.
    void SetPendingSignature(std::size_t handler_id, Obj* signature, Obj* lock);
    bool IsPending() const { return m_pending; }
    // When the pending signature is `signature` (the value a field is losing), forgets it and
    // the places reserved for it: the next save signs nothing. Nothing otherwise.
    void CancelPendingFor(const Obj* signature);

    // Before any object of a save is written: a pending signature's handler must be registered
    // (else raises "Signature handler with ID %zu is not registered"), the form gets
    // "SigFlags" 3 (raises "Bad state. No AcroForm dictionary, but signatures pending." without
    // a form) and a pending lock dictionary makes the fields it names read-only through the
    // document services. Nothing without a pending signature.
    void UpdateAcroFormForSigs(DocImpl& doc);

    // Writes `entry` itself when it holds the pending signature dictionary: /ByteRange with
    // four placeholders and /Contents with room for the handler's signature plus 64 bytes,
    // every other entry as the object writer writes it; the entry's offset becomes the
    // position it was written at. False (nothing written) for any other entry.
    bool WriteSignatureDictionaryWithReservedPadding(Filters::FilterWriter& writer, Indirect& entry,
                                                     const ObjWriteContext* context);
    // Records that the dictionary WriteSignatureDictionaryWithReservedPadding wrote now stands
    // `distance` bytes further into the output: a writer that writes it apart (to measure it
    // before its place is known) and then copies it into place.
    void MoveWrittenSignature(std::uint64_t distance);
    // The entry of the pending signature dictionary, or none: an incremental save writes it
    // even when it did not change, and it never goes into an object stream.
    Indirect* GetPendingSignatureEntry() const { return m_pending ? m_signature : nullptr; }

    // The /SV dictionary of the field being signed, or none; the field is found through the
    // document services. Raises "GetSeedValueDict: internal error: could not find curr sig
    // field." when no field has the signature as its value.
    Obj* GetSeedValueDict();

    // After the whole file is on `output`: patches /ByteRange with the two covered pieces,
    // digests them from a reader over `output` and patches /Contents with the signature; then
    // nothing is pending. Raises, leaving the signature pending, when this save did not write
    // the signature dictionary, when the signature is longer than the room reserved for it
    // (nothing is written past it) or when the output ends inside a covered piece. Nothing
    // without a pending signature.
    void FinishPendingSignature(Filters::Filter& output);

private:
    void WriteByteRanges(Filters::FilterWriter& writer);
    void SignDoc(Filters::Filter& input, Filters::Filter& output);
    void ResetHandler(SignatureHandler& handler) const;
    void ClearLocations();

    std::map<std::size_t, std::unique_ptr<SignatureHandler>> m_handlers;
    bool m_pending = false;
    std::size_t m_pending_id = 0;
    Indirect* m_signature = nullptr;
    Obj* m_lock = nullptr;
    bool m_written = false;
    ByteRange m_byte_range_location;
    ByteRange m_contents_location;
    // The two covered pieces, known once /ByteRange is patched.
    ByteRange m_first_range;
    ByteRange m_second_range;
};

// The signature manager of the document.
SignatureManager& GetSignatureManager(SDFDoc& doc);

// Writes the signature bytes in upper-case hexadecimal into the reserved hexadecimal string
// `location` ("<" to ">" inclusive) of `output`, the digits after them set to "0" with
// `fill_zeros` and left as they are otherwise. Raises "Insufficient space reserved for
// signature ..." when they do not fit.
void PatchSignatureContents(Filters::Filter& output, const ByteRange& location,
                            const std::uint8_t* signature, std::size_t size, bool fill_zeros);

}  // namespace SDF
}  // namespace qel

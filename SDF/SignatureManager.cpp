/*
 * Signs a document while it is being saved by writing filler first and patching it afterwards.
 * SetPendingSignature chooses the dictionary and the handler. UpdateAcroFormForSigs then has to
 * run before any object is written, WriteSignatureDictionaryWithReservedPadding when that
 * dictionary is written, and FinishPendingSignature once the whole file is out. These steps share
 * the pending fields and the two file locations noted while the dictionary is written, which must
 * be final positions in the output before the patches run. The patches overwrite bytes in place
 * and never change the length of the file, so the other offsets stay true.
 */
#include "SDF/SignatureManager.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterWriter.h"
#include "SDF/Array.h"
#include "SDF/DictIterator.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/StdSignatureHandler.h"
#include "SDF/XRefWriter.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SignatureManager";
// The placeholder of each /ByteRange number: the largest 32-bit unsigned value.
constexpr double kByteRangePlaceholder = 4294967295.0;
// Bytes reserved beyond the trial signature's length.
constexpr std::size_t kReserveExtra = 64;
// The bytes of the trial signature that measures the room to reserve.
constexpr std::uint8_t kTrialBytes[] = {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B};

std::string DecimalText(std::uint64_t value) {
    return std::to_string(value);
}

}  // namespace

SignatureManager::SignatureManager() = default;
SignatureManager::~SignatureManager() = default;

// The identifier comes from the last key of the ordered map. With 1, 2 and 3 registered, removing
// 1 makes the next identifier 4, but removing 3 makes it 3 again, so an identifier kept after
// removal can later name another handler.
std::size_t SignatureManager::AddSignatureHandler(std::unique_ptr<SignatureHandler> handler) {
    const std::size_t id = m_handlers.empty() ? 1 : m_handlers.rbegin()->first + 1;
    m_handlers[id] = std::move(handler);
    return id;
}

SignatureHandler* SignatureManager::GetSignatureHandler(std::size_t id) const {
    const auto found = m_handlers.find(id);
    return found != m_handlers.end() ? found->second.get() : nullptr;
}

// The handler is moved out before its map entry is erased, so it outlives the entry and can be
// handed over. With `destroy` it is deleted here and the result is null, the same result as for an
// unknown identifier.
std::unique_ptr<SignatureHandler> SignatureManager::RemoveSignatureHandler(std::size_t id,
                                                                           bool destroy) {
    const auto found = m_handlers.find(id);
    if (found == m_handlers.end()) {
        return nullptr;
    }
    std::unique_ptr<SignatureHandler> handler = std::move(found->second);
    m_handlers.erase(found);
    if (destroy) {
        handler.reset();
    }
    return handler;
}

// Replaces any earlier pending signature. The handler identifier is only stored here;
// UpdateAcroFormForSigs checks that it is registered, so the handler has to be there by the time
// of the save.
void SignatureManager::SetPendingSignature(std::size_t handler_id, Obj* signature, Obj* lock) {
    Indirect* const holder = signature != nullptr ? signature->GetIndirectObj() : nullptr;
    // The signature is later written as a whole indirect entry, so the entry and the object passed
    // must lead to the same direct object. A null signature raises the same error.
    if (holder == nullptr || holder->GetDirectObj(true) != signature->GetDirectObj(true)) {
        throw Common::FormatException("signature && signature->IsIndirect()", 0, kFile,
                                      "SetPendingSignature",
                                      "The signature dictionary must be an indirect object");
    }
    m_pending = true;
    m_pending_id = handler_id;
    m_signature = holder;
    m_lock = lock;
    ClearLocations();
}

void SignatureManager::CancelPendingFor(const Obj* signature) {
    // The match is by identity with the stored indirect entry. Null, or any other object, leaves
    // the pending signature as it is.
    if (!m_pending || signature == nullptr || signature != m_signature) {
        return;
    }
    m_pending = false;
    m_pending_id = 0;
    m_signature = nullptr;
    m_lock = nullptr;
    ClearLocations();
}

// Returns to the state in which no dictionary has been written: empty locations and `m_written`
// false, which FinishPendingSignature refuses. The choice of signature and handler is kept, so a
// save can start over with the same pending signature.
void SignatureManager::ClearLocations() {
    m_written = false;
    m_byte_range_location = ByteRange();
    m_contents_location = ByteRange();
    m_first_range = ByteRange();
    m_second_range = ByteRange();
}

// The message quotes `m_pending_id`, so this is meant for the handler of the pending signature
// only.
void SignatureManager::ResetHandler(SignatureHandler& handler) const {
    if (!handler.Reset()) {
        throw Common::FormatException("sigHandler->Reset()", 0, kFile, "SignDoc",
                                      "Could not reset SignatureHandler with ID %zu", m_pending_id);
    }
}

void SignatureManager::UpdateAcroFormForSigs(DocImpl& doc) {
    if (!m_pending) {
        return;
    }
    // The locations are those of this save only.
    ClearLocations();
    // Checked before the form is touched, so a missing handler stops the save with the form
    // unchanged.
    if (GetSignatureHandler(m_pending_id) == nullptr) {
        throw Common::FormatException("sigHandler", 0, kFile, "UpdateAcroFormForSigs",
                                      "Signature handler with ID %zu is not registered",
                                      m_pending_id);
    }
    Obj* const trailer = doc.GetXRef().GetEntry(0)->GetRefObj();
    Obj* const root = trailer != nullptr ? trailer->FindObj(Name("Root")) : nullptr;
    Obj* const acro_form = ObjIsDict(root) ? root->FindObj(Name("AcroForm")) : nullptr;
    if (!ObjIsDict(acro_form)) {
        throw Common::FormatException("acro_form", 0, "SDF/SDFDocImpl", "UpdateAcroFormForSigs",
                                      "Bad state. No AcroForm dictionary, but signatures "
                                      "pending.");
    }
    const Obj* const sig_flags = acro_form->FindObj(Name("SigFlags"));
    // A value that is already 3 is left alone; one that is absent, not a number or different is
    // replaced.
    if (sig_flags == nullptr || !sig_flags->IsNumber() || sig_flags->GetNumber() != 3) {
        acro_form->PutNumber("SigFlags", 3);
    }
    if (ObjIsDict(m_lock) && doc.GetHandle() != nullptr) {
        // The service is an optional function pointer. When it is not set, the lock dictionary has
        // no effect and the save goes on.
        const auto lock_fields = GetDocumentServices().m_lock_form_fields;
        if (lock_fields != nullptr) {
            lock_fields(*doc.GetHandle(), *m_lock);
        }
    }
}

// Needs `m_signature`, from which it reaches the document, so SignDoc calls it before clearing the
// pending state. An unset field-finding service ends in the same error as a signature that no
// field holds, while a field without a dictionary under /SV simply gives none.
Obj* SignatureManager::GetSeedValueDict() {
    SDFDoc* const doc = m_signature != nullptr ? m_signature->GetDoc() : nullptr;
    Obj* const trailer = doc != nullptr ? doc->GetTrailer() : nullptr;
    Obj* const root = trailer != nullptr ? trailer->FindObj(Name("Root")) : nullptr;
    if (root == nullptr) {
        throw Common::FormatException("root", 0, kFile, "GetSeedValueDict",
                                      "%s: internal error: could not find document root.",
                                      "GetSeedValueDict");
    }
    const auto find_field = GetDocumentServices().m_find_signature_field;
    Obj* const curr_sig_field_ptr =
        find_field != nullptr ? find_field(*doc, *m_signature) : nullptr;
    if (curr_sig_field_ptr == nullptr) {
        throw Common::FormatException("curr_sig_field_ptr", 0, kFile, "GetSeedValueDict",
                                      "%s: internal error: could not find curr sig field.",
                                      "GetSeedValueDict");
    }
    Obj* const sv = curr_sig_field_ptr->FindObj(Name("SV"));
    return ObjIsDict(sv) ? sv : nullptr;
}

bool SignatureManager::WriteSignatureDictionaryWithReservedPadding(Filters::FilterWriter& writer,
                                                                   Indirect& entry,
                                                                   const ObjWriteContext* context) {
    // GetPendingSignatureEntry gives null when nothing is pending, and the address of `entry` is
    // never null, so this one test covers both cases.
    if (GetPendingSignatureEntry() != &entry) {
        return false;
    }
    SignatureHandler* const handler = GetSignatureHandler(m_pending_id);
    if (handler == nullptr) {
        return false;
    }
    StdSignatureHandler* const std_sighandler_ptr = dynamic_cast<StdSignatureHandler*>(handler);
    // Refused before the dictionary is changed or a byte is written.
    if (std_sighandler_ptr != nullptr && !std_sighandler_ptr->CanSign()) {
        throw Common::FormatException("!std_sighandler_ptr || std_sighandler_ptr->CanSign()", 0,
                                      kFile, "WriteSignatureDictionaryWithReservedPadding",
                                      "Signature handler not capable of signing.");
    }
    Obj* const dict = entry.GetRefObj();
    if (dict == nullptr || !dict->IsDict()) {
        throw Common::FormatException("dict->IsDict()", 0, kFile,
                                      "WriteSignatureDictionaryWithReservedPadding",
                                      "The signature is not a dictionary");
    }
    Obj* byte_range = dict->FindObj(Name("ByteRange"));
    if (byte_range == nullptr || !byte_range->IsArray()) {
        byte_range = dict->PutArray("ByteRange");
    }
    for (int i = 0; i < 4; ++i) {
        byte_range->PushBackNumber(kByteRangePlaceholder);
    }
    // The loop below reserves room only when it meets the key, so the key has to exist. Its value
    // does not matter, because zeros are written in its place.
    if (dict->FindObj(Name("Contents")) == nullptr) {
        dict->PutEmptyString("Contents");
    }

    // The room to reserve: a trial signature of the same handler, plus some.
    Obj* const sv = std_sighandler_ptr != nullptr ? GetSeedValueDict() : nullptr;
    // The reset before the trial drops any message in progress, and the one after it keeps the
    // trial bytes out of the real message.
    ResetHandler(*handler);
    std::vector<std::uint8_t> trial;
    if (std_sighandler_ptr != nullptr) {
        std_sighandler_ptr->AppendData(kTrialBytes, sizeof kTrialBytes, sv);
        trial = std_sighandler_ptr->ProduceSignature(sv);
    } else {
        handler->AppendData(kTrialBytes, sizeof kTrialBytes);
        trial = handler->ProduceSignature();
    }
    ResetHandler(*handler);
    // The room is counted in signature bytes, each taking two digits. A trial signature of 1000
    // bytes reserves 1064 bytes, hence 2128 zeros and, with the angle brackets, a location of 2130
    // bytes.
    const std::size_t reserved = trial.size() + kReserveExtra;

    // Taken before the object number, since the entry's offset must point at the start of "N G
    // obj" and not at the dictionary.
    const std::uint64_t offset = GetWriterPosition(writer);
    writer.WriteUInt(entry.GetObjNum());
    writer.WriteUChar(' ');
    writer.WriteUInt(entry.GetGenNum());
    writer.WriteString(" obj\r<<");
    for (DictIterator it = dict->DictBegin(); it != dict->DictEnd(); it.Next()) {
        it.Key()->Write(writer, nullptr);
        writer.WriteUChar(' ');
        const char* const key = it.Key()->GetName();
        if (std::strcmp(key, "Contents") == 0) {
            // Positions are those of this writer. If it is not the final output,
            // MoveWrittenSignature has to correct them before FinishPendingSignature.
            const std::uint64_t start = GetWriterPosition(writer);
            writer.WriteUChar('<');
            for (std::size_t i = 0; i < 2 * reserved; ++i) {
                writer.WriteUChar('0');
            }
            writer.WriteUChar('>');
            m_contents_location =
                ByteRange(start, static_cast<std::size_t>(GetWriterPosition(writer) - start));
        } else if (std::strcmp(key, "ByteRange") == 0) {
            const std::uint64_t start = GetWriterPosition(writer);
            it.Value()->Write(writer, context);
            m_byte_range_location =
                ByteRange(start, static_cast<std::size_t>(GetWriterPosition(writer) - start));
        } else {
            it.Value()->Write(writer, context);
        }
    }
    writer.WriteString(">>\rendobj\r");
    entry.SetOffset(offset);
    // Set last, so an exception halfway through the dictionary leaves the signature counted as not
    // written.
    m_written = true;
    return true;
}

// Shifts both starts and keeps both sizes: a /Contents noted at 120 in a separate buffer that is
// copied to 5000 becomes 5120. The entry's own offset is not changed here.
void SignatureManager::MoveWrittenSignature(std::uint64_t distance) {
    m_byte_range_location = ByteRange(m_byte_range_location.GetStartOffset() + distance,
                                      static_cast<std::size_t>(m_byte_range_location.GetSize()));
    m_contents_location = ByteRange(m_contents_location.GetStartOffset() + distance,
                                    static_cast<std::size_t>(m_contents_location.GetSize()));
}

void SignatureManager::WriteByteRanges(Filters::FilterWriter& writer) {
    // The length is read from the filter under the writer, so whatever the writer still holds must
    // reach it first.
    writer.Flush();
    Filters::Filter& output = *writer.GetFilter();
    output.Seek(0, Filters::Filter::e_end);
    const std::uint64_t length = static_cast<std::uint64_t>(output.Tell());
    const std::uint64_t contents_end = m_contents_location.GetEndOffset();
    // This also keeps `length - contents_end` below from wrapping around, as both are unsigned.
    if (contents_end > length) {
        throw Common::FormatException("contents_end <= file_length", 0, kFile, "WriteByteRanges",
                                      "The signature's /Contents lies beyond the end of the file");
    }
    // A piece is at most what the machine word counts (4 GB on a 32-bit build).
    if (length > std::numeric_limits<std::size_t>::max()) {
        throw Common::FormatException("file_length <= SIZE_MAX", 0, kFile, "WriteByteRanges",
                                      "The signed file is too large for this build");
    }
    // Together the pieces are the whole file except the /Contents string with its brackets. With
    // /Contents at 1000, 202 bytes long, in a file of 5000 bytes, the array becomes [0 1000 1202
    // 3798].
    m_first_range = ByteRange(0, static_cast<std::size_t>(m_contents_location.GetStartOffset()));
    m_second_range = ByteRange(contents_end, static_cast<std::size_t>(length - contents_end));

    const std::string text = "[" + DecimalText(m_first_range.GetStartOffset()) + " " +
                             DecimalText(m_first_range.GetSize()) + " " +
                             DecimalText(m_second_range.GetStartOffset()) + " " +
                             DecimalText(m_second_range.GetSize()) + "]";
    if (text.size() > m_byte_range_location.GetSize()) {
        throw Common::FormatException("text.size() <= reserved", 0, kFile, "WriteByteRanges",
                                      "The byte ranges do not fit the reserved /ByteRange");
    }
    output.Seek(static_cast<std::int64_t>(m_byte_range_location.GetStartOffset()),
                Filters::Filter::e_begin);
    writer.WriteString(text);
    // Spaces after the closing bracket are plain white space in PDF, so they fill the rest without
    // moving what follows. With 45 bytes reserved, the 18 characters of "[0 1000 1202 3798]" are
    // followed by 27 spaces.
    for (std::size_t i = text.size(); i < m_byte_range_location.GetSize(); ++i) {
        writer.WriteUChar(' ');
    }
    writer.Flush();
}

void SignatureManager::SignDoc(Filters::Filter& input, Filters::Filter& output) {
    if (!m_pending) {
        return;
    }
    output.Flush();
    SignatureHandler* const handler = GetSignatureHandler(m_pending_id);
    if (handler == nullptr) {
        return;
    }
    StdSignatureHandler* const standard = dynamic_cast<StdSignatureHandler*>(handler);
    ResetHandler(*handler);
    Obj* const sv = standard != nullptr ? GetSeedValueDict() : nullptr;
    // The pieces go in file order, the order in which /ByteRange lists them; a verifier digests
    // them in that order too.
    AppendByteRanges(input, *handler, m_first_range, sv);
    AppendByteRanges(input, *handler, m_second_range, sv);
    const std::vector<std::uint8_t> signature =
        standard != nullptr ? standard->ProduceSignature(sv) : handler->ProduceSignature();
    ResetHandler(*handler);
    // Raises when the signature does not fit. The pending state is cleared only after this, so a
    // failure leaves the signature pending.
    PatchSignatureContents(output, m_contents_location, signature.data(), signature.size(), true);

    // The dictionary in memory still has the placeholder numbers, while the file now has the real
    // ones. The entry must be unloaded before its pointer is dropped below.
    m_signature->Unload();
    m_pending = false;
    m_signature = nullptr;
    m_lock = nullptr;
    ClearLocations();
    // `m_pending_id` is deliberately still set at this point, as it names the handler to remove.
    // `handler` dangles once the removal is done.
    if (dynamic_cast<DummySignatureHandler*>(handler) != nullptr) {
        RemoveSignatureHandler(m_pending_id, true);
    }
}

void SignatureManager::FinishPendingSignature(Filters::Filter& output) {
    if (!m_pending) {
        return;
    }
    if (!m_written) {
        throw Common::FormatException("m_written", 0, kFile, "FinishPendingSignature",
                                      "The save did not write the pending signature's "
                                      "dictionary: the file is not signed");
    }
    {
        // /ByteRange lies inside the covered bytes, so it must be final and flushed before the
        // reader below digests the file.
        Filters::FilterWriter writer(&output);
        WriteByteRanges(writer);
    }
    output.Flush();
    const std::unique_ptr<Filters::Filter> reader = output.CreateInputIterator();
    SignDoc(*reader, output);
}

// The manager is part of the document's save state, so a signature set between saves is found by
// the next one. The document must have an implementation object.
SignatureManager& GetSignatureManager(SDFDoc& doc) {
    return doc.GetImpl()->GetSaveState().m_signatures;
}

void PatchSignatureContents(Filters::Filter& output, const ByteRange& location,
                            const std::uint8_t* signature, std::size_t size, bool fill_zeros) {
    // The two brackets are not room for digits. A location shorter than 2 bytes, such as a cleared
    // one, counts as 0 digits instead of wrapping around, and is then refused below. A location of
    // 202 bytes has 200 digits and takes a signature of up to 100 bytes.
    const std::uint64_t digits = location.GetSize() >= 2 ? location.GetSize() - 2 : 0;
    const std::int64_t available_contents_space = static_cast<std::int64_t>(digits);
    const std::uint64_t required_space = 2 * static_cast<std::uint64_t>(size);
    if (!(available_contents_space > 0 &&
          static_cast<std::uint64_t>(available_contents_space) >= required_space)) {
        throw Common::FormatException(
            "available_contents_space > 0 && ((UInt64) available_contents_space >= "
            "required_space)",
            0, "SDF/SDFDocImpl", "CustomSigSaveImpl",
            "Insufficient space reserved for signature within DigitalSignatureField digital "
            "signature dictionary's Contents string. To fix, clear this signature if editing an "
            "existing signature, then create a new signature dictionary with more space, then "
            "attempt to sign again. Required space (bytes): %llu, available space (bytes): %llu",
            static_cast<unsigned long long>(size), static_cast<unsigned long long>(digits / 2));
    }
    output.Flush();
    // One byte past the start, so the opening "<" stays in place.
    output.Seek(static_cast<std::int64_t>(location.GetStartOffset() + 1), Filters::Filter::e_begin);
    Filters::FilterWriter writer(&output);
    static const char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < size; ++i) {
        // The high half of the byte goes first: 0xA7 becomes "A7".
        writer.WriteUChar(static_cast<std::uint8_t>(kHex[signature[i] >> 4]));
        writer.WriteUChar(static_cast<std::uint8_t>(kHex[signature[i] & 0x0F]));
    }
    if (fill_zeros) {
        // Continues where the signature's digits end. After the last digit the writer stands on
        // the closing bracket, which is written again with the same value.
        for (std::uint64_t i = required_space; i < digits; ++i) {
            writer.WriteUChar('0');
        }
        writer.WriteUChar('>');
    }
    writer.Flush();
}

}  // namespace SDF
}  // namespace qel

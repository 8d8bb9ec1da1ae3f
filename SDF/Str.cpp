/*
 * Holds a string's bytes and decrypts them lazily. Bytes read from a locked document are marked
 * sealed, and the accessors for their value go through Plain, which has Unseal decrypt them in
 * place once the holder's document has a security handler. SetString replaces the bytes and clears
 * the mark, so new content is not decrypted. GetRawBuffer goes back to the file's bytes through
 * the holder instead.
 */
#include "SDF/Str.h"

#include "Common/Exception.h"
#include "Common/UString.h"
#include "SDF/Indirect.h"
#include "SDF/ObjVisitor.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/LoadingLock.h"
#include "SDF/Private/RawStringReader.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

Str::Str(const std::uint8_t* bytes, std::uint32_t length) {
    Assign(bytes, length);
}

Str::Str(StringRef bytes) : m_bytes(bytes) {}

Str::Str(const UString& text) {
    const FlexVector<std::uint8_t, 128> bytes = text.ConvertToPDFTextBuffer(false);
    Assign(bytes.GetData(), bytes.GetCount());
}

Str Str::StrFromBytes(const std::uint8_t* bytes, std::uint32_t length) {
    return Str(bytes, length);
}

Str Str::StrFromString(StringRef bytes) {
    return Str(bytes);
}

Str Str::StrFromText(const UString& text) {
    return Str(text);
}

void Str::Assign(const std::uint8_t* bytes, std::uint32_t length) {
    // Copied before the old bytes go, so that the source may lie inside them.
    Bytes copy;
    // Length 0 leaves the copy empty without touching `bytes`, which may then be null.
    if (length != 0) {
        Bytes(bytes, bytes + length).Swap(copy);
    }
    m_bytes.Swap(copy);
}

void Str::Accept(ObjVisitor& visitor) {
    visitor.VisitStr(*this);
}

void Str::Unseal() const {
    // A sealed string without a holder stays sealed, because the holder leads to both the handler
    // and the object number that decryption needs.
    if (!m_sealed.load(std::memory_order_acquire) || m_owner == nullptr) {
        return;
    }
    DocImpl* const doc = m_owner->GetDocImpl();
    SecurityHandler* const handler = doc != nullptr ? doc->GetInputSecurityHandler() : nullptr;
    if (handler == nullptr) {
        return;
    }
    const LoadingLock lock(doc->GetLoadingMutex());
    // Checked again under the lock: another thread may have decrypted the bytes while this one
    // waited, and a second decryption would garble them.
    if (!m_sealed) {
        return;
    }
    // Decryption works on a copy, so if it throws, m_bytes still holds the encrypted bytes and the
    // mark still stands.
    FlexVector<std::uint8_t> bytes(m_bytes.GetData(), m_bytes.GetData() + m_bytes.GetCount());
    // The key is the number the file stores the holder under, which a rebuild may have changed.
    const auto [obj_num, gen_num] = doc->GetStoredNumber(*m_owner);
    handler->DecryptString(bytes, obj_num, gen_num);
    Bytes plain;
    if (!bytes.IsEmpty()) {
        Bytes(bytes.GetData(), bytes.GetData() + bytes.GetCount()).Swap(plain);
    }
    // The plain bytes must be in place before the mark is cleared; in the other order a reader
    // without the lock could take encrypted bytes for plain ones.
    m_bytes.Swap(plain);
    m_sealed.store(false, std::memory_order_release);
}

const Str::Bytes& Str::Plain() const {
    Unseal();
    // Still sealed after Unseal means that there was no holder, document or handler to decrypt
    // with.
    if (m_sealed) {
        DocImpl::ThrowLocked("SDF/Str", "GetBuffer", "reading its strings");
    }
    return m_bytes;
}

Obj* Str::Clone() const {
    // The clone is built from plain bytes and starts unsealed, so it does not depend on this
    // string's holder; cloning raises while the document is locked.
    const Bytes& bytes = Plain();
    return new Str(bytes.GetData(), bytes.GetCount());
}

std::uint32_t Str::Size() const {
    return Plain().GetCount();
}

const std::uint8_t* Str::GetBuffer() const {
    const Bytes& bytes = Plain();
    // An empty string gives null, so callers must go by Size and not expect a valid pointer.
    return bytes.IsEmpty() ? nullptr : bytes.GetData();
}

FlexVector<std::uint8_t> Str::GetRawBuffer() const {
    if (m_owner == nullptr || !m_owner->IsIndirect()) {
        throw Common::FormatException("mp_ref_obj->IsIndirect()", 45, "SDF/Str", "GetRawBuffer",
                                      "The parent object is not indirect");
    }
    return ReadRawString(*m_owner, *this);
}

void Str::GetAsPDFText(UString& text) const {
    const Bytes& bytes = Plain();
    if (bytes.IsEmpty()) {
        text = UString();
        return;
    }
    text.Assign(reinterpret_cast<const char*>(bytes.GetData()),
                static_cast<std::int32_t>(bytes.GetCount()), e_pdf_text_string);
}

std::string Str::GetAsPDFText() const {
    UString text;
    GetAsPDFText(text);
    return text.ConvertToUtf8();
}

void Str::SetString(const std::uint8_t* bytes, std::uint32_t length) {
    Assign(bytes, length);
    // The new bytes are plain. With the mark left set, the next read would run them through
    // decryption.
    m_sealed = false;
    SetDirty(true, nullptr);
}

void Str::SetString(const UString& text) {
    const FlexVector<std::uint8_t, 128> bytes = text.ConvertToPDFTextBuffer(false);
    Assign(bytes.GetData(), bytes.GetCount());
    m_sealed = false;
    SetDirty(true, nullptr);
}

}  // namespace SDF
}  // namespace qel

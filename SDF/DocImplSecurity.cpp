// The security of the document implementation: the encryption information of the trailer, the
// security handler at open and the unlocking of a document, and the handler and its saved copy.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/IntegerPart.h"
#include "Common/UString.h"
#include "SDF/CustomSecurityHandler.h"
#include "SDF/DefaultSecurityHandler.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/LoadingLock.h"
#include "SDF/SDFDoc.h"
#include "SDF/SecurityManager.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImpl";
constexpr const char kCustomFilterPrefix[] = "QEL_Custom";

// The length compared leaves out the terminating zero, so the bare prefix and any longer name
// starting with it match, while a shorter name does not. The comparison is case-sensitive.
bool IsCustomFilter(const std::string& filter) {
    return filter.compare(0, sizeof(kCustomFilterPrefix) - 1, kCustomFilterPrefix) == 0;
}

// The encryption dictionary, its filter name and the numbers that set its handler up; false
// when the trailer has none. A malformed dictionary raises.
bool ReadEncryptionInfo(DocImpl& doc, Obj*& encrypt, std::string& filter, SecHdlrNumbers& numbers) {
    // GetDocSecHdlrInfo answers false both when there is no encryption and when reading it failed.
    // The steps after this call look at the trailer again to tell the two apart, because callers
    // treat the first as success and the second must raise.
    if (doc.GetDocSecHdlrInfo(encrypt, filter, numbers)) {
        return true;
    }
    Indirect* trailer = doc.GetXRef().IsEmpty() ? nullptr : doc.GetXRef().GetEntry(0);
    Obj* found = trailer != nullptr ? trailer->FindObj(Name(e_Encrypt)) : nullptr;
    if (found == nullptr) {
        return false;
    }
    if (!found->IsDict()) {
        throw Common::FormatException("out_encrypt_dict->IsDict()", 47, kFile, "GetDocSecHdlrInfo",
                                      "Encrypt must be a dict.");
    }
    throw Common::FormatException("GetDocSecHdlrInfo(encrypt, filter, numbers)", 50, kFile,
                                  "GetDocSecHdlrInfo", "The encryption dictionary is malformed");
}

// Marked noreturn, so the code after a call may rely on the filter having passed the check before
// it.
[[noreturn]] void ThrowNotStandard() {
    throw Common::FormatException(
        "filter == \"Standard\"", 146, kFile, "InitStdSecurityHandler",
        "Not a standard security handler. The custom filter needs to be registered.");
}

}  // namespace

// True means the document can be read: it has no encryption, or the handler was authorized and
// installed. False covers a filter without a handler, one refused by standard_only and a failed
// authorization; a malformed dictionary raises instead.
bool DocImpl::InitSecurityHandler(void* custom_data, bool standard_only) {
    Obj* encrypt = nullptr;
    std::string filter;
    SecHdlrNumbers numbers;
    if (!ReadEncryptionInfo(*this, encrypt, filter, numbers)) {
        // With the flag set, IsLocked and SealsStringsOf answer false from here on, even if an
        // Encrypt entry is put in the trailer later.
        m_security_initialized = true;
        return true;
    }
    std::unique_ptr<SecurityHandler> handler =
        SecurityManager::Instance().GetSecurityHandler(filter, numbers, custom_data, standard_only);
    if (handler == nullptr) {
        return false;
    }
    if (standard_only && filter != "Standard" && !IsCustomFilter(filter)) {
        return false;
    }
    return AuthorizeAndInstall(std::move(handler), *encrypt, custom_data);
}

// The password is handed to the handler before authorization, which is where it is tested. Both
// accepted filter kinds end in the same install path and differ only in the handler built here.
bool DocImpl::InitStdSecurityHandler(const UString& password) {
    Obj* encrypt = nullptr;
    std::string filter;
    SecHdlrNumbers numbers;
    if (!ReadEncryptionInfo(*this, encrypt, filter, numbers)) {
        return true;
    }
    if (filter == "Standard") {
        auto handler = std::make_unique<DefaultSecurityHandler>(numbers, filter);
        handler->SetPasswordText(password);
        return InitStdSecurityHandlerInternal(std::move(handler), *encrypt);
    }
    if (!IsCustomFilter(filter)) {
        ThrowNotStandard();
    }
    // This handler only proves that the manager serves the filter. It is dropped unused, and the
    // one that carries the password is built from the dictionary's V below.
    std::unique_ptr<SecurityHandler> served =
        SecurityManager::Instance().GetSecurityHandler(filter, numbers, nullptr, false);
    if (served == nullptr) {
        return false;
    }
    Obj* version = encrypt->FindObj(Name(e_V));
    // Written as a negated >=, the test also turns away NaN. The upper bound is the largest 32-bit
    // unsigned value, so the later cast is always defined; a fraction is cut, 5.5 giving 5.
    if (version == nullptr || !version->IsNumber() || !(version->GetNumber() >= 0) ||
        version->GetNumber() > 4294967295.0) {
        throw Common::FormatException("Obj::IsNumber(obj)", 160, kFile, "InitStdSecurityHandler",
                                      "Invalid Vortiq Custom security handler.");
    }
    auto handler = std::make_unique<VortiqCustomSecurityHandler>(
        static_cast<std::uint32_t>(version->GetNumber()), password);
    served.reset();
    return InitStdSecurityHandlerInternal(std::move(handler), *encrypt);
}

// The byte form takes the Standard filter alone: a custom filter raises here, though the text
// overload accepts it.
bool DocImpl::InitStdSecurityHandler(const char* password, std::int32_t length) {
    Obj* encrypt = nullptr;
    std::string filter;
    SecHdlrNumbers numbers;
    if (!ReadEncryptionInfo(*this, encrypt, filter, numbers)) {
        return true;
    }
    if (filter != "Standard") {
        ThrowNotStandard();
    }
    std::uint32_t count = 0;
    if (password != nullptr) {
        // A length of zero or less means a zero-terminated password. The four bytes "ab\0c" count
        // as 4 when length is 4 but as 2 when it is 0, so a password holding a zero byte needs its
        // length given. A null password counts 0 whatever the length.
        count = length > 0 ? static_cast<std::uint32_t>(length)
                           : static_cast<std::uint32_t>(std::strlen(password));
    }
    // Gives a null password a valid address to go with its count of 0; being static, it outlives
    // this call.
    static const std::uint8_t kNoBytes = 0;
    auto handler = std::make_unique<DefaultSecurityHandler>(numbers, filter);
    handler->SetPasswordBytes(
        password != nullptr ? reinterpret_cast<const std::uint8_t*>(password) : &kNoBytes, count);
    return InitStdSecurityHandlerInternal(std::move(handler), *encrypt);
}

bool DocImpl::InitStdSecurityHandlerInternal(std::unique_ptr<SecurityHandler> handler,
                                             Obj& encrypt_dict) {
    return AuthorizeAndInstall(std::move(handler), encrypt_dict, nullptr);
}

bool DocImpl::AuthorizeAndInstall(std::unique_ptr<SecurityHandler> handler, Obj& encrypt_dict,
                                  void* custom_data) {
    // A dictionary the handler cannot read opens nothing, as a wrong password does: the
    // document stays as it was (locked, when it was) and the caller is told false.
    try {
        handler->Initialize(*m_handle, encrypt_dict, custom_data);
        if (!handler->GetPermission(SecurityHandler::e_doc_open)) {
            return false;
        }
    } catch (const Common::Exception&) {
        return false;
    }
    // Installing stays outside the try block, so an exception raised here reaches the caller and
    // is not reported as a wrong password.
    InstallSecurityHandler(std::move(handler));
    return true;
}

// Keeps two handlers: the working one and a copy standing for the encryption of the input. The
// handler must not be null, and it is cloned before the move empties the pointer.
void DocImpl::InstallSecurityHandler(std::unique_ptr<SecurityHandler> handler) {
    std::unique_ptr<SecurityHandler> input_handler = handler->Clone();
    input_handler->SetModified(false);
    SetSecurityHandler(std::move(handler));
    SetInputSecurityHandler(std::move(input_handler));
    // Read before the flag is set, so only the first unlocking unloads objects. The unloading
    // comes last because the objects are to be read again with the new handler already in place.
    const bool was_locked = !m_security_initialized;
    m_security_initialized = true;
    if (was_locked) {
        UnloadUnchangedObjects();
    }
}

// The optional keep list is indexed by object number, as LoadedObjects returns it, and spares the
// entries marked true. Numbers past its end are not spared: a list of 10 says nothing for object
// 10 and up.
void DocImpl::UnloadUnchangedObjects(const std::vector<bool>* keep) {
    // Objects read before the document was unlocked hold their strings as stored, encrypted:
    // unloaded, they are read again through the decryption handler on their next use. Edited
    // values stay (Unload keeps them); entry 0 holds the trailer, which is not encrypted.
    // The encryption dictionary is never encrypted: read again, its strings would be
    // "decrypted" into garbage and the next save would write them so.
    const LoadingLock lock(GetLoadingMutex());
    XRefTable& table = GetXRef();
    Indirect* trailer = table.GetEntry(0);
    const Obj* encrypt = trailer != nullptr ? trailer->FindObj(Name(e_Encrypt)) : nullptr;
    // 0 stands for a direct or absent dictionary and matches no entry, since the loop starts at 1.
    const std::uint32_t encrypt_number =
        encrypt != nullptr && encrypt->IsIndirect() ? encrypt->GetObjNum() : 0;
    for (std::uint32_t number = 1; number < table.GetSize(); ++number) {
        Indirect* entry = table.GetEntry(number);
        const bool kept = keep != nullptr && number < keep->size() && (*keep)[number];
        if (entry != nullptr && number != encrypt_number && !kept) {
            entry->Unload();
        }
    }
}

// A snapshot taken under the loading mutex. Entry 0 is left false, as are numbers without an
// entry.
std::vector<bool> DocImpl::LoadedObjects() {
    const std::lock_guard<std::recursive_mutex> lock(GetLoadingMutex());
    XRefTable& table = GetXRef();
    std::vector<bool> loaded(table.GetSize(), false);
    for (std::uint32_t number = 1; number < table.GetSize(); ++number) {
        const Indirect* entry = table.GetEntry(number);
        loaded[number] = entry != nullptr && entry->IsLoaded();
    }
    return loaded;
}

const Obj* DocImpl::StoredEncryptValue() {
    const Indirect* trailer = m_xref.IsEmpty() ? nullptr : m_xref.GetEntry(0);
    // A trailer that is not loaded answers null, so that asking does not start a load.
    if (trailer == nullptr || !trailer->IsLoaded()) {
        return nullptr;
    }
    // The value as stored, a reference not followed: strings are asked about while objects,
    // the encryption dictionary among them, are being loaded.
    const Obj* const dict = trailer->GetRefObj();
    if (!dict->IsDict() && !dict->IsStream()) {
        return nullptr;
    }
    for (DictIterator it = dict->DictBegin(); it.HasNext(); it.Next()) {
        if (std::strcmp(it.Key()->GetName(), "Encrypt") == 0) {
            const Obj* const value = it.Value();
            // A direct null counts as no entry. A reference counts as present whatever it points
            // to, because it is not followed.
            return value == nullptr || (!value->IsIndirect() && value->IsNull()) ? nullptr : value;
        }
    }
    return nullptr;
}

bool DocImpl::IsLocked() {
    return !m_security_initialized && StoredEncryptValue() != nullptr;
}

// Tells whether the object's strings are still in their stored, encrypted form. The trailer
// (number 0) and the encryption dictionary are exempt: with Encrypt referring to object 12, 12
// gives false and 13 gives true. With a direct Encrypt, every number but 0 gives true until the
// document is unlocked.
bool DocImpl::SealsStringsOf(std::uint32_t obj_num) {
    if (obj_num == 0 || m_security_initialized) {
        return false;
    }
    const Obj* const encrypt = StoredEncryptValue();
    return encrypt != nullptr && !(encrypt->IsIndirect() && encrypt->GetObjNum() == obj_num);
}

// The text in what completes the sentence after "before", so it should name the refused action.
void DocImpl::ThrowLocked(const char* file, const char* function, const char* what) {
    const std::string message = std::string(
                                    "The document is encrypted and locked: unlock it "
                                    "(InitStdSecurityHandler or InitSecurityHandler) before ") +
                                what;
    throw AuthorizationException("IsSecurityInitialized()", 66, file, function, message.c_str());
}

// Does nothing for a document that is unencrypted or already unlocked.
void DocImpl::RefuseLocked(const char* function, const char* what) {
    if (IsLocked()) {
        ThrowLocked(kFile, function, what);
    }
}

// The outputs count only when the result is true: encrypt may already be set when a later read
// fails and false is returned.
bool DocImpl::GetDocSecHdlrInfo(Obj*& encrypt, std::string& filter, SecHdlrNumbers& numbers) {
    try {
        Indirect* trailer = m_xref.IsEmpty() ? nullptr : m_xref.GetEntry(0);
        Obj* found = trailer != nullptr ? trailer->FindObj(Name(e_Encrypt)) : nullptr;
        if (found == nullptr) {
            return false;
        }
        encrypt = found;
        if (!encrypt->IsDict()) {
            throw Common::FormatException("out_encrypt_dict->IsDict()", 75, kFile,
                                          "GetDocSecHdlrInfo", "Encrypt must be a dict.");
        }
        filter = encrypt->Get(Name(e_Filter)).Value()->GetName();
        // Defaults for a dictionary without V or Length. R has none here, so without it m_r keeps
        // the value the caller's structure came with.
        numbers.m_v = 0;
        numbers.m_length = 40;
        if (Obj* v = encrypt->FindObj(Name(e_V))) {
            numbers.m_v = IntegerPart(v->GetNumber());
        }
        if (Obj* length = encrypt->FindObj(Name(e_Length))) {
            numbers.m_length = IntegerPart(length->GetNumber());
        }
        if (Obj* r = encrypt->FindObj(Name(e_R))) {
            // R is rounded to the nearest whole number first, so a stored 2.9999 gives 3; V and
            // Length are not rounded.
            numbers.m_r = IntegerPart(std::nearbyint(r->GetNumber()));
        }
        return true;
    } catch (const Common::Exception&) {
        return false;
    }
}

// Destroys the previous handler and nothing more: the unlocked flag, the input copy and loaded
// objects are untouched. InstallSecurityHandler is the path that updates them together.
void DocImpl::SetSecurityHandler(std::unique_ptr<SecurityHandler> handler) {
    m_security_handler = std::move(handler);
}

// Leaves the document without a working handler. If the input copy remains, IsModified and
// IsFullSaveRequired then both answer true, since the encryption differs from that of the input.
std::unique_ptr<SecurityHandler> DocImpl::TakeSecurityHandler() {
    return std::move(m_security_handler);
}

void DocImpl::SetInputSecurityHandler(std::unique_ptr<SecurityHandler> handler) {
    m_input_security_handler = std::move(handler);
}

// Makes the current security the new baseline, so the handler no longer calls for a full save.
// Without a handler the input copy is dropped too, or its presence would keep asking for one.
void DocImpl::SnapshotSecurityHandler() {
    if (m_security_handler == nullptr) {
        m_input_security_handler.reset();
        return;
    }
    m_input_security_handler = m_security_handler->Clone();
    // Both flags are cleared after cloning, since the copy may have taken over a set flag.
    m_security_handler->SetModified(false);
    m_input_security_handler->SetModified(false);
}

}  // namespace SDF
}  // namespace qel

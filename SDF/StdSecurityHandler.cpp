// The standard security handler's construction and copy, the reading and writing of the
// /Encrypt dictionary, the permission flags and the per-object encryption of strings and
// streams.
#include "SDF/StdSecurityHandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "Common/Exception.h"
#include "Common/SecureRandom.h"
#include "Crypto/Secrets.h"
#include "Filters/Filter.h"
#include "SDF/Array.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/CryptHandler.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

namespace {

// Builds, copies, reads and writes the state of the standard handler, then applies it to strings
// and streams. A handler starts from a kind or from the numbers of a dictionary; Initialize then
// loads the entries into m_values, while FillEncryptDict writes a new dictionary with a fresh /ID
// and password entries. Initialize derives no file key: that comes from a later password test or
// from WritePasswordEntries. Under V 4 and 5 the encrypt and decrypt methods delegate to the
// string or stream crypt handler; otherwise they run RC4 with m_file_key, so the key must be known
// before data pass through.
constexpr const char* kFile = "SDF/StdSecurityHandler";
constexpr const char* kIdentity = "Identity";
constexpr const char* kStdCF = "StdCF";

// V, key length and revision of the kinds of new handlers.
struct KindSettings {
    std::int32_t m_v;
    // Counted in bytes, so 5 means a 40-bit key; FillEncryptDict multiplies by 8 when it writes
    // /Length.
    std::int32_t m_key_len;
    std::int32_t m_revision;
};

KindSettings SettingsOfKind(std::int32_t kind) {
    switch (kind) {
        case 1:
            return {1, 5, 2};
        case 2:
            return {2, 16, 3};
        case 3:
            return {4, 16, 4};
        case 4:
            return {5, 32, 6};
        default:
            // Thrown while the constructor's initializer list is still being evaluated, so a wrong
            // kind never leaves a half-built handler.
            throw Common::FormatException("kind >= 1 && kind <= 4", 45, kFile, "StdSecurityHandler",
                                          "Invalid encryption kind %d", static_cast<int>(kind));
    }
}

// The key length in bytes for a length in bits, after the checks of V 1 and V 2.
std::int32_t KeyLengthOfNumbers(const SecHdlrNumbers& numbers) {
    if (numbers.m_v == 1 && numbers.m_length != 40) {
        throw Common::FormatException("false", 54, kFile, "StdSecurityHandler",
                                      "The encryption algorithm V=1 supports only 40 bits keys.");
    }
    // Both limits are included: 40 and 128 bits pass, 39 and 129 are refused. Other versions get
    // no range check here.
    if (numbers.m_v == 2 && (numbers.m_length < 40 || numbers.m_length > 128)) {
        throw Common::FormatException("false", 58, kFile, "StdSecurityHandler",
                                      "Invalid key length for V=2 encryption.");
    }
    // Rounds up to whole bytes: 40 bits give 5, 41 give 6 and 128 give 16. The sum is done in 64
    // bits so that adding 7 to a huge length cannot overflow.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(numbers.m_length) + 7) / 8);
}

// Copies the bytes of a string entry, at most `capacity`; the rest of the field stays.
void CopyStringEntry(const Obj& str, std::uint8_t* field, std::uint32_t capacity) {
    const std::uint8_t* bytes = str.GetBuffer();
    const std::uint32_t count = std::min(str.Size(), capacity);
    // memcpy must not get a null pointer even for zero bytes, so an empty string skips the call.
    if (count > 0) {
        std::memcpy(field, bytes, count);
    }
}

// /P: truncated toward zero to a 64-bit integer, of which the low 32 bits count (so 4294967292
// and -4 are the same flags).
std::int32_t PermissionsOfNumber(double number) {
    // NaN has no integer value and converting it would be undefined, so it is settled before the
    // clamp.
    if (std::isnan(number)) {
        return 0;
    }
    constexpr double kLimit = 9223372036854775807.0;
    const double clamped = std::max(-kLimit, std::min(kLimit, number));
    const auto whole = static_cast<std::int64_t>(clamped);
    // Going through unsigned types makes the cut to 32 bits plain modulo arithmetic: 4294967292 is
    // 0xFFFFFFFC, which reads back as -4.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

// The text of an optional name entry; empty when absent.
std::string NameEntry(const Obj& dict, PredefinedNameId key) {
    const Obj* value = dict.FindObj(Name(key));
    return value != nullptr ? std::string(value->GetName()) : std::string();
}

bool IsAESCryptHandler(const CryptHandler* handler) {
    // dynamic_cast of a null pointer gives null, so a missing handler simply counts as not AES and
    // callers need no check. Subclasses of the two AES handlers count as AES too.
    return dynamic_cast<const AESV2CryptHandler*>(handler) != nullptr ||
           dynamic_cast<const AESV3CryptHandler*>(handler) != nullptr;
}

// A clone of a crypt handler under a new parent.
std::unique_ptr<CryptHandler> CloneCryptHandler(const CryptHandler& handler,
                                                StdSecurityHandler* parent) {
    // The clone of a crypt handler is a crypt handler of the same class.
    std::unique_ptr<CryptHandler> clone(static_cast<CryptHandler*>(handler.Clone().release()));
    // The clone belongs to the new security handler, so it must refer to that one and not to the
    // handler it was cloned from, which may be destroyed earlier.
    clone->SetParent(parent);
    return clone;
}

// The trailer dictionary of the document, or none.
Obj* Trailer(SDFDoc& doc) {
    // Either the slot or the object in it may be missing. Initialize takes the null result as a
    // document without /ID; FillEncryptDict refuses it.
    Indirect** slot = doc.GetImpl()->GetTrailerEntry();
    return slot != nullptr ? *slot : nullptr;
}

}  // namespace

// Only the numbers are chosen here. The file key stays zero until a dictionary is written or a
// password test succeeds.
StdSecurityHandler::StdSecurityHandler(std::int32_t kind)
    : SecurityHandler("Standard", SettingsOfKind(kind).m_v, SettingsOfKind(kind).m_key_len),
      m_revision(SettingsOfKind(kind).m_revision) {}

StdSecurityHandler::StdSecurityHandler() : StdSecurityHandler(4) {}

// The revision is provisional: Initialize reads /R again, checks its range and overwrites it.
StdSecurityHandler::StdSecurityHandler(const SecHdlrNumbers& numbers, std::string filter_name)
    : SecurityHandler(std::move(filter_name), numbers.m_v, KeyLengthOfNumbers(numbers)),
      m_revision(numbers.m_r) {}

// The string and stream handler pointers are left out of the initializer list because they point
// into the source's own containers; the body finds their counterparts among the clones. The
// dictionary pointer can be shared since the document owns that object. m_user_test_only keeps its
// default.
StdSecurityHandler::StdSecurityHandler(const StdSecurityHandler& other)
    : SecurityHandler(other),
      m_encrypt_dict(other.m_encrypt_dict),
      m_revision(other.m_revision),
      m_values(other.m_values),
      m_has_owner_password(other.m_has_owner_password),
      m_read_key_known(other.m_read_key_known),
      m_keep_user_entries(other.m_keep_user_entries),
      m_key_length_unstated(other.m_key_length_unstated),
      m_user_password(other.m_user_password),
      m_owner_password(other.m_owner_password),
      m_file_key(other.m_file_key) {
    for (const auto& entry : other.m_crypt_filters) {
        std::unique_ptr<CryptHandler> clone = CloneCryptHandler(*entry.second, this);
        // The role is recognised by address, not by name. One filter may serve both strings and
        // streams, so the two tests are independent and not an else chain.
        if (other.m_string_handler == entry.second.get()) {
            m_string_handler = clone.get();
        }
        if (other.m_stream_handler == entry.second.get()) {
            m_stream_handler = clone.get();
        }
        m_crypt_filters.emplace(entry.first, std::move(clone));
    }
    // The identity handler lives outside the map, so the loop above cannot have matched it and the
    // same pointer translation is repeated here.
    if (other.m_identity_handler) {
        m_identity_handler.reset(static_cast<NoneCryptHandler*>(
            CloneCryptHandler(*other.m_identity_handler, this).release()));
        if (other.m_string_handler == other.m_identity_handler.get()) {
            m_string_handler = m_identity_handler.get();
        }
        if (other.m_stream_handler == other.m_identity_handler.get()) {
            m_stream_handler = m_identity_handler.get();
        }
    }
    // Makes FillEncryptDict on the copy write a dictionary of its own instead of returning the one
    // shared with the source.
    m_modified = true;
}

StdSecurityHandler::~StdSecurityHandler() {
    // The destructor body runs before the members release their memory, which is the last moment
    // at which these bytes can still be overwritten.
    Crypto::WipeSecret(m_user_password.GetData(), m_user_password.GetCount());
    Crypto::WipeSecret(m_owner_password.GetData(), m_owner_password.GetCount());
    Crypto::WipeSecret(m_file_key.data(), m_file_key.size());
}

void StdSecurityHandler::OnAuthorizationFailed() {}

bool StdSecurityHandler::RequestCredentials(std::uint32_t /*permission*/) {
    return false;
}

bool StdSecurityHandler::RequestSecurityEdit(void* /*custom_data*/) {
    return false;
}

// A subclass that returns true must also override CreateCustomCryptHandler, because
// ReadCryptFilters and WriteCryptFilters call Initialize on its result straight away.
bool StdSecurityHandler::UsesCustomCryptHandlers() const {
    return false;
}

std::unique_ptr<CryptHandler> StdSecurityHandler::CreateCustomCryptHandler(
    const std::uint8_t* /*key*/) const {
    return nullptr;
}

std::unique_ptr<SecurityHandler> StdSecurityHandler::Clone() const {
    // Builds exactly this class, so a subclass needs its own override or its clone loses the
    // derived part.
    return std::make_unique<StdSecurityHandler>(*this);
}

std::uint32_t StdSecurityHandler::PermissionBit(std::uint32_t permission) {
    // The standard counts the bits of P from 1, so each shift is one less than the bit's number:
    // printing is bit 3, written 1u << 2.
    switch (permission) {
        case e_doc_modify:
            return 1u << 3;
        case e_print:
            return 1u << 2;
        case e_print_high:
            return 1u << 11;
        case e_extract_content:
            return 1u << 4;
        case e_mod_annot:
            return 1u << 5;
        case e_fill_forms:
            return 1u << 8;
        case e_access_support:
            return 1u << 9;
        case e_assemble_doc:
            return 1u << 10;
        default:
            return 0;
    }
}

void StdSecurityHandler::SetPermission(std::uint32_t permission, bool allow) {
    const std::uint32_t bit = PermissionBit(permission);
    if (bit == 0) {
        return;
    }
    std::uint32_t flags = static_cast<std::uint32_t>(m_values.m_permissions);
    // Example: from the default -4 (0xFFFFFFFC), forbidding e_print clears the value 4 and leaves
    // 0xFFFFFFF8, which is -8. Working unsigned keeps the sign bit an ordinary bit.
    flags = allow ? (flags | bit) : (flags & ~bit);
    m_values.m_permissions = static_cast<std::int32_t>(flags);
    // P takes part in the key derivation up to revision 4 and in Perms under revision 6, so a
    // changed flag needs a newly written dictionary and not just a new /P.
    SetModified(true);
}

bool StdSecurityHandler::UsesAES() const {
    return HasCryptFilters() &&
           (IsAESCryptHandler(m_string_handler) || IsAESCryptHandler(m_stream_handler));
}

bool StdSecurityHandler::IsAESHandler() const {
    return HasCryptFilters() && IsAESCryptHandler(m_stream_handler);
}

void StdSecurityHandler::Initialize(SDFDoc& doc, Obj& encrypt_dict, void* /*custom_data*/) {
    // Kept so that FillEncryptDict can hand back this very dictionary as long as nothing is
    // modified.
    m_encrypt_dict = &encrypt_dict;
    m_has_owner_password = true;
    // Owner access comes only from a password test.
    m_owner_access = false;

    const double revision = encrypt_dict.Get(Name(e_R)).Value()->GetNumber();
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(revision >= 2 && revision < 7)) {
        throw Common::FormatException("m_rev_num>1 && m_rev_num<=6", 217, kFile, "Initialize",
                                      "Invalid revision number");
    }
    m_revision = static_cast<std::int32_t>(revision);
    m_key_length_unstated = m_v == 2 && encrypt_dict.FindObj(Name(e_Length)) == nullptr;
    // The fields have the 48 bytes of the later revisions; a 32-byte entry of revisions 2 to 4
    // fills only the front.
    CopyStringEntry(*encrypt_dict.Get(Name(e_O)).Value(), m_values.m_o, 48);
    CopyStringEntry(*encrypt_dict.Get(Name(e_U)).Value(), m_values.m_u, 48);
    m_values.m_permissions = PermissionsOfNumber(encrypt_dict.Get(Name(e_P)).Value()->GetNumber());

    // Emptied first because the bytes are appended: a second Initialize would otherwise join two
    // identifiers and spoil the key derived from them. A missing or unusable /ID leaves it empty
    // and is not an error.
    m_values.m_file_id.Resize(0);
    const Obj* trailer = Trailer(doc);
    const Obj* ids = trailer != nullptr ? trailer->FindObj(Name(e_ID)) : nullptr;
    if (ObjIsArray(ids) && ids->Size() > 0) {
        const Obj* first = ids->GetAt(0);
        if (ObjIsString(first) && first->Size() > 0) {
            m_values.m_file_id.Append(first->GetBuffer(), first->GetBuffer() + first->Size());
        }
    }
    // V 1 and 2 end here: they have no crypt filters, and the file key alone serves strings and
    // streams.
    if (!HasCryptFilters()) {
        return;
    }

    // Restores the default first, so that a value from an earlier read cannot survive when the
    // entry is absent or not a boolean.
    m_values.m_encrypt_metadata = true;
    if (m_revision >= 4) {
        const Obj* encrypt_metadata = encrypt_dict.FindObj(Name(e_EncryptMetadata));
        if (encrypt_metadata != nullptr && encrypt_metadata->IsBool()) {
            m_values.m_encrypt_metadata = encrypt_metadata->GetBool();
        }
    }
    if (m_revision >= 5) {
        const Obj* str = encrypt_dict.Get(Name(e_OE)).Value();
        // OE and UE each hold the wrapped 32-byte file key, so another size cannot be used. Perms
        // below is treated more loosely: extra bytes after the first 16 are ignored.
        if (str->Size() != 32) {
            throw Common::FormatException("str->Size()==32", 247, kFile, "Initialize",
                                          "Invalid OE size");
        }
        CopyStringEntry(*str, m_values.m_oe, 32);
        str = encrypt_dict.Get(Name(e_UE)).Value();
        if (str->Size() != 32) {
            throw Common::FormatException("str->Size()==32", 253, kFile, "Initialize",
                                          "Invalid UE size");
        }
        CopyStringEntry(*str, m_values.m_ue, 32);
        str = encrypt_dict.Get(Name(e_Perms)).Value();
        if (str->Size() < 16) {
            throw Common::FormatException("str->Size()>=16", 259, kFile, "Initialize",
                                          "Invalid Perms size");
        }
        CopyStringEntry(*str, m_values.m_perms, 16);
    }
    // Comes last because MakeCryptHandler depends on m_revision, and the crypt handlers receive
    // this object as parent during their own Initialize.
    ReadCryptFilters(doc, encrypt_dict);
}

void StdSecurityHandler::ReadCryptFilters(SDFDoc& doc, Obj& encrypt_dict) {
    // The raw pointers go before the objects they point to, so neither is left dangling if a later
    // step throws.
    m_string_handler = nullptr;
    m_stream_handler = nullptr;
    m_crypt_filters.clear();
    m_identity_handler.reset();

    Obj* filters = encrypt_dict.FindObj(Name(e_CF));
    // Without /CF both pointers stay null, and the encrypt and decrypt methods then pass data
    // through unchanged.
    if (filters == nullptr) {
        return;
    }
    const std::string string_filter = NameEntry(encrypt_dict, e_StrF);
    const std::string stream_filter = NameEntry(encrypt_dict, e_StmF);
    const bool uses_identity = string_filter == kIdentity || stream_filter == kIdentity;
    for (DictIterator it = filters->DictBegin(); it != filters->DictEnd(); it.Next()) {
        const std::string name = it.Key()->GetName();
        // Identity is a reserved name for unencrypted data, so an entry that tries to define it is
        // ignored.
        if (name == kIdentity) {
            continue;
        }
        // Made once, on the first entry that is not Identity. If there is no such entry, both
        // pointers stay null, which leaves data unchanged as well.
        if (uses_identity && !m_identity_handler) {
            m_identity_handler = std::make_unique<NoneCryptHandler>();
            m_identity_handler->Initialize(doc, encrypt_dict, this);
        }
        std::unique_ptr<CryptHandler> handler = UsesCustomCryptHandlers()
                                                    ? CreateCustomCryptHandler(nullptr)
                                                    : MakeCryptHandler(*it.Value());
        handler->Initialize(doc, encrypt_dict, this);
        // Moving the unique_ptr into the map does not move the handler itself, so this address
        // stays valid as long as the map entry does.
        CryptHandler* placed = handler.get();
        m_crypt_filters[name] = std::move(handler);
        if (name == string_filter) {
            m_string_handler = placed;
        } else if (string_filter == kIdentity) {
            m_string_handler = m_identity_handler.get();
        }
        if (name == stream_filter) {
            m_stream_handler = placed;
        } else if (stream_filter == kIdentity) {
            m_stream_handler = m_identity_handler.get();
        }
    }
}

std::unique_ptr<CryptHandler> StdSecurityHandler::MakeCryptHandler(Obj& filter_dict) const {
    const std::string method = NameEntry(filter_dict, e_CFM);
    // No method, and /None, mean that the data are not encrypted, under every revision.
    if (method.empty() || method == "None") {
        return std::make_unique<NoneCryptHandler>();
    }
    // From revision 5 on the revision outweighs the method name: an entry with /V2 under revision
    // 6 still gets the AESV3 handler. Under revision 4 the name decides.
    if (m_revision >= 5 || method == "AESV3") {
        return std::make_unique<AESV3CryptHandler>(m_revision);
    }
    if (m_revision == 4 && method == "V2") {
        return std::make_unique<V2CryptHandler>();
    }
    if (m_revision == 4 && method == "AESV2") {
        return std::make_unique<AESV2CryptHandler>();
    }
    return std::make_unique<NoneCryptHandler>();
}

Obj* StdSecurityHandler::FillEncryptDict(SDFDoc& doc) {
    if (!IsModified()) {
        return m_encrypt_dict;
    }
    DocImpl& impl = *doc.GetImpl();
    Obj* trailer = Trailer(doc);
    if (trailer == nullptr) {
        throw Common::FormatException("trailer", 331, kFile, "FillEncryptDict",
                                      "The document has no trailer");
    }
    // The wrapper owns the dictionary until AddObj has returned, so an exception there does not
    // leak it; release then gives up ownership to the document.
    UnplacedObj new_dict(new Dict());
    Obj* dict = impl.AddObj(new_dict.get());
    new_dict.release();
    m_encrypt_dict = dict;
    trailer->Put(Name(e_Encrypt), dict);

    dict->PutNumberForKeyId(e_P, m_values.m_permissions);
    // The new identifier must exist before WritePasswordEntries, because the file key of revisions
    // 2 to 4 is derived from its first string. m_values must hold the same 16 bytes as the
    // trailer, or a later open would derive another key.
    std::uint8_t file_id[16];
    impl.MakeFileID(file_id);
    Array* ids = trailer->PutArrayForKeyId(e_ID);
    ids->PushBackString(file_id, 16);
    ids->PushBackString(file_id, 16);
    m_values.m_file_id.Resize(0);
    m_values.m_file_id.Append(file_id, file_id + 16);

    // Only false is written, since Initialize reads an absent entry as true.
    if (m_revision >= 4 && !m_values.m_encrypt_metadata) {
        dict->PutBoolForKeyId(e_EncryptMetadata, false);
    }
    // Must precede /R, /Length and the crypt filters: it may change m_revision and m_key_len, and
    // it sets the file key. A handler that read revision 5, for instance, leaves here with
    // revision 6, and that is the number written below.
    WritePasswordEntries(*dict);
    dict->PutNameIdForKeyId(e_Filter, e_Standard);
    dict->PutNumberForKeyId(e_R, m_revision);
    dict->PutNumberForKeyId(e_V, m_v);
    // V 1 is fixed at 40 bits and gets no /Length. For the others the entry is in bits: a 16-byte
    // key gives 128.
    if (m_v >= 2 && m_v <= 5) {
        dict->PutNumberForKeyId(e_Length, static_cast<double>(m_key_len) * 8);
    }
    if (HasCryptFilters()) {
        WriteCryptFilters(doc, *dict);
    }
    return dict;
}

void StdSecurityHandler::WritePasswordEntries(Obj& dict) {
    // The crypt filter written for V 4 (AES-128) and V 5 (AES-256) fixes revision and key
    // length; revision 5 is read only, so a handler that read it writes revision 6.
    if (m_v == 4) {
        m_revision = 4;
        m_key_len = 16;
    } else if (m_v == 5 || m_revision == 5) {
        m_revision = 6;
        m_key_len = 32;
    }
    // Without an owner password the user password fills both roles, so whoever opens the document
    // with it also passes the owner test.
    const Bytes& owner_password = m_owner_password.IsEmpty() ? m_user_password : m_owner_password;
    if (m_revision == 6) {
        // Kept user entries keep the file key that they wrap.
        if (!m_keep_user_entries) {
            GenerateSecureRandomBytes(m_file_key.data(), 32);
            ComputeUserEntryR6(m_user_password, m_file_key, m_values.m_u, m_values.m_ue);
        }
        // Follows the user entry because the owner hash includes U. UE and OE wrap the same file
        // key, so either password leads to it; with kept user entries, a new key would no longer
        // match the old UE.
        ComputeOwnerEntryR6(owner_password, m_file_key, m_values.m_u, m_values.m_o, m_values.m_oe);
        ComputePermsEntry(m_values.m_permissions, m_values.m_encrypt_metadata, m_file_key,
                          m_values.m_perms);
        dict.PutBytesForKeyId(e_UE, m_values.m_ue, 32);
        dict.PutBytesForKeyId(e_OE, m_values.m_oe, 32);
        dict.PutBytesForKeyId(e_U, m_values.m_u, 48);
        dict.PutBytesForKeyId(e_O, m_values.m_o, 48);
        dict.PutBytesForKeyId(e_Perms, m_values.m_perms, 16);
        return;
    }
    // Only the RC4 and AES-128 revisions get this far, and their keys come from a 16-byte MD5
    // digest, so a longer one is refused before anything is computed.
    CheckKeyLength("FillEncryptDict");
    std::uint8_t padded_user[32];
    PadPassword(m_user_password, padded_user);
    // O must be final before ComputeUserEntry runs, because the file key is derived from O, P and
    // the file identifier, and U is then made with that key.
    ComputeOwnerEntry(owner_password, m_revision, m_key_len, padded_user, m_values.m_o);
    Crypto::WipeSecret(padded_user, sizeof(padded_user));
    // These revisions use 32 of the 48 bytes; clearing the tail removes what a longer entry read
    // earlier may have left. The same holds for U below.
    std::memset(m_values.m_o + 32, 0, 16);
    ComputeUserEntry(m_user_password, m_values, m_revision, m_key_len, m_values.m_u, m_file_key);
    std::memset(m_values.m_u + 32, 0, 16);
    dict.PutBytesForKeyId(e_O, m_values.m_o, 32);
    dict.PutBytesForKeyId(e_U, m_values.m_u, 32);
}

void StdSecurityHandler::WriteCryptFilters(SDFDoc& doc, Obj& dict) {
    Dict* filters = dict.PutDictForKeyId(e_CF);
    Dict* std_filter = filters->PutDict(kStdCF);
    std_filter->PutNameIdForKeyId(e_AuthEvent, e_DocOpen);
    // Here the length is in bytes, unlike the top-level /Length: AES-128 has 16 in this entry and
    // 128 in the other.
    std_filter->PutNumberForKeyId(e_Length, m_v == 4 ? 16 : 32);
    dict.PutNameForKeyId(e_StmF, kStdCF);
    dict.PutNameForKeyId(e_StrF, kStdCF);

    // The previous crypt handlers belong to the old dictionary and key, so they are dropped,
    // pointers first, before the single new one is made.
    m_string_handler = nullptr;
    m_stream_handler = nullptr;
    m_crypt_filters.clear();
    m_identity_handler.reset();
    std::unique_ptr<CryptHandler> handler;
    if (UsesCustomCryptHandlers()) {
        handler = CreateCustomCryptHandler(m_file_key.data());
    } else if (m_v == 4) {
        std_filter->PutNameIdForKeyId(e_CFM, e_AESV2);
        handler = std::make_unique<AESV2CryptHandler>(m_file_key.data());
    } else {
        std_filter->PutNameIdForKeyId(e_CFM, e_AESV3);
        // The revision is fixed at 6 because WritePasswordEntries has already raised a V 5 handler
        // to it.
        handler = std::make_unique<AESV3CryptHandler>(6, m_file_key.data());
    }
    CryptHandler* placed = handler.get();
    m_crypt_filters[kStdCF] = std::move(handler);
    m_string_handler = placed;
    m_stream_handler = placed;
    // Done last, when the handler is stored and the dictionary passed to it already has its
    // password and crypt filter entries.
    placed->Initialize(doc, dict, this);
}

void StdSecurityHandler::CheckKeyLength(const char* function) const {
    if (m_key_len <= 0) {
        throw Common::FormatException("m_key_len > 0", 428, kFile, function, "Invalid key length");
    }
    if (m_revision <= 4 && m_key_len > 16) {
        throw Common::FormatException("m_key_len <= 16", 432, kFile, function,
                                      "Invalid key length");
    }
}

std::unique_ptr<Filters::Filter> StdSecurityHandler::CreateEncryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num, std::uint16_t gen_num) {
    if (HasCryptFilters()) {
        // Ownership of the source always moves on: into the crypt handler's filter, or straight
        // back to the caller when no stream handler is set, in which case the data are not
        // encrypted.
        return m_stream_handler != nullptr
                   ? m_stream_handler->CreateEncryptFilter(std::move(source), obj_num, gen_num)
                   : std::move(source);
    }
    return MakeObjectRC4Filter(std::move(source), m_file_key.data(), m_key_len, obj_num, gen_num);
}

std::unique_ptr<Filters::Filter> StdSecurityHandler::CreateDecryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num, std::uint16_t gen_num) {
    if (HasCryptFilters()) {
        return m_stream_handler != nullptr
                   ? m_stream_handler->CreateDecryptFilter(std::move(source), obj_num, gen_num)
                   : std::move(source);
    }
    // RC4 combines the data with a key stream by exclusive or, so the same filter encrypts and
    // decrypts. The object and generation numbers must be those used for encryption, since they
    // enter the object key.
    return MakeObjectRC4Filter(std::move(source), m_file_key.data(), m_key_len, obj_num, gen_num);
}

void StdSecurityHandler::EncryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                                       std::uint16_t gen_num) {
    if (HasCryptFilters()) {
        // Works in place; without a string handler the bytes stay as they are. The choice is
        // separate from that for streams, so one may be encrypted while the other is not.
        if (m_string_handler != nullptr) {
            m_string_handler->EncryptString(bytes, obj_num, gen_num);
        }
        return;
    }
    RC4ProcessObjectString(bytes, m_file_key.data(), m_key_len, obj_num, gen_num);
}

void StdSecurityHandler::DecryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                                       std::uint16_t gen_num) {
    if (HasCryptFilters()) {
        if (m_string_handler != nullptr) {
            m_string_handler->DecryptString(bytes, obj_num, gen_num);
        }
        return;
    }
    // The same call as in EncryptString: running RC4 twice with the same object key restores the
    // bytes.
    RC4ProcessObjectString(bytes, m_file_key.data(), m_key_len, obj_num, gen_num);
}

}  // namespace SDF
}  // namespace qel

/*
 * Encrypts and decrypts the strings and streams of a document, with one handler class for each
 * method: none, RC4, AES-128 and AES-256. Strings are changed in place, while streams are read
 * through a filter wrapped around their source. Initialize has to run first: it stores the parent
 * security handler, to which authorization and permission questions are forwarded, and the keyed
 * handlers settle the key length in it. The RC4 and AES-128 handlers derive a key for each object
 * from m_key and the object's numbers; the AES-256 handler uses m_key directly.
 */
#include "SDF/CryptHandler.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Common/Exception.h"
#include "Common/SecureRandom.h"
#include "Common/Warning.h"
#include "Crypto/AES.h"
#include "Crypto/RC4.h"
#include "Crypto/Secrets.h"
#include "Filters/AESDecryptFilter.h"
#include "Filters/AESEncryptFilter.h"
#include "Filters/CryptoFilter.h"
#include "Filters/Filter.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/CryptHandler";

// The longest string that AES encryption takes: its result, IV and padding included, stays
// below 2 GiB.
constexpr std::uint32_t kMaxAESStringBytes = 0x7FFFFFDF;

// IV, AES-CBC of the bytes and 1 to 16 bytes of padding whose value is their count.
void AESEncryptString(FlexVector<std::uint8_t>& bytes, const std::uint8_t* key,
                      std::uint32_t key_len) {
    const std::uint32_t length = bytes.GetCount();
    // At the limit, 0x7FFFFFDF bytes take 1 byte of padding and 16 of IV, which makes 0x7FFFFFF0.
    // One byte more would take 16 bytes of padding and reach 0x80000000, so the signed length
    // given to EncryptCBC also relies on this check.
    if (length > kMaxAESStringBytes) {
        throw Common::FormatException("length <= kMaxAESStringBytes", 34, kFile, "EncryptString",
                                      "The string is too long to be encrypted");
    }
    // Padding is added even to whole blocks, so that the last byte is always a count. 20 bytes get
    // 12 and give 48 in all with the IV, 32 bytes get 16 and give 64, and an empty string gives
    // 32.
    const std::uint32_t padding = 16 - length % 16;
    FlexVector<std::uint8_t> out(16 + length + padding);
    std::uint8_t* data = out.GetData();
    GenerateSecureRandomBytes(data, 16);
    // The cipher gets its own copy of the IV, so the one at the front of the output, which
    // decryption needs, is kept apart from it.
    std::uint8_t iv[16];
    std::memcpy(iv, data, 16);
    // An empty string may have no buffer, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (length > 0) {
        std::memcpy(data + 16, bytes.GetData(), length);
    }
    std::memset(data + 16 + length, static_cast<int>(padding), padding);
    Crypto::AES::EncryptContext context;
    // The length picks the key schedule: 16 bytes for AES-128, otherwise the general one, which
    // the callers here use with 32 bytes.
    if (key_len == 16) {
        Crypto::AES::ExpandEncryptKey128(key, context);
    } else {
        Crypto::AES::ExpandEncryptKey(key, context);
    }
    Crypto::AES::EncryptCBC(data + 16, data + 16, static_cast<std::int32_t>(length + padding), iv,
                            context);
    // The caller's bytes change only in this last step, so an exception further up leaves them as
    // they were.
    bytes.Swap(out);
}

// The reverse of AESEncryptString. A string below two blocks or not of whole blocks stays as it
// is; a last byte that is no valid padding count removes nothing.
void AESDecryptString(FlexVector<std::uint8_t>& bytes, const std::uint8_t* key,
                      std::uint32_t key_len) {
    const std::uint32_t length = bytes.GetCount();
    // The shortest result of AESEncryptString is the IV and one block, 32 bytes. Anything else
    // cannot have come from it and is passed through without an error.
    if (length < 32 || length % 16 != 0) {
        return;
    }
    const std::uint32_t plain_len = length - 16;
    FlexVector<std::uint8_t> plain(plain_len);
    std::uint8_t iv[16];
    std::memcpy(iv, bytes.GetData(), 16);
    Crypto::AES::DecryptContext context;
    if (key_len == 16) {
        Crypto::AES::ExpandDecryptKey128(key, context);
    } else {
        Crypto::AES::ExpandDecryptKey(key, context);
    }
    Crypto::AES::DecryptCBC(bytes.GetData() + 16, plain.GetData(),
                            static_cast<std::int32_t>(plain_len), iv, context);
    // Only the last byte is looked at; the other padding bytes are not compared with it. Of 48
    // bytes, 32 remain after the IV: a last byte of 12 leaves 20 of them, while 0 or 200 leaves
    // all 32.
    const std::uint32_t padding = plain[plain_len - 1];
    if (padding >= 1 && padding <= 16) {
        plain.Resize(plain_len - padding);
    }
    bytes.Swap(plain);
}

}  // namespace

std::unique_ptr<Filters::Filter> MakeRC4Filter(std::unique_ptr<Filters::Filter> source,
                                               const std::uint8_t* key, std::uint32_t key_len) {
    return std::make_unique<Filters::CryptoFilter>(std::move(source), key, key_len);
}

// Serves both directions, because RC4 combines the bytes with a key stream by XOR and a second
// pass with the same key restores them. The length does not change, so the work is done in place.
void RC4ProcessObjectString(FlexVector<std::uint8_t>& bytes, const std::uint8_t* file_key,
                            std::int32_t file_key_len, std::uint32_t obj_num,
                            std::uint16_t gen_num) {
    std::uint8_t key[16];
    // The returned length, not the size of the buffer, goes to RC4, as the object key may be
    // shorter than 16 bytes. The `false` asks for the RC4 form of the key; the AES-128 handler
    // passes `true`, and the two must not be mixed.
    const std::uint32_t key_len =
        StdSecurityHandler::ComputeObjectKey(obj_num, gen_num, file_key, file_key_len, false, key);
    Crypto::RC4::State state;
    Crypto::RC4::Init(state, key, key_len);
    Crypto::RC4::Process(state, bytes.GetData(), bytes.GetData(), bytes.GetCount());
    Crypto::WipeSecret(key, sizeof(key));
}

std::unique_ptr<Filters::Filter> MakeObjectRC4Filter(std::unique_ptr<Filters::Filter> source,
                                                     const std::uint8_t* file_key,
                                                     std::int32_t file_key_len,
                                                     std::uint32_t obj_num, std::uint16_t gen_num) {
    std::uint8_t key[16];
    const std::uint32_t key_len =
        StdSecurityHandler::ComputeObjectKey(obj_num, gen_num, file_key, file_key_len, false, key);
    std::unique_ptr<Filters::Filter> filter = MakeRC4Filter(std::move(source), key, key_len);
    // The local key is gone before the filter is first read, so the filter must have taken what it
    // needs from it during construction.
    Crypto::WipeSecret(key, sizeof(key));
    return filter;
}

// The crypt handler base.

CryptHandler::CryptHandler(std::int32_t v, std::int32_t key_len, const std::uint8_t* key,
                           std::uint32_t key_bytes)
    : SecurityHandler("Standard", v, key_len) {
    // key_bytes must not exceed the size of m_key. The derived classes pass 16 or 32 bytes, or a
    // null key with a count of 0, for which nothing is copied.
    if (key != nullptr) {
        std::memcpy(m_key.data(), key, key_bytes);
    }
}

CryptHandler::~CryptHandler() {
    // Each handler wipes its own key bytes; a handler made by Clone has its own copy and wipes
    // that in turn.
    Crypto::WipeSecret(m_key.data(), m_key.size());
}

// Access to the parent goes through here, so that a call made before Initialize ends in an
// exception and not in a null dereference. The parent is not owned and has to live as long as the
// handler uses it.
StdSecurityHandler& CryptHandler::Parent() const {
    if (m_parent == nullptr) {
        throw Common::FormatException("m_parent != nullptr", 113, kFile, "Parent",
                                      "The crypt handler has no parent security handler");
    }
    return *m_parent;
}

// This method and the ones down to GetPermission decide nothing themselves; the parent answers for
// the document as a whole.
void CryptHandler::OnAuthorizationFailed() {
    Parent().OnAuthorizationFailed();
}

bool CryptHandler::RequestCredentials(std::uint32_t permission) {
    return Parent().RequestCredentials(permission);
}

bool CryptHandler::RequestSecurityEdit(void* custom_data) {
    return Parent().RequestSecurityEdit(custom_data);
}

Obj* CryptHandler::FillEncryptDict(SDFDoc& doc) {
    return Parent().FillEncryptDict(doc);
}

bool CryptHandler::GetPermission(std::uint32_t permission) {
    return Parent().GetPermission(permission);
}

// `parent` must have been a StdSecurityHandler pointer when it was turned into void*, because the
// cast back adjusts nothing. It is stored before the early return, so it is set even when there is
// no "Length"; the key length from the constructor then stays.
void CryptHandler::InitializeKeyLength(Obj& encrypt_dict, void* parent) {
    m_parent = static_cast<StdSecurityHandler*>(parent);
    const Obj* length = encrypt_dict.FindObj(Name(e_Length));
    if (length == nullptr || !length->IsNumber()) {
        return;
    }
    // Converts bits to bytes, rounding up: 40 gives 5, 41 gives 6 and 128 gives 16. A length
    // written in bytes comes out too small, 16 as 2, and is left to the handlers to refuse or
    // correct. The range is tested on the double, since converting an out-of-range value to an
    // integer is undefined; NaN fails the test too and becomes 0.
    const double bytes = std::trunc((length->GetNumber() + 7) * 0.125);
    // Out-of-range lengths become 0, which every key use refuses or ignores.
    m_key_len = bytes >= 0 && bytes <= 0x7FFFFFFF ? static_cast<std::int32_t>(bytes) : 0;
}

// NoneCryptHandler.

NoneCryptHandler::NoneCryptHandler() : CryptHandler(2, 0, nullptr, 0) {}

// There is no key to find, so the parent is not asked for a password.
bool NoneCryptHandler::Authorize(std::uint32_t /*permission*/) {
    return true;
}

// Only the parent is needed, for the forwarded calls; "Length" is not read and the key length
// stays 0.
void NoneCryptHandler::Initialize(SDFDoc& /*doc*/, Obj& /*encrypt_dict*/, void* parent) {
    m_parent = static_cast<StdSecurityHandler*>(parent);
}

// Hands the source back without a filter around it, so reading it yields the bytes unchanged.
std::unique_ptr<Filters::Filter> NoneCryptHandler::CreateEncryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t /*obj_num*/, std::uint16_t /*gen_num*/) {
    return source;
}

std::unique_ptr<Filters::Filter> NoneCryptHandler::CreateDecryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t /*obj_num*/, std::uint16_t /*gen_num*/) {
    return source;
}

void NoneCryptHandler::EncryptString(FlexVector<std::uint8_t>& /*bytes*/, std::uint32_t /*obj_num*/,
                                     std::uint16_t /*gen_num*/) {}

void NoneCryptHandler::DecryptString(FlexVector<std::uint8_t>& /*bytes*/, std::uint32_t /*obj_num*/,
                                     std::uint16_t /*gen_num*/) {}

std::unique_ptr<SecurityHandler> NoneCryptHandler::Clone() const {
    return std::make_unique<NoneCryptHandler>(*this);
}

// V2CryptHandler.

V2CryptHandler::V2CryptHandler() : CryptHandler(2, 16, nullptr, 0) {}

// The 4 stands where AESV3CryptHandler passes its m_revision. Initialize has to come before this
// call, as it sets both the parent and the key length used here.
bool V2CryptHandler::Authorize(std::uint32_t /*permission*/) {
    return Parent().AuthorizeWithPasswords(4, m_key_len, m_key);
}

void V2CryptHandler::Initialize(SDFDoc& /*doc*/, Obj& encrypt_dict, void* parent) {
    InitializeKeyLength(encrypt_dict, parent);
    // RC4 works with many key lengths, so a wrong one cannot be corrected as in the AES handlers
    // and is refused. A "Length" of 40 to 128 bits passes, 256 gives 32 bytes and throws, and a
    // missing one keeps the 16 of the constructor.
    if (m_key_len < 5 || m_key_len > 16) {
        throw Common::FormatException("m_key_len >= 5 && m_key_len <= 16", 186, kFile, "Initialize",
                                      "Invalid key length");
    }
}

// The key depends on the object and generation numbers, so data encrypted for one object cannot be
// read under another number. An object that is renumbered has to be encrypted anew.
std::unique_ptr<Filters::Filter> V2CryptHandler::CreateEncryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num, std::uint16_t gen_num) {
    return MakeObjectRC4Filter(std::move(source), m_key.data(), m_key_len, obj_num, gen_num);
}

// Decryption is the same RC4 pass as encryption, with the same object key.
std::unique_ptr<Filters::Filter> V2CryptHandler::CreateDecryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num, std::uint16_t gen_num) {
    return CreateEncryptFilter(std::move(source), obj_num, gen_num);
}

void V2CryptHandler::EncryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                                   std::uint16_t gen_num) {
    RC4ProcessObjectString(bytes, m_key.data(), m_key_len, obj_num, gen_num);
}

void V2CryptHandler::DecryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                                   std::uint16_t gen_num) {
    EncryptString(bytes, obj_num, gen_num);
}

std::unique_ptr<SecurityHandler> V2CryptHandler::Clone() const {
    return std::make_unique<V2CryptHandler>(*this);
}

// AESV2CryptHandler.

AESV2CryptHandler::AESV2CryptHandler(const std::uint8_t* key) : CryptHandler(4, 16, key, 16) {}

bool AESV2CryptHandler::Authorize(std::uint32_t /*permission*/) {
    return Parent().AuthorizeWithPasswords(4, m_key_len, m_key);
}

void AESV2CryptHandler::Initialize(SDFDoc& /*doc*/, Obj& encrypt_dict, void* parent) {
    InitializeKeyLength(encrypt_dict, parent);
    // AES-128 has a key schedule for 16-byte keys only: the method decides, and a "Length" that
    // says otherwise is a writer's mistake that other readers pass over too.
    if (m_key_len != 16) {
        // A warning and not an exception, so the document can still be opened. For example, a
        // "Length" of 16 meant as bytes arrives here as 2 and is set to 16, before Authorize and
        // the key derivation use it.
        Common::ReportWarning("m_key_len == 16", 236, kFile, "Initialize",
                              "The key length contradicts the AES-128 method; 16 bytes are used");
        m_key_len = 16;
    }
}

// The object key is derived on each call and wiped once the filter is built; only m_key stays in
// the handler.
std::unique_ptr<Filters::Filter> AESV2CryptHandler::CreateEncryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num, std::uint16_t gen_num) {
    std::uint8_t key[16];
    StdSecurityHandler::ComputeObjectKey(obj_num, gen_num, m_key.data(), m_key_len, true, key);
    auto filter = std::make_unique<Filters::AESEncryptFilter>(std::move(source), key, 16);
    Crypto::WipeSecret(key, sizeof(key));
    return filter;
}

// Must derive the key from the same numbers and with the same `true` flag as CreateEncryptFilter,
// or the data will not decrypt.
std::unique_ptr<Filters::Filter> AESV2CryptHandler::CreateDecryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num, std::uint16_t gen_num) {
    std::uint8_t key[16];
    StdSecurityHandler::ComputeObjectKey(obj_num, gen_num, m_key.data(), m_key_len, true, key);
    auto filter = std::make_unique<Filters::AESDecryptFilter>(std::move(source), key, 16);
    Crypto::WipeSecret(key, sizeof(key));
    return filter;
}

// The string grows by 17 to 32 bytes for the IV and the padding, unlike with RC4, so callers must
// read its length again afterwards.
void AESV2CryptHandler::EncryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                                      std::uint16_t gen_num) {
    std::uint8_t key[16];
    StdSecurityHandler::ComputeObjectKey(obj_num, gen_num, m_key.data(), m_key_len, true, key);
    AESEncryptString(bytes, key, 16);
    Crypto::WipeSecret(key, sizeof(key));
}

// A string that AESDecryptString does not accept stays as it is, and the caller is not told.
void AESV2CryptHandler::DecryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                                      std::uint16_t gen_num) {
    std::uint8_t key[16];
    StdSecurityHandler::ComputeObjectKey(obj_num, gen_num, m_key.data(), m_key_len, true, key);
    AESDecryptString(bytes, key, 16);
    Crypto::WipeSecret(key, sizeof(key));
}

std::unique_ptr<SecurityHandler> AESV2CryptHandler::Clone() const {
    return std::make_unique<AESV2CryptHandler>(*this);
}

// AESV3CryptHandler.

AESV3CryptHandler::AESV3CryptHandler(std::int32_t revision, const std::uint8_t* key)
    : CryptHandler(5, 32, key, 32), m_revision(revision) {}

// The revision comes from the constructor, since this handler serves more than a single fixed one;
// the RC4 and AES-128 handlers pass a constant.
bool AESV3CryptHandler::Authorize(std::uint32_t /*permission*/) {
    return Parent().AuthorizeWithPasswords(m_revision, m_key_len, m_key);
}

void AESV3CryptHandler::Initialize(SDFDoc& /*doc*/, Obj& encrypt_dict, void* parent) {
    InitializeKeyLength(encrypt_dict, parent);
    // AES-256 keys are 32 bytes, whatever "Length" says.
    if (m_key_len != 32) {
        Common::ReportWarning("m_key_len == 32", 312, kFile, "Initialize",
                              "The key length contradicts the AES-256 method; 32 bytes are used");
        m_key_len = 32;
    }
}

// The object numbers play no part: m_key is used for every object, so data stays readable when its
// object gets another number.
std::unique_ptr<Filters::Filter> AESV3CryptHandler::CreateEncryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t /*obj_num*/, std::uint16_t /*gen_num*/) {
    return std::make_unique<Filters::AESEncryptFilter>(std::move(source), m_key.data(), 32);
}

std::unique_ptr<Filters::Filter> AESV3CryptHandler::CreateDecryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t /*obj_num*/, std::uint16_t /*gen_num*/) {
    return std::make_unique<Filters::AESDecryptFilter>(std::move(source), m_key.data(), 32);
}

void AESV3CryptHandler::EncryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t /*obj_num*/,
                                      std::uint16_t /*gen_num*/) {
    AESEncryptString(bytes, m_key.data(), 32);
}

// The 32 selects the general key schedule in AESDecryptString and must match the length used by
// EncryptString.
void AESV3CryptHandler::DecryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t /*obj_num*/,
                                      std::uint16_t /*gen_num*/) {
    AESDecryptString(bytes, m_key.data(), 32);
}

// The copy takes over the key and the revision, so a clone of an authorized handler can be used
// without asking for the password again.
std::unique_ptr<SecurityHandler> AESV3CryptHandler::Clone() const {
    return std::make_unique<AESV3CryptHandler>(*this);
}

}  // namespace SDF
}  // namespace qel

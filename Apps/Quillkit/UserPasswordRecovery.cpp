#include "Apps/Quillkit/UserPasswordRecovery.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "Crypto/MD5.h"
#include "Crypto/RC4.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/StdSecurityHandler.h"

namespace qel {
namespace {

constexpr std::uint32_t kEntryBytes = 32;

double NumberOr(const SDF::Obj& dict, const char* key, double fallback) {
    const SDF::Obj* value = dict.FindObj(SDF::Name(key));
    return value != nullptr && value->IsNumber() ? value->GetNumber() : fallback;
}

// The password in front of the standard padding of a 32-byte padded password.
std::string StripPadding(const std::array<std::uint8_t, kEntryBytes>& padded) {
    SDF::StdSecurityHandler::Bytes empty;
    std::uint8_t padding[kEntryBytes];
    SDF::StdSecurityHandler::PadPassword(empty, padding);
    for (std::uint32_t length = 0; length < kEntryBytes; ++length) {
        if (std::memcmp(padded.data() + length, padding, kEntryBytes - length) == 0) {
            return std::string(reinterpret_cast<const char*>(padded.data()), length);
        }
    }
    return std::string(reinterpret_cast<const char*>(padded.data()), kEntryBytes);
}

}  // namespace

std::optional<std::string> RecoverUserPassword(PDF::PDFDoc& doc,
                                               const std::string& owner_password) {
    SDF::Obj* trailer = doc.GetSDFDoc().GetTrailer();
    const SDF::Obj* encrypt = trailer->FindObj(SDF::Name("Encrypt"));
    if (encrypt == nullptr || !encrypt->IsDict()) {
        return std::nullopt;
    }
    const double revision = NumberOr(*encrypt, "R", 0);
    const SDF::Obj* owner_entry = encrypt->FindObj(SDF::Name("O"));
    if (!(revision >= 2 && revision <= 4) || owner_entry == nullptr || !owner_entry->IsString() ||
        owner_entry->Size() < kEntryBytes) {
        return std::nullopt;
    }
    const double bits = revision == 2 ? 40 : NumberOr(*encrypt, "Length", 40);
    if (!(bits >= 40 && bits <= 128)) {
        return std::nullopt;
    }
    const auto key_length = static_cast<std::uint32_t>(bits) / 8;

    // The key is the digest of the padded owner password, digested 50 more times from R3 on.
    SDF::StdSecurityHandler::Bytes owner;
    owner.Append(
        reinterpret_cast<const std::uint8_t*>(owner_password.data()),
        reinterpret_cast<const std::uint8_t*>(owner_password.data()) + owner_password.size());
    std::uint8_t padded_owner[kEntryBytes];
    SDF::StdSecurityHandler::PadPassword(owner, padded_owner);
    std::uint8_t digest[16];
    Crypto::Md5Digest::Digest(padded_owner, kEntryBytes, digest);
    if (revision >= 3) {
        for (int round = 0; round < 50; ++round) {
            std::uint8_t next[16];
            Crypto::Md5Digest::Digest(digest, key_length, next);
            std::memcpy(digest, next, sizeof next);
        }
    }

    std::array<std::uint8_t, kEntryBytes> data;
    std::memcpy(data.data(), owner_entry->GetBuffer(), kEntryBytes);
    // R2 decrypts once; from R3 on with the key XOR 19, 18, ... 0.
    const int first_round = revision == 2 ? 0 : 19;
    for (int round = first_round; round >= 0; --round) {
        std::uint8_t key[16];
        for (std::uint32_t i = 0; i < key_length; ++i) {
            key[i] = static_cast<std::uint8_t>(digest[i] ^ round);
        }
        Crypto::RC4::State state;
        Crypto::RC4::Init(state, key, key_length);
        Crypto::RC4::Process(state, data.data(), data.data(), kEntryBytes);
    }
    return StripPadding(data);
}

}  // namespace qel

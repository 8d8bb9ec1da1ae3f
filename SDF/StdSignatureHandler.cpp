/*
 * Signing runs in two steps: AppendData feeds the covered bytes into a digest context, and
 * ProduceSignature finishes that digest and has a CMS signature built over it. Both steps choose
 * the context anew from the seed values, so a caller must pass the same ones to both; otherwise
 * the digest that is finished is not the one that was fed. One m_digest_started flag serves all
 * the contexts and tells whether the next bytes begin a new message. AppendByteRanges is the
 * feeder: it reads one range per call, so the message is the ranges in the order of the calls.
 */
#include "SDF/StdSignatureHandler.h"

#include <cstring>
#include <utility>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/StdSignatureHandler";
constexpr std::uint32_t kChunkSize = 4096;

using Crypto::DigestAlgorithmKind;

// The seed values' "Ff" truncated to an integer; 0 without one.
std::int32_t SeedValueFlags(const Obj& sv) {
    const Obj* const ff = sv.FindObj(Name("Ff"));
    return ff != nullptr && ff->IsNumber() ? IntegerPart(ff->GetNumber()) : 0;
}

bool HasFlagsEntry(const Obj& sv) {
    const Obj* const ff = sv.FindObj(Name("Ff"));
    return ff != nullptr && ff->IsNumber();
}

// The elements of an array entry of the seed values that are names, in order.
template <class tVisit>
void ForEachName(const Obj& sv, const char* key, tVisit visit) {
    const Obj* const list = sv.FindObj(Name(key));
    // A missing entry and one that is not an array both count as an empty list: nothing is
    // visited, and the callers then apply their defaults or their "required" check.
    if (list == nullptr || !list->IsArray()) {
        return;
    }
    for (std::uint32_t i = 0; i < list->Size(); ++i) {
        const Obj* const element = list->GetAt(i);
        // Elements that are not names are passed over. A true result from visit ends the walk,
        // which is how the first supported name wins over later ones.
        if (element != nullptr && element->IsName() && visit(element->GetName())) {
            return;
        }
    }
}

}  // namespace

std::vector<DigestAlgorithmKind> StdSignatureHandler::DefaultDigests() {
    // SHA-256 has to be among these, because GetSigningDigestAlgorithm falls back to it when the
    // seed values name no digest it knows.
    return {DigestAlgorithmKind::e_sha1, DigestAlgorithmKind::e_sha256,
            DigestAlgorithmKind::e_sha384, DigestAlgorithmKind::e_sha512};
}

StdSignatureHandler::StdSignatureHandler(Crypto::PKeyPtr key, Crypto::X509Ptr certificate,
                                         Crypto::X509StackPtr chain,
                                         const std::vector<DigestAlgorithmKind>& digests)
    : m_verify_only(false),
      m_key(std::move(key)),
      m_certificate(std::move(certificate)),
      m_chain(std::move(chain)) {
    m_digests.reserve(digests.size());
    // The list limits what can be signed with: a kind left out here makes
    // GetSigningDigestAlgorithm raise when it is chosen. For a kind listed twice, the lookup
    // returns the first context.
    for (const DigestAlgorithmKind kind : digests) {
        m_digests.emplace_back(kind);
    }
}

StdSignatureHandler::StdSignatureHandler(Crypto::X509Ptr certificate)
    : m_verify_only(true), m_certificate(std::move(certificate)) {
    for (const DigestAlgorithmKind kind : DefaultDigests()) {
        m_digests.emplace_back(kind);
    }
}

Crypto::EVPMessageDigestAlgorithmWrapper& StdSignatureHandler::GetSigningDigestAlgorithm(
    const Obj* sv) {
    // Stays the choice without seed values, and also when they name no known digest but do not
    // insist on one.
    DigestAlgorithmKind choice = DigestAlgorithmKind::e_sha256;
    if (sv != nullptr) {
        bool decided = false;
        // The order of the document's list counts, not that of kNames: for [SHA512 SHA1] the
        // choice is SHA-512, and an unknown name before SHA384 is skipped, giving SHA-384.
        ForEachName(*sv, "DigestMethod", [&](const char* name) {
            static const struct {
                const char* name;
                DigestAlgorithmKind kind;
            } kNames[] = {{"SHA1", DigestAlgorithmKind::e_sha1},
                          {"SHA256", DigestAlgorithmKind::e_sha256},
                          {"SHA384", DigestAlgorithmKind::e_sha384},
                          {"SHA512", DigestAlgorithmKind::e_sha512}};
            for (const auto& known : kNames) {
                if (std::strcmp(name, known.name) == 0) {
                    choice = known.kind;
                    decided = true;
                }
            }
            return decided;
        });
        const std::int32_t ff_num = SeedValueFlags(*sv);
        // The bit of value 64 makes DigestMethod binding. An Ff of 66 (64 + 2) binds both the
        // digest and the subfilter, while an Ff of 2 lets an unknown digest fall back to SHA-256.
        if (!decided && (ff_num & 64) != 0) {
            throw Common::FormatException("(ff_num & 64) == 0", 0, kFile,
                                          "GetSigningDigestAlgorithm",
                                          "Required DigestMethod constraint for signing is not "
                                          "supported.");
        }
    }
    // The seed values choose the kind, but the handler must also hold a context for it. A handler
    // built with SHA-256 alone raises below when SHA1 is the first known name, whatever Ff says.
    for (Crypto::EVPMessageDigestAlgorithmWrapper& digest : m_digests) {
        if (digest.GetDigestAlgorithmKind() == choice) {
            return digest;
        }
    }
    throw Common::FormatException("false", 0, kFile, "GetSigningDigestAlgorithm",
                                  "Digest algorithm for signing not found.");
}

void StdSignatureHandler::AppendData(const std::uint8_t* data, std::size_t size, const Obj* sv) {
    Crypto::EVPMessageDigestAlgorithmWrapper& digest = GetSigningDigestAlgorithm(sv);
    if (m_verify_only) {
        throw Common::FormatException("!m_verify_only", 0, kFile, "AppendData",
                                      "Signature handler not capable of signing.");
    }
    // The context is initialised at the first chunk of a message only; doing it for a later chunk
    // would start the digest over and lose the bytes before it.
    if (!m_digest_started) {
        m_digest_started = true;
        digest.InitDigest();
    }
    digest.UpdateDigest(data, size);
}

bool StdSignatureHandler::IsPAdESSigningMode(const Obj* sv) {
    // Without a SubFilter entry the mode is plain PKCS#7, and Ff is not consulted.
    if (sv == nullptr || sv->FindObj(Name("SubFilter")) == nullptr) {
        return false;
    }
    bool decided = false;
    bool pades = false;
    ForEachName(*sv, "SubFilter", [&](const char* name) {
        if (std::strcmp(name, "ETSI.CAdES.detached") == 0) {
            pades = true;
            decided = true;
        } else if (std::strcmp(name, "adbe.pkcs7.detached") == 0) {
            decided = true;
        }
        return decided;
    });
    // The bit of value 2 makes SubFilter binding. With an Ff of 2 and a list that holds neither
    // known name this is false and the call raises; with an Ff of 0, or none, the same list gives
    // PKCS#7.
    const bool at_least_one_required_subfilter_supported =
        decided || !HasFlagsEntry(*sv) || (SeedValueFlags(*sv) & 2) == 0;
    if (!at_least_one_required_subfilter_supported) {
        throw Common::FormatException("at_least_one_required_subfilter_supported", 0, kFile,
                                      "IsPAdESSigningMode",
                                      "Required subfilter constraint for signing is not "
                                      "supported.");
    }
    return pades;
}

std::vector<std::uint8_t> StdSignatureHandler::ProduceSignature(const Obj* sv) {
    Crypto::EVPMessageDigestAlgorithmWrapper& digest = GetSigningDigestAlgorithm(sv);
    if (!m_digest_started) {
        // Nothing was appended: the signature covers the empty message.
        digest.InitDigest();
    }
    // Finishing the digest ends the message, so the flag is cleared at once and the next
    // AppendData starts a new one. If the subfilter check below raises, the bytes have to be
    // appended again before another attempt.
    m_digest = digest.FinalizeAndGetDigest();
    m_digest_started = false;
    const bool pades = IsPAdESSigningMode(sv);
    // The CMS builder gets the digest and not the message, so the kind passed along must be that
    // of the context that computed it.
    const FlexVector<std::uint8_t> der =
        Crypto::GenerateCMSImpl(m_digest.data(), m_digest.size(), m_key.get(), m_certificate.get(),
                                m_chain.get(), pades, digest.GetDigestAlgorithmKind());
    return std::vector<std::uint8_t>(der.GetData(), der.GetData() + der.GetCount());
}

void StdSignatureHandler::AppendData(const std::uint8_t* data, std::size_t size) {
    AppendData(data, size, nullptr);
}

bool StdSignatureHandler::Reset() {
    // Clearing the flag is enough to drop a half-fed message, since the next AppendData or
    // ProduceSignature initialises its context again.
    m_digest_started = false;
    return true;
}

std::vector<std::uint8_t> StdSignatureHandler::ProduceSignature() {
    return ProduceSignature(nullptr);
}

void AppendByteRanges(Filters::Filter& input, SignatureHandler& handler, const ByteRange& range,
                      const Obj* sv) {
    input.Seek(static_cast<std::int64_t>(range.GetStartOffset()), Filters::Filter::e_begin);
    Filters::FilterReader reader(&input);
    // The general interface has no parameter for seed values, so other handlers get the bytes
    // alone and a standard one is recognised here to receive `sv` too.
    StdSignatureHandler* const standard = dynamic_cast<StdSignatureHandler*>(&handler);
    std::uint8_t chunk[kChunkSize];
    std::uint64_t done = 0;
    // A range of 10000 bytes is read as 4096, 4096 and 1808 when the reads are full. A short read
    // only advances `done` by what arrived, and an empty range appends nothing.
    while (done < range.GetSize()) {
        const std::uint64_t left = range.GetSize() - done;
        const std::uint32_t wanted =
            left < kChunkSize ? static_cast<std::uint32_t>(left) : kChunkSize;
        const std::uint32_t got = reader.Read(chunk, wanted);
        // A read of nothing means the input has ended; without the exception `done` would stop
        // growing and the loop would not finish.
        if (got == 0) {
            throw Common::FormatException("bytes_read == range.GetSize()", 0, kFile,
                                          "AppendByteRanges",
                                          "The file ends inside a signed byte range");
        }
        if (standard != nullptr) {
            standard->AppendData(chunk, got, sv);
        } else {
            handler.AppendData(chunk, got);
        }
        done += got;
    }
}

}  // namespace SDF
}  // namespace qel

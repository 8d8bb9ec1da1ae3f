// The standard signature handler's choices from the seed values (digest, PAdES mode), its
// verifying form, and the reading of covered pieces into a handler.
#include "SDF/StdSignatureHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "Tests/Support/SigningCredentials.h"

namespace qel {
namespace SDF {
namespace {

using Crypto::DigestAlgorithmKind;
using TestSupport::SigningCredentials;

// Builds a signing handler from the shared test key and certificate. A test passes a shorter
// digest list to name an algorithm the handler was not given.
std::unique_ptr<StdSignatureHandler> MakeHandler(
    const std::vector<DigestAlgorithmKind>& digests = StdSignatureHandler::DefaultDigests()) {
    const SigningCredentials& credentials = SigningCredentials::Get();
    return std::make_unique<StdSignatureHandler>(credentials.SignerKey(),
                                                 credentials.SignerCertificate(), nullptr, digests);
}

// Seed values with the names of `key` and, when `ff` is not negative, "Ff".
std::unique_ptr<Dict> SeedValues(const char* key, const std::vector<std::string>& names,
                                 int ff = -1) {
    auto sv = std::make_unique<Dict>();
    Array* list = sv->PutArray(key);
    for (const std::string& name : names) {
        list->PushBackName(name.c_str(), static_cast<std::uint32_t>(name.size()));
    }
    // Zero is written as a real Ff entry while -1 leaves the entry out, so both ways of requiring
    // nothing can be tested.
    if (ff >= 0) {
        sv->PutNumber("Ff", ff);
    }
    return sv;
}

// Gives an empty string when nothing is thrown, so a call that wrongly succeeds fails the
// comparison with the expected message. Other exception types pass through to the test framework.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    return std::string();
}

// The first listed method that is supported wins: MD5 is passed over and SHA384 is taken before
// SHA1. With MD5 alone and Ff 0 the list is only a preference, so the choice falls back to
// SHA-256, the same as with no seed values.
TEST(StdSignatureHandlerTest, DigestFollowsTheSeedValues) {
    const struct {
        std::vector<std::string> methods;
        int ff;
        DigestAlgorithmKind kind;
    } cases[] = {{{"MD5", "SHA384", "SHA1"}, -1, DigestAlgorithmKind::e_sha384},
                 {{"SHA1"}, 64, DigestAlgorithmKind::e_sha1},
                 {{"MD5"}, 0, DigestAlgorithmKind::e_sha256},
                 {{"sha512", "SHA512"}, -1, DigestAlgorithmKind::e_sha512}};
    std::unique_ptr<StdSignatureHandler> handler = MakeHandler();
    EXPECT_EQ(DigestAlgorithmKind::e_sha256,
              handler->GetSigningDigestAlgorithm(nullptr).GetDigestAlgorithmKind());
    for (const auto& c : cases) {
        const std::unique_ptr<Dict> sv = SeedValues("DigestMethod", c.methods, c.ff);
        EXPECT_EQ(c.kind, handler->GetSigningDigestAlgorithm(sv.get()).GetDigestAlgorithmKind())
            << c.methods[0];
    }
}

TEST(StdSignatureHandlerTest, UnsupportedDigestRequirementsFail) {
    std::unique_ptr<StdSignatureHandler> handler = MakeHandler();
    // The same list with Ff 0 falls back to SHA-256; 64 makes the DigestMethod entry binding, so
    // there is no fallback.
    const std::unique_ptr<Dict> md5_required = SeedValues("DigestMethod", {"MD5"}, 64);
    EXPECT_EQ("Required DigestMethod constraint for signing is not supported.",
              MessageOf([&] { handler->GetSigningDigestAlgorithm(md5_required.get()); }));
    std::unique_ptr<StdSignatureHandler> without_sha512 =
        MakeHandler({DigestAlgorithmKind::e_sha256});
    const std::unique_ptr<Dict> sha512 = SeedValues("DigestMethod", {"SHA512"});
    // SHA512 is a supported name, so it is chosen from the seed values, but this handler holds
    // SHA-256 alone. It throws instead of signing with the digest it has, although Ff is absent.
    EXPECT_EQ("Digest algorithm for signing not found.",
              MessageOf([&] { without_sha512->GetSigningDigestAlgorithm(sha512.get()); }));
}

// Order decides here too: adbe.x509.rsa_sha1 is skipped and ETSI.CAdES.detached gives PAdES, while
// adbe.pkcs7.detached in front of it turns PAdES off, even with Ff 2. An unsupported list that is
// not required also gives false.
TEST(StdSignatureHandlerTest, PAdESModeFollowsTheSubFilters) {
    const struct {
        std::vector<std::string> filters;
        int ff;
        bool pades;
    } cases[] = {{{"adbe.x509.rsa_sha1", "ETSI.CAdES.detached"}, -1, true},
                 {{"adbe.pkcs7.detached", "ETSI.CAdES.detached"}, 2, false},
                 {{"adbe.x509.rsa_sha1"}, 0, false}};
    EXPECT_FALSE(StdSignatureHandler::IsPAdESSigningMode(nullptr));
    for (const auto& c : cases) {
        const std::unique_ptr<Dict> sv = SeedValues("SubFilter", c.filters, c.ff);
        EXPECT_EQ(c.pades, StdSignatureHandler::IsPAdESSigningMode(sv.get())) << c.filters[0];
    }
    // The list of the last case again, now with Ff 2 in place of 0: the entry is binding and the
    // call throws.
    const std::unique_ptr<Dict> required = SeedValues("SubFilter", {"adbe.x509.rsa_sha1"}, 2);
    EXPECT_EQ("Required subfilter constraint for signing is not supported.",
              MessageOf([&] { StdSignatureHandler::IsPAdESSigningMode(required.get()); }));
}

TEST(StdSignatureHandlerTest, VerifyingHandlerCannotSign) {
    StdSignatureHandler handler(SigningCredentials::Get().SignerCertificate());
    EXPECT_FALSE(handler.CanSign());
    const std::uint8_t byte = 1;
    EXPECT_EQ("Signature handler not capable of signing.",
              MessageOf([&] { handler.AppendData(&byte, 1); }));
}

// Records the sizes of the chunks it is given.
class ChunkRecorder : public SignatureHandler {
public:
    void AppendData(const std::uint8_t* data, std::size_t size) override {
        m_sizes.push_back(size);
        m_bytes.append(reinterpret_cast<const char*>(data), size);
    }
    bool Reset() override { return true; }
    std::vector<std::uint8_t> ProduceSignature() override { return {}; }

    std::vector<std::size_t> m_sizes;
    std::string m_bytes;
};

TEST(AppendByteRangesTest, PiecesAreReadInChunksOfAtMost4096Bytes) {
    std::string data(12000, '\0');
    // Seven is odd, so 256 neighbouring bytes all differ and a piece read from one byte too early
    // or too late does not match.
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 7);
    }
    Filters::MemoryFilter input(static_cast<std::uint32_t>(data.size()), false);
    std::memcpy(input.GetBuffer(), data.data(), data.size());
    // Consume counts the copied bytes as written; only then is the filter turned round for
    // reading.
    input.Consume(data.size());
    input.SetAsInputFilter();
    ChunkRecorder recorder;
    AppendByteRanges(input, recorder, ByteRange(1000, 10000), nullptr);
    // The 10000 bytes are cut as 4096 + 4096 + 1808, the last chunk being the remainder.
    EXPECT_EQ((std::vector<std::size_t>{4096, 4096, 1808}), recorder.m_sizes);
    EXPECT_EQ(data.substr(1000, 10000), recorder.m_bytes);

    // A piece that runs past the end of the input is never signed short.
    ChunkRecorder short_input;
    // The piece would end at 13000 but the input has 12000 bytes, so only 1000 of the 2000 are
    // there and the call throws.
    EXPECT_EQ("The file ends inside a signed byte range", MessageOf([&] {
                  AppendByteRanges(input, short_input, ByteRange(11000, 2000), nullptr);
              }));
}

TEST(ByteRangeTest, EndOffsetIsComputedIn64Bits) {
    // The sum crosses 2^32 = 4294967296; in 32 bits it would wrap round to 4.
    const ByteRange range(4294967290ull, 10);
    EXPECT_EQ(4294967300ull, range.GetEndOffset());
    EXPECT_EQ(10u, range.GetSize());
    EXPECT_STREQ("ByteRange", range.GetTypeName());
}

}  // namespace
}  // namespace SDF
}  // namespace qel

// The custom security handler and its crypt handler.
#include "SDF/CustomSecurityHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/SDF/SecurityTestSupport.h"

namespace qel {
namespace SDF {
namespace {

// Shared by the tests below. Whoever opens a document has to give exactly this text.
const UString kPassword(StringRef("custom secret"));

// The filter name is a fixed prefix with the identifier in decimal. 4294967295 is the largest
// 32-bit unsigned value and must not be printed as a negative number.
TEST(CustomSecurityHandler, FilterNames) {
    EXPECT_EQ("QEL_Custom0", VortiqCustomSecurityHandler::CustomFilterName(0));
    EXPECT_EQ("QEL_Custom4294967295", VortiqCustomSecurityHandler::CustomFilterName(4294967295u));
    VortiqCustomSecurityHandler handler(17, kPassword);
    EXPECT_EQ("QEL_Custom17", handler.FilterName());
    EXPECT_EQ(5, handler.AlgorithmVersion());
    EXPECT_EQ(32, handler.KeyLength());
    EXPECT_EQ(6, handler.GetRevision());
    // The handler takes a single password, which serves as both the user and the master password.
    EXPECT_EQ("custom secret", handler.GetUserPassword());
    EXPECT_EQ("custom secret", handler.GetMasterPassword());
}

TEST(CustomSecurityHandler, WritesItsFilterAndIdentifier) {
    testing::DocWithTrailer doc;
    // Above 2147483647, so the identifier would turn negative if it passed through a signed 32-bit
    // integer on its way into the name or into "V".
    VortiqCustomSecurityHandler handler(4000000000u, kPassword);
    handler.SetModified(true);
    Obj* dict = handler.FillEncryptDict(doc.Doc());
    ASSERT_NE(nullptr, dict);
    EXPECT_STREQ("QEL_Custom4000000000", dict->FindObj(Name(e_Filter))->GetName());
    EXPECT_EQ(4000000000.0, dict->FindObj(Name(e_V))->GetNumber());
    EXPECT_EQ(6, dict->FindObj(Name(e_R))->GetNumber());
    // The dictionary counts in bits: 32 key bytes * 8 = 256.
    EXPECT_EQ(256, dict->FindObj(Name(e_Length))->GetNumber());
    const Obj* std_cf = dict->FindObj(Name(e_CF))->FindObj(Name("StdCF"));
    ASSERT_NE(nullptr, std_cf);
    // The crypt filter carries no "CFM" entry, although the handler reports that it uses AES.
    EXPECT_EQ(nullptr, std_cf->FindObj(Name(e_CFM)));
    EXPECT_TRUE(handler.UsesAES());
}

TEST(CustomSecurityHandler, OpensWhatItWrote) {
    testing::DocWithTrailer doc;
    VortiqCustomSecurityHandler writer(7, kPassword);
    writer.SetModified(true);
    Obj* dict = writer.FillEncryptDict(doc.Doc());
    // The reader below is built with the same first document ID as the writer's document, so the
    // password is the one thing that differs between the two passes.
    const std::vector<std::uint8_t> id =
        testing::BytesOfString(*doc.Trailer().FindObj(Name(e_ID))->GetAt(0));

    const std::string text = "a string and a stream of the custom handler, 1234567890";
    FlexVector<std::uint8_t> bytes = testing::Vector(text);
    // The string is tied to object 21 and the stream to object 22, and the reader has to name the
    // same numbers to get them back.
    writer.EncryptString(bytes, 21, 0);
    EXPECT_NE(text, testing::Text(bytes));
    const std::string stream = testing::ThroughFilter(
        writer, std::vector<std::uint8_t>(text.begin(), text.end()), 22, true);

    for (const char* password : {"custom secret", "wrong"}) {
        SCOPED_TRACE(password);
        testing::DocWithTrailer reader(id);
        VortiqCustomSecurityHandler handler(7, UString(StringRef(password)));
        handler.Initialize(reader.Doc(), *dict, nullptr);
        const bool right = std::string(password) == "custom secret";
        // Initialize returns normally for the wrong password too. The refusal shows up in the
        // permission to open, so a caller has to ask for it.
        ASSERT_EQ(right, handler.GetPermission(SecurityHandler::e_doc_open));
        if (!right) {
            continue;
        }
        // The same password is also the master password, so opening the document gives owner
        // rights as well.
        EXPECT_TRUE(handler.GetPermission(SecurityHandler::e_owner));
        // DecryptString works in place, so each attempt gets its own copy and the encrypted bytes
        // stay available for the next one.
        FlexVector<std::uint8_t> decrypted = bytes;
        handler.DecryptString(decrypted, 21, 0);
        EXPECT_EQ(text, testing::Text(decrypted));
        EXPECT_EQ(text,
                  testing::ThroughFilter(
                      handler, std::vector<std::uint8_t>(stream.begin(), stream.end()), 22, false));
        // The scrambling is keyed by the object number.
        FlexVector<std::uint8_t> other = bytes;
        handler.DecryptString(other, 20, 0);
        EXPECT_NE(text, testing::Text(other));
    }
}

TEST(CustomSecurityHandler, CryptHandlerLeavesBadlySizedStrings) {
    const std::uint8_t key[32] = {9};
    VortiqCustomCryptHandler handler(key, 3);
    // The cases are nothing at all, an IV with no block, and an IV with 17 bytes, which is not a
    // whole number of blocks. All are left unchanged, with no exception.
    for (std::uint32_t size : {0u, 16u, 33u}) {
        const std::string text(size, 'z');
        FlexVector<std::uint8_t> bytes = testing::Vector(text);
        handler.DecryptString(bytes, 1, 0);
        EXPECT_EQ(text, testing::Text(bytes));
    }
    FlexVector<std::uint8_t> empty;
    handler.EncryptString(empty, 1, 0);
    // 16 bytes of IV and one block of padding, which decrypting removes again.
    EXPECT_EQ(32u, empty.GetCount());
    handler.DecryptString(empty, 1, 0);
    EXPECT_EQ(0u, empty.GetCount());
}

TEST(CustomSecurityHandler, StreamChainsAreInverseForOneObjectNumber) {
    const std::uint8_t key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    VortiqCustomCryptHandler handler(key, 0x5A5A5A5Au);
    // Longer than every buffer of the chain, and not of whole blocks.
    std::vector<std::uint8_t> plain(5000);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // i * 7 alone would repeat every 256 bytes. Adding i / 251 shifts the pattern along the
        // way, so blocks that are swapped or repeated show in the comparison.
        plain[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    const std::string stored = testing::ThroughFilter(handler, plain, 12, true);
    // 5000 / 16 is 312 with 8 bytes left over, so the stored size is 16 + 313 * 16 = 5024.
    EXPECT_EQ(16u + (plain.size() / 16 + 1) * 16, stored.size());  // the IV, then the blocks
    const std::vector<std::uint8_t> stored_bytes(stored.begin(), stored.end());
    EXPECT_EQ(std::string(plain.begin(), plain.end()),
              testing::ThroughFilter(handler, stored_bytes, 12, false));
    // Reading under object 13 what was written for object 12 must not give the plaintext.
    EXPECT_NE(std::string(plain.begin(), plain.end()),
              testing::ThroughFilter(handler, stored_bytes, 13, false));
    // Two encryptions differ by their fresh IVs.
    EXPECT_NE(stored, testing::ThroughFilter(handler, plain, 12, true));

    const std::string empty = testing::ThroughFilter(handler, {}, 12, true);
    EXPECT_EQ(32u, empty.size());  // the IV and one block of padding
    EXPECT_EQ("", testing::ThroughFilter(
                      handler, std::vector<std::uint8_t>(empty.begin(), empty.end()), 12, false));
}

TEST(CustomSecurityHandler, CloneKeepsIdentifierAndPassword) {
    VortiqCustomSecurityHandler handler(99, kPassword);
    std::unique_ptr<SecurityHandler> clone = handler.Clone();
    // Clone returns a pointer to the base class, and the cast proves that the copy is still a
    // custom handler and has not become a plain one.
    auto* custom = dynamic_cast<VortiqCustomSecurityHandler*>(clone.get());
    ASSERT_NE(nullptr, custom);
    EXPECT_EQ(99u, custom->GetIdentifier());
    EXPECT_EQ("QEL_Custom99", custom->FilterName());
    // The clone can supply credentials without being given a password again, so it must have taken
    // over the one of the original.
    EXPECT_TRUE(custom->RequestCredentials(SecurityHandler::e_doc_open));

    VortiqCustomSecurityHandler without_password(99, UString());
    // With no password to offer, the request reports failure through its return value.
    EXPECT_FALSE(without_password.RequestCredentials(SecurityHandler::e_doc_open));
}

}  // namespace
}  // namespace SDF
}  // namespace qel

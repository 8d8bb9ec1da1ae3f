// The crypt handlers on their own: AES and RC4 strings and streams under fixed keys, the
// padding rules, and what they refuse.
#include "SDF/CryptHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Crypto/AES.h"
#include "SDF/Dict.h"
#include "Tests/SDF/SecurityTestSupport.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

// The 32 bytes are the full AES-256 key. The AES-128 tests build their handler from the same
// array.
const std::uint8_t kKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                               17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

// IV and the AES-256 encryption of one plaintext block under kKey.
FlexVector<std::uint8_t> OneBlock(const std::uint8_t* plain) {
    // 16 bytes of IV followed by 16 bytes of ciphertext. No padding is added, so the caller alone
    // decides what the last plaintext byte says.
    FlexVector<std::uint8_t> bytes(32);
    std::memset(bytes.GetData(), 0x5A, 16);
    std::uint8_t iv[16];
    // The cipher call works on a copy of the IV, so the IV stored at the front of the result stays
    // as it was whatever chaining does to the copy.
    std::memcpy(iv, bytes.GetData(), 16);
    Crypto::AES::EncryptContext context;
    Crypto::AES::ExpandEncryptKey(kKey, context);
    Crypto::AES::EncryptCBC(plain, bytes.GetData() + 16, 16, iv, context);
    return bytes;
}

// With nothing to encrypt, the padding fills a whole block: 16 bytes, each of value 16. The block
// is decrypted with the raw AES functions, because DecryptString would strip the padding before it
// could be seen.
TEST(CryptHandlerAES, EmptyStringEncryptsToIVAndOnePaddingBlock) {
    AESV3CryptHandler handler(6, kKey);
    FlexVector<std::uint8_t> bytes;
    handler.EncryptString(bytes, 1, 0);
    ASSERT_EQ(32u, bytes.GetCount());
    std::uint8_t iv[16];
    std::memcpy(iv, bytes.GetData(), 16);
    std::uint8_t block[16];
    Crypto::AES::DecryptContext context;
    Crypto::AES::ExpandDecryptKey(kKey, context);
    Crypto::AES::DecryptCBC(bytes.GetData() + 16, block, 16, iv, context);
    EXPECT_EQ(std::vector<std::uint8_t>(16, 16), std::vector<std::uint8_t>(block, block + 16));
    // The padding count of 16 removes the entire block, which leaves an empty string again.
    handler.DecryptString(bytes, 1, 0);
    EXPECT_EQ(0u, bytes.GetCount());
}

// A padding count is valid from 1 to 16. The values 0, 17 and 255 lie outside that range on both
// sides.
TEST(CryptHandlerAES, LastByteDecidesThePadding) {
    AESV3CryptHandler handler(6, kKey);
    for (std::uint8_t last : {0, 17, 255}) {
        std::uint8_t plain[16];
        std::memset(plain, 'x', 16);
        plain[15] = last;
        FlexVector<std::uint8_t> bytes = OneBlock(plain);
        handler.DecryptString(bytes, 1, 0);
        // No valid padding count: all 16 decrypted bytes stay, the IV goes.
        ASSERT_EQ(16u, bytes.GetCount()) << int(last);
        EXPECT_EQ(0, std::memcmp(plain, bytes.GetData(), 16));
    }
    std::uint8_t plain[16];
    std::memset(plain, 'y', 16);
    // A count of 4 leaves 16 - 4 = 12 characters. The three bytes before it are 'y' and not 4, so
    // the handler goes by the last byte alone and does not compare the rest of the padding.
    plain[15] = 4;
    FlexVector<std::uint8_t> bytes = OneBlock(plain);
    handler.DecryptString(bytes, 1, 0);
    EXPECT_EQ("yyyyyyyyyyyy", testing::Text(bytes));
}

TEST(CryptHandlerAES, BadlySizedStringsStayAsTheyAre) {
    AESV3CryptHandler aes256(6, kKey);
    AESV2CryptHandler aes128(kKey);
    // An encrypted string needs an IV and at least one whole block. 0 has neither, 16 is an IV
    // with no block, 31 is one byte short, and 40 leaves 24 bytes after the IV, which is not a
    // multiple of 16.
    for (std::uint32_t size : {0u, 16u, 31u, 40u}) {
        const std::string text(size, 'q');
        FlexVector<std::uint8_t> bytes = testing::Vector(text);
        aes256.DecryptString(bytes, 1, 0);
        EXPECT_EQ(text, testing::Text(bytes)) << size;
        // The same buffer can go through the second handler because the first one left it
        // untouched.
        aes128.DecryptString(bytes, 1, 0);
        EXPECT_EQ(text, testing::Text(bytes)) << size;
    }
}

TEST(CryptHandlerAES, StringsAndStreamsRoundTrip) {
    AESV3CryptHandler aes256(6, kKey);
    AESV2CryptHandler aes128(kKey);
    for (CryptHandler* handler : std::vector<CryptHandler*>{&aes256, &aes128}) {
        // The sizes lie on both sides of a block boundary, where the padding changes, and run up
        // to several thousand bytes so that a stream takes many blocks.
        for (std::uint32_t size : {1u, 15u, 16u, 17u, 1000u, 5000u}) {
            SCOPED_TRACE(size);
            std::string text;
            for (std::uint32_t k = 0; k < size; ++k) {
                text += static_cast<char>('a' + k % 26);
            }
            FlexVector<std::uint8_t> bytes = testing::Vector(text);
            handler->EncryptString(bytes, 12, 0);
            // IV plus padded blocks. 15 bytes give 16 + 1 * 16 = 32, while 16 bytes give 16 + 2 *
            // 16 = 48, because a text of whole blocks still gets a full block of padding.
            EXPECT_EQ(16 + (size / 16 + 1) * 16, bytes.GetCount());
            handler->DecryptString(bytes, 12, 0);
            EXPECT_EQ(text, testing::Text(bytes));

            const std::vector<std::uint8_t> plain(text.begin(), text.end());
            // The last argument picks the direction: true encrypts and false decrypts. Streams
            // must obey the same size rule as strings.
            const std::string stream = testing::ThroughFilter(*handler, plain, 12, true);
            EXPECT_EQ(16 + (size / 16 + 1) * 16, stream.size());
            EXPECT_EQ(text, testing::ThroughFilter(
                                *handler, std::vector<std::uint8_t>(stream.begin(), stream.end()),
                                12, false));
        }
    }
}

// AES-128 mixes the object number and the generation into the key, so a string read under another
// object comes out wrong. AES-256 uses its key as it is.
TEST(CryptHandlerAES, AES128KeysDependOnTheObjectAndAES256KeysDoNot) {
    AESV3CryptHandler aes256(6, kKey);
    AESV2CryptHandler aes128(kKey);
    const std::string text = "a string encrypted for object 3";
    FlexVector<std::uint8_t> bytes = testing::Vector(text);
    aes128.EncryptString(bytes, 3, 0);
    FlexVector<std::uint8_t> other = bytes;
    aes128.DecryptString(other, 4, 0);
    EXPECT_NE(text, testing::Text(other));
    FlexVector<std::uint8_t> other_generation = bytes;
    // Same object number, different generation: this alone must change the key.
    aes128.DecryptString(other_generation, 3, 1);
    EXPECT_NE(text, testing::Text(other_generation));

    bytes = testing::Vector(text);
    aes256.EncryptString(bytes, 3, 0);
    // Both the object number and the generation differ from those used to encrypt, and the text
    // still comes back.
    aes256.DecryptString(bytes, 4, 7);
    EXPECT_EQ(text, testing::Text(bytes));
}

// RC4 is a stream cipher, so the result has the length of the input, with no IV and no padding.
TEST(CryptHandlerRC4, SameObjectRestoresOtherObjectDoesNot) {
    V2CryptHandler handler;
    const std::string text = "RC4 of one object";
    FlexVector<std::uint8_t> bytes = testing::Vector(text);
    handler.EncryptString(bytes, 8, 0);
    EXPECT_EQ(text.size(), bytes.GetCount());
    EXPECT_NE(text, testing::Text(bytes));
    FlexVector<std::uint8_t> other = bytes;
    handler.DecryptString(other, 9, 0);
    EXPECT_NE(text, testing::Text(other));
    handler.DecryptString(bytes, 8, 0);
    EXPECT_EQ(text, testing::Text(bytes));

    const std::vector<std::uint8_t> plain(text.begin(), text.end());
    const std::string stream = testing::ThroughFilter(handler, plain, 8, true);
    FlexVector<std::uint8_t> as_string = testing::Vector(text);
    handler.EncryptString(as_string, 8, 0);
    // No random IV is involved, so the string and stream paths must give identical bytes for the
    // same object. The AES tests can't compare them this way.
    EXPECT_EQ(testing::Text(as_string), stream);
}

TEST(CryptHandlerNone, PassesBytesUnchanged) {
    NoneCryptHandler handler;
    // Authorisation succeeds although the handler was given no parent, unlike the AES handler in
    // the last test of these.
    EXPECT_TRUE(handler.Authorize(SecurityHandler::e_doc_open));
    const std::string text = "identity";
    FlexVector<std::uint8_t> bytes = testing::Vector(text);
    handler.EncryptString(bytes, 1, 0);
    handler.DecryptString(bytes, 1, 0);
    EXPECT_EQ(text, testing::Text(bytes));
    EXPECT_EQ(text, testing::ThroughFilter(
                        handler, std::vector<std::uint8_t>(text.begin(), text.end()), 1, true));
    EXPECT_EQ(2, handler.AlgorithmVersion());
    EXPECT_EQ(0, handler.KeyLength());
    EXPECT_EQ("Standard", handler.FilterName());
}

TEST(CryptHandlerInitialize, KeyLengthsFromTheTopLevelLength) {
    testing::DocWithTrailer doc;
    Dict dict;
    StdSecurityHandler parent(3);
    struct Case {
        double length;
        std::int32_t key_len;
    };
    // "Length" is in bits and is rounded up to whole bytes: 128 gives 16, 40 gives 5, and 121
    // gives 16 because 15 bytes hold just 120 bits.
    for (const Case& c : {Case{128, 16}, Case{40, 5}, Case{121, 16}}) {
        dict.PutNumberForKeyId(e_Length, c.length);
        V2CryptHandler handler;
        handler.Initialize(doc.Doc(), dict, &parent);
        EXPECT_EQ(c.key_len, handler.KeyLength()) << c.length;
        EXPECT_EQ(&parent, handler.GetParent());
    }
    // The AES methods fix their key lengths: a "Length" that says otherwise is reported and
    // passed over.
    struct Fixed {
        double length;
        bool aes256;
        std::int32_t key_len;
        std::vector<std::string> warnings;
    };
    const std::string aes128_warning =
        "The key length contradicts the AES-128 method; 16 bytes are used";
    const std::string aes256_warning =
        "The key length contradicts the AES-256 method; 32 bytes are used";
    // A length that matches the method, 128 for AES-128 or 256 for AES-256, gives no warning. Each
    // of the others gives exactly one, and the key length stays that of the method.
    for (const Fixed& f : {Fixed{128, false, 16, {}}, Fixed{40, false, 16, {aes128_warning}},
                           Fixed{256, false, 16, {aes128_warning}}, Fixed{256, true, 32, {}},
                           Fixed{128, true, 32, {aes256_warning}}}) {
        dict.PutNumberForKeyId(e_Length, f.length);
        std::unique_ptr<CryptHandler> handler;
        if (f.aes256) {
            handler = std::make_unique<AESV3CryptHandler>(6);
        } else {
            handler = std::make_unique<AESV2CryptHandler>();
        }
        // A new recorder for each case keeps the messages of one case out of the next comparison.
        TestSupport::WarningRecorder warnings;
        handler->Initialize(doc.Doc(), dict, &parent);
        EXPECT_EQ(f.key_len, handler->KeyLength()) << f.length;
        EXPECT_EQ(f.warnings, warnings.Messages()) << f.length;
    }

    // RC4 takes keys of 5 to 16 bytes.
    for (double length : {256.0, 32.0}) {
        dict.PutNumberForKeyId(e_Length, length);
        V2CryptHandler handler;
        EXPECT_EQ("Invalid key length",
                  testing::ThrownBy([&] { handler.Initialize(doc.Doc(), dict, &parent); }).message)
            << length;
    }
}

// Initialize is what hands a handler its parent. It is not called here, so Authorize has nobody to
// ask and throws.
TEST(CryptHandlerInitialize, WithoutParentNothingIsAuthorised) {
    AESV2CryptHandler handler;
    EXPECT_EQ("The crypt handler has no parent security handler",
              testing::ThrownBy([&] { handler.Authorize(SecurityHandler::e_doc_open); }).message);
}

}  // namespace
}  // namespace SDF
}  // namespace qel

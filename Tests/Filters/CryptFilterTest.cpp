/*
 * Checks the RC4 and AES-CBC filters against OpenSSL in both directions, and an XOR filter against
 * its own arithmetic. The helpers wrap plain bytes in a source with a chosen window size, run one
 * filter over it and collect the output, so each test can vary how the input is cut up. Other
 * tests cover damaged streams, padding, iterator copies and read limits. The XOR filter's key
 * constant is shared by all its instances, so a test that changes it has to put it back.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/AESDecryptFilter.h"
#include "Filters/AESEncryptFilter.h"
#include "Filters/CryptoFilter.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/VortiqCustomDecryptFilter.h"
#include "Tests/Filters/WindowedTestFilters.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::ReadAll;
using Testing::WindowedSource;
using TestSupport::WarningRecorder;

// A fixed seed gives the same bytes on each run of a build, so a failure can be repeated. The
// distribution works on int because the standard does not allow it to be used with 8-bit types.
Bytes RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(byte(generator));
    }
    return bytes;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Any length other than 16 is taken as a 256-bit key, so callers must pass 16 or 32 bytes.
const EVP_CIPHER* AesCbc(const Bytes& key) {
    return key.size() == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
}

// OpenSSL's cipher run over the whole input; `pad` switches PKCS#7 padding.
Bytes OpenSSLCipher(const EVP_CIPHER* cipher, bool encrypt, const Bytes& key, const Bytes& iv,
                    const Bytes& in, bool pad = true) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // Padding can make the output up to 16 bytes longer than the input, and the extra 32 bytes
    // leave room for that.
    Bytes out(in.size() + 32);
    int length = 0;
    int final_length = 0;
    // RC4 has no initialisation vector, so an empty one is passed as null.
    EXPECT_EQ(1, EVP_CipherInit_ex(context, cipher, nullptr, key.data(),
                                   iv.empty() ? nullptr : iv.data(), encrypt ? 1 : 0));
    // This must follow the initialisation, which sets up the context for the cipher. With padding
    // off, the final call fails unless the input is whole blocks, so callers use that only for
    // lengths divisible by 16.
    EVP_CIPHER_CTX_set_padding(context, pad ? 1 : 0);
    EXPECT_EQ(
        1, EVP_CipherUpdate(context, out.data(), &length, in.data(), static_cast<int>(in.size())));
    EXPECT_EQ(1, EVP_CipherFinal_ex(context, out.data() + length, &final_length));
    EVP_CIPHER_CTX_free(context);
    // The update and final calls each report their own byte count, and the sum is the true output
    // length.
    out.resize(static_cast<std::size_t>(length + final_length));
    return out;
}

// IV followed by OpenSSL's AES-CBC with padding: what an AESV2/AESV3 stream holds.
Bytes OpenSSLAesStream(const Bytes& key, const Bytes& iv, const Bytes& plain, bool pad = true) {
    return Concat(iv, OpenSSLCipher(AesCbc(key), true, key, iv, plain, pad));
}

Bytes AesDecryptWithFilter(const Bytes& key, const Bytes& stream, std::uint32_t window) {
    // The filter takes ownership of the source. A small window forces it to gather 16-byte blocks
    // from several windows.
    AESDecryptFilter filter(std::make_unique<WindowedSource>(stream, window), key.data(),
                            static_cast<std::uint32_t>(key.size()));
    return ReadAll(filter);
}

Bytes AesEncryptWithFilter(const Bytes& key, const Bytes& plain, std::uint32_t window) {
    AESEncryptFilter filter(std::make_unique<WindowedSource>(plain, window), key.data(),
                            static_cast<std::uint32_t>(key.size()));
    return ReadAll(filter);
}

Bytes Rc4WithFilter(const Bytes& key, const Bytes& data, std::uint32_t window) {
    // One helper serves for both directions, because RC4 combines the data with a keystream by
    // XOR.
    CryptoFilter filter(std::make_unique<WindowedSource>(data, window), key.data(),
                        static_cast<std::uint32_t>(key.size()));
    return ReadAll(filter);
}

const Bytes kKey16 = RandomBytes(16, 1);
const Bytes kKey32 = RandomBytes(32, 2);
const Bytes kIV = RandomBytes(16, 3);

TEST(CryptFilterTest, NamesAndDirections) {
    // A filter can be built without a source, and its name and direction can be asked for before
    // one is attached.
    CryptoFilter rc4(nullptr, kKey16.data(), 16);
    AESDecryptFilter decrypt(nullptr, kKey16.data(), 16);
    AESEncryptFilter encrypt(nullptr, kKey32.data(), 32);
    VortiqCustomDecryptFilter custom(nullptr, 0, 4096);
    const Filter* filters[] = {&rc4, &decrypt, &encrypt, &custom};
    const char* names[] = {"CryptoFilter", "AESDecryptFilter", "AESEncryptFilter",
                           "VortiqCustomDecryptFilter"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(names[i], filters[i]->GetName());
        EXPECT_TRUE(filters[i]->IsInputFilter());
    }
}

TEST(CryptFilterTest, RC4MatchesKnownAnswerAndOpenSSLAcrossWindows) {
    const Bytes plain = {'P', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'};
    const Bytes key = {'K', 'e', 'y'};
    // Windows of 2 bytes cut the 9-byte text into five pieces, so the keystream must carry on from
    // one window to the next.
    EXPECT_EQ((Bytes{0xbb, 0xf3, 0x16, 0xe8, 0xd9, 0x40, 0xaf, 0x0a, 0xd3}),
              Rc4WithFilter(key, plain, 2));

    // OpenSSL keeps RC4 in its legacy provider. The providers are loaded into a library context of
    // this test's own: unloading them from the process-wide context would also take away the
    // default provider, and with it the random bytes, from every later test of the process.
    OSSL_LIB_CTX* const context = OSSL_LIB_CTX_new();
    ASSERT_NE(nullptr, context);
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(context, "legacy");
    // Loading a provider by hand turns off the automatic loading of the default one in that
    // context, so both are loaded explicitly.
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(context, "default");
    ASSERT_NE(nullptr, legacy);
    EVP_CIPHER* rc4 = EVP_CIPHER_fetch(context, "RC4", nullptr);
    ASSERT_NE(nullptr, rc4);
    const Bytes data = RandomBytes(5000, 4);
    // RC4's default key length in OpenSSL is 16 bytes, so this key needs no call to set another
    // length.
    const Bytes expected = OpenSSLCipher(rc4, true, kKey16, Bytes(), data);
    for (const std::uint32_t window : {1u, 7u, 1024u, 4096u}) {
        EXPECT_EQ(expected, Rc4WithFilter(kKey16, data, window)) << window;
    }
    // The same operation decrypts.
    EXPECT_EQ(data, Rc4WithFilter(kKey16, expected, 333));
    // Released in the reverse order: the cipher comes from a provider, and the providers belong to
    // the context, which goes last.
    EVP_CIPHER_free(rc4);
    OSSL_PROVIDER_unload(standard);
    OSSL_PROVIDER_unload(legacy);
    OSSL_LIB_CTX_free(context);
}

TEST(CryptFilterTest, AESDecryptReadsOpenSSLStreamsOfEveryLength) {
    for (const Bytes& key : {kKey16, kKey32}) {
        // The sizes lie on and around two edges: the 16-byte block, where a whole block of padding
        // is added, and 1008, the length of the first window when the input is long enough.
        for (const std::size_t size :
             {0u, 1u, 15u, 16u, 17u, 1007u, 1008u, 1009u, 1024u, 1040u, 2032u, 5000u}) {
            const Bytes plain = RandomBytes(size, static_cast<unsigned>(size));
            const Bytes stream = OpenSSLAesStream(key, kIV, plain);
            // A window of 5 splits the IV and the blocks, while 16 gives the IV and each block
            // exactly.
            for (const std::uint32_t window : {5u, 16u, 4096u}) {
                WarningRecorder recorder;
                EXPECT_EQ(plain, AesDecryptWithFilter(key, stream, window))
                    << key.size() << " " << size << " " << window;
                // A well-formed stream must give no warning, even when the plain text is empty.
                EXPECT_TRUE(recorder.Get().empty());
            }
        }
    }
}

TEST(CryptFilterTest, AESEncryptGivesIVThenOpenSSLCompatibleCiphertext) {
    for (const Bytes& key : {kKey16, kKey32}) {
        for (const std::size_t size : {0u, 15u, 16u, 992u, 1000u, 1008u, 2000u, 5000u}) {
            const Bytes plain = RandomBytes(size, static_cast<unsigned>(size) + 7);
            const Bytes stream = AesEncryptWithFilter(key, plain, 13);
            // The stream is the IV, the whole blocks of plain text and one last block with the
            // rest and its padding. For 1000 bytes that is 16 + 992 + 16 = 1024; for 1008, where
            // the padding takes a block of its own, 16 + 1008 + 16 = 1040.
            ASSERT_EQ(16 + size / 16 * 16 + 16, stream.size()) << size;
            // The IV is different for each stream, so the ciphertext cannot be compared with a
            // fixed answer. It is read from the front and given to OpenSSL for the decryption.
            const Bytes iv(stream.begin(), stream.begin() + 16);
            const Bytes ciphertext(stream.begin() + 16, stream.end());
            EXPECT_EQ(plain, OpenSSLCipher(AesCbc(key), false, key, iv, ciphertext)) << size;
            // Our decoder reverses it exactly.
            EXPECT_EQ(plain, AesDecryptWithFilter(key, stream, 4096)) << size;
        }
    }
}

TEST(CryptFilterTest, AESEncryptOfNothingIsIVAndOneBlockOfPadding) {
    const Bytes stream = AesEncryptWithFilter(kKey16, Bytes(), 16);
    ASSERT_EQ(32u, stream.size());
    const Bytes iv(stream.begin(), stream.begin() + 16);
    // With padding off, OpenSSL leaves the block as it is, which shows the sixteen bytes of value
    // 16.
    EXPECT_EQ(Bytes(16, 16), OpenSSLCipher(AesCbc(kKey16), false, kKey16, iv,
                                           Bytes(stream.begin() + 16, stream.end()), false));
    EXPECT_TRUE(AesDecryptWithFilter(kKey16, stream, 16).empty());
    // Every stream gets a new initialisation vector.
    Bytes second = AesEncryptWithFilter(kKey16, Bytes(), 16);
    second.resize(16);
    EXPECT_NE(iv, second);
}

TEST(CryptFilterTest, AESDecryptHoldsBackTheLastBlockOfAFullBuffer) {
    // 1030 plain bytes: IV, then 1040 bytes of ciphertext.
    const Bytes plain = RandomBytes(1030, 9);
    const Bytes stream = OpenSSLAesStream(kKey16, kIV, plain);
    ASSERT_EQ(16u + 1024u + 16u, stream.size());
    AESDecryptFilter filter(std::make_unique<WindowedSource>(stream, 4096), kKey16.data(), 16);
    // The last block decrypted might be the padded one, so it is kept until the filter knows
    // whether more follows: 1024 - 16 = 1008.
    ASSERT_EQ(1008u, filter.Size());
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 1008),
              Bytes(filter.Begin(), filter.Begin() + 1008));
    filter.Consume(1008);
    // The kept block and the final one make 32 bytes, and the 10 bytes of padding are taken off,
    // which leaves 22.
    ASSERT_EQ(22u, filter.Size());
    EXPECT_EQ(Bytes(plain.begin() + 1008, plain.end()), Bytes(filter.Begin(), filter.Begin() + 22));
    filter.Consume(22);
    EXPECT_EQ(0u, filter.Size());
}

TEST(CryptFilterTest, AESDecryptReportsDamagedStreamsAndGoesOn) {
    const Bytes block = RandomBytes(32, 10);
    struct Case {
        const char* what;
        Bytes stream;
        Bytes expected;
        std::vector<std::string> warnings;
    };
    Bytes bad_padding = block;
    // 17 is the smallest count that no 16-byte block can hold. Both blocks fall in the last
    // buffer, and the expected output is empty, so the first block is not delivered either.
    bad_padding[31] = 17;
    // A last partial block is delivered as it came; its last byte 0 removes no padding.
    Bytes partial = RandomBytes(20, 11);
    partial[19] = 0;
    // The warnings are compared as a whole list, so their number and order count. A stream without
    // ciphertext gives two: one for the length and one because there is no last byte to read a
    // padding count from.
    const Case cases[] = {
        {"last byte 17",
         OpenSSLAesStream(kKey16, kIV, bad_padding, false),
         Bytes(),
         {"Incorrect number of padding bytes."}},
        {"not whole blocks",
         Concat(kIV, partial),
         partial,
         {"AESDecryptFilter: Stream length not divisible by 16."}},
        {"IV only",
         kIV,
         Bytes(),
         {"AESDecryptFilter: Stream length not divisible by 16.", "next_out-1 < mp_buf_begin"}},
        {"empty",
         Bytes(),
         Bytes(),
         {"AESDecryptFilter: Stream length not divisible by 16.", "next_out-1 < mp_buf_begin"}},
    };
    for (const Case& c : cases) {
        // The recorder exists before the filter is built, so it also catches a warning given
        // during construction.
        WarningRecorder recorder;
        EXPECT_EQ(c.expected, AesDecryptWithFilter(kKey16, c.stream, 7)) << c.what;
        EXPECT_EQ(c.warnings, recorder.Messages()) << c.what;
        for (const auto& warning : recorder.Get()) {
            EXPECT_EQ("Filters/AESDecryptFilter", warning.file);
            EXPECT_EQ("Process", warning.function);
        }
    }
    WarningRecorder recorder;
    AesDecryptWithFilter(kKey16, Concat(kIV, partial), 7);
    EXPECT_EQ("dec_len>=16 && (dec_len%16)==0", recorder.Get().at(0).condition);
}

TEST(CryptFilterTest, AESDecryptPaddingCountUpToSixteenIsRemovedUnchecked) {
    // 0 removes nothing; 16 removes a whole block; other padding bytes are not compared.
    for (const std::uint8_t last : {0, 1, 16}) {
        Bytes plain = RandomBytes(48, 12);
        plain[47] = last;
        // Encrypted without OpenSSL's padding, so the chosen last byte stands where the filter
        // reads the count. From 48 bytes, 0 leaves 48, 1 leaves 47 and 16 leaves 32.
        const Bytes stream = OpenSSLAesStream(kKey32, kIV, plain, false);
        EXPECT_EQ(Bytes(plain.begin(), plain.end() - last),
                  AesDecryptWithFilter(kKey32, stream, 4096))
            << int(last);
    }
}

TEST(CryptFilterTest, IteratorCopiesContinueWhereTheSourceStands) {
    const Bytes plain = RandomBytes(3000, 13);
    // RC4: the copy misses the window this filter has pulled (the first 1024 bytes).
    const Bytes rc4_data = Rc4WithFilter(kKey16, plain, 4096);
    CryptoFilter rc4(std::make_unique<ExtBufInputFilter>(rc4_data.data(), 3000), kKey16.data(), 16);
    ASSERT_NE(0u, rc4.Size());
    rc4.Consume(10);
    std::unique_ptr<Filter> rc4_copy = rc4.CreateInputIterator();
    // The copy takes over the count of 10 but not the 1014 bytes still unread in the window, so
    // its first byte is number 1024 of the plain text.
    EXPECT_EQ(10u, rc4_copy->Count());
    EXPECT_EQ(Bytes(plain.begin() + 1024, plain.end()), ReadAll(*rc4_copy));
    // The original is read after the copy has run to its end, which shows that the two do not
    // share a position in the source.
    EXPECT_EQ(Bytes(plain.begin() + 10, plain.end()), ReadAll(rc4));

    // AES: the copy takes the held-back block along, so it resumes after the first window.
    const Bytes stream = OpenSSLAesStream(kKey16, kIV, plain);
    AESDecryptFilter aes(std::make_unique<ExtBufInputFilter>(
                             stream.data(), static_cast<std::uint32_t>(stream.size())),
                         kKey16.data(), 16);
    ASSERT_EQ(1008u, aes.Size());
    aes.Consume(8);
    std::unique_ptr<Filter> aes_copy = aes.CreateInputIterator();
    EXPECT_EQ(8u, aes_copy->Count());
    // Bytes 8 to 1007 stay with the original filter. The copy starts at 1008, the first byte of
    // the held-back block.
    EXPECT_EQ(Bytes(plain.begin() + 1008, plain.end()), ReadAll(*aes_copy));
    EXPECT_EQ(Bytes(plain.begin() + 8, plain.end()), ReadAll(aes));
}

TEST(CryptFilterTest, ReadLimitIsPassedToTheSource) {
    Bytes plain = RandomBytes(100, 14);
    // Byte 31 ends the second block, which the limit below turns into the last one, so it will be
    // read as the padding count.
    plain[31] = 3;
    const Bytes rc4_data = Rc4WithFilter(kKey16, plain, 4096);
    CryptoFilter rc4(std::make_unique<ExtBufInputFilter>(rc4_data.data(), 100), kKey16.data(), 16);
    rc4.SetReadLimit(5);
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 5), ReadAll(rc4));

    // An AES stream cut after IV and two blocks: the second block is taken as the last, its
    // last byte as the padding count.
    const Bytes stream = OpenSSLAesStream(kKey16, kIV, plain);
    AESDecryptFilter aes(std::make_unique<ExtBufInputFilter>(
                             stream.data(), static_cast<std::uint32_t>(stream.size())),
                         kKey16.data(), 16);
    // The IV does not count towards the limit: 32 bytes of ciphertext still come through, less the
    // 3 taken as padding, which makes 29.
    aes.SetReadLimit(32);
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 29), ReadAll(aes));
}

TEST(CryptFilterTest, AESFiltersRefuseOtherKeyLengths) {
    // AES itself also knows 24-byte keys, but this filter refuses them. The key array holds 32
    // bytes, so the stated length stays inside it.
    EXPECT_THROW(AESDecryptFilter(nullptr, kKey32.data(), 24), Common::Exception);
    EXPECT_THROW(AESEncryptFilter(nullptr, kKey32.data(), 0), Common::Exception);
}

TEST(CryptFilterTest, CustomFilterXorsLittleEndianKeyWords) {
    const std::uint32_t constant = VortiqCustomDecryptFilter::GetKeyConstant();
    EXPECT_EQ(VortiqCustomDecryptFilter::kDefaultKeyConstant, constant);
    // 4099 bytes are one buffer of 4096 and 3 bytes more, so the stream ends inside a key word.
    const Bytes data = RandomBytes(4099, 15);
    {
        // Key word 0 passes the data unchanged.
        VortiqCustomDecryptFilter filter(std::make_unique<WindowedSource>(data, 3), constant, 4096);
        EXPECT_EQ(data, ReadAll(filter));
    }
    const std::uint32_t key_word = 0x44332211u;
    // A buffer of 6 bytes works as one of 4, keeping byte positions aligned with the stream.
    for (const std::uint32_t buffer : {4096u, 6u, 1u}) {
        VortiqCustomDecryptFilter filter(std::make_unique<WindowedSource>(data, 5),
                                         key_word ^ constant, buffer);
        const Bytes out = ReadAll(filter);
        ASSERT_EQ(data.size(), out.size());
        for (std::size_t i = 0; i < data.size(); ++i) {
            // The low byte comes first, so the key bytes are 11, 22, 33, 44 in hex and start again
            // every 4 bytes. At i = 6 the key byte is 0x11 * 3 = 0x33.
            ASSERT_EQ(data[i] ^ (0x11 * (i % 4 + 1)), out[i]) << buffer << " " << i;
        }
        // XOR with the same key bytes undoes itself, even though the source now uses windows of 7
        // bytes and not 5.
        VortiqCustomDecryptFilter again(std::make_unique<WindowedSource>(out, 7),
                                        key_word ^ constant, buffer);
        EXPECT_EQ(data, ReadAll(again));
    }
}

TEST(CryptFilterTest, CustomFilterKeyConstantIsASetting) {
    const Bytes data = RandomBytes(10, 16);
    VortiqCustomDecryptFilter::SetKeyConstant(0x01020304u);
    VortiqCustomDecryptFilter filter(std::make_unique<WindowedSource>(data, 10), 0x01020304u, 8);
    // Restored before anything is read. The first filter still passes its data unchanged, so it
    // took the constant at construction, while the second one, built after this line, uses the
    // default.
    VortiqCustomDecryptFilter::SetKeyConstant(VortiqCustomDecryptFilter::kDefaultKeyConstant);
    EXPECT_EQ(data, ReadAll(filter));
    VortiqCustomDecryptFilter other(std::make_unique<WindowedSource>(data, 10), 0x01020304u, 8);
    EXPECT_NE(data, ReadAll(other));
}

}  // namespace
}  // namespace Filters
}  // namespace qel

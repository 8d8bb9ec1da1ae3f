// Helpers of the digest and cipher tests: hex text, seeded random data split into random chunks,
// and OpenSSL's implementations as the reference.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qel {
namespace Crypto {
namespace Testing {

using Bytes = std::vector<std::uint8_t>;

// Writes two lower-case digits per byte, high half first, so 0x0a becomes "0a". The tests compare
// these strings exactly, so expected digests must be lower case too.
inline std::string Hex(const std::uint8_t* data, std::size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t k = 0; k < size; ++k) {
        text += kDigits[data[k] >> 4];
        text += kDigits[data[k] & 15];
    }
    return text;
}

inline std::string Hex(const Bytes& bytes) {
    return Hex(bytes.data(), bytes.size());
}

// Reads two digits per byte: "0102030405" gives five bytes, 1 to 5. The bound k + 1 < size() drops
// an odd last digit and copes with empty text, where size() - 1 would wrap around.
inline Bytes FromHex(const std::string& text) {
    Bytes bytes;
    for (std::size_t k = 0; k + 1 < text.size(); k += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(k, 2), nullptr, 16)));
    }
    return bytes;
}

inline Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A fixed seed keeps failures reproducible.
inline std::mt19937& Generator() {
    // One generator serves every test in the process, so the data a test gets depends on which
    // tests drew from it before. A test run alone sees other bytes than in a full run.
    static std::mt19937 generator(20240611);
    return generator;
}

inline Bytes RandomBytes(std::size_t size) {
    // Draws int because the standard does not define this distribution for 8-bit types.
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(byte(Generator()));
    }
    return bytes;
}

// Splits total into chunks of random sizes from 0 to max_chunk, each a multiple of granularity
// (total must be one too).
inline std::vector<std::size_t> RandomChunks(std::size_t total, std::size_t max_chunk,
                                             std::size_t granularity = 1) {
    // max_chunk must be at least granularity; otherwise every draw is 0 and the loop below never
    // ends.
    std::uniform_int_distribution<std::size_t> units(0, max_chunk / granularity);
    std::vector<std::size_t> chunks;
    for (std::size_t left = total; left > 0;) {
        // The last chunk is cut to what is left, so the sizes add up to total. Chunks of 0 stay in
        // the list and make callers pass empty pieces.
        const std::size_t size = std::min(left, units(Generator()) * granularity);
        chunks.push_back(size);
        left -= size;
    }
    return chunks;
}

inline Bytes ReferenceDigest(const EVP_MD* md, const Bytes& data) {
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    EXPECT_EQ(1, EVP_Digest(data.data(), data.size(), digest.data(), &size, md, nullptr));
    digest.resize(size);
    return digest;
}

// OpenSSL's cipher over data in one call, without padding.
inline Bytes ReferenceCipher(const EVP_CIPHER* cipher, const Bytes& key, const Bytes& iv,
                             const Bytes& data, bool encrypt) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EXPECT_NE(nullptr, context);
    // The order matters: the cipher is chosen first without a key, then the key length is set, and
    // only then is the key read, so that keys of other than the default length work.
    EXPECT_EQ(1, EVP_CipherInit_ex(context, cipher, nullptr, nullptr, nullptr, encrypt ? 1 : 0));
    EXPECT_EQ(1, EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(key.size())));
    EXPECT_EQ(1, EVP_CipherInit_ex(context, nullptr, nullptr, key.data(),
                                   iv.empty() ? nullptr : iv.data(), encrypt ? 1 : 0));
    // Without padding, a block cipher needs data in whole blocks, or the final call fails.
    EXPECT_EQ(1, EVP_CIPHER_CTX_set_padding(context, 0));
    Bytes out(data.size() + 32);
    int written = 0;
    int finished = 0;
    EXPECT_EQ(1, EVP_CipherUpdate(context, out.data(), &written, data.data(),
                                  static_cast<int>(data.size())));
    EXPECT_EQ(1, EVP_CipherFinal_ex(context, out.data() + written, &finished));
    EVP_CIPHER_CTX_free(context);
    out.resize(static_cast<std::size_t>(written + finished));
    return out;
}

}  // namespace Testing
}  // namespace Crypto
}  // namespace qel

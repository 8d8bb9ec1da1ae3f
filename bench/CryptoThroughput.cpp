// Throughput of the library's own ciphers and digests through their public calls: AES-CBC in
// both directions in the chunk size of the AES stream filters and in large calls, the AES key
// expansions, RC4, MD5 of an object key's input and of large buffers, and SHA-2.
//
//   build/bench/bench/CryptoThroughput [--benchmark_filter=REGEX]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Crypto/AES.h"
#include "Crypto/MD5.h"
#include "Crypto/RC4.h"
#include "Crypto/SHA2.h"

namespace qel {
namespace Crypto {
namespace {

// What the AES stream filters encrypt per call: their 1024-byte buffer less the IV and a block
// kept for the padding.
constexpr std::int64_t kFilterChunk = 992;
// 65536 bytes are 4096 AES blocks and the filter chunk's 992 bytes are 62; CBC without padding
// needs such multiples of 16.
constexpr std::int64_t kLargeChunk = 64 * 1024;

// Fixed content keeps runs comparable. Byte k is (131k + 7) mod 256, so the data starts 7, 138,
// 13; as 131 is odd, the first 256 bytes all differ.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<std::uint8_t>(k * 131 + 7);
    }
    return bytes;
}

// Called after the timing loop, when the iteration count is complete, so that the library can
// report bytes per second.
void SetBytes(benchmark::State& state, std::int64_t per_iteration) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * per_iteration);
}

// The key expansion and the buffers are prepared before the loop, so only the CBC call is timed.
// Argument 0 is the key size in bytes, argument 1 the bytes per call.
void AesEncryptCbc(benchmark::State& state) {
    const auto key_size = static_cast<std::size_t>(state.range(0));
    const std::int64_t chunk = state.range(1);
    const std::vector<std::uint8_t> key = Pattern(key_size);
    AES::EncryptContext context;
    // The other branch serves the 32-byte key, the only other size registered below; a new size
    // would need its own expansion.
    if (key_size == 16) {
        AES::ExpandEncryptKey128(key.data(), context);
    } else {
        AES::ExpandEncryptKey(key.data(), context);
    }
    std::vector<std::uint8_t> data = Pattern(static_cast<std::size_t>(chunk));
    std::vector<std::uint8_t> iv = Pattern(16);
    for (auto _ : state) {
        // Works in place, so the output of one iteration is the input of the next; the amount of
        // work stays the same.
        AES::EncryptCBC(data.data(), data.data(), static_cast<std::int32_t>(chunk), iv.data(),
                        context);
        benchmark::DoNotOptimize(data.data());
    }
    SetBytes(state, chunk);
}
// The product gives four runs, both key sizes with both chunk sizes.
BENCHMARK(AesEncryptCbc)->ArgsProduct({{16, 32}, {kFilterChunk, kLargeChunk}});

void AesDecryptCbc(benchmark::State& state) {
    const auto key_size = static_cast<std::size_t>(state.range(0));
    const std::int64_t chunk = state.range(1);
    const std::vector<std::uint8_t> key = Pattern(key_size);
    AES::DecryptContext context;
    if (key_size == 16) {
        AES::ExpandDecryptKey128(key.data(), context);
    } else {
        AES::ExpandDecryptKey(key.data(), context);
    }
    std::vector<std::uint8_t> data = Pattern(static_cast<std::size_t>(chunk));
    std::vector<std::uint8_t> iv = Pattern(16);
    // The pattern is no real ciphertext, but CBC decryption accepts any whole blocks, so nothing
    // has to be encrypted first.
    for (auto _ : state) {
        AES::DecryptCBC(data.data(), data.data(), static_cast<std::int32_t>(chunk), iv.data(),
                        context);
        benchmark::DoNotOptimize(data.data());
    }
    SetBytes(state, chunk);
}
BENCHMARK(AesDecryptCbc)->ArgsProduct({{16, 32}, {kFilterChunk, kLargeChunk}});

// Argument 0 times the encryption schedule, argument 1 the decryption schedule. No byte count is
// set, as the time per expansion is the result.
void AesExpandKey(benchmark::State& state) {
    const std::vector<std::uint8_t> key = Pattern(32);
    const bool decrypt = state.range(0) != 0;
    for (auto _ : state) {
        if (decrypt) {
            AES::DecryptContext context;
            AES::ExpandDecryptKey(key.data(), context);
            // Nothing else reads the round keys; without this the optimizer could drop the
            // expansion.
            benchmark::DoNotOptimize(context.m_round_keys);
        } else {
            AES::EncryptContext context;
            AES::ExpandEncryptKey(key.data(), context);
            benchmark::DoNotOptimize(context.m_round_keys);
        }
    }
}
BENCHMARK(AesExpandKey)->Arg(0)->Arg(1);

void Rc4Process(benchmark::State& state) {
    const std::vector<std::uint8_t> key = Pattern(16);
    std::vector<std::uint8_t> data = Pattern(kLargeChunk);
    RC4::State rc4;
    // Initialized once outside the loop: the key stream runs on across iterations, so the setup
    // cost stays out of this figure and is measured by Rc4Init.
    RC4::Init(rc4, key.data(), static_cast<std::uint32_t>(key.size()));
    for (auto _ : state) {
        RC4::Process(rc4, data.data(), data.data(), static_cast<std::uint32_t>(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    SetBytes(state, kLargeChunk);
}
BENCHMARK(Rc4Process);

void Rc4Init(benchmark::State& state) {
    const std::vector<std::uint8_t> key = Pattern(16);
    for (auto _ : state) {
        RC4::State rc4;
        RC4::Init(rc4, key.data(), static_cast<std::uint32_t>(key.size()));
        benchmark::DoNotOptimize(rc4.m_s);
    }
}
BENCHMARK(Rc4Init);

// The two sizes show different costs: 25 bytes and their padding fit in one 64-byte block, so
// setup and finish weigh heavily, while 65536 bytes take 1024 blocks and one more for the padding.
void Md5(benchmark::State& state) {
    const std::int64_t size = state.range(0);
    const std::vector<std::uint8_t> data = Pattern(static_cast<std::size_t>(size));
    std::uint8_t digest[16];
    for (auto _ : state) {
        Md5Digest::Digest(data.data(), static_cast<std::uint32_t>(size), digest);
        benchmark::DoNotOptimize(digest);
    }
    SetBytes(state, size);
}
// 25 bytes: a 128-bit file key, the object number and generation and "sAlT".
BENCHMARK(Md5)->Arg(25)->Arg(kLargeChunk);

void Sha256(benchmark::State& state) {
    const std::vector<std::uint8_t> data = Pattern(kLargeChunk);
    std::uint8_t digest[32];
    Sha256Digest::Context context;
    for (auto _ : state) {
        // The context is shared by the iterations, so it must be started anew before each digest.
        Sha256Digest::Init(context);
        Sha256Digest::Update(context, data.data(), static_cast<std::uint32_t>(data.size()));
        Sha256Digest::Final(context, digest);
        benchmark::DoNotOptimize(digest);
    }
    SetBytes(state, kLargeChunk);
}
BENCHMARK(Sha256);

// SHA-512 works on 128-byte blocks, so the same buffer takes 512 blocks and one for padding,
// against 1024 and one in Sha256.
void Sha512(benchmark::State& state) {
    const std::vector<std::uint8_t> data = Pattern(kLargeChunk);
    std::uint8_t digest[64];
    Sha512Digest::Context context;
    for (auto _ : state) {
        Sha512Digest::InitSha512(context);
        Sha512Digest::Update(context, data.data(), static_cast<std::uint32_t>(data.size()));
        Sha512Digest::FinalSha512(context, digest);
        benchmark::DoNotOptimize(digest);
    }
    SetBytes(state, kLargeChunk);
}
BENCHMARK(Sha512);

}  // namespace
}  // namespace Crypto
}  // namespace qel

// Expands to main, which must be at global scope, hence its place outside the namespaces.
BENCHMARK_MAIN();

// The running hash that objects feed their content into: XXH32 with a fixed seed. The state is
// made on the first feed, so a hasher that was never fed gives 0.
#pragma once

#include <cstddef>
#include <cstdint>

struct XXH32_state_s;

namespace qel {
namespace SDF {

class ObjHasher {
public:
    static constexpr std::uint32_t kSeed = 188686784;

    ObjHasher() = default;
    ObjHasher(const ObjHasher&) = delete;
    ObjHasher& operator=(const ObjHasher&) = delete;
    ~ObjHasher();

    void Feed(const void* bytes, std::size_t length);
    // The value as 4 bytes, least significant first.
    void FeedUInt32(std::uint32_t value);
    // The hash of everything fed so far; 0 when nothing was.
    std::uint32_t GetDigest() const;

private:
    XXH32_state_s* m_state = nullptr;
};

}  // namespace SDF
}  // namespace qel

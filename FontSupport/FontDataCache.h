// The bytes of font files kept after their faces are gone, under a byte budget: a face can be
// made again, at another size or for another request, without reading the file again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Common/AlignedBuffer.h"
#include "Common/FlexVector.h"
#include "Common/StringRef.h"

namespace qel {
namespace FT {

// The bytes of one font file, shared by the cache and the faces made from them.
using FontData = AlignedBuffer<16>;

// Maps text keys to shared font buffers and evicts the least recently used buffers once their
// total length would exceed the budget. A buffer stored under several keys is held and counted
// once. Not locked: its owner serialises the calls.
class FontDataCache {
public:
    // An empty cache; a budget of 0 counts as 1.
    explicit FontDataCache(std::uint64_t budget);
    FontDataCache(const FontDataCache&) = delete;
    FontDataCache& operator=(const FontDataCache&) = delete;

    // The buffer stored under the key (and marks it used), or none; an empty key gives none. A
    // key whose buffer was evicted is forgotten.
    std::shared_ptr<FontData> Get(StringRef key);
    // Stores the buffer under the key, evicting the least recently used buffers when the budget
    // needs the room. Nothing for an empty key or no buffer.
    void Put(StringRef key, const std::shared_ptr<FontData>& buffer);

    // The sum of the lengths of the buffers held.
    std::uint32_t GetTotal() const { return m_total; }

private:
    // A slot is in use when its generation is not 0.
    struct Slot {
        std::uint32_t stamp;
        std::uint32_t generation;
        std::shared_ptr<FontData> buffer;
    };
    // A key is live while its generation equals its slot's.
    struct Handle {
        std::uint32_t index;
        std::uint32_t generation;
    };

    static std::uint32_t NextValue(std::uint32_t& counter);
    bool IsLive(const Handle& handle) const;
    void Stamp(Slot& slot);
    Handle Insert(const std::shared_ptr<FontData>& buffer);
    void MakeRoom(std::uint64_t length);
    void Evict(std::uint32_t index);

    std::uint32_t m_tick = 0;
    std::uint32_t m_generation = 0;
    FlexVector<Slot, 16> m_slots;
    FlexVector<std::uint32_t, 16> m_free_slots;
    std::map<std::string, Handle> m_keys;
    std::map<const FontData*, Handle> m_buffers;
    std::uint64_t m_budget;
    std::uint32_t m_total = 0;
};

}  // namespace FT
}  // namespace qel

// The font data cache: slots stamped by use, keys and buffers that point into them.
#include "FontSupport/FontDataCache.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qel {
namespace FT {

namespace {
std::uint32_t LengthOf(const std::shared_ptr<FontData>& buffer) {
    return buffer ? buffer->GetSize() : 0;
}
}  // namespace

// With the floor of 1, a non-empty buffer counts as at least as large as the budget: it pushes out
// the others and is then held alone.
FontDataCache::FontDataCache(std::uint64_t budget) : m_budget(budget == 0 ? 1 : budget) {}

// The counter's value, 1 in place of 0; the counter moves past it.
std::uint32_t FontDataCache::NextValue(std::uint32_t& counter) {
    // 0 is left out because generation 0 marks a free slot; after the largest value the counter
    // wraps to 0 and the next value is 1.
    const std::uint32_t value = counter == 0 ? 1 : counter;
    counter = value + 1;
    return value;
}

// The test for 0 comes first because a free slot also has generation 0 and would otherwise match
// the {0, 0} handle of a new key.
bool FontDataCache::IsLive(const Handle& handle) const {
    return handle.generation != 0 && handle.index < m_slots.GetCount() &&
           m_slots[handle.index].generation == handle.generation;
}

void FontDataCache::Stamp(Slot& slot) {
    slot.stamp = NextValue(m_tick);
}

std::shared_ptr<FontData> FontDataCache::Get(StringRef key) {
    if (key.IsEmpty()) {
        return nullptr;
    }
    const auto found = m_keys.find(key.ToString());
    if (found == m_keys.end()) {
        return nullptr;
    }
    if (!IsLive(found->second)) {
        // Eviction does not touch the keys, so a stale one is dropped here, when it is next asked
        // for.
        m_keys.erase(found);
        return nullptr;
    }
    Slot& slot = m_slots[found->second.index];
    Stamp(slot);
    return slot.buffer;
}

void FontDataCache::Put(StringRef key, const std::shared_ptr<FontData>& buffer) {
    if (!buffer || key.IsEmpty()) {
        return;
    }
    Handle& handle = m_keys.emplace(key.ToString(), Handle{0, 0}).first->second;
    if (!IsLive(handle)) {
        handle = Insert(buffer);
        return;
    }
    Slot& slot = m_slots[handle.index];
    if (slot.buffer != buffer) {
        // A new generation cuts off the other keys that share this slot: if A and B both hold
        // generation 3 and A gets a new buffer under 4, B is no longer live and does not return
        // A's new bytes.
        const std::uint32_t generation = NextValue(m_generation);
        handle.generation = generation;
        slot.generation = generation;
        m_buffers.erase(slot.buffer.get());
        m_buffers[buffer.get()] = Handle{handle.index, generation};
        m_total = m_total - LengthOf(slot.buffer) + LengthOf(buffer);
        slot.buffer = buffer;
    }
    Stamp(slot);
}

FontDataCache::Handle FontDataCache::Insert(const std::shared_ptr<FontData>& buffer) {
    // Buffers are recognised by address, not by content; a second key for the same buffer gets the
    // existing slot's handle.
    const auto held = m_buffers.find(buffer.get());
    if (held != m_buffers.end() && held->second.generation != 0) {
        Stamp(m_slots[held->second.index]);
        return held->second;
    }
    const std::uint32_t generation = NextValue(m_generation);
    // Room is made before a slot is picked, so that a slot freed by the eviction can be reused at
    // once.
    MakeRoom(LengthOf(buffer));
    std::uint32_t index;
    if (!m_free_slots.IsEmpty()) {
        index = m_free_slots[m_free_slots.GetCount() - 1];
        m_free_slots.Resize(m_free_slots.GetCount() - 1);
    } else {
        index = m_slots.GetCount();
        m_slots.PushBack(Slot{0, 0, nullptr});
    }
    m_total += LengthOf(buffer);
    Slot& slot = m_slots[index];
    Stamp(slot);
    slot.generation = generation;
    slot.buffer = buffer;
    m_buffers[buffer.get()] = Handle{index, generation};
    return Handle{index, generation};
}

void FontDataCache::MakeRoom(std::uint64_t length) {
    if (length + m_total < m_budget) {
        return;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> used;  // (age, index)
    for (std::uint32_t i = 0; i < m_slots.GetCount(); ++i) {
        if (m_slots[i].generation != 0) {
            // The unsigned difference gives the age: at tick 6, stamps 5 and 2 have ages 1 and 4,
            // so stamp 2 goes first.
            used.emplace_back(m_tick - m_slots[i].stamp, i);
        }
    }
    if (used.empty()) {
        return;
    }
    // No eviction can fit such a buffer, so the cache is emptied and Insert then holds it over the
    // budget.
    if (length >= m_budget) {
        for (const auto& entry : used) {
            Evict(entry.second);
        }
        return;
    }
    // Oldest first: the largest age.
    std::sort(used.begin(), used.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : used) {
        // An exact fit is enough: with a budget of 100, 60 held and 40 arriving, nothing is
        // evicted.
        if (length + m_total <= m_budget) {
            break;
        }
        Evict(entry.second);
    }
}

void FontDataCache::Evict(std::uint32_t index) {
    Slot& slot = m_slots[index];
    if (slot.buffer) {
        m_total -= LengthOf(slot.buffer);
        // The entry must go with the buffer, since a later buffer could be allocated at the same
        // address and be taken for this one. Faces that share the buffer keep it alive.
        m_buffers.erase(slot.buffer.get());
        slot.buffer.reset();
    }
    slot.stamp = 0;
    slot.generation = 0;
    m_free_slots.PushBack(index);
}

}  // namespace FT
}  // namespace qel

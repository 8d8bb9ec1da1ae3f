// The handles by which a promise stream names its pooled content blocks and buffers.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// The index of an entry in a pool; -1 names none. Pools move their entries when they grow, so
// code keeps handles, never pointers, across calls that may grow a pool.
template <class tEntry>
struct PoolHandle {
    std::int32_t m_val = -1;

    bool IsValid() const { return m_val != -1; }
    bool operator==(PoolHandle other) const { return m_val == other.m_val; }
    bool operator!=(PoolHandle other) const { return m_val != other.m_val; }
};

class ContentBlock;
class NestableContentBufferSink;

using BlockHandle = PoolHandle<ContentBlock>;
using BufferHandle = PoolHandle<NestableContentBufferSink>;

}  // namespace Layout
}  // namespace qel

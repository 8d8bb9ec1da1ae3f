// The tree serialisers that write each node in place, as a nested object: into any serializer,
// and into a hash of everything written.
#pragma once

#include <cstdint>

#include "Common/HashingSerializer.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

// A node becomes an object on the underlying serializer (set with SetImpl) under the node's key,
// or under the integer key of its property id; its type is not written. WriteResources does
// nothing.
class InliningTreeSerializer : public iTreeSerializer {
public:
    InliningTreeSerializer() = default;
    InliningTreeSerializer(const InliningTreeSerializer&) = delete;
    InliningTreeSerializer& operator=(const InliningTreeSerializer&) = delete;

    iTreeSerializer& BeginNode(StringRef type, StringRef key) override;
    iTreeSerializer& BeginPropertyNode(StringRef type, std::uint16_t id) override;
    iTreeSerializer& EndNode() override;
    iTreeSerializer& WriteResources() override;

private:
    // The innermost open node's level, -1 when none is open.
    std::int32_t m_level = -1;
};

// Inlines into its own values-only HashingSerializer: the hash covers the values written, in
// order, so equal contents (an equal style written twice) give one hash.
class HashingTreeSerializer final : public InliningTreeSerializer {
public:
    HashingTreeSerializer();

    // The 32-bit hash of everything written so far.
    std::uint32_t GetHash() { return m_hashing.GetHash(); }

private:
    HashingSerializer m_hashing;
};

}  // namespace Layout
}  // namespace qel

/*
 * Finds a signed offset through a two-stage table, block index first and block second, and adds it
 * to the code point. Both directions share the lookup.
 */
#include "Common/CaseMapping.h"

#include "Common/CaseMappingTables.h"

namespace qel {

namespace {

using namespace CaseMappingTables;

template <std::size_t kBlocks>
std::uint32_t MapCodePoint(std::uint32_t code_point, const std::uint8_t* block_index,
                           const std::int32_t (&blocks)[kBlocks][1u << kBlockBits]) {
    if (code_point >= kLimit) {
        return code_point;
    }
    const std::uint32_t low_mask = (1u << kBlockBits) - 1;
    const std::int32_t offset =
        blocks[block_index[code_point >> kBlockBits]][code_point & low_mask];
    // Unsigned addition wraps, so negative offsets work: 97 ('a') with offset -32 gives 65 ('A').
    return code_point + static_cast<std::uint32_t>(offset);
}

}  // namespace

std::uint32_t ToUpperCodePoint(std::uint32_t code_point) {
    return MapCodePoint(code_point, kUpperBlockIndex, kUpperBlocks);
}

std::uint32_t ToLowerCodePoint(std::uint32_t code_point) {
    return MapCodePoint(code_point, kLowerBlockIndex, kLowerBlocks);
}

}  // namespace qel

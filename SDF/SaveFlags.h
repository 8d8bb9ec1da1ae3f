// The flags of a save: one word passed through every save of a document.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {

struct SaveFlags {
    static constexpr std::uint32_t e_incremental = 0x0001;
    static constexpr std::uint32_t e_prune_unused = 0x0002;
    static constexpr std::uint32_t e_strings_as_hex = 0x0004;
    static constexpr std::uint32_t e_trailer_only = 0x0008;
    static constexpr std::uint32_t e_linear_layout = 0x0010;
    static constexpr std::uint32_t e_pdf14_syntax = 0x0020;
    static constexpr std::uint32_t e_incremental_data_only = 0x8000;
};

}  // namespace SDF
}  // namespace qel

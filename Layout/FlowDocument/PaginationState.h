// The page numbering state of a running pagination that section starts read and update.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// The number of the last page made (0 before the first) and the parity flag of page numbering.
struct PaginationState {
    std::int32_t m_last_page = 0;
    std::uint8_t m_parity_flag = 0;
};

}  // namespace Layout
}  // namespace qel

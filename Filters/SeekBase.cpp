/*
 * Picks the base of a seek by a switch; an integer cast to the enum that matches no case ends in
 * the empty optional.
 */
#include "Filters/SeekBase.h"

namespace qel {
namespace Filters {

std::optional<std::int64_t> SeekBase(Filter::SeekOrigin origin, std::int64_t current,
                                     std::int64_t end) {
    switch (origin) {
        case Filter::e_begin:
            return 0;
        case Filter::e_cur:
            return current;
        case Filter::e_end:
            return end;
    }
    return std::nullopt;
}

}  // namespace Filters
}  // namespace qel

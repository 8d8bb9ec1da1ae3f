// What an operation that may run form scripts changed: the fields whose values or display
// changed, in the order of the changes (a field may come more than once), and the page a
// script asked the viewer to show.
#pragma once

#include <cstdint>
#include <vector>

#include "PDF/Forms/Field.h"

namespace qel {
namespace JS {

struct FieldChangeSet {
    std::vector<PDF::Field> m_changed_fields;
    // -1 for none.
    std::int32_t m_requested_page = -1;
};

}  // namespace JS
}  // namespace qel

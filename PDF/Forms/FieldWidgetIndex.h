// The position of a widget among the widgets of its field (the XFDF merge names widgets after
// their field with this index).
#pragma once

#include <cstdint>

#include "PDF/Forms/Field.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

// The index in Field::GetWidgets of the first widget with the object number of `widget`; -1
// when there is none.
std::int32_t FindWidgetIndex(const Field& field, const SDF::Obj& widget);

}  // namespace PDF
}  // namespace qel

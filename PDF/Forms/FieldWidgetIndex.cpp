#include "PDF/Forms/FieldWidgetIndex.h"

#include <vector>

#include "SDF/Obj.h"

namespace qel {
namespace PDF {

std::int32_t FindWidgetIndex(const Field& field, const SDF::Obj& widget) {
    const std::vector<SDF::Obj*> widgets = field.GetWidgets();
    const std::uint32_t number = widget.GetObjNum();
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (widgets[i]->GetObjNum() == number) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

}  // namespace PDF
}  // namespace qel

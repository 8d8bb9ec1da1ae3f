// The form keys of a rotated widget's appearance.
#include "SDF/FormXObjectKeys.h"

#include "Common/Matrix2D.h"
#include "SDF/Array.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace SDF {

// The number is compared exactly and is not reduced modulo 360, so 450 or -90 gives 0, as does a
// widget whose MK or R is absent or of another type.
std::int32_t ReadMKRotation(const Obj& widget) {
    const Obj* mk = widget.FindObj(Name(e_MK));
    if (mk == nullptr || !mk->IsDict()) {
        return 0;
    }
    const Obj* r = mk->FindObj(Name(e_R));
    if (r == nullptr || !r->IsNumber()) {
        return 0;
    }
    const double value = r->GetNumber();
    return value == 90 ? 90 : value == 180 ? 180 : value == 270 ? 270 : 0;
}

Array* Obj::PutFormXObjectKeys(Obj& form, const Obj& widget, double w, double h) {
    Matrix2D matrix(1, 0, 0, 1, 0, 0);
    double box_width = w;
    double box_height = h;
    switch (ReadMKRotation(widget)) {
        // A quarter turn swaps the sides of the box: a widget 100 wide and 20 high gets a BBox of
        // 20 by 100, which the matrix turns back to 100 by 20.
        case 90:
            matrix = Matrix2D(0, 1, -1, 0, h, 0);
            box_width = h;
            box_height = w;
            break;
        // A half turn keeps the size. The translation by w and h moves the turned box back to the
        // origin, since (0, 0) goes to (w, h) and (w, h) to (0, 0).
        case 180:
            matrix = Matrix2D(-1, 0, 0, -1, w, h);
            break;
        case 270:
            matrix = Matrix2D(0, -1, 1, 0, 0, w);
            box_width = h;
            box_height = w;
            break;
        default:
            break;
    }
    Array* matrix_array = form.PutMatrixForKeyId(e_Matrix, matrix);
    form.PutNumberForKeyId(e_FormType, 1);
    form.PutNameIdForKeyId(e_Type, e_XObject);
    form.PutNameIdForKeyId(e_Subtype, e_Form);
    form.PutRectForKeyId(e_BBox, 0, 0, box_width, box_height);
    return matrix_array;
}

}  // namespace SDF
}  // namespace qel

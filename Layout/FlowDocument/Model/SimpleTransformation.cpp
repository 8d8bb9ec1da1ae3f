/*
 * Copies, writes out, rotates and scales a transformation through its own getters and setters,
 * without touching a field directly. Rotate and Scale multiply the current matrix from the left
 * and store the result with SetMatrix, so repeated calls accumulate and their order matters. Both
 * leave the offset m_h, m_v as it was.
 */
#include "Layout/FlowDocument/Model/Private/SimpleTransformation.h"

#include <cmath>

#include "Common/KeyValueSerializerBase.h"
#include "Layout/FlowDocument/Model/Private/FloatEnumerations.h"

namespace qel {
namespace Layout {

void iTransformation::CopyFrom(const iTransformation& source) {
    if (&source == this) {
        return;
    }
    SetHorizontalCenterAlignment(source.GetHorizontalCenterAlignment());
    SetVerticalCenterAlignment(source.GetVerticalCenterAlignment());
    SetMatrix(source.GetMatrix());
    SetAffectsResultBox(source.GetAffectsResultBox());
    SetAdjustAllowedSpace(source.GetAdjustAllowedSpace());
    SetDepthLevel(source.GetDepthLevel(), source.GetDepthLevelIsRelative());
}

void iTransformation::Serialize(KeyValueSerializerBase& serializer) const {
    serializer.PutString("HorizontalTransformationCenterAlignment",
                         ContentAlignmentName(GetHorizontalCenterAlignment()));
    serializer.PutString("VerticalTransformationCenterAlignment",
                         ContentAlignmentName(GetVerticalCenterAlignment()));
    serializer.PutString("Matrix", GetMatrix().ToString());
    serializer.PutBool("AffectsResultBox", GetAffectsResultBox());
    serializer.PutBool("AdjustAllowedSpace", GetAdjustAllowedSpace());
    serializer.PutDouble("DepthLevel", GetDepthLevel());
    serializer.PutBool("DepthLevelIsRelative", GetDepthLevelIsRelative());
}

// The rotation rows (c, s) and (-s, c) are multiplied onto the rows (m_a, m_b) and (m_c, m_d). For
// 450 degrees, 1.25 + 0.5 leaves 0.75, less 0.5 is a quarter turn, so an identity matrix becomes
// about (0, 1, -1, 0).
void iTransformation::Rotate(double degrees) {
    // The angle is brought within half a turn of 0 first, so that whole turns change nothing.
    const double turns = std::fmod(degrees / 360 + 0.5, 1.0) - 0.5;
    const double radians = turns * 2 * M_PI;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const Matrix2D& m = GetMatrix();
    SetMatrix(Matrix2D(c * m.m_a + s * m.m_c, c * m.m_b + s * m.m_d, -s * m.m_a + c * m.m_c,
                       -s * m.m_b + c * m.m_d, m.m_h, m.m_v));
}

// sx multiplies the row m_a, m_b and sy the row m_c, m_d; a factor of 0 makes the matrix
// impossible to invert.
void iTransformation::Scale(double sx, double sy) {
    const Matrix2D& m = GetMatrix();
    SetMatrix(Matrix2D(sx * m.m_a, sx * m.m_b, sy * m.m_c, sy * m.m_d, m.m_h, m.m_v));
}

}  // namespace Layout
}  // namespace qel

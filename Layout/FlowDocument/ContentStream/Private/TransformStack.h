// The transforms that a measuring handler is under while it walks recorded content.
#pragma once

#include "Common/FlexVector.h"
#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
namespace Layout {

// Each pushed matrix applies about the pen position it was pushed at, inside the ones pushed
// before it; points map through the innermost product. An empty stack maps points to
// themselves, and a pop with nothing pushed does nothing.
class TransformStack {
public:
    void Push(const Matrix2D& matrix, IntPoint about);
    void Pop();

    bool IsEmpty() const { return m_transforms.IsEmpty(); }
    // The innermost product; only while the stack is not empty.
    const Matrix2D& Top() const { return m_transforms[m_transforms.GetCount() - 1]; }
    // The point through the innermost product, rounded to whole units.
    IntPoint Map(IntPoint p) const;

private:
    FlexVector<Matrix2D, 4> m_transforms;
};

}  // namespace Layout
}  // namespace qel

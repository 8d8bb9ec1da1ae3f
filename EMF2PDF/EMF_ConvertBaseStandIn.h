// Stand-in for the metafile converter's state that the path services read and write: its own
// element builder, the pending path element and its count, the saved path, the current
// position and the text state. The converter's own issue replaces it.
#pragma once

#include <cstdint>

#include "EMF2PDF/PathServices.h"
#include "PDF/Content/ElementBuilder.h"

namespace qel {
namespace PDF {

class Element;

namespace EMF {

class EMF_ConvertBase {
public:
    // The path services on the converter's state (EMF2PDF/PathServices.cpp). `target` is the
    // converter's own builder or another builder of the caller; the two are treated apart.

    // Appends the outline of a path or text element to `target`; a text begin or end sets or
    // clears the in-text flag.
    void AppendElementOutline(ElementBuilder& target, Element& element);
    // Starts a path element: on the own builder only when none is pending (0 then, else 1).
    std::int32_t ResetBuilder(ElementBuilder& target);
    // A move-to the current position on the own builder.
    void MoveToCurrentPosition();
    // Closes the subpath; on the own builder only while an element is pending.
    void ClosePathIfPending(ElementBuilder& target);
    // The closed quadrilateral p1 p2 p3 p4 as a ready element of `target`.
    Element& AddQuadrilateral(ElementBuilder& target, const Matrix2D::Point& p1,
                              const Matrix2D::Point& p2, const Matrix2D::Point& p3,
                              const Matrix2D::Point& p4);
    // Marks the path element ready; on the own builder only while one is pending, keeping its
    // path data as the saved path.
    void FinishPathElement(ElementBuilder& target);

    ElementBuilder m_builder;
    bool m_element_pending = false;
    std::int32_t m_pending_count = 0;
    PathData m_saved_path;
    double m_current_x = 0;
    double m_current_y = 0;
    bool m_in_text = false;
    // The advance in the current text object, in text-space units.
    double m_text_advance = 0;

private:
    bool IsOwn(const ElementBuilder& target) const { return &target == &m_builder; }
    // Copies the own element's path data into the saved path.
    void SavePath();
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel

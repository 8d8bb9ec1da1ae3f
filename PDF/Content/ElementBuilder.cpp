/*
 * Builds content elements by refilling a single element record. A creator fills the record and
 * returns a pointer to that same record, so an element has to be written or read before the next
 * creator runs. The graphics state belongs to the record as well: group begin pushes it, group end
 * pops it, and an image adds its matrix to it.
 */
#include "PDF/Content/ElementBuilder.h"

#include "Common/Exception.h"
#include "PDF/Image/Image.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

ElementBuilder::ElementBuilder() : m_builder(new ElementBuilderImpl), m_owns(true) {
    m_builder->Reset();
}

ElementBuilder::ElementBuilder(Element* element)
    : m_builder(dynamic_cast<ElementBuilderImpl*>(element)), m_owns(false) {
    // The cast gives null for a null argument and for an element of another class, so one test
    // covers both. Nothing is owned at this point, so the exception leaves nothing to free.
    if (m_builder == nullptr || m_builder->IsReaderElement()) {
        throw Common::FormatException("m_builder", 0, "PDF/ElementBuilder", "ElementBuilder",
                                      "Cannot use existing Element");
    }
}

ElementBuilder::~ElementBuilder() {
    if (m_owns) {
        delete m_builder;
    }
}

Element* ElementBuilder::CreatePath(const double* coordinates, std::int32_t coordinate_count,
                                    const std::uint8_t* codes, std::int32_t code_count) {
    m_builder->MakePath(coordinates, coordinate_count, codes, code_count);
    return m_builder;
}

Element* ElementBuilder::CreateRect(double x, double y, double width, double height) {
    m_builder->MakeRect(x, y, width, height);
    return m_builder;
}

// Normalising first keeps the width and height from being negative: corners (30, 40) and (10, 20)
// give x 10, y 20, width 20, height 20.
Element* ElementBuilder::CreateRect(const Rect& rect) {
    Rect normal(rect);
    normal.Normalize();
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    normal.Get(x1, y1, x2, y2);
    return CreateRect(x1, y1, x2 - x1, y2 - y1);
}

Element* ElementBuilder::CreateDotPath(const Matrix2D::Point& point) {
    m_builder->MakeDotPath(point.x, point.y);
    return m_builder;
}

Element* ElementBuilder::CreateGroupBegin() {
    m_builder->PrepareNewElement();
    m_builder->PushGState();
    return m_builder;
}

Element* ElementBuilder::CreateGroupEnd() {
    m_builder->PrepareNewElement();
    m_builder->PopGState();
    return m_builder;
}

// Adds to the path under way, without starting a new element. No points add nothing, one point
// adds just a move-to, and the outline is not closed.
void ElementBuilder::PathPolyline(const std::vector<Matrix2D::Point>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            m_builder->PathMoveTo(points[i].x, points[i].y);
        } else {
            m_builder->PathLineTo(points[i].x, points[i].y);
        }
    }
}

Element* ElementBuilder::CreateImage(SDF::Obj* xobject, const Matrix2D& matrix) {
    m_builder->PrepareNewElement();
    m_builder->ClearTextAdjustments();
    // Concatenated to the current transformation rather than replacing it, so the image is placed
    // relative to what is already in force.
    m_builder->GetGStateImpl().Concat(matrix);
    m_builder->InitXObject(xobject);
    return m_builder;
}

Element* ElementBuilder::CreateImage(const Image& image, double x, double y, double width,
                                     double height) {
    // The matrix sends the unit square's corner (1, 1) to (x + width, y + height): 200 by 100 at
    // (50, 60) ends at (250, 160).
    return CreateImage(image.GetSDFObj(), Matrix2D(width, 0, 0, height, x, y));
}

Element* ElementBuilder::CreateMarkedContentBegin(const char* tag, SDF::Obj* properties) {
    m_builder->PrepareNewElement();
    m_builder->MakeMarkedContentBegin(tag, properties);
    return m_builder;
}

Element* ElementBuilder::CreateMarkedContentBeginOwned(const char* tag,
                                                       std::unique_ptr<SDF::Obj>& properties) {
    m_builder->PrepareNewElement();
    // Moved out of the caller's pointer, which should not be used after the call.
    m_builder->MakeMarkedContentBeginOwned(tag, std::move(properties));
    return m_builder;
}

Element* ElementBuilder::CreateMarkedContentPoint(const char* tag, SDF::Obj* properties) {
    m_builder->PrepareNewElement();
    m_builder->MakeMarkedContentPoint(tag, properties);
    return m_builder;
}

Element* ElementBuilder::CreateMarkedContentPointWithDict(const char* tag) {
    m_builder->PrepareNewElement();
    m_builder->MakeMarkedContentPointWithDict(tag);
    return m_builder;
}

Element* ElementBuilder::CreateMarkedContentEnd() {
    m_builder->PrepareNewElement();
    m_builder->MakeMarkedContentEnd();
    return m_builder;
}

}  // namespace PDF
}  // namespace qel

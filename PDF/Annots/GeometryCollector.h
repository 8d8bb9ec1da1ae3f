// The content walker of annotation geometry: its stack of the form XObjects being visited, the
// records pushed during a visit, the exit record of a form visit, and the replay of path
// elements as layout drawing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "PDF/Content/ElementReader.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

class Element;

class ElementReaderGeometryCollector {
public:
    // Changes the colours of the replayed drawing.
    class iColorMapper {
    public:
        virtual ~iColorMapper() = default;
        virtual ColorComponents Map(const ColorComponents& rgb) const = 0;
    };

    // What leaving a form visit undoes: the walker, the reader, and the number of records the
    // visit pushed onto the walker's second stack.
    struct FormVisitExit {
        ElementReaderGeometryCollector* collector;
        ElementReader* reader;
        std::int32_t pending;
    };

    // The form XObjects being visited, innermost last.
    std::vector<const SDF::Obj*> m_open_forms;
    // Records of four values pushed while a form is visited.
    std::vector<std::array<std::int32_t, 4>> m_records;

    // The handler that receives the layout drawing (none: nothing converts), the optional
    // colour mapper, and the fill rule sent last (0 before the first).
    Layout::iBasicContentHandler* mp_handler = nullptr;
    const iColorMapper* mp_color_mapper = nullptr;
    std::int32_t m_current_fill_rule = 0;

    // Leaves the form: ends the reader's nested content, drops the innermost open form and the
    // records the visit pushed (GeometryFormVisit.cpp).
    static void EndFormVisit(FormVisitExit& exit);

    // Replays a path element on the handler, in whole units of `matrix`, which maps the
    // element's space (after its transformation matrix) to layout units: the fill colour and
    // rule, the stroke colour, width (the graphics state's width × 40, not transformed), cap,
    // join and miter limit, then the segments as relative moves, lines, curves and closes, and
    // a move back to the origin. False, with the calls so far made, when the drawing cannot be
    // represented: a dash, a blend mode other than Normal, a pattern colour, a stroke of some
    // width and a fill that are both partly transparent, segment type 8, or coordinates that
    // run out. Errors of the colour conversion pass (GeometryPathElement.cpp).
    bool ConvertPathElement(const Element& path, const Matrix2D& matrix);
    // The mapper's colour for `rgb`, or `rgb` without a mapper.
    ColorComponents MapColor(const ColorComponents& rgb) const;

private:
    // Reused for the graphics state's dash array.
    std::vector<double> m_dash_scratch;
};

// Runs EndFormVisit when the visit ends, also on an exception.
class FormVisitGuard {
public:
    explicit FormVisitGuard(ElementReaderGeometryCollector::FormVisitExit exit) : m_exit(exit) {}
    FormVisitGuard(const FormVisitGuard&) = delete;
    FormVisitGuard& operator=(const FormVisitGuard&) = delete;
    ~FormVisitGuard() { ElementReaderGeometryCollector::EndFormVisit(m_exit); }

    ElementReaderGeometryCollector::FormVisitExit& Get() { return m_exit; }

private:
    ElementReaderGeometryCollector::FormVisitExit m_exit;
};

}  // namespace PDF
}  // namespace qel

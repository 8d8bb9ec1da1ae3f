// Stand-in for the content walker of annotation geometry until it exists: its stack of the
// form XObjects being visited, the records pushed during a visit, and the exit record of a
// form visit.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "PDF/ElementReaderStandIn.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

class ElementReaderGeometryCollector {
public:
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

    // Leaves the form: ends the reader's nested content, drops the innermost open form and the
    // records the visit pushed (GeometryFormVisit.cpp).
    static void EndFormVisit(FormVisitExit& exit);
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

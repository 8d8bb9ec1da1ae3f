// Leaving a form XObject in the content walker of annotation geometry.
#include "PDF/Annots/GeometryCollector.h"

namespace qel {
namespace PDF {

void ElementReaderGeometryCollector::EndFormVisit(FormVisitExit& exit) {
    if (exit.reader != nullptr) {
        exit.reader->End();
    }
    ElementReaderGeometryCollector& collector = *exit.collector;
    if (!collector.m_open_forms.empty()) {
        collector.m_open_forms.pop_back();
    }
    while (exit.pending > 0 && !collector.m_records.empty()) {
        collector.m_records.pop_back();
        --exit.pending;
    }
}

}  // namespace PDF
}  // namespace qel

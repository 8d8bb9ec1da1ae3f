// Leaving a form in the geometry walker.
#include <gtest/gtest.h>

#include <stdexcept>

#include "PDF/Annots/GeometryCollector.h"
#include "PDF/Content/ElementReader.h"
#include "SDF/Dict.h"

namespace qel {
namespace PDF {
namespace {

TEST(EndFormVisit, UndoesWhatTheVisitPushedAlsoOnAnException) {
    SDF::Dict outer;
    SDF::Dict form;
    ElementReader reader;  // idle: End closes nothing
    ElementReaderGeometryCollector collector;
    collector.m_open_forms = {&outer, &form};
    collector.m_records = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    try {
        FormVisitGuard guard({&collector, &reader, 0});
        guard.Get().pending = 2;  // the visit pushed two records
        throw std::runtime_error("the visit fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(std::vector<const SDF::Obj*>{&outer}, collector.m_open_forms);
    ASSERT_EQ(1u, collector.m_records.size());
    EXPECT_EQ(1, collector.m_records[0][0]);
}

}  // namespace
}  // namespace PDF
}  // namespace qel

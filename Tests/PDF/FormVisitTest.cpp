// Leaving a form in the geometry walker, and the resource dictionaries of a content reader.
#include <gtest/gtest.h>

#include <stdexcept>

#include "PDF/ElementReaderStandIn.h"
#include "PDF/GeometryCollectorStandIn.h"
#include "SDF/Dict.h"

namespace qel {
namespace PDF {
namespace {

TEST(ElementReader, AddResourceDictAppendsWhenThereIsAnImplementation) {
    SDF::Dict first;
    SDF::Dict second;
    ElementReaderImpl impl;
    ElementReader reader(&impl);
    reader.AddResourceDict(&first);
    reader.AddResourceDict(nullptr);
    reader.AddResourceDict(&second);
    EXPECT_EQ((std::vector<SDF::Obj*>{&first, &second}), impl.m_resource_dicts);
    ElementReader without;
    without.AddResourceDict(&first);  // nothing to append to
    EXPECT_EQ(nullptr, without.GetImpl());
}

TEST(EndFormVisit, UndoesWhatTheVisitPushedAlsoOnAnException) {
    SDF::Dict outer;
    SDF::Dict form;
    ElementReaderImpl impl;
    impl.m_nesting = 2;
    ElementReader reader(&impl);
    ElementReaderGeometryCollector collector;
    collector.m_open_forms = {&outer, &form};
    collector.m_records = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    try {
        FormVisitGuard guard({&collector, &reader, 0});
        guard.Get().pending = 2;  // the visit pushed two records
        throw std::runtime_error("the visit fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(1, impl.m_nesting);
    EXPECT_EQ(std::vector<const SDF::Obj*>{&outer}, collector.m_open_forms);
    ASSERT_EQ(1u, collector.m_records.size());
    EXPECT_EQ(1, collector.m_records[0][0]);
}

}  // namespace
}  // namespace PDF
}  // namespace qel

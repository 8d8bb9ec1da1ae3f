// A started engine with one engine document and one page record, for the tests of the page
// layer.
#pragma once

#include <gtest/gtest.h>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace testing {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, mvdInit());
        m_doc = ipDocCreate(nullptr);
        ASSERT_NE(nullptr, m_doc);
        m_page = ipPageCreate(m_doc, 0);
        ASSERT_NE(nullptr, m_page);
    }
    void TearDown() override {
        ipDocFree(m_doc);
        mvdGlobalFree();
    }

    // A new object of the kind in the page's chain, given its content position.
    IPVis* Make(std::uint8_t kind, std::int32_t position = 0) {
        IPVis* o = ipVisNew(m_page->chain, kind, nullptr);
        ipVisSetStreams(o, position);
        return o;
    }
    IPVisGroup* MakeGroup(std::uint8_t groupKind) {
        auto* group = reinterpret_cast<IPVisGroup*>(Make(IPVIS_GROUP));
        group->groupKind = groupKind;
        return group;
    }
    IPVisPath* MakePath(std::uint16_t paintCode) {
        auto* path = reinterpret_cast<IPVisPath*>(Make(IPVIS_PATH));
        path->paintCode = paintCode;
        return path;
    }

    IPDoc* m_doc = nullptr;
    IPPage* m_page = nullptr;
};

}  // namespace testing
}  // namespace qel

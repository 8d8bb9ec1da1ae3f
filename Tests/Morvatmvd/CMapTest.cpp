// CMaps: mapping codes to Unicode through entries and parents, the defined-code answers, and the
// reverse lookup with its table of kept answers.
#include <gtest/gtest.h>

#include <vector>

#include "Morvat/mvd/ipcmap.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

class CMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, mvdInit());
        m_cmap = ipCMapCreate();
        ASSERT_NE(nullptr, m_cmap);
    }
    void TearDown() override {
        ipCMapFree(m_cmap);
        mvdGlobalFree();
    }

    IPCMap* m_cmap = nullptr;
};

TEST_F(CMapTest, EntriesMapCodesByKind) {
    const std::uint16_t five[] = {0x41, 0x42, 0x0A, 0x43, 0x44};
    const std::uint16_t three[] = {0x66, 0x66, 0x69};
    ASSERT_EQ(0, ipCMapAddEntry(m_cmap, IPCMAP_RANGE, 0x20, 0x7E, 0x41));
    ASSERT_EQ(0, ipCMapAddEntry(m_cmap, IPCMAP_SINGLE, 0x85, 0x85, 0xFFFD));
    ASSERT_EQ(0, ipCMapAddString(m_cmap, 0x90, 0x90, five, 5));
    ASSERT_EQ(0, ipCMapAddString(m_cmap, 0x91, 0x91, three, 3));
    ASSERT_EQ(0, ipCMapAddEntry(m_cmap, 7, 0x92, 0x92, 0));
    struct Case {
        std::uint32_t code;
        std::int32_t max;
        std::int32_t count;
        std::uint16_t first;
    };
    const Case cases[] = {
        {0x22, 4, 1, 0x43},  // base + (code - first)
        {0x85, 4, 1, 0x85},  // 0xFFFD stands for the code
        {0x90, 9, 2, 0x41},  // a long string stops at a unit below 32
        {0x91, 9, 3, 0x66},  // a short one is copied whole
        {0x91, 1, 1, 0x66},  // capped at what is asked for
        {0x92, 4, 1, 0x20},  // another kind gives a space
        {0x10, 4, 0, 0},     // nothing maps it
    };
    for (const Case& c : cases) {
        std::uint16_t out[9] = {};
        EXPECT_EQ(c.count, ipCMapMap(m_cmap, out, c.max, c.code)) << std::hex << c.code;
        if (c.count > 0) {
            EXPECT_EQ(c.first, out[0]) << std::hex << c.code;
        }
    }
    std::uint16_t out[2] = {9, 9};
    EXPECT_EQ(1, ipCMapMapWithFallback(m_cmap, out, 2, 0x10));
    EXPECT_EQ(0x10, out[0]);
    EXPECT_EQ(0, out[1]);
    EXPECT_EQ(0, ipCMapMapWithFallback(m_cmap, out, 1, 0x10));
}

TEST_F(CMapTest, ParentsAnswerAndLoopsEnd) {
    IPCMap* parent = ipCMapCreate();
    ASSERT_EQ(0, ipCMapAddEntry(parent, IPCMAP_SINGLE, 0x300, 0x300, 0x263A));
    m_cmap->parent = parent;
    EXPECT_EQ(1, ipCMapIsDefined(m_cmap, 0x300));
    EXPECT_EQ(0, ipCMapIsDefined(m_cmap, 0x301));
    std::uint16_t out[2] = {};
    EXPECT_EQ(1, ipCMapMap(m_cmap, out, 2, 0x300));
    EXPECT_EQ(0x263A, out[0]);
    // A chain that comes back to its start is walked once.
    parent->parent = m_cmap;
    EXPECT_EQ(0, ipCMapIsDefined(m_cmap, 0x302));
    EXPECT_EQ(0, ipCMapMap(m_cmap, out, 2, 0x302));
    EXPECT_EQ(-1, ipCMapReverse(m_cmap, 0x2603));
    ipCMapFree(parent);
}

TEST_F(CMapTest, ReverseLookupsAreKept) {
    ASSERT_EQ(0, ipCMapAddCodeSpace(m_cmap, 0x00, 0xFF));
    ASSERT_EQ(0, ipCMapAddEntry(m_cmap, IPCMAP_RANGE, 0x20, 0x7E, 0x41));
    EXPECT_EQ(0x22, ipCMapReverse(m_cmap, 0x43));
    EXPECT_EQ(-1, ipCMapReverse(m_cmap, 0x263A));
    // The failure is answered from the table: a code added since is not searched for.
    ASSERT_EQ(0, ipCMapAddEntry(m_cmap, IPCMAP_SINGLE, 0x10, 0x10, 0x263A));
    EXPECT_EQ(-1, ipCMapReverse(m_cmap, 0x263A));
}

TEST_F(CMapTest, ACutChainKeepsNoFailure) {
    // A chain longer than the walk's limit: only its last CMap maps a code to U+263A.
    std::vector<IPCMap*> chain{m_cmap};
    for (std::int32_t i = 1; i < 70; ++i) {
        chain.push_back(ipCMapCreate());
        ASSERT_NE(nullptr, chain.back());
        chain[chain.size() - 2]->parent = chain.back();
    }
    ASSERT_EQ(0, ipCMapAddCodeSpace(chain.back(), 0x00, 0xFF));
    ASSERT_EQ(0, ipCMapAddEntry(chain.back(), IPCMAP_SINGLE, 0x41, 0x41, 0x263A));
    // From the top the walk stops before the end; from further down it reaches the code, which a
    // failure kept for the CMap where the first walk stopped would hide.
    EXPECT_EQ(-1, ipCMapReverse(chain.front(), 0x263A));
    EXPECT_EQ(0x41, ipCMapReverse(chain[10], 0x263A));
    for (std::size_t i = 1; i < chain.size(); ++i) {
        ipCMapFree(chain[i]);
    }
}

TEST_F(CMapTest, AUnicodeValueKeepsTwentyCodes) {
    for (std::int32_t code = 100; code < 121; ++code) {
        revLutSet(m_cmap, 0x41, code);
    }
    EXPECT_EQ(100, ipCMapReverse(m_cmap, 0x41));
    ASSERT_NE(nullptr, m_cmap->reverse);
    const auto* node = reinterpret_cast<const IPCMapReverseNode*>(mvtTreeFirst(m_cmap->reverse));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(0x41, node->unicode);
    EXPECT_EQ(119, node->codes[kIPCMapReverseSlots - 1]);
    revLutSet(static_cast<IPCMap*>(nullptr), 0x41, 1);
    for (std::int32_t i = 0; i < kIPCMapRanges; ++i) {
        ASSERT_EQ(0, ipCMapAddCodeSpace(m_cmap, 0, 1));
    }
    EXPECT_EQ(19, ipCMapAddCodeSpace(m_cmap, 0, 1));
}

}  // namespace
}  // namespace qel

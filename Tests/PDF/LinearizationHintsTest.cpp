// The hint tables of a linearized file, encoded from hand-made plans and read back bit by bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PDF/Private/LinearizationHints.h"
#include "PDF/Private/LinearizationInfo.h"
#include "SDF/Indirect.h"

namespace qel {
namespace PDF {
namespace {

// Reads big-endian values of any width, as a viewer reads the tables.
class BitReader {
public:
    BitReader(const std::vector<std::uint8_t>& bytes, std::size_t start)
        : m_bytes(bytes), m_bit(start * 8) {}
    std::uint32_t Read(std::uint32_t width) {
        std::uint32_t value = 0;
        for (std::uint32_t i = 0; i < width; ++i, ++m_bit) {
            value = (value << 1) | ((m_bytes.at(m_bit / 8) >> (7 - m_bit % 8)) & 1);
        }
        return value;
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_bit;
};

// A plan of free-standing objects numbered 1 to n, each page one object long unless given.
class HintPlan {
public:
    explicit HintPlan(std::uint32_t objects) {
        for (std::uint32_t n = 0; n <= objects; ++n) {
            m_objects.push_back(std::make_unique<SDF::Indirect>(nullptr, nullptr, 0, n, 0,
                                                                SDF::Indirect::e_in_use));
        }
        m_plan.offsets.assign(objects + 1, 0);
        m_plan.lengths.assign(objects + 1, 0);
    }
    SDF::Indirect* Obj(std::uint32_t n) { return m_objects[n].get(); }
    // A page whose section runs from `first` to `last`, each object `length` bytes long, laid
    // out from `offset`.
    void AddPage(std::uint32_t first, std::uint32_t last, std::uint32_t length,
                 std::uint64_t offset) {
        if (m_plan.first_page == nullptr) {
            m_plan.first_page = Obj(first);
        }
        m_plan.page_records.push_back({Obj(first), Obj(last)});
        m_plan.page_counts.push_back(last - first + 1);
        m_plan.page_refs.emplace_back();
        for (std::uint32_t n = first; n <= last; ++n) {
            m_plan.offsets[n] = offset + (n - first) * length;
            m_plan.lengths[n] = length;
        }
    }
    LinearizationInfo& Plan() { return m_plan; }

private:
    std::vector<std::unique_ptr<SDF::Indirect>> m_objects;
    LinearizationInfo m_plan;
};

TEST(LinearizationHintsTest, BitsForLargestValue) {
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {255, 8}, {256, 9}, {0xFFFFFFFFu, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, BitsFor(c.first)) << c.first;
    }
}

// One page: every per-page difference width is 0, the header still has its 13 items (36
// bytes), and without shared objects the shared table names object 1 at location 0.
TEST(LinearizationHintsTest, OnePageTables) {
    HintPlan hints(3);
    hints.AddPage(2, 3, 50, 1000);
    const HintTables tables = EncodeHintTables(hints.Plan());
    BitReader header(tables.bytes, 0);
    // Two objects in the page, 100 bytes; reference counts up to 2 and identifiers up to 1.
    const std::uint32_t expected[][2] = {{2, 32}, {1000, 32}, {0, 16}, {100, 32}, {0, 16},
                                         {0, 32}, {0, 16},    {0, 32}, {0, 16},   {2, 16},
                                         {1, 16}, {4, 16},    {8, 16}};
    for (const auto& item : expected) {
        EXPECT_EQ(item[0], header.Read(item[1]));
    }
    // The 36-byte header, then one byte for the first page's reference count (none).
    EXPECT_EQ(37, tables.shared_offset);
    EXPECT_EQ(0, tables.bytes[36]);
    BitReader shared(tables.bytes, 37);
    EXPECT_EQ(1u, shared.Read(32));
    EXPECT_EQ(0u, shared.Read(32));
    EXPECT_EQ(2u, shared.Read(32));
    EXPECT_EQ(2u, shared.Read(32));
    EXPECT_EQ(0u, shared.Read(16));
    EXPECT_EQ(50u, shared.Read(32));
    EXPECT_EQ(0u, shared.Read(16));
    EXPECT_EQ(-1, tables.thumb_offset);
    EXPECT_EQ(-1, tables.outline_offset);
    EXPECT_EQ(-1, tables.dest_offset);
}

// Pages whose lengths differ by 4 take 3 bits per length; a shared object used by the second
// page is listed there by its identifier, and the outline table is written when there is one.
TEST(LinearizationHintsTest, PageLengthsSharedReferencesAndOutline) {
    HintPlan hints(6);
    hints.AddPage(5, 5, 20, 500);
    hints.AddPage(1, 1, 24, 520);
    LinearizationInfo& plan = hints.Plan();
    plan.offsets[2] = 544;
    plan.lengths[2] = 21;
    plan.shared_objects.push_back(hints.Obj(2));
    plan.shared_ids[hints.Obj(5)] = 0;
    plan.shared_ids[hints.Obj(2)] = 1;
    plan.page_refs[1].own.insert(hints.Obj(2));
    plan.page_refs[0].own.insert(hints.Obj(5));
    plan.offsets[3] = 565;
    plan.lengths[3] = 10;
    plan.first_outline = 3;
    plan.outline_count = 1;
    const HintTables tables = EncodeHintTables(plan);

    BitReader header(tables.bytes, 0);
    EXPECT_EQ(1u, header.Read(32));
    EXPECT_EQ(500u, header.Read(32));
    EXPECT_EQ(0u, header.Read(16));
    EXPECT_EQ(20u, header.Read(32));
    EXPECT_EQ(3u, header.Read(16));
    header.Read(32 + 16 + 32 + 16);
    EXPECT_EQ(1u, header.Read(16));  // references: at most 1
    EXPECT_EQ(1u, header.Read(16));  // identifiers 0 and 1
    BitReader entries(tables.bytes, 36);
    EXPECT_EQ(0u, entries.Read(3));
    EXPECT_EQ(4u, entries.Read(3));
    BitReader counts(tables.bytes, 37);
    EXPECT_EQ(0u, counts.Read(1));  // the first page lists none
    EXPECT_EQ(1u, counts.Read(1));
    BitReader ids(tables.bytes, 38);
    EXPECT_EQ(1u, ids.Read(1));

    BitReader shared(tables.bytes, static_cast<std::size_t>(tables.shared_offset));
    EXPECT_EQ(2u, shared.Read(32));
    EXPECT_EQ(544u, shared.Read(32));
    EXPECT_EQ(1u, shared.Read(32));
    EXPECT_EQ(2u, shared.Read(32));
    EXPECT_EQ(0u, shared.Read(16));
    EXPECT_EQ(20u, shared.Read(32));
    EXPECT_EQ(1u, shared.Read(16));  // group lengths 20 and 21

    ASSERT_GT(tables.outline_offset, 0);
    BitReader outline(tables.bytes, static_cast<std::size_t>(tables.outline_offset));
    EXPECT_EQ(3u, outline.Read(32));
    EXPECT_EQ(565u, outline.Read(32));
    EXPECT_EQ(1u, outline.Read(32));
    EXPECT_EQ(10u, outline.Read(32));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

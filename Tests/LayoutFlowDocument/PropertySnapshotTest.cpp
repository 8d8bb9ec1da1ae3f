// Property snapshots: which kinds keep the element and which record its properties, with which
// writer options, and the path they keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Layout/FlowDocument/PropertySnapshot.h"
#include "Tests/Common/SerializerCallLog.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"

namespace qel {
namespace Layout {
namespace {

using Testing::CallLog;

// An element as the snapshot sees it: a type mask and a property writer that shows the options
// it was given, with a node to show that nodes are inlined.
struct FakeElement {
    // One bit for each type number: the values below set bit n for number n, so 0x4817 is 0x4000 +
    // 0x800 + 0x10 + 0x7, bits 14, 11, 4 and 2 to 0.
    std::uint64_t m_mask;

    std::uint64_t GetTypeMask() const { return m_mask; }
    void SerializeProperties(iTreeSerializer& tree, std::uint8_t options) const {
        // The option byte comes out as the value of property 7, so an expected call such as
        // PutInt32At[#7]77 tells which options the snapshot passed.
        tree.PutInt32At(7, options);
        tree.BeginPropertyNode("Borders", 81);
        tree.PutInt32At(102, 40);
        tree.EndNode();
    }
};

using Snapshot = PropertySnapshot<FakeElement>;

// Paragraph {0, 1, 2, 4, 13}, table cell {0, 1, 2, 4, 11, 14}, table row {0, 1, 2, 4, 16}.
constexpr std::uint64_t kParagraph = 0x2017;
constexpr std::uint64_t kCell = 0x4817;
constexpr std::uint64_t kRow = 0x10017;

// Needs a record that holds properties: m_properties is dereferenced unchecked, so callers assert
// it first.
std::vector<std::string> Replayed(const Snapshot& record) {
    CallLog log;
    record.m_properties->Replay(log);
    return log.Calls();
}

TEST(PropertySnapshot, RecordsThePropertiesWithTheOptionsOfItsKind) {
    // For kinds 3 and 5, bit 0x2 of the flags adds 64 to the options: 13 without it, 77 with it.
    // Kinds 1 and 2 put property 1 in front and pass no options at all. Kind 2 records here
    // because its flags are 1; with flags 0 it keeps a paragraph itself, as the next test shows.
    const struct {
        std::uint8_t kind;
        std::uint8_t flags;
        std::vector<std::string> calls;
    } cases[] = {
        {3, 0x2, {"PutInt32At[#7]77", "BeginObjectAt[#81]", "PutInt32At[#102]40", "EndObject[]"}},
        {3, 0x0, {"PutInt32At[#7]13", "BeginObjectAt[#81]", "PutInt32At[#102]40", "EndObject[]"}},
        {5, 0x3, {"PutInt32At[#7]77", "BeginObjectAt[#81]", "PutInt32At[#102]40", "EndObject[]"}},
        {5, 0x1, {"PutInt32At[#7]13", "BeginObjectAt[#81]", "PutInt32At[#102]40", "EndObject[]"}},
        {1,
         0x2,
         {"PutInt32At[#1]14", "PutInt32At[#7]0", "BeginObjectAt[#81]", "PutInt32At[#102]40",
          "EndObject[]"}},
        {2,
         0x1,
         {"PutInt32At[#1]14", "PutInt32At[#7]0", "BeginObjectAt[#81]", "PutInt32At[#102]40",
          "EndObject[]"}},
    };
    const FakeElement root{0x97};
    const FakeElement paragraph{kParagraph};
    const FakeElement* const path[] = {&root, &paragraph};
    for (const auto& c : cases) {
        Snapshot record;
        // The result is the element kept, so null here goes with recorded properties and a null
        // m_element.
        EXPECT_EQ(InitSnapshot(record, c.kind, path, 2, c.flags), nullptr);
        ASSERT_NE(record.m_properties, nullptr);
        EXPECT_EQ(Replayed(record), c.calls) << int(c.kind) << " " << int(c.flags);
        EXPECT_EQ(record.m_element, nullptr);
        EXPECT_EQ(record.m_kind, c.kind);
        EXPECT_EQ(record.m_flags, c.flags);
    }
}

TEST(PropertySnapshot, ADeletionKeepsTheElementUnlessACellOrRow) {
    const FakeElement paragraph{kParagraph};
    const FakeElement cell{kCell};
    const FakeElement row{kRow};
    const struct {
        const FakeElement* element;
        bool kept;
    } cases[] = {{&paragraph, true}, {&cell, false}, {&row, false}};
    // A record holds either the element or its properties, never both: the paragraph is returned
    // and kept, while for the cell and the row null comes back and the properties are written
    // down.
    for (const auto& c : cases) {
        Snapshot record;
        const FakeElement* const path[] = {c.element};
        const FakeElement* kept = InitSnapshot(record, 2, path, 1, 0);
        EXPECT_EQ(kept, c.kept ? c.element : nullptr);
        EXPECT_EQ(record.m_element, kept);
        EXPECT_EQ(record.m_properties == nullptr, c.kept);
    }
}

TEST(PropertySnapshot, KeepsTheWholePathAndStartsOverOnASecondSetUp) {
    // Sized once and never grown afterwards, because the path holds pointers into this vector.
    std::vector<FakeElement> elements(20, FakeElement{kParagraph});
    std::vector<const FakeElement*> path;
    for (const FakeElement& element : elements) {
        path.push_back(&element);
    }
    Snapshot record;
    InitSnapshot(record, 3, path.data(), 20, 0);
    ASSERT_EQ(record.m_path.GetCount(), 20u);
    EXPECT_EQ(record.m_path[19], &elements[19]);
    EXPECT_NE(record.m_properties, nullptr);

    // The same record is set up again with a shorter path and a kind that keeps its element. The
    // path drops from 20 entries to 3, the properties of the first set-up are gone, and the last
    // entry of the path, index 2, is the one returned.
    EXPECT_EQ(InitSnapshot(record, 2, path.data(), 3, 0), &elements[2]);
    EXPECT_EQ(record.m_path.GetCount(), 3u);
    EXPECT_EQ(record.m_properties, nullptr);

    // The last entry of the path is the element to snapshot, so a path of length 0 fails a check.
    const FailedCheck failed = CaughtCheck([&] { InitSnapshot(record, 3, path.data(), 0, 0); });
    EXPECT_EQ(failed.condition, "(length > 0)");
}

}  // namespace
}  // namespace Layout
}  // namespace qel

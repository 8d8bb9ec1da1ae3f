// Visual runs of paragraphs: collapsed spaces, merged runs, carried embedding controls, the
// directional classes.
#include <gtest/gtest.h>

#include <vector>

#include "Common/ExceptionKinds.h"
#include "icu/BidiClass.h"
#include "icu/VisualRunBuilder.h"

namespace qel {
namespace BIDI {
namespace {

UString Units(const std::vector<Unicode>& units) {
    return UString(units.data(), static_cast<std::int32_t>(units.size()));
}

struct RunOf {
    bool right_to_left;
    std::int32_t start;
    std::int32_t length;
    bool operator==(const RunOf& other) const {
        return right_to_left == other.right_to_left && start == other.start &&
               length == other.length;
    }
};

std::ostream& operator<<(std::ostream& out, const RunOf& run) {
    return out << (run.right_to_left ? "R" : "L") << "(" << run.start << "," << run.length << ")";
}

std::vector<RunOf> Runs(const VisualRunBuilder& builder) {
    std::vector<RunOf> runs;
    for (std::uint32_t i = 0; i < builder.GetRunCount(); ++i) {
        const VisualRun run = builder.GetRun(i);
        runs.push_back({run.right_to_left, run.start, run.length});
    }
    return runs;
}

TEST(VisualRunBuilder, CollapsesSpacesAndMergesTouchingLeftToRightRuns) {
    std::unique_ptr<VisualRunBuilder> builder;
    CreateVisualRunBuilder(builder);
    const LevelSegment one[] = {{0, 0}};
    EXPECT_EQ(builder->Compute(Units({'a', ' ', ' ', ' ', 'b'}), one, 1, false), 1);
    EXPECT_EQ(Runs(*builder), (std::vector<RunOf>{{false, 0, 5}}));

    // Spaces of U+F020 count too; a Hebrew word between two runs of spaces.
    const UString mixed = Units({'a', 0xF020, 0xF020, 0x05D0, 0x05D1, ' ', ' ', 'b'});
    EXPECT_EQ(builder->Compute(mixed, one, 1, false), 3);
    EXPECT_EQ(Runs(*builder), (std::vector<RunOf>{{false, 0, 3}, {true, 3, 2}, {false, 5, 3}}));

    // Two segments whose left-to-right runs touch give one run; after a right-to-left run the
    // next left-to-right run stays apart.
    const LevelSegment two[] = {{0, 0}, {0, 2}};
    EXPECT_EQ(builder->Compute(Units({'a', 'b', 'c', 'd'}), two, 2, false), 1);
    EXPECT_EQ(Runs(*builder), (std::vector<RunOf>{{false, 0, 4}}));
    EXPECT_EQ(builder->Compute(Units({'a', 0x05D0, 'c', 'd'}), two, 2, false), 1);
    EXPECT_EQ(Runs(*builder), (std::vector<RunOf>{{false, 0, 1}, {true, 1, 1}, {false, 2, 2}}));
    // Taken last to first.
    EXPECT_EQ(builder->Compute(Units({'a', 'b', 'c', 'd'}), two, 2, true), 1);
    EXPECT_EQ(Runs(*builder), (std::vector<RunOf>{{false, 2, 2}, {false, 0, 2}}));

    // Nothing without segments; a segment past the text is empty.
    EXPECT_EQ(builder->Compute(Units({'a'}), nullptr, 0, false), 0);
    EXPECT_EQ(builder->GetRunCount(), 0u);
    const LevelSegment outside[] = {{0, 0}, {1, 40}};
    EXPECT_EQ(builder->Compute(Units({'a', 'b'}), outside, 2, false), 0);
    EXPECT_EQ(Runs(*builder), (std::vector<RunOf>{{false, 0, 2}}));
    DestroyVisualRunBuilder(builder);
    EXPECT_EQ(builder, nullptr);
}

TEST(VisualRunBuilder, CarriesOpenEmbeddingsIntoTheNextParagraph) {
    VisualRunBuilder builder;
    const LevelSegment one[] = {{0, 0}};
    EXPECT_EQ(builder.GetEmbeddingStack().first, nullptr);
    builder.Compute(Units({'a', 0x202B, 'b'}), one, 1, false);
    const auto stack = builder.GetEmbeddingStack();
    ASSERT_EQ(stack.second, 1u);
    EXPECT_EQ(stack.first[0], 0x202B);

    // The next paragraph starts inside the embedding, so the alef comes before the x; the runs
    // are in the paragraph's own units.
    const UString next = Units({'x', 0x05D0});
    builder.Compute(next, one, 1, false);
    EXPECT_EQ(Runs(builder), (std::vector<RunOf>{{true, 1, 1}, {false, 0, 1}}));
    // Without the embedding, x comes first.
    VisualRunBuilder fresh;
    fresh.Compute(next, one, 1, false);
    EXPECT_EQ(Runs(fresh), (std::vector<RunOf>{{false, 0, 1}, {true, 1, 1}}));

    // U+202C closes it.
    builder.Compute(Units({'a', 0x202C}), one, 1, false);
    EXPECT_EQ(builder.GetEmbeddingStack().second, 0u);

    const Unicode restored[] = {0x202E, 0x202A};
    builder.SetEmbeddingStack(restored, 2);
    EXPECT_EQ(builder.GetEmbeddingStack().second, 2u);
    EXPECT_EQ(builder.GetEmbeddingStack().first[1], 0x202A);
}

TEST(VisualRunBuilder, ALevelIcuRefusesRaisesAnIcuException) {
    VisualRunBuilder builder;
    const LevelSegment bad[] = {{200, 0}};
    try {
        builder.Compute(Units({'a'}), bad, 1, false);
        FAIL() << "no exception";
    } catch (const ICU::ICUException& e) {
        EXPECT_STREQ(e.GetTypeName(), "ICUException");
        EXPECT_EQ(e.GetLine(), 779);
        EXPECT_EQ(e.GetFunction(), "CalculateAndAppendVisualRuns");
        EXPECT_STREQ(e.GetMessage(), "U_ILLEGAL_ARGUMENT_ERROR");
    }
}

TEST(BidiClass, SortsDirectionsIntoThree) {
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {'A', 0},    {'1', 0},    {0x202A, 0}, {0x2066, 0}, {0x05D0, 1}, {0x0627, 1},
        {0x202E, 1}, {0x2067, 1}, {' ', 2},    {'(', 2},    {0x2069, 2}, {0x0660, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetBidiClass(c.first), c.second) << std::hex << c.first;
    }
}

}  // namespace
}  // namespace BIDI
}  // namespace qel

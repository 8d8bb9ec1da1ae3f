/*
 * Checks both directions of the ligature tables: UnicodeDecomposeCompat gives the sequence of a
 * unit if the flags select its class, and UnicodeComposeLigature finds a ligature for a sequence.
 * Chosen samples come first, then a sweep over the 16-bit units that counts sequences by length
 * and tests the way back. A unit that is not decomposed comes back as a view of the caller's own
 * variable, and the sweep tells the cases apart by that address.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "Common/Ligatures.h"

namespace qel {
namespace {

using Units = std::vector<Unicode>;

Units UnitsOf(UStringRef view) {
    return Units(view.Data(), view.End());
}

TEST(LigaturesDecompose, EachClassOnlyWithItsFlag) {
    struct Case {
        Unicode unit;
        std::uint32_t flags;
        Units expected;
    };
    // Flag 1 selects the ligatures and flag 2 the forms. 0xFB03 gives three units with flag 1 but
    // stays itself with 2 or 0. For 0xFE8E the flags 6 act like 2.
    const std::vector<Case> cases = {
        {0xFB03, 1, {0x66, 0x66, 0x69}}, {0xFB03, 2, {0xFB03}},
        {0xFEFB, 1, {0x0644, 0x0627}},   {0xFEFB, 2, {0xFEFB}},
        {0xFE8E, 2, {0x0627}},           {0xFE8E, 1, {0xFE8E}},
        {0xFE8E, 6, {0x0627}},           {0xFDFC, 3, {0x0631, 0x06CC, 0x0627, 0x0644}},
        {0xA7F9, 1, {0x0153}},           {0x0132, 1, {0x0049, 0x004A}},
        {0xFB1F, 1, {0x05F2, 0x05B7}},   {0xFE72, 2, {0x0020, 0x064C}},
        {0x0041, 3, {0x0041}},           {0xD800, 3, {0xD800}},
        {0xFB03, 0, {0xFB03}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, UnitsOf(UnicodeDecomposeCompat(&c.unit, c.flags)))
            << std::hex << c.unit << " flags " << c.flags;
    }
    const Unicode plain = 0x0041;
    // The address is compared, not just the value: the view points at the argument and is valid
    // only as long as that variable lives.
    EXPECT_EQ(&plain, UnicodeDecomposeCompat(&plain, 3).Data());

    const Unicode salla = 0xFDFA;
    const UStringRef long_form = UnicodeDecomposeCompat(&salla, 3);
    ASSERT_EQ(18u, long_form.Length());
    EXPECT_EQ(0x0635, long_form.Front());
    EXPECT_EQ(0x0645, long_form.Data()[17]);
}

TEST(LigaturesCompose, SequencesGiveTheLowestLigature) {
    struct Case {
        Units units;
        Unicode ligature;
    };
    // 0 means that there is no ligature. Sequences of forms do not compose: 0xFE72 decomposes to
    // 0x0020, 0x064C, yet that pair gives 0. Nor does a single unit, although 0xA7F9 decomposes to
    // 0x0153.
    const std::vector<Case> cases = {
        {{0x66, 0x66, 0x69}, 0xFB03},
        {{0x49, 0x4A}, 0x0132},
        {{0x0644, 0x0627}, 0xFEFB},
        {{0x0020, 0x064C, 0x0651}, 0xFC5E},
        {{0x0627, 0x0644, 0x0644, 0x0647}, 0xFDF2},
        {{0x0626, 0x0649}, 0xFBF9},
        {{0x41, 0x42}, 0},
        {{0x0153}, 0},
        {{0x0627}, 0},
        {{0x0020, 0x064C}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ligature, UnicodeComposeLigature(c.units.data(),
                                                     static_cast<std::uint32_t>(c.units.size())))
            << std::hex << (c.units.empty() ? 0 : c.units[0]);
    }
    const Unicode salla = 0xFDFA;
    const UStringRef long_form = UnicodeDecomposeCompat(&salla, 1);
    EXPECT_EQ(0xFDFA, UnicodeComposeLigature(long_form.Data(), long_form.Length()));
}

// The classes and sequence lengths of the 7.0.0 data; every ligature of two or more units
// composes back to the lowest ligature with its sequence.
TEST(LigaturesTables, HoldTheDecompositionsOfTheCharacterData) {
    std::map<std::uint32_t, std::uint32_t> ligature_lengths, form_lengths;
    // The counter is wider than a unit; a 16-bit one would wrap to 0 after 0xFFFF and the loop
    // would not end.
    for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
        const Unicode unit = static_cast<Unicode>(value);
        const UStringRef ligature = UnicodeDecomposeCompat(&unit, 1);
        const UStringRef form = UnicodeDecomposeCompat(&unit, 2);
        // The length cannot decide this, since 0xA7F9 has a decomposition of one unit.
        const bool is_ligature = ligature.Data() != &unit;
        const bool is_form = form.Data() != &unit;
        EXPECT_FALSE(is_ligature && is_form) << std::hex << value;
        if (is_ligature) {
            ++ligature_lengths[ligature.Length()];
            if (ligature.Length() >= 2) {
                const Unicode composed = UnicodeComposeLigature(ligature.Data(), ligature.Length());
                EXPECT_NE(0, composed) << std::hex << value;
                // Units can share a sequence, and then the lowest is found, so the result may lie
                // below the unit but must decompose to the same sequence.
                EXPECT_LE(composed, unit);
                EXPECT_EQ(UnitsOf(ligature), UnitsOf(UnicodeDecomposeCompat(&composed, 1)));
            }
        }
        if (is_form) {
            ++form_lengths[form.Length()];
            // The forms lie within the two Arabic presentation form blocks.
            EXPECT_TRUE((value >= 0xFB50 && value <= 0xFDFF) ||
                        (value >= 0xFE70 && value <= 0xFEFF))
                << std::hex << value;
        }
    }
    // Maps a sequence length to the number of units that have it.
    const std::map<std::uint32_t, std::uint32_t> expected_ligatures = {{1, 1}, {2, 350}, {3, 132},
                                                                       {4, 7}, {8, 1},   {18, 1}};
    const std::map<std::uint32_t, std::uint32_t> expected_forms = {{1, 242}, {2, 14}, {4, 1}};
    EXPECT_EQ(expected_ligatures, ligature_lengths);
    EXPECT_EQ(expected_forms, form_lengths);
}

}  // namespace
}  // namespace qel

/*
 * Builds Indexed, Separation, DeviceN and Pattern spaces from PDF array text and checks how they
 * convert single colours and byte buffers, which arrays they refuse and what they report about
 * their colorants. Tests whose array stands alone go through Single(); those that need references
 * or streams call Open() first and fetch the space by object number. Many tint transforms are
 * chosen to give a result different from the expected one, so a conversion that takes the wrong
 * path shows. Outputs are often filled with values such as 7 or 9 beforehand to reveal components
 * that were not written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/DeviceN.h"
#include "PDF/Color/DeviceRGB.h"
#include "PDF/Color/Indexed.h"
#include "PDF/Color/Pattern.h"
#include "PDF/Color/SepCollector.h"
#include "PDF/Color/Separation.h"
#include "PDF/Color/TintTransform.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFColor/ColorTestDoc.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

using TestSupport::CaughtMessage;

// Palette of red, green, blue and white.
constexpr const char* kIndexed = "[/Indexed /DeviceRGB 3 <FF000000FF000000FFFFFFFF>]";

// A tint transform from one tint to CMYK: 0 to (0 0 0 0), 1 to the given colour.
std::string Tint(const std::string& full) {
    // With N 1 the function is linear: for "0 1 0 0" a tint of 0.5 gives 0 0.5 0 0.
    return "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [" + full + "] /N 1 >>";
}

class SpecialTest : public ColorDocTest {};

TEST_F(SpecialTest, IndexedRoundsTheIndexAndWrapsIt) {
    const Indexed space(Single(kIndexed), 0);
    EXPECT_EQ(3, space.GetHighVal());
    EXPECT_EQ(3, space.GetBaseCompNum());
    EXPECT_EQ(ColorSpace::e_device_rgb, space.GetBaseColorSpace().GetType());
    struct Case {
        double in;
        std::vector<double> rgb;
    };
    // 2.4 rounds to 2 (blue) and 2.6 to 3 (white). 4 is past the high value and gives black, 256.2
    // rounds to 256 and wraps to 0 (red), and -0.4 rounds to 0.
    const Case cases[] = {
        {2.4, {0, 0, 1}}, {2.6, {1, 1, 1}}, {4, {0, 0, 0}}, {256.2, {1, 0, 0}}, {-0.4, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        ColorComponents out(9, 9, 9, 9);
        space.Convert2RGB(Colour({c.in}), out);
        SCOPED_TRACE(c.in);
        ExpectNear(c.rgb, out, 0);
    }
    ColorComponents unchanged(7, 7, 7, 7);
    // Asked directly for a base colour, an index past the high value leaves the output alone,
    // whereas Convert2RGB gave black for the same index.
    space.GetBaseColor(4, unchanged);
    ExpectNear({7, 7, 7}, unchanged, 0);
    std::vector<double> low, width;
    space.InitComponentRanges(low, width);
    EXPECT_EQ((std::vector<double>{0}), low);
    // The range is that of the index, 0 to the high value 3, not that of the base colour.
    EXPECT_EQ((std::vector<double>{3}), width);
}

TEST_F(SpecialTest, IndexedBufferRepeatsThePreviousPixelForABadIndex) {
    const Indexed space(Single(kIndexed), 0);
    std::uint8_t bytes[9] = {0, 9, 1};
    // Source and target are the same buffer, and three indices grow to nine bytes, so no index may
    // be overwritten before it is read. Index 9 is past the high value 3 and repeats the red of
    // index 0.
    space.Convert2RGB(bytes, 3, bytes);
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255, 0, 0, 0, 255, 0}),
              std::vector<int>(bytes, bytes + 9));
    std::uint8_t first_bad[8] = {9, 3};
    // A bad first index has no pixel to repeat and gives zeros. Index 3 is white, which is also 0
    // 0 0 0 in CMYK.
    space.Convert2CMYK(first_bad, 2, first_bad);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}),
              std::vector<int>(first_bad, first_bad + 8));
}

TEST_F(SpecialTest, IndexedRefusesBadArrays) {
    struct Case {
        std::string array;
        // An empty text means that the array is accepted.
        std::string error;
    };
    // A palette string needs (high value + 1) times the base components: 2 * 3 = 6 bytes for high
    // value 1, where 5 are given, and 256 * 3 = 768 for 255. Each byte is two hex digits, so 767
    // bytes is the largest length that is still too short.
    const Case cases[] = {
        {"[/Indexed /DeviceRGB 256 <00>]", "Indexed hival can be no greater than 255"},
        {"[/Indexed /DeviceRGB -2 <00>]", "Indexed hival can not be negative"},
        {"[/Indexed /DeviceRGB 1 <000000FFFF>]",
         "Lookup table string too short for Indexed ColorSpace"},
        {"[/Indexed /Pattern 0 <00>]", "Indexed base color space can not be Pattern"},
        {"[/Indexed /DeviceRGB 255 <" + std::string(2 * 768, 'F') + ">]", ""},
        {"[/Indexed /DeviceRGB 255 <" + std::string(2 * 767, 'F') + ">]",
         "Lookup table string too short for Indexed ColorSpace"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error, CaughtMessage([&] { Indexed(Single(c.array), 0); })) << c.array;
    }
    // The palette may be a stream.
    Open({{2, "[/Indexed /DeviceGray 1 3 0 R]"}, {3, StreamText("", std::string("\x00\xFF", 2))}});
    const Indexed space(Object(2), 0);
    ColorComponents out(0, 0, 0, 0);
    space.Convert2Gray(Colour({1}), out);
    // Index 1 picks the byte FF, which is gray 1.
    EXPECT_DOUBLE_EQ(1, out.GetAt(0));
    // A palette stream shorter than the table leaves the rest of it 0.
    Open({{2, "[/Indexed /DeviceRGB 1 3 0 R]"}, {3, StreamText("", std::string("\xFF\x80", 2))}});
    const Indexed short_stream(Object(2), 0);
    // Six bytes are needed and two are present. A palette string that short is refused, but a
    // stream is filled up with zeros.
    EXPECT_EQ((std::vector<int>{255, 128, 0, 0, 0, 0}),
              std::vector<int>(short_stream.GetLookupTable(), short_stream.GetLookupTable() + 6));
}

TEST_F(SpecialTest, SeparationAllAndTintTransform) {
    {
        // All means every ink at once, so gray and RGB are simply 1 - tint, 0.75 for a tint of
        // 0.25, and CMYK has the tint in all four components.
        const Separation all(Single("[/Separation /All /DeviceCMYK " + Tint("1 1 1 1") + "]"), 0);
        EXPECT_TRUE(all.IsAll());
        ColorComponents out(0, 0, 0, 0);
        all.Convert2Gray(Colour({0.25}), out);
        EXPECT_DOUBLE_EQ(0.75, out.GetAt(0));
        all.Convert2RGB(Colour({0.25}), out);
        ExpectNear({0.75, 0.75, 0.75}, out, 0);
        all.Convert2CMYK(Colour({0.25}), out);
        ExpectNear({0.25, 0.25, 0.25, 0.25}, out, 0);
        // The initial colour is full tint, not 0.
        all.InitColor(out);
        EXPECT_EQ(1, out.GetAt(0));
    }
    const Separation spot(Single("[/Separation /Spot /DeviceCMYK " + Tint("0 1 0 0") + "]"), 0);
    EXPECT_FALSE(spot.IsAll());
    EXPECT_FALSE(spot.IsNone());
    // Null says that the name is no process colorant, so callers have to test the pointer before
    // they index it.
    EXPECT_EQ(nullptr, spot.GetProcessColorantIndices());
    ColorComponents out(0, 0, 0, 0);
    spot.Convert2CMYK(Colour({0.5}), out);
    ExpectNear({0, 0.5, 0, 0}, out, 1e-12);
    std::uint8_t bytes[8] = {255, 0};
    // Two tints grow to eight bytes in the same buffer; byte 255 is full tint and gives 0 255 0 0.
    spot.Convert2CMYK(bytes, 2, bytes);
    EXPECT_EQ((std::vector<int>{0, 255, 0, 0, 0, 0, 0, 0}), std::vector<int>(bytes, bytes + 8));
}

TEST_F(SpecialTest, SeparationProcessColorants) {
    {
        const Separation magenta(
            Single("[/Separation /Magenta /DeviceCMYK " + Tint("0 1 0 0") + "]"), 0);
        const std::int32_t* const positions = magenta.GetProcessColorantIndices();
        ASSERT_NE(nullptr, positions);
        // One entry for each of C, M, Y and K holds the channel that carries the ink, counted from
        // 1, with 0 for an ink the space lacks.
        EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), std::vector<int>(positions, positions + 4));
        // This is the opposite direction: for each channel the ink it carries, counted from 0, so
        // magenta is 1.
        EXPECT_EQ(1, *magenta.GetChannelProcessColorants());
    }
    const Separation lower(Single("[/Separation /magenta /DeviceCMYK " + Tint("0 1 0 0") + "]"), 0);
    // Names are compared with case, so a lower-case magenta is an ordinary spot colour.
    EXPECT_EQ(nullptr, lower.GetProcessColorantIndices());
    EXPECT_EQ(nullptr, lower.GetChannelProcessColorants());
    for (const char* name : {"Black", "Cyan", "Magenta", "Yellow"}) {
        EXPECT_TRUE(IsProcessColorantName(name));
    }
    // The match is exact: a trailing space is enough to fail it.
    for (const char* name : {"black", "Cyan ", "All", ""}) {
        EXPECT_FALSE(IsProcessColorantName(name));
    }
}

TEST_F(SpecialTest, DeviceNClassifiesProcessColorants) {
    const DeviceN space(
        Single("[/DeviceN [/Cyan /Spot /Black] /DeviceCMYK " + Tint("1 0 0 1") + "]"), 0);
    EXPECT_EQ(3, space.GetComponentNum());
    const std::int32_t* const positions = space.GetProcessColorantIndices();
    ASSERT_NE(nullptr, positions);
    // Cyan is channel 1 and Black channel 3, both counted from 1; magenta and yellow are absent.
    EXPECT_EQ((std::vector<int>{1, 0, 0, 3}), std::vector<int>(positions, positions + 4));
    const std::int32_t* const channels = space.GetChannelProcessColorants();
    // Counted by channel, the inks start at 0, so a channel that is no process colorant needs -1
    // instead of 0.
    EXPECT_EQ((std::vector<int>{0, -1, 3}), std::vector<int>(channels, channels + 3));
    // The result is counted from 1, which leaves 0 to mean that the name was not found.
    EXPECT_EQ(2, space.FindColorant("Spot"));
    EXPECT_EQ(0, space.FindColorant("Yellow"));
    EXPECT_FALSE(space.IsNChannel());
    EXPECT_FALSE(space.IsNone());
    // Without colorant entries the tint transform converts (it reads the first tint).
    ColorComponents out(0, 0, 0, 0);
    space.Convert2CMYK(Colour({0.5, 1, 1}), out);
    ExpectNear({0.5, 0, 0, 0.5}, out, 1e-12);
}

TEST_F(SpecialTest, DeviceNPassesOverNamesThatAreNotNames) {
    const DeviceN space(Single("[/DeviceN [/None 7] /DeviceCMYK " + Tint("1 0 0 1") + "]"), 0);
    // The number 7 still counts as a component, so the tints keep their places, but it does not
    // stop the space from being None.
    EXPECT_EQ(2, space.GetComponentNum());
    EXPECT_TRUE(space.IsNone());
    EXPECT_EQ(nullptr, space.GetProcessColorantIndices());
}

TEST_F(SpecialTest, TheTintTransformIsReadFirst) {
    // Element 3 is missing and element 1 is no name: the missing tint transform is reported.
    for (const std::string& array :
         {std::string("[/Separation 5 /DeviceGray]"), std::string("[/DeviceN 5 /DeviceGray]")}) {
        // The message comes from reading element 3, which shows that it is fetched before the
        // names are looked at.
        EXPECT_EQ("Array::GetAt - Index is out of range",
                  CaughtMessage([&] { ColorSpace{Single(array)}; }))
            << array;
    }
}

TEST_F(SpecialTest, DeviceNColorantsAddUpToAtMostOne) {
    const std::string colorants = "/Colorants << /SpotA [/Separation /SpotA /DeviceCMYK " +
                                  Tint("0.7 0 0 0") + "] /SpotB [/Separation /SpotB /DeviceCMYK " +
                                  Tint("0.6 0.2 0 0") + "] >>";
    {
        const DeviceN space(Single("[/DeviceN [/SpotA /SpotB] /DeviceCMYK " + Tint("1 1 1 1") +
                                   " << /Subtype /NChannel " + colorants + " >>]"),
                            0);
        EXPECT_TRUE(space.IsNChannel());
        ColorComponents out(0, 0, 0, 0);
        space.Convert2CMYK(Colour({1, 1}), out);
        // 0.7 + 0.6 would be 1.3 and is held to 1. Magenta is just SpotB's 0.2, so the space's own
        // transform, which would give 1 for each ink, was not used.
        EXPECT_EQ(1, out.GetAt(0));
        EXPECT_DOUBLE_EQ(0.2, out.GetAt(1));
    }
    ColorComponents out(0, 0, 0, 0);
    {
        // A mixing value of 0.5 halves the first colorant's part.
        const DeviceN mixed(Single("[/DeviceN [/SpotA /SpotB] /DeviceCMYK " + Tint("1 1 1 1") +
                                   " << /Subtype /NChannel " + colorants +
                                   " /MixingHints << /Solidities << /SpotA 0.5 >> >> >>]"),
                            0);
        mixed.Convert2CMYK(Colour({1, 1}), out);
        // 0.7 * 0.5 + 0.6 = 0.95; SpotB has no solidity and counts in full.
        EXPECT_DOUBLE_EQ(0.95, out.GetAt(0));
    }
    // Process colorants of an NChannel space with a CMYK alternate are their own inks.
    const DeviceN process(Single("[/DeviceN [/Magenta /Black] /DeviceCMYK " + Tint("1 1 1 1") +
                                 " << /Subtype /NChannel >>]"),
                          0);
    process.Convert2CMYK(Colour({0.3, 0.6}), out);
    // The tints land in the M and K places directly; the transform would have given 0.3
    // everywhere.
    ExpectNear({0, 0.3, 0, 0.6}, out, 1e-12);
    process.Convert2RGB(Colour({0, 0}), out);
    ExpectNear({1, 1, 1}, out, 0.01);
}

TEST_F(SpecialTest, DeviceNSpotWithoutColorantSpaceUsesTheTintTransform) {
    // (g s) to CMYK (g s 0 0); Spot's own space would give yellow instead.
    Open(
        {{2,
          "[/DeviceN [/Gold /Spot] /DeviceCMYK 3 0 R << /Colorants << /Spot "
          "[/Separation /Spot /DeviceCMYK " +
              Tint("0 0 1 0") + "] >> >>]"},
         {3, StreamText("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ 0 0 }")}});
    // Gold has no entry under Colorants, and one such gap sends the whole colour through the tint
    // transform, even though Spot has a space. The program pushes two zeros above the tints, which
    // leaves g s 0 0.
    const DeviceN space(Object(2), 0);
    const ColorComponents tints = Colour({0.3, 0.6});
    const ColorComponents through = Colour({0.3, 0.6, 0, 0});
    // The alternate space serves as the reference: converting g s 0 0 with it has to match what
    // the DeviceN space gives.
    const DeviceCMYK cmyk(nullptr);
    ColorComponents out(9, 9, 9, 9), expected(0, 0, 0, 0);
    space.Convert2CMYK(tints, out);
    ExpectNear({0.3, 0.6, 0, 0}, out, 1e-12);
    space.Convert2Gray(tints, out);
    cmyk.Convert2Gray(through, expected);
    ExpectNear(Components(expected, 1), out, 1e-12);
    space.Convert2RGB(tints, out);
    cmyk.Convert2RGB(through, expected);
    ExpectNear(Components(expected, 3), out, 1e-12);
    // A colorant's own space is a Separation array: any other value fails the space.
    EXPECT_NE("", CaughtMessage([&] {
                  DeviceN(Single("[/DeviceN [/Spot] /DeviceCMYK " + Tint("0 1 0 0") +
                                 " << /Colorants << /Spot /DeviceCMYK >> >>]"),
                          0);
              }));
}

TEST_F(SpecialTest, DeviceNColorantsMultiplyInGrayAndRGB) {
    // SpotA: gray 1 − 0.8 t at solidity 0.25; SpotB: RGB (1 − t, 1 − t/2, 1); Black: its CMYK
    // equivalent; None is passed over, so the tints keep their places.
    const DeviceN space(
        Single("[/DeviceN [/SpotA /None /SpotB /Black] /DeviceCMYK " + Tint("1 1 1 1") +
               " << /Colorants << /SpotA [/Separation /SpotA /DeviceGray << /FunctionType 2 "
               "/Domain [0 1] /C0 [1] /C1 [0.2] /N 1 >>] /SpotB [/Separation /SpotB /DeviceRGB "
               "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0.5 1] /N 1 >>] >> "
               "/MixingHints << /Solidities << /SpotA 0.25 >> >> >>]"),
        0);
    const DeviceCMYK cmyk(nullptr);
    const std::vector<std::vector<double>> cases = {
        {0, 0, 0, 0}, {1, 1, 1, 1}, {0.5, 0.9, 0.4, 0}, {0.2, 0, 1, 0.7}, {1, 0, 0.25, 0.5}};
    for (const std::vector<double>& t : cases) {
        SCOPED_TRACE(::testing::PrintToString(t));
        // Worked case, third row: tint 0.5 gives a = 0.6, and the solidity 0.25 scales it by 1 -
        // 0.25 = 0.75 to 0.45. SpotB at 0.4 gives 0.6, 0.8, 1. The RGB before Black's factor is
        // then 0.27, 0.36, 0.45. The 0.9 belongs to None and has no effect.
        const double a = 1 - 0.8 * t[0];
        const double b[3] = {1 - t[2], 1 - 0.5 * t[2], 1};
        ColorComponents black_gray(0, 0, 0, 0), black_rgb(0, 0, 0, 0);
        cmyk.Convert2Gray(Colour({0, 0, 0, t[3]}), black_gray);
        cmyk.Convert2RGB(Colour({0, 0, 0, t[3]}), black_rgb);
        // SpotB has an RGB space, so its gray is the usual weighted sum of red, green and blue.
        const double b_gray = 0.299 * b[0] + 0.587 * b[1] + 0.114 * b[2];
        // The nesting follows the channel order SpotA, SpotB, Black, and each product is held to 1
        // as it is formed.
        const double gray =
            std::min(1.0, black_gray.GetAt(0) * std::min(1.0, b_gray * std::min(1.0, 0.75 * a)));
        std::vector<double> rgb;
        for (std::uint32_t k = 0; k < 3; ++k) {
            rgb.push_back(
                std::min(1.0, black_rgb.GetAt(k) * std::min(1.0, b[k] * std::min(1.0, 0.75 * a))));
        }
        ColorComponents out(9, 9, 9, 9);
        space.Convert2Gray(Colour(t), out);
        EXPECT_NEAR(gray, out.GetAt(0), 1e-12);
        space.Convert2RGB(Colour(t), out);
        ExpectNear(rgb, out, 1e-12);
        // CMYK adds up: SpotA's (0 0 0 1 − gray), SpotB's from RGB, Black's tint.
        ColorComponents b_cmyk(0, 0, 0, 0);
        DeviceRGB(nullptr).Convert2CMYK(Colour({b[0], b[1], b[2]}), b_cmyk);
        std::vector<double> sum;
        for (std::uint32_t k = 0; k < 4; ++k) {
            // A gray colorant adds to black alone. For a tint of 0.5 this is 0.75 * (1 - 0.6) =
            // 0.3.
            const double from_a = k == 3 ? std::min(1.0, 0.75 * (1 - a)) : 0;
            const double from_black = k == 3 ? t[3] : 0;
            // The sum is also limited after each colorant, not just at the end.
            sum.push_back(std::min(1.0, from_black + std::min(1.0, b_cmyk.GetAt(k) + from_a)));
        }
        space.Convert2CMYK(Colour(t), out);
        ExpectNear(sum, out, 1e-12);
    }
}

// Counts the single-colour conversions of the buffer conversions.
class CountingDeviceN : public DeviceN {
public:
    using DeviceN::Convert2CMYK;
    using DeviceN::DeviceN;
    // The buffer conversion reaches this override through the virtual call, so the count tells how
    // many pixels were really converted.
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const override {
        ++m_calls;
        DeviceN::Convert2CMYK(in, out);
    }
    // Mutable because the conversions are const.
    mutable int m_calls = 0;
};

TEST_F(SpecialTest, DeviceNBufferRepeatsEqualPixels) {
    const CountingDeviceN space(
        Single("[/DeviceN [/Spot /Other] /DeviceCMYK " + Tint("0 1 0 0") + "]"), 0);
    std::uint8_t bytes[16] = {255, 0, 255, 0, 0, 0, 0, 0};
    // The length counts samples, not pixels: eight bytes are four pixels of two tints.
    space.Convert2CMYK(bytes, 8, bytes);
    // The pixels are two equal pairs, (255, 0) and (0, 0); the second of each pair reuses the
    // result before it.
    EXPECT_EQ(2, space.m_calls);
    EXPECT_EQ((std::vector<int>{0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              std::vector<int>(bytes, bytes + 16));
    std::string names = "[";
    for (int i = 0; i < 33; ++i) {
        names += "/S" + std::to_string(i) + " ";
    }
    EXPECT_EQ("Corrupt DeviceN ColorSpace - too many channels", CaughtMessage([&] {
                  DeviceN(Single("[/DeviceN " + names + "] /DeviceCMYK " + Tint("0 1 0 0") + "]"),
                          0);
              }));
}

// A tint transform that raises when it is evaluated (the stack runs short).
std::string FailingTint() {
    // The program starts with four inputs on the stack, so the fifth pop finds nothing.
    return StreamText("/FunctionType 4 /Domain [0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                      "{ pop pop pop pop pop }");
}

TEST_F(SpecialTest, ConversionsThatNeedNoTintTransform) {
    ColorComponents out(9, 9, 9, 9);
    // The All separation and the process NChannel space never evaluate the transform.
    Open({{2, "[/Separation /All /DeviceCMYK 3 0 R]"}, {3, FailingTint()}});
    const Separation all(Object(2), 0);
    // Reaching the expected colour at all proves that the failing transform was not run.
    all.Convert2CMYK(Colour({0.25}), out);
    ExpectNear({0.25, 0.25, 0.25, 0.25}, out, 0);
    Open({{2,
           "[/DeviceN [/Cyan /Magenta /Yellow /Black] /DeviceCMYK 3 0 R << /Subtype /NChannel "
           ">>]"},
          {3, FailingTint()}});
    const DeviceN process(Object(2), 0);
    // With the four process colorants in CMYK order, the tints are the result as they stand.
    process.Convert2CMYK(Colour({0.2, 0, 0, 1}), out);
    ExpectNear({0.2, 0, 0, 1}, out, 1e-12);
    // A null tint transform gives zeros in the alternate space.
    const Separation null_tint(Single("[/Separation /Spot /DeviceCMYK null]"), 0);
    null_tint.Convert2CMYK(Colour({0.5}), out);
    ExpectNear({0, 0, 0, 0}, out, 0);
    null_tint.Convert2RGB(Colour({0.5}), out);
    // Zeros in CMYK are no ink, hence white.
    ExpectNear({1, 1, 1}, out, 0);
    // Without colorant names no sample is converted.
    const DeviceN empty(Single("[/DeviceN [] /DeviceCMYK " + Tint("0 1 0 0") + "]"), 0);
    // A space without names is not None, although it has no colorant that marks.
    EXPECT_FALSE(empty.IsNone());
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    empty.Convert2CMYK(bytes, 4, bytes);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), std::vector<int>(bytes, bytes + 4));
}

TEST_F(SpecialTest, DeviceNConformanceCountsColorants) {
    std::string names, colorants;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "/S" + std::to_string(i);
        names += name + " ";
        // Each colorant gets its own Separation, and all of them share the tint function in object
        // 3.
        colorants += name + " [/Separation " + name + " /DeviceCMYK 3 0 R] ";
    }
    for (const std::int32_t level : {1, 3, 0}) {
        // The document is opened anew for each level, so issues recorded at one level cannot be
        // counted at the next.
        Open({{2, "[/DeviceN [" + names + "] /DeviceCMYK 3 0 R << /Colorants << " + colorants +
                      ">> >>]"},
              {3, Tint("0 1 0 0")}});
        // The level has to be set before the space is built, and the issues are read afterwards,
        // since building the space is what records them.
        m_doc->SetConformanceLevel(level);
        const DeviceN space(Object(2), 0);
        const SDF::ConformanceIssueMap issues = m_doc->GetConformanceIssues();
        // Nine colorants raise issue 11213 at level 1 but not at levels 3 and 0.
        EXPECT_EQ(level == 1 ? 1u : 0u, issues.count(11213)) << level;
        EXPECT_EQ(0u, issues.count(11214)) << level;
    }
}

TEST_F(SpecialTest, PatternConvertsNothing) {
    const Pattern space(Single("[/Pattern /DeviceRGB]"), 0);
    // The underlying RGB space does not add to the count: the pattern space itself has no
    // components.
    EXPECT_EQ(0, space.GetComponentNum());
    EXPECT_EQ(ColorSpace::e_device_rgb, space.GetBaseColorSpace().GetType());
    ColorComponents out(7, 7, 7, 7);
    space.Convert2RGB(Colour({1, 0, 0}), out);
    space.Convert2CMYK(Colour({1, 0, 0}), out);
    space.Convert2Gray(Colour({1, 0, 0}), out);
    // None of the three conversions touches the output, so the initial 7s survive.
    ExpectNear({7, 7, 7, 7}, out, 0);
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    space.Convert2RGB(bytes, 3, bytes);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), std::vector<int>(bytes, bytes + 4));
}

TEST_F(SpecialTest, SepCollectorKeepsTheFirstArrayOfAName) {
    Open({{2, "[/Separation /Gold /DeviceCMYK 5 0 R]"},
          {3, "[/Separation /Gold /DeviceRGB 5 0 R]"},
          {4, "[/DeviceN [/Gold] /DeviceCMYK 5 0 R]"},
          {5, Tint("0 0 1 0")}});
    SepCollector collector;
    // The order of the visits matters: object 2 comes before object 3, which has the same colorant
    // name with another alternate space.
    for (std::uint32_t number : {2u, 3u, 4u}) {
        Object(number)->Accept(collector);
    }
    // The DeviceN array also names Gold but adds no entry.
    ASSERT_EQ(1u, collector.GetSeparations().size());
    EXPECT_EQ(2u, collector.GetSeparations().at("Gold")->GetObjNum());
}

TEST_F(SpecialTest, TintDomainAndRange) {
    Open({{2, "<< /FunctionType 4 >>"}, {3, "<< /FunctionType 4 >>"}});
    // Two tints need two pairs in Domain and four components need four pairs in Range. The
    // dictionaries start with neither array, so both come from this call.
    WriteTintDomainRange(*Object(2), 2, 4);
    WriteTintDomainRange(*Object(3), 1, 3);
    EXPECT_EQ(4u, Object(2)->FindObj(SDF::Name("Domain"))->Size());
    EXPECT_EQ(8u, Object(2)->FindObj(SDF::Name("Range"))->Size());
    EXPECT_EQ(2u, Object(3)->FindObj(SDF::Name("Domain"))->Size());
    EXPECT_EQ(6u, Object(3)->FindObj(SDF::Name("Range"))->Size());
    // Index 5 is the upper bound of the third and last component.
    EXPECT_EQ(1, Object(3)->FindObj(SDF::Name("Range"))->GetAt(5)->GetNumber());
}

}  // namespace
}  // namespace Color
}  // namespace PDF
}  // namespace qel

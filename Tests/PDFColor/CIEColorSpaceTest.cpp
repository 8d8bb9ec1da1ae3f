#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "PDF/Color/CalGray.h"
#include "PDF/Color/CalRGB.h"
#include "PDF/Color/Lab.h"
#include "Tests/PDFColor/ColorTestDoc.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

using TestSupport::CaughtMessage;

constexpr const char* kD65 = "/WhitePoint [0.9505 1 1.089]";

using CIETest = ColorDocTest;

TEST_F(CIETest, CalGrayMapsWhiteToWhiteAndClampsFirst) {
    const CalGray space(Single(std::string("[/CalGray << ") + kD65 + " >>]"));
    EXPECT_EQ(ColorSpace::e_cal_gray, space.GetType());
    EXPECT_EQ(1, space.GetComponentNum());
    struct Case {
        double in;
        double rgb;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{1.7, 1}, Case{-3, 0}}) {
        ColorComponents out(9, 9, 9, 9);
        space.Convert2RGB(Colour({c.in}), out);
        ExpectNear({c.rgb, c.rgb, c.rgb}, out, 1e-9);
        space.Convert2Gray(Colour({c.in}), out);
        EXPECT_NEAR(c.rgb, out.GetAt(0), 1e-9);
    }
    // Gamma 2 at 0.5: Y = 0.25 for the white point's chromaticity, output sqrt(0.25).
    const CalGray gamma(Single(std::string("[/CalGray << ") + kD65 + " /Gamma 2 >>]"));
    ColorComponents out(0, 0, 0, 0);
    gamma.Convert2RGB(Colour({0.5}), out);
    ExpectNear({0.5, 0.5, 0.5}, out, 1e-9);
    gamma.Convert2CMYK(Colour({0.5}), out);
    ExpectNear({0, 0, 0, 0.5}, out, 1e-9);
    // Bytes truncate 255 × x: a value away from a byte boundary, 255 × sqrt(64/255) = 127.75,
    // so that floating error (x87 on 32-bit x86) cannot move it.
    const CalGray linear(Single(std::string("[/CalGray << ") + kD65 + " >>]"));
    std::uint8_t bytes[6] = {64, 0};
    linear.Convert2RGB(bytes, 2, bytes);
    EXPECT_EQ((std::vector<int>{127, 127, 127, 0, 0, 0}), std::vector<int>(bytes, bytes + 6));
}

TEST_F(CIETest, WhitePointIsRequired) {
    EXPECT_EQ("The dictionary does not contain required key: WhitePoint",
              CaughtMessage([&] { CalGray(Single("[/CalGray << /Gamma 1 >>]")); }));
    EXPECT_EQ("The dictionary does not contain required key: WhitePoint",
              CaughtMessage([&] { Lab(Single("[/Lab << >>]")); }));
}

// A matrix whose three rows are a third of the white point: equal components give the white
// point times their table entry, so the RGB output is the square root of that entry.
constexpr const char* kCalRGB =
    "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [2 2 2] "
    "/Matrix [0.31683333 0.33333333 0.363 0.31683333 0.33333333 0.363 0.31683333 0.33333333 "
    "0.363] >>]";

TEST_F(CIETest, CalRGBUsesTablesOfIOver256) {
    const CalRGB space(Single(kCalRGB));
    struct Case {
        double in;
        double rgb;
    };
    // 1.0 reads entry 255, (255/256)^2; 0.003 entry 0; 0.5 entry 128.
    for (const Case& c : {Case{1.0, 255.0 / 256}, Case{0.003, 0}, Case{0.5, 0.5}}) {
        ColorComponents out(0, 0, 0, 0);
        space.Convert2RGB(Colour({c.in, c.in, c.in}), out);
        ExpectNear({c.rgb, c.rgb, c.rgb}, out, 1e-6);
    }
}

TEST_F(CIETest, CalRGBGrayIgnoresTheMatrix) {
    const CalRGB space(Single(kCalRGB));
    ColorComponents out(0, 0, 0, 0);
    space.Convert2Gray(Colour({1, 0, 0}), out);
    EXPECT_DOUBLE_EQ(0.299, out.GetAt(0));
    space.Convert2Gray(Colour({2, 2, 2}), out);
    EXPECT_DOUBLE_EQ(1, out.GetAt(0));
}

// Counts the single-colour conversions of the buffer conversions.
class CountingCalRGB : public CalRGB {
public:
    using CalRGB::CalRGB;
    using CalRGB::Convert2RGB;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override {
        ++m_calls;
        CalRGB::Convert2RGB(in, out);
    }
    mutable int m_calls = 0;
};

TEST_F(CIETest, CalRGBBufferConvertsARunOfEqualPixelsOnce) {
    const CountingCalRGB space(Single(kCalRGB));
    std::vector<std::uint8_t> in(3000, 64);
    in[0] = in[1] = in[2] = 255;
    std::vector<std::uint8_t> out(3000);
    space.Convert2RGB(in.data(), in.size(), out.data());
    EXPECT_EQ(2, space.m_calls);
    // 64 reads entry 64, whose root is 0.25: 63.75 rounds to 64; 255 × (255/256) to 254.
    EXPECT_EQ(254, out[0]);
    EXPECT_EQ(64, out[3]);
    EXPECT_EQ(64, out[2999]);
}

TEST_F(CIETest, LabFormulaClampsLightnessAndRange) {
    const Lab space(Single(std::string("[/Lab << ") + kD65 + " >>]"));
    std::vector<double> low, width;
    space.InitComponentRanges(low, width);
    EXPECT_EQ((std::vector<double>{0, -100, -100}), low);
    EXPECT_EQ((std::vector<double>{100, 200, 200}), width);
    struct Case {
        std::vector<double> lab;
        std::vector<double> same_as;
    };
    const Case cases[] = {
        {{-5, 0, 0}, {0, 0, 0}},
        {{150, 0, 0}, {100, 0, 0}},
        {{50, 300, 0}, {50, 100, 0}},
        {{50, 0, -300}, {50, 0, -100}},
    };
    for (const Case& c : cases) {
        ColorComponents out(0, 0, 0, 0);
        ColorComponents expected(0, 0, 0, 0);
        space.Convert2RGB(Colour(c.lab), out);
        space.Convert2RGB(Colour(c.same_as), expected);
        ExpectNear(Components(expected, 3), out, 0);
    }
    ColorComponents out(0, 0, 0, 0);
    space.Convert2RGB(Colour({100, 0, 0}), out);
    ExpectNear({1, 1, 1}, out, 1e-9);
    space.Convert2RGB(Colour({0, 0, 0}), out);
    ExpectNear({0, 0, 0}, out, 1e-9);
    space.Convert2Gray(Colour({100, 0, 0}), out);
    EXPECT_NEAR(1, out.GetAt(0), 1e-9);
    // Without a transform the gray is that of the RGB, which the conversion leaves behind it.
    ColorComponents rgb(0, 0, 0, 0);
    space.Convert2RGB(Colour({50, 20, -30}), rgb);
    ColorComponents gray(9, 9, 9, 9);
    space.Convert2Gray(Colour({50, 20, -30}), gray);
    EXPECT_NEAR(0.299 * rgb.GetAt(0) + 0.587 * rgb.GetAt(1) + 0.114 * rgb.GetAt(2), gray.GetAt(0),
                1e-12);
    EXPECT_EQ(rgb.GetAt(1), gray.GetAt(1));
    EXPECT_EQ(rgb.GetAt(2), gray.GetAt(2));
}

TEST_F(CIETest, LabThroughTheEngine) {
    CMS::InitColorManagement(0);
    // A zero-width a range scales a to 0 instead of dividing by zero.
    for (const char* range : {"", " /Range [0 0 -100 100]"}) {
        const Lab space(Single(std::string("[/Lab << ") + kD65 + range + " >>]"));
        ColorComponents out(0, 0, 0, 0);
        space.Convert2RGB(Colour({50, 0, 0}), out);
        if (*range == '\0') {
            // L* 50 is sRGB 119 (transicc -t0 -i*Lab -o sRGB, D65 white).
            ExpectNear({119 / 255.0, 119 / 255.0, 119 / 255.0}, out, 0.03);
            space.Convert2CMYK(Colour({100, 0, 0}), out);
            ExpectNear({0, 0, 0, 0}, out, 0.03);
        }
        for (std::uint32_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::isfinite(out.GetAt(i)));
        }
    }
}

}  // namespace
}  // namespace Color
}  // namespace PDF
}  // namespace qel

/*
 * Checks how the gray, RGB and CMYK device spaces convert single colours and byte buffers, first
 * by fixed formulas and then through a colour engine. The fixture's SetUp selects the mode, and
 * the spaces under test are members shared by both fixtures, so the same objects are driven either
 * way. Buffer sizes are given in bytes, not pixels, and spare output bytes are prefilled with a
 * marker to reveal writes past the expected end. Several calls pass the same colour or buffer as
 * input and output, which the conversions must support.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CMS/ColorManagement.h"
#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/DeviceGray.h"
#include "PDF/Color/DeviceRGB.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

std::vector<double> Components(const ColorComponents& colour, std::uint32_t n) {
    std::vector<double> values;
    for (std::uint32_t i = 0; i < n; ++i) {
        values.push_back(colour.GetAt(i));
    }
    return values;
}

// Starts from four zeros, so a short list leaves the rest at 0: {0.25} becomes 0.25 0 0 0, enough
// for a gray input.
ColorComponents Colour(const std::vector<double>& values) {
    ColorComponents colour(0, 0, 0, 0);
    for (std::uint32_t i = 0; i < values.size(); ++i) {
        colour.SetAt(i, values[i]);
    }
    return colour;
}

// Counts the single-colour conversions that the buffer conversion makes.
class CountingCMYK : public DeviceCMYK {
public:
    // The using-declaration below is needed because overriding one Convert2RGB overload would
    // otherwise hide the buffer overload from calls on this class.
    CountingCMYK() : DeviceCMYK(nullptr) {}
    using DeviceCMYK::Convert2RGB;
    // Counting works because the buffer overload calls this virtual method for the pixels it
    // really converts.
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override {
        ++m_calls;
        DeviceCMYK::Convert2RGB(in, out);
    }
    // Mutable because the counting method is const and the test both reads and resets the counter
    // on a const object.
    mutable int m_calls = 0;
};

// Without an engine (mode 2) every conversion uses its fixed formula.
class DeviceFormulaTest : public ::testing::Test {
protected:
    void SetUp() override { CMS::InitColorManagement(2); }
    // The mode outlives the test, so mode 0 is put back for whatever runs next in the process.
    void TearDown() override { CMS::InitColorManagement(0); }

    // Fixture members are constructed before SetUp runs, so these spaces exist before the mode is
    // chosen and the tests rely on conversions following the mode in force when they are called.
    const DeviceGray m_gray{nullptr};
    const DeviceRGB m_rgb{nullptr};
    const DeviceCMYK m_cmyk{nullptr};
};

TEST_F(DeviceFormulaTest, TypesCountsAndInitialColours) {
    ColorComponents colour(5, 5, 5, 5);
    m_gray.InitColor(colour);
    // InitColor writes just the space's own components: gray sets the first and leaves the three
    // fives, RGB leaves the fourth.
    EXPECT_EQ((std::vector<double>{0, 5, 5, 5}), Components(colour, 4));
    colour.Set4(5, 5, 5, 5);
    m_rgb.InitColor(colour);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 5}), Components(colour, 4));
    m_cmyk.InitColor(colour);
    // Initial CMYK is black, full K with no other ink, not four zeros.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), Components(colour, 4));
    EXPECT_EQ(ColorSpace::e_device_gray, m_gray.GetType());
    EXPECT_EQ(ColorSpace::e_device_rgb, m_rgb.GetType());
    EXPECT_EQ(ColorSpace::e_device_cmyk, m_cmyk.GetType());
    EXPECT_EQ(1, m_gray.GetComponentNum());
    EXPECT_EQ(3, m_rgb.GetComponentNum());
    EXPECT_EQ(4, m_cmyk.GetComponentNum());
}

TEST_F(DeviceFormulaTest, CMYKToRGBBlendsTheCorners) {
    struct Case {
        std::vector<double> cmyk;
        std::vector<double> rgb;
    };
    // The terms are the red values of the 16 ink corners, with K changing fastest, then Y, M and
    // C. At 0.5 for all inks each corner weighs 0.5^4 = 1/16, so the blend is their plain mean,
    // about 0.298 for red.
    const double mean_r = (1 + 0.1373 + 1 + 0.1098 + 0.9255 + 0.1412 + 0.9294 + 0.1333 + 0 + 0 + 0 +
                           0 + 0.1804 + 0 + 0.2118 + 0) /
                          16;
    const double mean_g = (1 + 0.1216 + 0.949 + 0.102 + 0 + 0 + 0.1098 + 0 + 0.6784 + 0.0588 +
                           0.651 + 0.0745 + 0.1922 + 0 + 0.2119 + 0) /
                          16;
    const double mean_b = (1 + 0.1255 + 0 + 0 + 0.549 + 0 + 0.1412 + 0 + 0.9373 + 0.1412 + 0.3137 +
                           0 + 0.5725 + 0.0078 + 0.2235 + 0) /
                          16;
    // For C = -1 the white corner weighs 1 - (-1) = 2 and the cyan corner -1. Red becomes 2 - 0 =
    // 2, green 2 - 0.6784 = 1.3216 and blue 2 - 0.9373 = 1.0627, and all three are cut to 1.
    const Case cases[] = {
        {{0, 0, 0, 0}, {1, 1, 1}},
        {{0, 0, 0, 1}, {0.1373, 0.1216, 0.1255}},
        {{1, 1, 1, 0}, {0.2118, 0.2119, 0.2235}},
        {{1, 1, 1, 1}, {0, 0, 0}},
        {{0.5, 0.5, 0.5, 0.5}, {mean_r, mean_g, mean_b}},
        // Components enter unclamped; the channels leave clamped.
        {{-1, 0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        ColorComponents colour = Colour(c.cmyk);
        // Input and output are one object, so all four inks must be read before a channel is
        // written.
        m_cmyk.Convert2RGB(colour, colour);
        const std::vector<double> rgb = Components(colour, 3);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(c.rgb[i], rgb[i], 1e-12) << c.cmyk[0] << " " << c.cmyk[3];
        }
    }
}

TEST_F(DeviceFormulaTest, RGBToCMYKAndGrayFormulas) {
    struct Case {
        std::vector<double> rgb;
        std::vector<double> cmyk;
    };
    // K is 1 minus the largest channel, and each ink is that largest channel minus its own. For 0
    // 0.5 0.75: K = 0.25, C = 0.75, M = 0.25, Y = 0. Input is clamped first, so 1.5 -1 0 gives the
    // same result as 1 0 0.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 1, 0}},
        {{0.2, 0.2, 0.2}, {0, 0, 0, 0.8}},
        {{1.5, -1, 0}, {0, 1, 1, 0}},
        {{1, 1, 1}, {0, 0, 0, 0}},
        {{0, 0.5, 0.75}, {0.75, 0.25, 0, 0.25}},
    };
    for (const Case& c : cases) {
        ColorComponents colour = Colour(c.rgb);
        m_rgb.Convert2CMYK(colour, colour);
        EXPECT_EQ(c.cmyk, Components(colour, 4)) << c.rgb[0] << " " << c.rgb[1];
    }
    ColorComponents gray(0, 0, 0, 0);
    m_rgb.Convert2Gray(Colour({1, 1, 1}), gray);
    // Compared with the written sum instead of 1, since the check is exact and adding these
    // doubles may round.
    EXPECT_EQ(0.299 + 0.587 + 0.114, gray.GetAt(0));
    m_rgb.Convert2Gray(Colour({2, 2, 2}), gray);
    // RGB to gray does not clamp: inputs of 2 give about 2.
    EXPECT_EQ(0.299 * 2 + 0.587 * 2 + 0.114 * 2, gray.GetAt(0));
    // The differences are taken in this order; below 0 they are clamped.
    m_cmyk.Convert2Gray(Colour({0.5, 0.5, 0.5, 0.5}), gray);
    EXPECT_EQ((((1 - 0.5) - 0.299 * 0.5) - 0.587 * 0.5) - 0.114 * 0.5, gray.GetAt(0));
    EXPECT_NEAR(0, gray.GetAt(0), 1e-15);
    m_cmyk.Convert2Gray(Colour({1, 1, 1, 0.5}), gray);
    // 1 - 0.5 - 1 = -0.5 is raised to 0; in the next case 1 - (-1) = 2 is lowered to 1.
    EXPECT_EQ(0, gray.GetAt(0));
    m_cmyk.Convert2Gray(Colour({0, 0, 0, -1}), gray);
    EXPECT_EQ(1, gray.GetAt(0));
    m_cmyk.Convert2Gray(Colour({0, 0, 0, 0.2}), gray);
    EXPECT_DOUBLE_EQ(0.8, gray.GetAt(0));
    m_gray.Convert2RGB(Colour({0.25}), gray);
    EXPECT_EQ((std::vector<double>{0.25, 0.25, 0.25}), Components(gray, 3));
    m_gray.Convert2CMYK(Colour({0.25}), gray);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0.75}), Components(gray, 4));
}

TEST_F(DeviceFormulaTest, BufferConversions) {
    const std::vector<std::uint8_t> gray = {0, 100, 255};
    std::vector<std::uint8_t> out(12, 0xEE);
    m_gray.Convert2RGB(gray.data(), gray.size(), out.data());
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0, 100, 100, 100, 255, 255, 255, 0xEE, 0xEE, 0xEE}),
              out);
    m_gray.Convert2CMYK(gray.data(), gray.size(), out.data());
    // Gray goes into K alone as 255 - value, so 100 becomes 155.
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0, 255, 0, 0, 0, 155, 0, 0, 0, 0}), out);

    const std::vector<std::uint8_t> rgb = {255, 0, 0, 51, 51, 51};
    m_rgb.Convert2CMYK(rgb.data(), rgb.size(), out.data());
    EXPECT_EQ((std::vector<std::uint8_t>{0, 255, 255, 0, 0, 0, 0, 204}),
              std::vector<std::uint8_t>(out.begin(), out.begin() + 8));
    // The default gray conversion of a buffer reads the samples as b / 255.
    std::vector<std::uint8_t> grays(2, 0xEE);
    m_rgb.Convert2Gray(rgb.data(), rgb.size(), grays.data());
    // Pure red weighs 0.299 * 255 = 76.2, stored as 76; equal channels of 51 keep their value.
    EXPECT_EQ((std::vector<std::uint8_t>{76, 51}), grays);
    const std::vector<std::uint8_t> cmyk = {0, 0, 0, 255};
    m_cmyk.Convert2Gray(cmyk.data(), cmyk.size(), grays.data());
    EXPECT_EQ(0, grays[0]);

    // In place: RGB and CMYK copies to themselves, CMYK to RGB over its own input.
    std::vector<std::uint8_t> same = {0, 0, 0, 255, 0, 0, 0, 0};
    // Each pixel reads four bytes and writes three, so going forward the output never overtakes
    // unread input. The black corner gives 0.1373 * 255, about 35.
    m_cmyk.Convert2RGB(same.data(), same.size(), same.data());
    EXPECT_EQ((std::vector<std::uint8_t>{35, 31, 32, 255, 255, 255}),
              std::vector<std::uint8_t>(same.begin(), same.begin() + 6));
    m_rgb.Convert2RGB(same.data(), 6, same.data());
    m_cmyk.Convert2CMYK(same.data(), 8, same.data());
    EXPECT_EQ(35, same[0]);
}

TEST_F(DeviceFormulaTest, CMYKBufferConvertsRunsOfEqualPixelsOnce) {
    const CountingCMYK cmyk;
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 8; ++i) {
        pixels.insert(pixels.end(), {10, 20, 30, 40});
    }
    std::vector<std::uint8_t> out(24, 0);
    cmyk.Convert2RGB(pixels.data(), pixels.size(), out.data());
    // Eight identical pixels cost one conversion; its result is repeated for the rest of the run.
    EXPECT_EQ(1, cmyk.m_calls);
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(out[0], out[3 * i]);
        EXPECT_EQ(out[2], out[3 * i + 2]);
    }
    // A first pixel of zeros is converted too; a change of pixel converts again.
    cmyk.m_calls = 0;
    // Three pixels: zeros, the same zeros, then full K. The first converts even though it is all
    // zero, the second reuses that result and the third converts, which makes two calls.
    const std::vector<std::uint8_t> changing = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
    cmyk.Convert2RGB(changing.data(), changing.size(), out.data());
    EXPECT_EQ(2, cmyk.m_calls);
    EXPECT_EQ((std::vector<std::uint8_t>{255, 255, 255, 255, 255, 255, 35, 31, 32}),
              std::vector<std::uint8_t>(out.begin(), out.begin() + 9));
    // Three bytes or fewer write nothing.
    cmyk.m_calls = 0;
    // Three bytes are less than one CMYK pixel, so neither a conversion nor a write may happen.
    std::vector<std::uint8_t> untouched(3, 0xEE);
    cmyk.Convert2RGB(changing.data(), 3, untouched.data());
    EXPECT_EQ(0, cmyk.m_calls);
    EXPECT_EQ(std::vector<std::uint8_t>(3, 0xEE), untouched);
}

// With the Little CMS engine the default transforms convert, except gray to CMYK.
class DeviceEngineTest : public DeviceFormulaTest {
protected:
    void SetUp() override { CMS::InitColorManagement(0); }
};

TEST_F(DeviceEngineTest, ConversionsGoThroughTheDefaultTransforms) {
    // Without an engine the spaces would fall back to their formulas, and the checks below would
    // be about the wrong path.
    ASSERT_NE(nullptr, CMS::GetInstanceLocked());
    ColorComponents colour = Colour({0, 0, 0, 1});
    m_cmyk.Convert2RGB(colour, colour);
    // The formula would give 0.1373 here, well outside the tolerance, so this value shows that the
    // transform was used.
    EXPECT_NEAR(0.216, colour.GetAt(0), 0.02);
    EXPECT_NEAR(0.207, colour.GetAt(1), 0.02);
    colour = Colour({1, 0, 0});
    m_rgb.Convert2CMYK(colour, colour);
    EXPECT_NEAR(0, colour.GetAt(0), 0.02);
    EXPECT_NEAR(1, colour.GetAt(1), 0.02);
    EXPECT_NEAR(1, colour.GetAt(2), 0.02);
    colour = Colour({0.5});
    m_gray.Convert2RGB(colour, colour);
    // The formula copies gray unchanged, so any value other than 0.5 means that the engine
    // converted it.
    EXPECT_NE(0.5, colour.GetAt(0));
    // Gray to CMYK keeps its formula, exactly.
    m_gray.Convert2CMYK(Colour({0.25}), colour);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0.75}), Components(colour, 4));

    // 301 bytes hold 100 whole pixels and one spare byte. The output therefore ends at byte 399,
    // the K of the last black pixel, and byte 400 must keep its marker.
    std::vector<std::uint8_t> rgb(301, 0);
    std::vector<std::uint8_t> cmyk(404, 0x5A);
    m_rgb.Convert2CMYK(rgb.data(), rgb.size(), cmyk.data());
    EXPECT_GT(cmyk[399], 200);
    EXPECT_EQ(0x5A, cmyk[400]);
    const std::vector<std::uint8_t> gray = {0, 255};
    std::vector<std::uint8_t> out(8, 0xEE);
    m_gray.Convert2CMYK(gray.data(), gray.size(), out.data());
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0, 255, 0, 0, 0, 0}), out);
}

}  // namespace
}  // namespace Color
}  // namespace PDF
}  // namespace qel

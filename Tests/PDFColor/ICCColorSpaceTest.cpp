/*
 * Tests ICC-based spaces built from profile streams placed in small documents: the component
 * count, range and alternate, conversion through the profile, and the fallback when a profile
 * cannot be used. The inherited fixture starts without an engine, so tests that need real
 * transforms select mode 0 themselves before making a space, and the fixture restores the mode
 * afterwards. Most tests go through one helper that opens a document and builds the space. The
 * conformance test does these steps itself because it must set a level in between.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "PDF/Color/ColorSpace.h"
#include "PDF/Color/ICC.h"
#include "Tests/PDFColor/ColorTestDoc.h"
#include "Tests/PDFColor/MemoryProfiles.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

using TestSupport::CaughtMessage;

// The CMYK profile of libgs-common, which the build compresses into the library as well.
std::string ReadProfile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // An EXPECT and not an ASSERT, because gtest's fatal assertions return without a value and
    // cannot be used in a function that returns a string.
    EXPECT_TRUE(file.good()) << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
// Read from the machine running the tests, so the mismatch and conformance tests need this file to
// be installed.
const std::string kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A bare 128-byte header with the data colour space and file signatures.
std::string Header(const std::string& space, const std::string& file = "acsp") {
    // Both signatures must be exactly four characters, which is why callers pad them as in "RGB "
    // and "Lab ". A shorter one would shift the later bytes and shrink the header below 128.
    std::string header(128, '\0');
    header.replace(16, 4, space);
    header.replace(36, 4, file);
    return header;
}

class ICCTest : public ColorDocTest {
protected:
    // [/ICCBased 3 0 R] over a profile stream of the entries and data.
    ICC Make(const std::string& entries, const std::string& data) {
        // Object 3 is the profile stream and object 2 the array that refers to it; StreamText adds
        // the Length entry.
        Open({{2, "[/ICCBased 3 0 R]"}, {3, StreamText(entries, data)}});
        return ICC(Object(2), 0);
    }
    std::string ErrorOf(const std::string& entries, const std::string& data) {
        // The space is discarded, so an empty result means that construction succeeded.
        return CaughtMessage([&] { Make(entries, data); });
    }
};

TEST_F(ICCTest, ComponentCountFromNOrTheHeader) {
    struct Case {
        std::string entries;
        std::string data;
        std::int32_t count;
        std::string error;
    };
    const std::string malformed = "ICCBased color profile is malformed";
    // N takes precedence over the data: 3.7 is cut to 3 although the header says GRAY, and with N
    // = 3 the data need not be a profile. Without N the header must supply the count. The
    // signature fills bytes 36 to 39, so cutting the header to 39 bytes loses its last character
    // and is refused.
    const Case cases[] = {
        {"", Header("GRAY"), 1, ""},
        {"", Header("CMYK"), 4, ""},
        {"", Header("Lab "), 3, ""},
        {"/N 3.7", Header("GRAY"), 3, ""},
        {"/N 3", "not a profile", 3, ""},
        {"", Header("RGB ", "acsq"), 0, malformed},
        {"", Header("RGB ").substr(0, 39), 0, malformed},
        {"", Header("MCH5"), 0, malformed},
        {"", Header("2CLR"), 0, malformed},
        {"/N 2", Header("GRAY"), 0, "N in ICC must be 1, 3, or 4"},
    };
    for (const Case& c : cases) {
        if (!c.error.empty()) {
            EXPECT_EQ(c.error, ErrorOf(c.entries, c.data)) << c.entries << " " << c.data;
            continue;
        }
        const ICC space = Make(c.entries, c.data);
        EXPECT_EQ(c.count, space.GetComponentNum()) << c.entries << " " << c.data;
        EXPECT_EQ(ColorSpace::e_icc, space.GetType());
        // None of these entries names an Alternate, so the space picks the device space that has
        // the same number of components.
        EXPECT_EQ(c.count == 1
                      ? ColorSpace::e_device_gray
                      : (c.count == 3 ? ColorSpace::e_device_rgb : ColorSpace::e_device_cmyk),
                  space.GetAlternateColorSpace().GetType());
    }
}

TEST_F(ICCTest, RangeAndAlternateFromTheDictionary) {
    {
        const ICC space = Make("/N 3 /Alternate /DeviceCMYK /Range [0 100 -128 127 -128 127]", "x");
        // The alternate is taken as written, even though CMYK has four components and N is 3.
        EXPECT_EQ(ColorSpace::e_device_cmyk, space.GetAlternateColorSpace().GetType());
        std::vector<double> low, width;
        space.InitComponentRanges(low, width);
        EXPECT_EQ((std::vector<double>{0, -128, -128}), low);
        // The second vector holds widths, not upper bounds: 127 - (-128) = 255.
        EXPECT_EQ((std::vector<double>{100, 255, 255}), width);
    }
    // A Range without a pair for every component is read as far as the components go.
    EXPECT_EQ("Array::GetAt - Index is out of range",
              CaughtMessage([&] { Make("/N 3 /Range [0 1 0 1]", "x"); }));
    // A cycle of alternates in a damaged file is refused.
    Open({{2, "[/ICCBased 3 0 R]"}, {3, StreamText("/N 3 /Alternate 2 0 R", "x")}});
    // The stream's Alternate is object 2, the very space being built, so following it would not
    // end.
    EXPECT_EQ("Unknown color space.", CaughtMessage([&] { ICC(Object(2), 0); }));
}

TEST_F(ICCTest, ConvertsThroughTheProfile) {
    // Replaces the engineless mode set by the fixture; it has to come before the space is made and
    // used.
    CMS::InitColorManagement(0);
    ColorComponents out(0, 0, 0, 0);
    {
        const ICC rgb = Make("/N 3", SRGBProfile());
        ASSERT_NE(nullptr, rgb.GetProfile());
        rgb.Convert2RGB(Colour({1, 0, 0}), out);
        ExpectNear({1, 0, 0}, out, 0.02);
        rgb.Convert2Gray(Colour({1, 1, 1}), out);
        EXPECT_NEAR(1, out.GetAt(0), 0.02);
        // Four bytes, because the conversion runs in place and turns three RGB bytes into four
        // CMYK bytes.
        std::uint8_t bytes[4] = {255, 255, 255, 0};
        rgb.Convert2CMYK(bytes, 3, bytes);
        // White needs almost no ink; a total of 8 out of 1020 leaves room for rounding in the
        // transform.
        EXPECT_LE(bytes[0] + bytes[1] + bytes[2] + bytes[3], 8);
    }
    // N is absent, so the count of 1 comes from the profile's own header.
    const ICC gray = Make("", GrayProfile());
    EXPECT_EQ(1, gray.GetComponentNum());
    gray.Convert2RGB(Colour({0}), out);
    ExpectNear({0, 0, 0}, out, 0.02);
}

TEST_F(ICCTest, LabProfileTakesScaledInput) {
    CMS::InitColorManagement(0);
    const ICC space = Make("/N 3", LabProfile());
    const CMS::ColorProfile* const profile = space.GetProfile();
    ASSERT_NE(nullptr, profile);
    CMS::CMSBase* const engine = CMS::GetInstanceLocked();
    const auto transform = engine->CreateTransform(*profile, *engine->GetDefaultRGBProfile());
    // The transform expects values from 0 to 1: L = 50 of 100 is 0.5, and a = b = 0 is (0 + 128) /
    // 255. The space is given the unscaled 50 0 0 below and must do this scaling itself.
    const double scaled[3] = {0.5, 128 / 255.0, 128 / 255.0};
    double expected[3];
    transform->TransformColor(scaled, expected);
    ColorComponents out(0, 0, 0, 0);
    space.Convert2RGB(Colour({50, 0, 0}), out);
    // Zero tolerance: the space has to feed the transform the same numbers as the direct call
    // above.
    ExpectNear({expected[0], expected[1], expected[2]}, out, 0);
}

TEST_F(ICCTest, MismatchedProfileWarnsOnceAndUsesTheAlternate) {
    CMS::InitColorManagement(0);
    TestSupport::WarningRecorder warnings;
    // The profile has four components but N says three. The recorder already exists at this point,
    // so a warning raised during construction would be counted too.
    const ICC space = Make("/N 3 /Alternate /DeviceRGB", ReadProfile(kCMYK));
    for (int call = 0; call < 3; ++call) {
        ColorComponents out(0, 0, 0, 0);
        space.Convert2RGB(Colour({0.2, 0.4, 0.6}), out);
        // DeviceRGB to RGB changes nothing, so getting the input back exactly shows that the
        // alternate did the work.
        ExpectNear({0.2, 0.4, 0.6}, out, 0);
    }
    EXPECT_EQ((std::vector<std::string>{"ICC component number and ColorSpace component number "
                                        "do not match. Not loading ICC transform"}),
              warnings.Messages());
}

TEST_F(ICCTest, UnsupportedClassIsNotUsed) {
    CMS::InitColorManagement(0);
    for (const char* device_class : {"link", "nmcl"}) {
        std::string profile = SRGBProfile();
        // Bytes 12 to 15 of an ICC header hold the profile class. Changing them leaves the rest of
        // the sRGB profile intact, so the class alone causes the refusal.
        profile.replace(12, 4, device_class);
        const ICC space = Make("/N 3", profile);
        EXPECT_EQ(nullptr, space.GetProfile()) << device_class;
        ColorComponents out(0, 0, 0, 0);
        space.Convert2Gray(Colour({1, 0, 0}), out);
        // The alternate is DeviceRGB, whose gray formula weighs pure red at 0.299.
        EXPECT_DOUBLE_EQ(0.299, out.GetAt(0));
    }
    // Without an engine there is no profile either.
    CMS::InitColorManagement(2);
    EXPECT_EQ(nullptr, Make("/N 3", SRGBProfile()).GetProfile());
}

TEST_F(ICCTest, ConformanceCheckRecordsProfileIssues) {
    CMS::InitColorManagement(0);
    struct Case {
        std::int32_t level;
        std::string entries;
        std::string profile;
        std::vector<std::int32_t> codes;
    };
    // The last two rows repeat the inputs of the first two under other levels and expect no codes,
    // so whether an issue is recorded depends on the level as well as on the profile.
    const Case cases[] = {
        {3, "/N 3 /Alternate /DeviceRGB", ReadProfile(kCMYK), {233}},
        {11, "/N 3", Header("RGB "), {232}},
        {3, "/N 3", SRGBProfile(), {}},
        {0, "/N 3 /Alternate /DeviceRGB", ReadProfile(kCMYK), {}},
        {12, "/N 3", Header("RGB "), {}},
    };
    for (const Case& c : cases) {
        Open({{2, "[/ICCBased 3 0 R]"}, {3, StreamText(c.entries, c.profile)}});
        // Must precede the construction below, since the issues are recorded while the space is
        // being made; no conversion is called here.
        m_doc->SetConformanceLevel(c.level);
        const ICC space(Object(2), 0);
        std::vector<std::int32_t> codes;
        for (const auto& [code, issue] : m_doc->GetConformanceIssues()) {
            codes.push_back(code);
            // The detail is the number of the space's array, object 2, and not that of the profile
            // stream, object 3.
            EXPECT_EQ((std::set<std::string>{"2"}), issue.m_details) << code;
        }
        EXPECT_EQ(c.codes, codes) << c.level << " " << c.entries;
    }
}

}  // namespace
}  // namespace Color
}  // namespace PDF
}  // namespace qel

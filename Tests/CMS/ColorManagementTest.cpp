#include "CMS/ColorManagement.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "CMS/LittleCMS.h"
#include "CMS/Private/ColorManagementMutex.h"
#include "CMS/Private/LCMSColorProfile.h"
#include "CMS/Private/LCMSTransform.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace CMS {
namespace {

class ColorManagementTest : public ::testing::Test {
protected:
    void SetUp() override { InitColorManagement(0); }
    void TearDown() override { InitColorManagement(0); }

    CMSBase& Engine() {
        CMSBase* const engine = GetInstanceLocked();
        EXPECT_NE(nullptr, engine);
        return *engine;
    }
};

TEST_F(ColorManagementTest, ModeTwoGivesNoEngineWithoutTakingTheMutex) {
    InitColorManagement(2);
    EXPECT_EQ(nullptr, GetInstanceLocked());
    EXPECT_EQ(nullptr, GetDefaultRGB2CMYKTransform());
    std::atomic<bool> answered{false};
    std::thread asker;
    {
        const std::lock_guard<std::recursive_mutex> lock(GetColorManagementMutex());
        asker = std::thread([&answered] {
            EXPECT_EQ(nullptr, GetInstanceLocked());
            answered = true;
        });
        // A getter that waited for the mutex would not answer before it is let go.
        for (int i = 0; i < 10000 && !answered; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(answered);
    }
    asker.join();
}

TEST_F(ColorManagementTest, OtherModesGiveNoEngineAndModeZeroAgainKeepsTheEngine) {
    CMSBase* const engine = &Engine();
    ColorTransform* const transform = engine->GetRGB2CMYKTransform();
    ASSERT_NE(nullptr, transform);
    InitColorManagement(0);
    EXPECT_EQ(engine, GetInstanceLocked());
    EXPECT_EQ(transform, engine->GetRGB2CMYKTransform());

    // Another mode gives no engine; mode 0 again gives the same engine with its caches.
    InitColorManagement(1);
    EXPECT_EQ(nullptr, GetInstanceLocked());
    InitColorManagement(0);
    EXPECT_EQ(engine, GetInstanceLocked());
    EXPECT_EQ(transform, engine->GetRGB2CMYKTransform());
}

// A thread that holds the engine and its transforms converts colours while another switches
// colour management off and on: what the first was given stays usable. Each switch waits for
// one more conversion, so that the two overlap.
TEST_F(ColorManagementTest, AnEngineInUseOutlivesAChangeOfMode) {
    std::atomic<bool> released{false};
    std::atomic<int> conversions{0};
    std::thread user([&] {
        while (!released) {
            CMSBase* const engine = GetInstanceLocked();
            ColorTransform* const transform =
                engine != nullptr ? engine->GetRGB2CMYKTransform() : nullptr;
            if (transform != nullptr) {
                const double rgb[3] = {1, 0, 0};
                double cmyk[4] = {};
                transform->TransformColor(rgb, cmyk);
                EXPECT_GT(cmyk[1], 0.9);
            }
            ++conversions;
        }
    });
    for (int round = 0; round < 50; ++round) {
        const int before = conversions;
        InitColorManagement(round % 2 == 0 ? 2 : 1);
        InitColorManagement(0);
        ASSERT_NE(nullptr, GetInstanceLocked());
        while (conversions == before) {
            std::this_thread::yield();
        }
    }
    released = true;
    user.join();
    ASSERT_NE(nullptr, GetInstanceLocked());
    EXPECT_EQ(0, GetInstanceLocked()->GetCMSType());
}

TEST_F(ColorManagementTest, DefaultProfilesAreTheEmbeddedVersionTwoProfiles) {
    struct Case {
        ColorProfile* profile;
        ColorProfile::ProfileColorSpace space;
        ColorProfile::DeviceClass device_class;
        std::int32_t channels;
    };
    const Case cases[] = {
        {Engine().GetDefaultRGBProfile(), ColorProfile::e_rgb, ColorProfile::e_display, 3},
        {Engine().GetDefaultCMYKProfile(), ColorProfile::e_cmyk, ColorProfile::e_output, 4},
        {Engine().GetGrayProfile(), ColorProfile::e_gray, ColorProfile::e_display, 1},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.profile);
        EXPECT_TRUE(c.profile->IsValid());
        EXPECT_EQ(c.space, c.profile->GetColorSpace());
        EXPECT_EQ(c.device_class, c.profile->GetDeviceClass());
        EXPECT_EQ(c.channels, c.profile->GetNumComps());
    }
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    Engine().GetDefaultCMYKProfile()->GetVersion(major, minor);
    EXPECT_EQ(2, major);
    EXPECT_EQ(0x10, minor);
    ASSERT_NE(nullptr, Engine().GetXYZProfile());
    EXPECT_EQ(ColorProfile::e_other, Engine().GetXYZProfile()->GetColorSpace());
    // Every cached transform exists, and the same one is given each time.
    EXPECT_NE(nullptr, Engine().GetXYZ2RGBTransform());
    EXPECT_NE(nullptr, Engine().GetXYZ2CMYKTransform());
    EXPECT_EQ(Engine().GetSharedGray2CMYKTransform().get(), Engine().GetGray2CMYKTransform());
}

TEST_F(ColorManagementTest, EmptyOrDamagedProfileBytesGiveNoProfile) {
    const TestSupport::WarningRecorder warnings;
    const std::uint8_t garbage[200] = {1, 2, 3};
    EXPECT_EQ(nullptr, Engine().CreateProfile(garbage, 0));
    EXPECT_EQ(nullptr, Engine().CreateProfile(nullptr, 0));
    EXPECT_EQ(nullptr, Engine().CreateProfile(garbage, sizeof(garbage)));
}

TEST_F(ColorManagementTest, UnknownProfileClassWarns) {
    const TestSupport::WarningRecorder warnings;
    cmsHPROFILE const handle = cmsCreateXYZProfile();
    cmsSetDeviceClass(handle, static_cast<cmsProfileClassSignature>(0x78787878));
    const LCMSColorProfile profile(handle);
    EXPECT_EQ(ColorProfile::e_invalid_class, profile.GetDeviceClass());
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_EQ("Invalid ICC Profile Class", warnings.Get()[0].message);
    EXPECT_EQ("GetDeviceClass", warnings.Get()[0].function);
    EXPECT_EQ("CMS/LittleCMS", warnings.Get()[0].file);
}

// A gray-to-gray transform hands its input bytes back, so it shows the quantisation.
TEST_F(ColorManagementTest, TransformColorQuantisesClampedInputsToBytes) {
    ColorProfile* const gray = Engine().GetGrayProfile();
    ASSERT_NE(nullptr, gray);
    const std::unique_ptr<ColorTransform> transform = Engine().CreateTransform(*gray, *gray);
    ASSERT_NE(nullptr, transform);
    struct Case {
        double in;
        double out;
    };
    const Case cases[] = {
        {1.0, 1.0},
        {0.999, 254 / 255.0},
        {0.0, 0.0},
        {0.5, 127 / 255.0},
        {1.2, 1.0},
        {-0.1, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const Case& c : cases) {
        double out = -1;
        transform->TransformColor(&c.in, &out);
        EXPECT_EQ(c.out, out) << c.in;
    }
}

TEST_F(ColorManagementTest, TransformBufferConvertsWholePixelsOnly) {
    ColorTransform* const transform = Engine().GetRGB2CMYKTransform();
    ASSERT_NE(nullptr, transform);
    for (const std::size_t length : {std::size_t{300}, std::size_t{301}}) {
        std::vector<std::uint8_t> rgb(length, 0);
        std::vector<std::uint8_t> cmyk(404, 0x5A);
        transform->TransformBuffer(rgb.data(), rgb.size(), cmyk.data());
        // Black pixels give much of every ink; nothing is written past 100 pixels.
        EXPECT_GT(cmyk[399], 200) << length;
        for (std::size_t i = 400; i < cmyk.size(); ++i) {
            EXPECT_EQ(0x5A, cmyk[i]) << length;
        }
    }
}

// Expected values from transicc (Little CMS 2.14) on the same profiles, perceptual intent.
TEST_F(ColorManagementTest, DefaultTransformsAgreeWithTransicc) {
    struct Case {
        ColorTransform* transform;
        std::vector<double> in;
        std::vector<double> out;
    };
    const Case cases[] = {
        {Engine().GetRGB2CMYKTransform(), {1, 0, 0}, {0, 1, 1, 0}},
        {Engine().GetRGB2CMYKTransform(), {0, 0, 0}, {0.746, 0.680, 0.653, 0.900}},
        {Engine().GetRGB2CMYKTransform(), {1, 1, 1}, {0, 0, 0, 0}},
        {Engine().GetCMYK2RGBTransform(), {0, 0, 0, 1}, {0.216, 0.207, 0.209}},
        {Engine().GetCMYK2RGBTransform(), {0, 0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.transform);
        std::vector<double> out(c.out.size(), -1);
        c.transform->TransformColor(c.in.data(), out.data());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(c.out[i], out[i], 0.02) << "component " << i;
        }
    }
}

TEST_F(ColorManagementTest, LabProfileOfAWhitePoint) {
    const std::unique_ptr<ColorProfile> lab = Engine().CreateLabProfile(0.9505, 1.0, 1.089);
    ASSERT_NE(nullptr, lab);
    EXPECT_EQ(ColorProfile::e_lab, lab->GetColorSpace());
    EXPECT_EQ(3, lab->GetNumComps());
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    lab->GetVersion(major, minor);
    EXPECT_EQ(2, major);
}

}  // namespace
}  // namespace CMS
}  // namespace qel

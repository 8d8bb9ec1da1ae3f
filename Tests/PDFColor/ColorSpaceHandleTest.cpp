// The handle made from a colour-space object: sharing per object and document, the family
// names, the refusals, and the process-wide device table.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Color/DeviceColorSpaces.h"
#include "PDF/Function/Function.h"
#include "SDF/Array.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"
#include "Tests/PDFColor/ColorTestDoc.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

using TestSupport::CaughtMessage;

class ColorSpaceHandleTest : public ColorDocTest {};

TEST_F(ColorSpaceHandleTest, NamesAndDictionariesGiveTheirFamily) {
    struct Case {
        const char* object;
        ColorSpace::Type family;
        const char* error;
    };
    const Case cases[] = {
        {"/G", ColorSpace::e_device_gray, ""},
        {"/RGB", ColorSpace::e_device_rgb, ""},
        {"/CMYK", ColorSpace::e_device_cmyk, ""},
        {"/Pattern", ColorSpace::e_pattern, ""},
        {"[/Pattern /DeviceRGB]", ColorSpace::e_pattern, ""},
        {"<< /A 1 /B /DeviceRGB >>", ColorSpace::e_device_rgb, ""},
        {"/devicergb", ColorSpace::e_null, "Unknown color space."},
        {"/DeviceRGBx", ColorSpace::e_null, "Unknown color space."},
    };
    for (const Case& c : cases) {
        ColorSpace::Type family = ColorSpace::e_null;
        EXPECT_EQ(c.error, CaughtMessage([&] { family = ColorSpace(Single(c.object)).GetType(); }))
            << c.object;
        EXPECT_EQ(c.family, family) << c.object;
    }
    const ColorSpace pattern(Single("[/Pattern /DeviceRGB]"));
    EXPECT_EQ(0, pattern.GetComponentNum());
    EXPECT_EQ(ColorSpace::e_device_rgb, pattern.GetBaseColorSpace().GetType());
    EXPECT_EQ(nullptr, ColorSpace(Single("/Pattern")).GetBaseColorSpace().GetImpl());
}

TEST_F(ColorSpaceHandleTest, NullGivesAnEmptyHandle) {
    const ColorSpace empty(static_cast<SDF::Obj*>(nullptr));
    EXPECT_EQ(nullptr, empty.GetImpl());
    EXPECT_EQ("NULL ColorSpace", CaughtMessage([&] { empty.GetComponentNum(); }));
}

// A space of an object of no document, made from the caller's counted object, keeps that object
// (and its base space the part it was read from) alive after the caller lets it go.
TEST_F(ColorSpaceHandleTest, ASpaceOfAnObjectOfNoDocumentKeepsIt) {
    auto operand = std::make_shared<SDF::Array>();
    operand->PushBack(new SDF::Name("Indexed"));
    operand->PushBack(new SDF::Name("DeviceRGB"));
    operand->PushBack(new SDF::Number(1));
    operand->PushBack(new SDF::Str(StringRef("\xFF\x00\x00\x00\xFF\x00", 6)));
    const ColorSpace indexed(operand);
    const ColorSpace base = indexed.GetBaseColorSpace();
    operand.reset();
    EXPECT_EQ(4u, indexed.GetImpl()->GetSDFObj()->Size());
    EXPECT_STREQ("DeviceRGB", base.GetImpl()->GetSDFObj()->GetName());
    ColorComponents rgb(0, 0, 0, 0);
    indexed.Convert2RGB(ColorComponents(1, 0, 0, 0), rgb);
    EXPECT_EQ((std::vector<double>{0, 1, 0}), Components(rgb, 3));
    // An object of a document is the document's to keep: the space is the shared one.
    Single("[/Indexed /DeviceRGB 1 <FF000000FF00>]");
    const std::shared_ptr<SDF::Obj> kept_by_document(Object(2), [](SDF::Obj*) {});
    EXPECT_EQ(ColorSpace(Object(2)).GetImpl(), ColorSpace(kept_by_document).GetImpl());
}

TEST_F(ColorSpaceHandleTest, OneImplementationPerObjectAndDocument) {
    Open({{2, "[/Indexed /DeviceRGB 0 <000000>]"},
          {3, "[/Indexed /DeviceRGB 0 <000000>]"},
          {4, "<< /CS 2 0 R >>"}});
    const ColorSpace first(Object(2));
    const ColorSpace again(Object(4)->FindObj(SDF::Name("CS")));
    const ColorSpace equal(Object(3));
    EXPECT_EQ(first.GetImpl(), again.GetImpl());
    EXPECT_NE(first.GetImpl(), equal.GetImpl());
    // A direct object of no document gets an implementation of its own each time.
    SDF::Name name("DeviceGray");
    const ColorSpace own(&name);
    EXPECT_EQ(ColorSpace::e_device_gray, own.GetType());
    EXPECT_NE(own.GetImpl(), ColorSpace(&name).GetImpl());
}

TEST_F(ColorSpaceHandleTest, AnotherKindOfResourceIsCorrupt) {
    Open({{2, "<< /FunctionType 2 /Domain [0 1] /N 1 >>"}});
    const Function function(Object(2));
    ASSERT_NE(nullptr, function.GetResource());
    try {
        const ColorSpace space(Object(2));
        FAIL();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Corrupt CS", e.GetMessage());
        EXPECT_EQ("v", e.GetCondition());
    }
}

TEST_F(ColorSpaceHandleTest, CyclesAndDeepNestingAreUnknown) {
    // Two palettes that are each other's base, and a Pattern space over itself.
    Open({{2, "[/Indexed 3 0 R 0 <00>]"}, {3, "[/Indexed 2 0 R 0 <00>]"}, {4, "[/Pattern 4 0 R]"}});
    EXPECT_EQ("Unknown color space.", CaughtMessage([&] { ColorSpace space(Object(2)); }));
    EXPECT_EQ("Unknown color space.", CaughtMessage([&] { ColorSpace space(Object(4)); }));
    // Nothing was cached: the objects still fail the same way.
    EXPECT_EQ("Unknown color space.", CaughtMessage([&] { ColorSpace space(Object(3)); }));
    // A space nested in ten Pattern spaces is too deep; in eight it is accepted.
    std::map<std::uint32_t, std::string> chain;
    for (std::uint32_t i = 2; i < 12; ++i) {
        chain[i] = "[/Pattern " + std::to_string(i + 1) + " 0 R]";
    }
    chain[12] = "/DeviceGray";
    Open(chain);
    EXPECT_EQ("Unknown color space.", CaughtMessage([&] { ColorSpace space(Object(2)); }));
    Open(chain);
    EXPECT_EQ("", CaughtMessage([&] { ColorSpace space(Object(4)); }));
}

TEST_F(ColorSpaceHandleTest, DeviceTableHandlesAreWeak) {
    const ColorSpace rgb = ColorSpace::CreateDeviceRGB();
    EXPECT_TRUE(rgb.IsWeak());
    EXPECT_EQ(ColorSpace::e_device_rgb, rgb.GetType());
    EXPECT_STREQ("DeviceRGB", rgb.GetImpl()->GetSDFObj()->GetName());
    EXPECT_EQ(nullptr, rgb.GetImpl()->GetDoc());
    {
        // Releasing copies frees nothing.
        ColorSpace copies[3] = {rgb, rgb, ColorSpace::CreateDeviceRGB()};
        copies[0].Release();
    }
    EXPECT_EQ(rgb.GetImpl(), ColorSpace::CreateDeviceRGB().GetImpl());
    EXPECT_EQ(ColorSpace::e_device_gray, ColorSpace::CreateDeviceGray().GetType());
    EXPECT_EQ(ColorSpace::e_device_cmyk, ColorSpace::CreateDeviceCMYK().GetType());
    const ColorSpace pattern = ColorSpace::SharedPatternHandle();
    EXPECT_EQ(ColorSpace::e_pattern, pattern.GetType());
    EXPECT_EQ(nullptr, pattern.GetBaseColorSpace().GetImpl());
    EXPECT_EQ(&DeviceColorSpaces::Instance(), DeviceColorSpaces::Current());
}

TEST_F(ColorSpaceHandleTest, ICCWithoutAlternateUsesTheDeviceTable) {
    Open({{2, "[/ICCBased 3 0 R]"}, {3, StreamText("/N 3", "x")}});
    const ColorSpace icc(Object(2));
    EXPECT_EQ(ColorSpace::CreateDeviceRGB().GetImpl(), icc.GetAlternateColorSpace().GetImpl());
}

}  // namespace
}  // namespace Color
}  // namespace PDF
}  // namespace qel

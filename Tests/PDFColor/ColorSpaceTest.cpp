/*
 * Exercises the ColorSpace handle without relying on real palettes: finding a family from a PDF
 * object, errors of an empty handle, defaults inherited from the implementation base, reading
 * colours from arrays, and replacing device spaces. Tests that need PDF objects write them as
 * text, open them through the fixture and pass the resolved object to a static function. The
 * others wrap device implementations, or the fake palette space, directly in handles and compare
 * implementation pointers to tell a replaced space from one changed in place.
 */
#include "PDF/Color/ColorSpace.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/DeviceGray.h"
#include "PDF/Color/DeviceRGB.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// A stand-in palette space: its base can be replaced, and it records the palette index asked.
class FakeIndexed : public Color::DeviceGray {
public:
    explicit FakeIndexed(ColorSpace::Type type, const ColorSpace& base)
        : Color::DeviceGray(nullptr), m_type(type), m_base(base) {}
    ColorSpace::Type GetType() const override { return m_type; }
    ColorSpace GetBaseColorSpace() const override { return m_base; }
    void SetBaseColorSpace(const ColorSpace& space) override { m_base = space; }
    // Base and alternate share m_base, so a replacement made through either setter shows up in
    // GetBaseColorSpace, which lets one loop check both Indexed and Separation.
    ColorSpace GetAlternateColorSpace() const override { return m_base; }
    void SetAlternateColorSpace(const ColorSpace& space) override { m_base = space; }
    // Stores the index itself instead of looking up a colour. The parameter is eight bits wide, so
    // the value seen here has already been narrowed by the caller.
    void GetBaseColor(std::uint8_t index, ColorComponents& out) const override {
        out.SetAt(0, index);
    }

private:
    ColorSpace::Type m_type;
    ColorSpace m_base;
};

class ColorSpaceTest : public ::testing::Test {
protected:
    // Object 1 is overwritten with the catalog that the trailer's /Root names, so tests number
    // their own objects from 2. Opening again drops the fixture's reference to the previous
    // document; pointers taken from it should not be carried over.
    void Open(std::map<std::uint32_t, std::string> objects) {
        objects[1] = "<< /Type /Catalog >>";
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    }
    // Follows a reference to the object behind it. The number must be one passed to Open, because
    // the entry is dereferenced without a null check.
    SDF::Obj* Object(std::uint32_t number) {
        return m_doc->GetEntryOrNull(number)->GetDirectObj(true);
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

TEST_F(ColorSpaceTest, FamilyFromName) {
    struct Case {
        std::string object;
        ColorSpace::Type family;
        std::string error;
    };
    // Arrays are judged by their first element and dictionaries by a name value: in << /A 1 /B
    // /Indexed /C /Lab >> the number is skipped and /B wins over /C. An unknown name yields e_null
    // without an error, while an empty array raises one. Object 3 is just an empty dictionary, so
    // the ICCBased case shows that the family is found without a usable profile stream.
    const Case cases[] = {
        {"/DeviceRGB", ColorSpace::e_device_rgb, ""},
        {"/RGB", ColorSpace::e_device_rgb, ""},
        {"/G", ColorSpace::e_device_gray, ""},
        {"/CMYK", ColorSpace::e_device_cmyk, ""},
        {"/I", ColorSpace::e_indexed, ""},
        {"/CalGray", ColorSpace::e_cal_gray, ""},
        {"/CalRGB", ColorSpace::e_cal_rgb, ""},
        {"/Lab", ColorSpace::e_lab, ""},
        {"/Pattern", ColorSpace::e_pattern, ""},
        {"/DeviceRGBx", ColorSpace::e_null, ""},
        {"/devicergb", ColorSpace::e_null, ""},
        {"[/ICCBased 3 0 R]", ColorSpace::e_icc, ""},
        {"[/Separation /Spot /DeviceCMYK 3 0 R]", ColorSpace::e_separation, ""},
        {"[/DeviceN [/A] /DeviceRGB 3 0 R]", ColorSpace::e_device_n, ""},
        {"<< /N 3 /Length 0 >>\nstream\n\nendstream", ColorSpace::e_icc, ""},
        // A stream without N is searched for a name value, in key order.
        {"<< /Length 0 /Alternate /DeviceCMYK >>\nstream\n\nendstream", ColorSpace::e_device_cmyk,
         ""},
        {"<< /A 1 /B /Indexed /C /Lab >>", ColorSpace::e_indexed, ""},
        {"[]", ColorSpace::e_null, "Array::GetAt - Index is out of range"},
    };
    for (const Case& c : cases) {
        Open({{2, c.object}, {3, "<< >>"}});
        // Preset so that a throwing call leaves e_null behind, the family expected for the empty
        // array.
        ColorSpace::Type family = ColorSpace::e_null;
        const std::string error =
            CaughtMessage([&] { family = ColorSpace::GetFamilyFromName(Object(2)); });
        EXPECT_EQ(c.error, error) << c.object;
        EXPECT_EQ(c.family, family) << c.object;
    }
    // A null object is answered with e_null, not with an exception.
    EXPECT_EQ(ColorSpace::e_null, ColorSpace::GetFamilyFromName(nullptr));
    // What is left must be a name.
    for (const char* object : {"[1 2]", "<< /A 1 >>", "7"}) {
        // The array starts with a number, the dictionary has no name among its values, and 7 is no
        // name itself, so all three raise.
        Open({{2, object}});
        EXPECT_THROW(ColorSpace::GetFamilyFromName(Object(2)), Common::Exception) << object;
    }
}

TEST_F(ColorSpaceTest, EmptyHandleRaisesNullColorSpace) {
    const ColorSpace empty;
    ColorComponents colour(0, 0, 0, 0);
    try {
        empty.Convert2RGB(colour, colour);
        FAIL();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("NULL ColorSpace", e.GetMessage());
        EXPECT_EQ("mp_impl", e.GetCondition());
        // The exception carries the failed condition, the class and the method as text, so
        // renaming the member or the method in the check changes what is compared here.
        EXPECT_EQ("ColorSpace", e.GetFileName());
        EXPECT_EQ("Convert2RGB", e.GetFunction());
    }
    EXPECT_EQ("NULL ColorSpace", CaughtMessage([&] { empty.GetType(); }));
    EXPECT_EQ("NULL ColorSpace", CaughtMessage([&] { empty.GetBaseColorSpace(); }));
    ColorSpace handle;
    // Unlike the accessors above, replacing with an empty handle reports false and raises nothing.
    EXPECT_FALSE(ColorSpace::ReplaceDeviceColorSpace(handle, empty, ColorSpace::e_device_rgb));
}

TEST_F(ColorSpaceTest, DefaultsOfTheBase) {
    const ColorSpace cmyk(new Color::DeviceCMYK(nullptr));
    // Both vectors start with the wrong size and non-zero values, one shorter and one longer than
    // four, to show that they are resized as well as overwritten.
    std::vector<double> low = {5, 6};
    std::vector<double> range = {7, 8, 9, 10, 11, 12};
    cmyk.InitComponentRanges(low, range);
    EXPECT_EQ(std::vector<double>(4, 0.0), low);
    EXPECT_EQ(std::vector<double>(4, 1.0), range);
    EXPECT_EQ(nullptr, cmyk.GetAlternateColorSpace().GetImpl());
    EXPECT_EQ(nullptr, cmyk.GetBaseColorSpace().GetImpl());
    try {
        cmyk.GetImpl()->GetHighVal();
        FAIL();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("GetHighVal() can't be applied to this type of color space.", e.GetMessage());
        EXPECT_EQ("false", e.GetCondition());
        // The reported class is the base, not DeviceCMYK: the device space does not override this
        // method and the base version raises.
        EXPECT_EQ("ColorSpaceImpl", e.GetFileName());
        EXPECT_EQ("GetHighVal", e.GetFunction());
    }
    EXPECT_EQ("IsNone() can't be applied to this type of color space.",
              CaughtMessage([&] { cmyk.GetImpl()->IsNone(); }));
    EXPECT_EQ("GetBaseCompNum() can't be applied to this type of color space.",
              CaughtMessage([&] { cmyk.GetBaseCompNum(); }));
    EXPECT_EQ("GetTintFunction() can't be applied to this type of color space.",
              CaughtMessage([&] { cmyk.GetImpl()->GetTintFunction(); }));
    // This default returns null where the ones above raise, so callers can probe for it.
    EXPECT_EQ(nullptr, cmyk.GetImpl()->GetProcessColorantIndices());
}

TEST_F(ColorSpaceTest, ReadColorFromArray) {
    Open({{2, "[0.1 0.2 0.3]"}, {3, "[0.5 /X]"}, {4, "0.5"}});
    const ColorSpace cmyk(new Color::DeviceCMYK(nullptr));
    const ColorSpace rgb(new Color::DeviceRGB(nullptr));
    ColorComponents colour(9, 9, 9, 9);
    // Three numbers do not fit the four components of CMYK: the call still returns true, but the
    // colour becomes zeros instead of 0.1 0.2 0.3. The same array read for RGB keeps its values.
    EXPECT_TRUE(ColorSpace::ReadColorFromArray(Object(2), &cmyk, colour));
    EXPECT_EQ(0, colour.GetAt(0));
    EXPECT_EQ(0, colour.GetAt(1));
    EXPECT_EQ(0, colour.GetAt(2));
    EXPECT_TRUE(ColorSpace::ReadColorFromArray(Object(2), &rgb, colour));
    EXPECT_DOUBLE_EQ(0.3, colour.GetAt(2));
    ColorComponents unchanged(9, 9, 9, 9);
    EXPECT_FALSE(ColorSpace::ReadColorFromArray(Object(4), nullptr, unchanged));
    EXPECT_FALSE(ColorSpace::ReadColorFromArray(nullptr, nullptr, unchanged));
    EXPECT_EQ(9, unchanged.GetAt(0));
    // No space is passed, so no component count is available to compare; the name in second place
    // is what raises.
    EXPECT_THROW(ColorSpace::ReadColorFromArray(Object(3), nullptr, colour), Common::Exception);
}

TEST_F(ColorSpaceTest, ReplaceDeviceColorSpace) {
    const ColorSpace rgb(new Color::DeviceRGB(nullptr));
    const ColorSpace replacement(new Color::DeviceCMYK(nullptr));
    // The handle's own family.
    ColorSpace own = rgb;
    EXPECT_TRUE(ColorSpace::ReplaceDeviceColorSpace(own, replacement, ColorSpace::e_device_rgb));
    // When the handle's own family matches, the handle is pointed at the replacement's
    // implementation.
    EXPECT_EQ(replacement.GetImpl(), own.GetImpl());
    // The base of an Indexed space and the alternate of a Separation space; the space stays.
    for (const ColorSpace::Type type : {ColorSpace::e_indexed, ColorSpace::e_separation}) {
        ColorSpace space(new FakeIndexed(type, rgb));
        // Kept to prove later that the handle still refers to the same implementation and just its
        // inner space was exchanged.
        Color::ColorSpaceImpl* const impl = space.GetImpl();
        EXPECT_TRUE(
            ColorSpace::ReplaceDeviceColorSpace(space, replacement, ColorSpace::e_device_gray));
        // The inner space is RGB and gray was asked for, so nothing changed although the call
        // returned true. True therefore does not mean that a replacement took place.
        EXPECT_EQ(rgb.GetImpl(), impl->GetBaseColorSpace().GetImpl());
        EXPECT_TRUE(
            ColorSpace::ReplaceDeviceColorSpace(space, replacement, ColorSpace::e_device_rgb));
        EXPECT_EQ(impl, space.GetImpl());
        // The change is made inside the shared implementation, so it is visible through this
        // pointer and not just through the handle.
        EXPECT_EQ(replacement.GetImpl(), impl->GetBaseColorSpace().GetImpl());
    }
    // Other families are left alone.
    ColorSpace lab(new FakeIndexed(ColorSpace::e_lab, rgb));
    // A Lab space keeps its inner RGB space even though the requested family matches it.
    EXPECT_TRUE(ColorSpace::ReplaceDeviceColorSpace(lab, replacement, ColorSpace::e_device_rgb));
    EXPECT_EQ(rgb.GetImpl(), lab.GetImpl()->GetBaseColorSpace().GetImpl());
}

TEST_F(ColorSpaceTest, BaseColorIndexIsTakenModulo256) {
    // The base can stay empty because the fake never consults it when asked for a colour.
    const ColorSpace indexed(new FakeIndexed(ColorSpace::e_indexed, ColorSpace()));
    ColorComponents colour(0, 0, 0, 0);
    // 300 - 256 = 44, the value that reaches the eight-bit parameter of the fake.
    indexed.GetBaseColor(300, colour);
    EXPECT_EQ(44, colour.GetAt(0));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

/*
 * Checks how a Shading handle finds or makes the implementation behind a PDF shading object, and
 * what that implementation reports from the object's dictionary. The tests write the dictionary as
 * text, and the fixture builds and opens a small document with it as object 2 and, where given, a
 * function as object 3. Values are then read through GetImpl(). The implementation and a colour
 * space set on it go with the object, not with one handle, so several handles see the same state.
 * Refusals are compared by the text of the message caught.
 */
#include "PDF/Shading/Shading.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PDF/Color/ColorSpace.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// An exponential function from 0 to the values of c1 (one or three of them).
std::string Linear(const std::string& c1) {
    // The length of the text decides the number of zeros in /C0: "1" gives one and "1 2 3" gives
    // three. A single value must therefore be one character long, or /C0 and /C1 would differ in
    // size.
    return "<< /FunctionType 2 /Domain [0 1] /C0 [" + std::string(c1.size() > 1 ? "0 0 0" : "0") +
           "] /C1 [" + c1 + "] /N 1 >>";
}

// Holds the documents as members, so they outlive the handles that are local to a test body.
class ShadingTest : public ::testing::Test {
protected:
    // The shading of object 2, with object 3 when given.
    Shading Make(const std::string& text, const std::string& third = "") {
        // Open comes first because it replaces m_doc; object 2 is then looked up in the new
        // document.
        Open(text, third);
        return Shading(m_doc->GetEntryOrNull(2));
    }
    void Open(const std::string& text, const std::string& third = "") {
        // A test may call Make several times while handles from earlier calls are still in use, so
        // the previous document is kept rather than released here.
        if (m_doc) {
            m_earlier.push_back(m_doc);
        }
        // Object 1 is the catalog that the trailer's /Root needs. The numbers are fixed: the tests
        // write "3 0 R" for the third text and look up object 2 for the shading.
        std::map<std::uint32_t, std::string> objects{{1, "<< /Type /Catalog >>"}, {2, text}};
        if (!third.empty()) {
            objects[3] = third;
        }
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
    std::vector<RefCountedPtr<SDF::SDFDoc>> m_earlier;
};

TEST_F(ShadingTest, TypesFromShadingType) {
    struct Case {
        std::string shading_type;
        Shd::ShadingImpl::Type type;
    };
    // A fractional type loses its fraction and is not rounded: 2.7 is axial (2), not radial (3).
    const Case cases[] = {
        {"1", Shd::ShadingImpl::e_function_based},    {"2", Shd::ShadingImpl::e_axial},
        {"2.7", Shd::ShadingImpl::e_axial},           {"3", Shd::ShadingImpl::e_radial},
        {"4", Shd::ShadingImpl::e_free_form_gouraud}, {"5", Shd::ShadingImpl::e_lattice_gouraud},
        {"6", Shd::ShadingImpl::e_coons_patch},       {"7", Shd::ShadingImpl::e_tensor_patch},
    };
    for (const Case& c : cases) {
        // No /Coords or mesh data is given, so this also shows that making the implementation does
        // not require them.
        const Shading shading(Make("<< /ShadingType " + c.shading_type +
                                   " /ColorSpace /DeviceGray /Function " + Linear("1") + " >>"));
        EXPECT_EQ(c.type, shading.GetImpl()->GetType()) << c.shading_type;
    }
    for (const char* type : {"0", "8", "-2"}) {
        EXPECT_EQ("Unknown shading type.",
                  CaughtMessage([&] { Make(std::string("<< /ShadingType ") + type + " >>"); }))
            << type;
    }
    EXPECT_EQ("The dictionary does not contain required key: ShadingType",
              CaughtMessage([&] { Make("<< /Function 3 0 R >>"); }));
    // A null object is no error: it gives a handle without an implementation.
    EXPECT_EQ(nullptr, Make("null").GetImpl());
}

TEST_F(ShadingTest, OneImplementationPerObject) {
    const Shading first(
        Make("<< /ShadingType 2 /Coords [0 0 1 0] /Function 3 0 R >>", Linear("1")));
    EXPECT_EQ(first.GetImpl(), Shading(m_doc->GetEntryOrNull(2)).GetImpl());
    // An object that the document holds as another kind of resource.
    Open("[/Indexed /DeviceRGB 0 <000000>]");
    SDF::Obj* const space = m_doc->GetEntryOrNull(2);
    // Puts a colour space in the place where object 2 keeps its resource, so that the shading made
    // from it next meets the wrong kind.
    ColorSpace held;
    ASSERT_TRUE(held.AttachCached(*Color::ColorSpaceImpl::Create(space).release()));
    // The braces matter: Shading(space); would declare a new variable called space, and the
    // constructor under test would never run.
    EXPECT_EQ("Corrupt SH", CaughtMessage([&] { Shading{space}; }));
    // A shading object that is a function too: the function is made on its own.
    const Shading both(Make(
        "<< /ShadingType 2 /FunctionType 2 /Domain [0 1] /N 1 /Coords [0 0 1 0] /Function 3 0 R >>",
        Linear("1")));
    const Function function(m_doc->GetEntryOrNull(2));
    EXPECT_EQ(FunctionImpl::e_exponential, function.GetType());
    EXPECT_EQ(Shd::ShadingImpl::e_axial, both.GetImpl()->GetType());
}

TEST_F(ShadingTest, BackgroundMatchesTheColorSpace) {
    struct Case {
        std::string entries;
        std::string error;
        std::vector<double> colour;
    };
    const Case cases[] = {
        {"/ColorSpace /DeviceRGB /Background [0.1 0.2 0.3]", "", {0.1, 0.2, 0.3}},
        {"/ColorSpace /DeviceCMYK /Background [0.1 0.2 0.3]",
         "Invalid background color in shading dictionary",
         {}},
        {"/ColorSpace /DeviceCMYK", "", {0, 0, 0, 0}},
        {"/Background [0.5]", "The dictionary does not contain required key: ColorSpace", {}},
    };
    for (const Case& c : cases) {
        // Made outside CaughtMessage on purpose: a missing or unfit entry must not fail here, only
        // when the background is asked for.
        const Shading shading(
            Make("<< /ShadingType 2 /Coords [0 0 1 0] /Function 3 0 R " + c.entries + " >>",
                 Linear("1")));
        // Starts at 9 so that a component left unwritten cannot pass for the zeros expected when
        // /Background is absent.
        ColorComponents colour(9, 9, 9, 9);
        EXPECT_EQ(c.error, CaughtMessage([&] { shading.GetImpl()->GetBackground(colour); }))
            << c.entries;
        if (c.error.empty()) {
            for (std::uint32_t i = 0; i < c.colour.size(); ++i) {
                EXPECT_DOUBLE_EQ(c.colour[i], colour.GetAt(i)) << c.entries;
            }
        }
    }
}

TEST_F(ShadingTest, ColorSpaceSetThroughTheHandleIsShared) {
    const Shading shading(
        Make("<< /ShadingType 2 /Coords [0 0 1 0] /Function 3 0 R /ColorSpace /DeviceCMYK "
             "/Background [0.1 0.2 0.3] >>",
             Linear("1")));
    EXPECT_EQ(ColorSpace::e_device_cmyk, shading.GetColorSpace().GetType());
    ColorComponents colour(0, 0, 0, 0);
    // The three numbers of /Background do not fit the four components of DeviceCMYK. Once
    // DeviceRGB is set below, the same entry is accepted.
    EXPECT_EQ("Invalid background color in shading dictionary",
              CaughtMessage([&] { shading.GetImpl()->GetBackground(colour); }));
    // Another handle on the same object sees the space set through the first one, and so does
    // the background.
    const std::unique_ptr<SDF::Name> rgb = SDF::Name::NewName("DeviceRGB");
    shading.SetColorSpace(ColorSpace(Color::ColorSpaceImpl::Create(rgb.get()).release()));
    const Shading again(m_doc->GetEntryOrNull(2));
    EXPECT_EQ(ColorSpace::e_device_rgb, again.GetColorSpace().GetType());
    EXPECT_TRUE(again.GetImpl()->GetBackground(colour));
    EXPECT_DOUBLE_EQ(0.3, colour.GetAt(2));
    // An empty space gives the entry back; an empty handle has no space.
    again.SetColorSpace(ColorSpace());
    // Reset through the second handle and read through the first, so sharing is checked in both
    // directions.
    EXPECT_EQ(ColorSpace::e_device_cmyk, shading.GetColorSpace().GetType());
    EXPECT_EQ(nullptr, Shading().GetColorSpace().GetImpl());
}

TEST_F(ShadingTest, AxialDefaultsAndRefusals) {
    const Shading shading(
        Make("<< /ShadingType 2 /Coords [0 0 100 50] /Function " + Linear("1 2 3") + " >>"));
    const Shd::ShadingImpl& axial = *shading.GetImpl();
    EXPECT_EQ(0, axial.GetParamStart());
    EXPECT_EQ(1, axial.GetParamEnd());
    EXPECT_FALSE(axial.IsExtendStart());
    EXPECT_FALSE(axial.IsExtendEnd());
    EXPECT_FALSE(axial.HasBBox());
    EXPECT_FALSE(axial.HasBackground());
    EXPECT_FALSE(axial.GetAntiAlias());
    double x0, y0, r0, x1, y1, r1;
    axial.GetCoords(x0, y0, x1, y1);
    EXPECT_EQ((std::vector<double>{0, 0, 100, 50}), (std::vector<double>{x0, y0, x1, y1}));
    // The overload with six values includes the two radii, which an axial shading lacks; it has to
    // refuse rather than leave r0 and r1 unset.
    EXPECT_EQ("GetCoords() can't be applied to this shading type",
              CaughtMessage([&] { axial.GetCoords(x0, y0, r0, x1, y1, r1); }));
    EXPECT_EQ("GetDomain() can't be applied to this shading type",
              CaughtMessage([&] { axial.GetDomain(x0, x1, y0, y1); }));
    EXPECT_EQ("GetMatrix() can't be applied to this shading type",
              CaughtMessage([&] { axial.GetMatrix(); }));
    ColorComponents colour(0, 0, 0, 0);
    // With /N 1 the function is linear from 0, so 0.5 gives 0.5 * 1, 0.5 * 2 and 0.5 * 3. The
    // last, 1.5, shows that results above 1 are not clipped.
    axial.GetColor(0.5, colour);
    EXPECT_EQ((std::vector<double>{0.5, 1, 1.5}),
              (std::vector<double>{colour.GetAt(0), colour.GetAt(1), colour.GetAt(2)}));
}

TEST_F(ShadingTest, RadialEntriesAndOneFunctionPerComponent) {
    // Three functions of one output each stand beside a colour space of one component; GetColor
    // still fills three values.
    const Shading shading(Make(
        "<< /ShadingType 3 /Coords [0 0 0 100 100 50] /Domain [2 3] /Extend [true false] "
        "/BBox [1 2 3 4] /ColorSpace /DeviceGray /Background [0.5] /AntiAlias true /Function [" +
        Linear("1") + " " + Linear("2") + " " + Linear("3") + "] >>"));
    const Shd::ShadingImpl& radial = *shading.GetImpl();
    double c[6];
    radial.GetCoords(c[0], c[1], c[2], c[3], c[4], c[5]);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 100, 100, 50}), std::vector<double>(c, c + 6));
    EXPECT_EQ(2, radial.GetParamStart());
    EXPECT_EQ(3, radial.GetParamEnd());
    EXPECT_TRUE(radial.IsExtendStart());
    EXPECT_FALSE(radial.IsExtendEnd());
    EXPECT_TRUE(radial.GetAntiAlias());
    radial.GetBBox(c[0], c[1], c[2], c[3]);
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4}), std::vector<double>(c, c + 4));
    ColorComponents colour(0, 0, 0, 0);
    ASSERT_TRUE(radial.GetBackground(colour));
    EXPECT_EQ(0.5, colour.GetAt(0));
    // 0.5 lies outside the /Domain [2 3] of the shading and reaches the functions unchanged. Were
    // it moved into that range, each function would clip it to its own upper bound 1 and the
    // result would be 1, 2, 3.
    radial.GetColor(0.5, colour);
    EXPECT_EQ((std::vector<double>{0.5, 1, 1.5}),
              (std::vector<double>{colour.GetAt(0), colour.GetAt(1), colour.GetAt(2)}));
}

TEST_F(ShadingTest, FunctionBasedDefaults) {
    // Adds its two inputs, so the colour at (0.25, 0.5) is 0.75, within the /Range [0 2].
    const std::string program = "{ add }";
    const Shading shading(Make("<< /ShadingType 1 /Function 3 0 R >>",
                               "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 2] /Length " +
                                   std::to_string(program.size()) + " >>\nstream\n" + program +
                                   "\nendstream"));
    const Shd::ShadingImpl& function = *shading.GetImpl();
    double x0, x1, y0, y1;
    // The order is both x limits and then both y limits, unlike GetCoords, which takes points.
    // Without a /Domain entry the unit square is expected.
    function.GetDomain(x0, x1, y0, y1);
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), (std::vector<double>{x0, x1, y0, y1}));
    EXPECT_TRUE(function.GetMatrix().IsIdentity());
    ColorComponents colour(0, 0, 0, 0);
    function.GetColor(0.25, 0.5, colour);
    EXPECT_EQ(0.75, colour.GetAt(0));
    EXPECT_EQ("GetParamStart() can't be applied to this shading type",
              CaughtMessage([&] { function.GetParamStart(); }));
    // Only the overload with two inputs suits this type; the one with a single parameter is for
    // shadings such as axial and radial.
    EXPECT_EQ("GetColor() can't be applied to this shading type",
              CaughtMessage([&] { function.GetColor(0.5, colour); }));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

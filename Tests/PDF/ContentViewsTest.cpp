// Pattern colours, soft masks and form views over their dictionaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "CMS/ColorManagement.h"
#include "PDF/Content/FormXObj.h"
#include "PDF/Content/ObjMatrix.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/Content/SoftMask.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// Builds small documents from object strings and checks what the pattern, soft mask and form
// classes read from those dictionaries, together with their answers for entries that are missing
// or malformed. Each test calls Open first, since Object reads from the document that Open stores,
// and then wraps numbered objects in the class under test. Some malformed entries give a null or
// default result and others raise an exception, and the tests pin down which happens where.
// FormGroups also depends on a colour management mode that is set outside the document.
class ContentViewsTest : public ::testing::Test {
protected:
    // Number 1 is overwritten with the catalog, so a test numbers its own objects from 2. The
    // catalog has no page tree, as the tests here read single dictionaries only.
    void Open(std::map<std::uint32_t, std::string> objects) {
        objects[1] = "<< /Type /Catalog >>";
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    }
    SDF::Obj* Object(std::uint32_t number) { return m_doc->GetEntryOrNull(number); }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

// The data is empty because only the dictionary is read; what counts is that the object is a
// stream, which a soft mask requires of its group.
std::string Stream(const std::string& entries) {
    return "<< " + entries + " /Length 0 >>\nstream\n\nendstream";
}

TEST_F(ContentViewsTest, PatternTypesAndTheirAccessors) {
    Open({{2, "<< /PatternType 1 /PaintType 2 /TilingType 3 /BBox [0 0 5 6] /XStep 5 /YStep 6 >>"},
          {3, "<< /PatternType 1 /PaintType 1 /TilingType 1 /Matrix [2 0 0 2 0 0] >>"},
          {4, "<< /PatternType 1 /PaintType 3 >>"},
          {5, "<< /PatternType 2 >>"},
          {6,
           "<< /PatternType 2.9 /Shading << /ShadingType 2 /ColorSpace /DeviceGray /Coords "
           "[0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] /N 1 >> >> >>"},
          {7, "<< /PatternType 1 /PaintType 1 >>"},
          {8, "<< /PatternType 1 /PaintType 1 /TilingType /Three >>"},
          {9, "<< /PatternType 1 /PaintType 1 /TilingType 3.7 >>"}});
    const PatternColor uncoloured(Object(2), 7);
    EXPECT_EQ(PatternColor::e_uncolored_tiling_pattern, uncoloured.GetType());
    EXPECT_EQ(7, uncoloured.GetDisplayListId());
    EXPECT_EQ(2, uncoloured.GetTilingType());
    EXPECT_EQ(5, uncoloured.GetXStep());
    EXPECT_EQ(6, uncoloured.GetBBox().m_y2);
    // Object 2 has no Matrix entry, which reads as the identity.
    EXPECT_TRUE(uncoloured.GetMatrix().IsIdentity());
    EXPECT_EQ("GetShading() can't be applied to this type of pattern.",
              CaughtMessage([&] { uncoloured.GetShading(); }));
    const PatternColor coloured(Object(3));
    EXPECT_EQ(PatternColor::e_colored_tiling_pattern, coloured.GetType());
    // The tiling type counts from 0 while the dictionary counts from 1: TilingType 1 gives 0 here,
    // and the 3 of object 2 gave 2 above.
    EXPECT_EQ(0, coloured.GetTilingType());
    EXPECT_EQ(2, coloured.GetMatrix().m_a);
    // The three tiling numbers are required, and must be numbers.
    const PatternColor no_numbers(Object(7));
    const PatternColor named_type(Object(8));
    // The expected message is the map key, so each case needs a message of its own: a second case
    // with the same key would be dropped without running.
    for (const auto& c : std::map<std::string, std::function<void()>>{
             {"The dictionary does not contain required key: XStep", [&] { coloured.GetXStep(); }},
             {"The dictionary does not contain required key: YStep", [&] { coloured.GetYStep(); }},
             {"The dictionary does not contain required key: TilingType",
              [&] { no_numbers.GetTilingType(); }},
             {"GetNumber() can't be invoked on Obj of this type.",
              [&] { named_type.GetTilingType(); }}}) {
        EXPECT_EQ(c.first, CaughtMessage(c.second));
    }
    // The fraction is dropped: 3.7 counts as 3, which gives 2.
    EXPECT_EQ(2, PatternColor(Object(9)).GetTilingType());
    // A PaintType of 3 is neither coloured (1) nor uncoloured (2), so the pattern has the null
    // type though its PatternType is valid.
    EXPECT_EQ(PatternColor::e_null, PatternColor(Object(4)).GetType());
    // A missing Shading entry does not change the type and raises nothing; the shading that comes
    // back just has no implementation behind it.
    const PatternColor no_shading(Object(5));
    EXPECT_EQ(PatternColor::e_shading, no_shading.GetType());
    EXPECT_EQ(nullptr, no_shading.GetShading().GetImpl());
    // PatternType 2.9 is read as 2, a shading pattern.
    const PatternColor shading(Object(6));
    EXPECT_EQ(PatternColor::e_shading, shading.GetType());
    EXPECT_NE(nullptr, shading.GetShading().GetImpl());
    for (const auto& c : std::map<std::string, std::function<void()>>{
             {"GetTilingType", [&] { shading.GetTilingType(); }},
             {"GetBBox", [&] { shading.GetBBox(); }},
             {"GetXStep", [&] { shading.GetXStep(); }},
             {"GetYStep", [&] { shading.GetYStep(); }}}) {
        EXPECT_EQ(c.first + "() can't be applied to this type of pattern.",
                  CaughtMessage(c.second));
    }
    // A null object is accepted and reads as an invalid pattern with the identity matrix.
    const PatternColor none(nullptr);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(PatternColor::e_null, none.GetType());
    EXPECT_TRUE(none.GetMatrix().IsIdentity());
}

TEST_F(ContentViewsTest, SoftMasks) {
    Open({{2, "<< /S /Luminosity /G 3 0 R /BC [0.5 0.5 0.5] /TR /Identity >>"},
          {3, Stream("/Group << /S /Transparency /CS /DeviceRGB >> /BBox [0 0 4 4] /Matrix [1 0 "
                     "0 1 3 0]")},
          {4, "<< /S /Alpha /G << /Group << >> >> >>"},
          {5, "<< /S /Alpha /G 6 0 R /BC [1 2] /Matte [0.25] >>"},
          {6, Stream("/Group << /S /Transparency >>")},
          {7, "<< /S /Alphas /G 6 0 R >>"}});
    // The colour space, matrix and box come from the group form in G (object 3); the backdrop and
    // transfer come from the mask dictionary itself.
    const SoftMask luminosity(Object(2));
    EXPECT_TRUE(luminosity.IsValid());
    EXPECT_EQ(Object(2), luminosity.GetSDFObj());
    EXPECT_FALSE(luminosity.IsAlpha());
    EXPECT_EQ(ColorSpace::e_device_rgb, luminosity.GetGroupColorSpace().GetType());
    // The fifth number of the form's Matrix, the horizontal shift.
    EXPECT_EQ(3, luminosity.GetMatrix().m_h);
    Rect box;
    EXPECT_TRUE(luminosity.GetBBox(box));
    EXPECT_EQ(4, box.m_x2);
    // A TR of /Identity comes back as an object too, so a result that is not null need not be a
    // function.
    EXPECT_NE(nullptr, luminosity.GetTransfer());
    // One variable takes the results of all the backdrop and matte calls below, so each value must
    // be checked before the next call that succeeds.
    ColorComponents colour(0, 0, 0, 0);
    EXPECT_TRUE(luminosity.GetBackdrop(colour));
    EXPECT_EQ(0.5, colour.GetAt(2));
    EXPECT_FALSE(luminosity.GetMatte(colour));
    // A group form that is a dictionary, not a stream, makes the mask invalid.
    const SoftMask dictionary(Object(4));
    EXPECT_FALSE(dictionary.IsValid());
    EXPECT_EQ(nullptr, dictionary.GetSDFObj());
    const SoftMask alpha(Object(5));
    EXPECT_TRUE(alpha.IsAlpha());
    // A group without CS gives an empty colour space here, not a default one.
    EXPECT_EQ(nullptr, alpha.GetGroupColorSpace().GetImpl());
    EXPECT_TRUE(alpha.GetBackdrop(colour));
    // Backdrop values are not clamped to the range 0 to 1: the 2 in BC comes back as 2.
    EXPECT_EQ(2, colour.GetAt(1));
    EXPECT_TRUE(alpha.GetMatte(colour));
    EXPECT_EQ(0.25, colour.GetAt(0));
    // The subtype must match in full; /Alphas is not taken for /Alpha.
    EXPECT_FALSE(SoftMask(Object(7)).IsAlpha());
    EXPECT_FALSE(SoftMask(nullptr).IsValid());
}

TEST_F(ContentViewsTest, FormGroups) {
    // The mode must be set before the colour model checks, because GetGroupColorModel answers by
    // it.
    CMS::InitColorManagement(0);
    Open({{2, Stream("/BBox [0 0 1 1]")},
          {3, Stream("/Group << /S /Transparency /I true >>")},
          {4, Stream("/Group << /S /Transparency /CS /DeviceRGB /K true >> /BBox [0 0 1]")},
          {5, Stream("/Matrix [1 0 0 1 0]")}});
    const FormXObj plain(Object(2));
    bool isolated = false;
    bool knockout = false;
    EXPECT_FALSE(plain.GetTransparencyGroup(isolated, knockout));
    // A form without a Group falls back to DeviceCMYK, and its colour model is the caller's own
    // value, here 7.
    EXPECT_EQ(ColorSpace::e_device_cmyk, plain.GetGroupColorSpace().GetType());
    EXPECT_EQ(7, plain.GetGroupColorModel(7));
    Rect box;
    EXPECT_TRUE(plain.GetBBox(box));
    const FormXObj isolated_group(Object(3));
    EXPECT_TRUE(isolated_group.GetTransparencyGroup(isolated, knockout));
    EXPECT_TRUE(isolated);
    EXPECT_FALSE(knockout);
    const FormXObj rgb(Object(4));
    EXPECT_EQ(4, rgb.GetGroupColorModel(7));
    // A box of three numbers is refused with false, while the matrix of five numbers below raises
    // the array's index error.
    EXPECT_FALSE(rgb.GetBBox(box));
    CMS::InitColorManagement(2);
    // The same object answered 4 in mode 0, so the mode is read at each call and not kept from
    // construction.
    EXPECT_EQ(7, rgb.GetGroupColorModel(7));
    EXPECT_EQ("Array::GetAt - Index is out of range",
              CaughtMessage([&] { FormXObj(Object(5)).GetMatrix(); }));
    ObjMatrix matrix;
    // Loading from null is allowed and leaves the identity.
    matrix.Load(nullptr);
    EXPECT_TRUE(matrix.IsIdentity());
}

}  // namespace
}  // namespace PDF
}  // namespace qel

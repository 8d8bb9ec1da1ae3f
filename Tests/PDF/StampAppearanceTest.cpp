// Rubber-stamp appearances: the standard stamps' words and colours, the box grown to fit the
// text and filled at most half opaque, custom stamps, and the opacity drawn into a stamp's
// appearance with its image's soft mask divided by the old opacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PDF/Annots/Annots.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAnnotDoc;
using testing::ObjNum;

class StampAppearance : public StandardFontsTest {
protected:
    std::string Refresh(const std::string& entries) {
        m_doc = MakeAnnotDoc({{4, "<< /Type /Annot /Subtype /Stamp " + entries + " >>"}});
        Annot(ObjNum(*m_doc, 4)).RefreshAppearanceWithDefaults();
        return NormalAppearance(ObjNum(*m_doc, 4));
    }
    SDF::Obj* Annotation() const { return ObjNum(*m_doc, 4); }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

bool Holds(const std::string& content, const std::string& text) {
    return content.find(text) != std::string::npos;
}

TEST_F(StampAppearance, StandardStampsWordsAndColours) {
    const struct {
        const char* name;
        const char* words;
        const char* text_color;
        const char* box_color;
    } cases[] = {
        {"/NotApproved", "(NOT APPROVED) Tj", "1 0 0 rg", "1 0.588235 0.705882 rg"},
        {"/Experimental", "(EXPERIMENTAL) Tj", "0 0 1 rg", "0.701961 0.85098 1 rg"},
        {"/ForComment", "(FOR COMMENT) Tj", "0.15 0.5 0 rg", "0.843137 0.941176 0.784314 rg"},
        {"/MyLogo", "(MY LOGO) Tj", "0.15 0.5 0 rg", "0.843137 0.941176 0.784314 rg"},
    };
    for (const auto& c : cases) {
        const std::string content = Refresh(std::string("/Rect [0 0 200 50] /Name ") + c.name);
        EXPECT_TRUE(Holds(content, c.words)) << c.name << content;
        EXPECT_TRUE(Holds(content, c.text_color)) << c.name;
        EXPECT_TRUE(Holds(content, c.box_color)) << c.name;
    }
    // Without /Name the stamp is Draft.
    EXPECT_TRUE(Holds(Refresh("/Rect [0 0 200 50]"), "(DRAFT) Tj"));
}

TEST_F(StampAppearance, BoxGrowsToTheTextAndIsAtMostHalfOpaque) {
    // 15 high at least, and 5 per byte of the text wide: APPROVED needs 40.
    Refresh("/Rect [0 0 100 10] /Name /Approved");
    EXPECT_EQ("[0 0 100 15]", EntryOf(Annotation(), "Rect"));
    EXPECT_EQ("[0 0 100 15]", EntryOf(Annotation()->FindObjWithPath("AP/N"), "BBox"));
    Refresh("/Rect [0 0 20 30] /Name /Approved");
    EXPECT_EQ("[0 0 40 30]", EntryOf(Annotation(), "Rect"));
    // /ca 1: the box is filled at opacity 0.5, the text at 1; /CA 0.8 strokes both.
    const std::string content = Refresh("/Rect [0 0 200 50] /Name /Final /CA 0.8 /ca 1");
    SDF::Obj* states = Annotation()->FindObjWithPath("AP/N/Resources/ExtGState");
    ASSERT_NE(states, nullptr);
    EXPECT_EQ("0.5", testing::WrittenValue(states->FindObjWithPath("G0/ca")));
    EXPECT_EQ("0.8", testing::WrittenValue(states->FindObjWithPath("G0/CA")));
    EXPECT_EQ("1", testing::WrittenValue(states->FindObjWithPath("G1/ca")));
}

TEST_F(StampAppearance, CustomStampWithAnAppearanceIsOnlyTurned) {
    m_doc = MakeAnnotDoc(
        {{4,
          "<< /Subtype /Stamp /Name /MyLogo /Rect [0 0 100 50] /Rotate 90 /AP << /N 5 0 R >> >>"},
         {5, "<< /BBox [0 0 100 50] /Length 4 >>\nstream\nlogo\nendstream"}});
    Annot(Annotation()).RefreshAppearanceWithDefaults();
    EXPECT_EQ("logo", NormalAppearance(Annotation()));
    const Matrix2D m = Annot(Annotation()).GetNormalAppearanceMatrix();
    EXPECT_NEAR(m.m_b, 1, 1e-9);
    EXPECT_NEAR(m.m_c, -1, 1e-9);
}

TEST_F(StampAppearance, OpacityDrawnIntoTheAppearance) {
    Refresh("/Rect [0 0 200 50] /Name /Sold /CA 0.5");
    SDF::Obj* drawn = Annotation()->FindObjWithPath("AP/N");
    Annots::RubberStamp stamp(Annotation());
    // Within 0.01 of /CA: nothing changes.
    stamp.SetOpacity(0.505);
    EXPECT_EQ(drawn, Annotation()->FindObjWithPath("AP/N"));
    EXPECT_EQ("0.5", EntryOf(Annotation(), "CA"));

    stamp.SetOpacity(0.25);
    SDF::Obj* wrapper = Annotation()->FindObjWithPath("AP/N");
    EXPECT_NE(drawn, wrapper);
    EXPECT_EQ("0.25", EntryOf(Annotation(), "CA"));
    EXPECT_EQ("none", EntryOf(Annotation(), "ca"));
    EXPECT_EQ("0.25", testing::WrittenValue(wrapper->FindObjWithPath("Resources/ExtGState/G0/ca")));
    EXPECT_EQ(drawn, wrapper->FindObjWithPath("Resources/XObject/Fm1"));
    EXPECT_EQ("/Form", EntryOf(drawn, "Subtype"));

    // A second change rewrites the wrapper's opacities: the stamp is not wrapped twice.
    stamp.SetOpacity(0.75);
    SDF::Obj* rewritten = Annotation()->FindObjWithPath("AP/N");
    EXPECT_EQ(drawn, rewritten->FindObjWithPath("Resources/XObject/Fm1"));
    EXPECT_EQ("0.75",
              testing::WrittenValue(rewritten->FindObjWithPath("Resources/ExtGState/G0/CA")));
    EXPECT_EQ("[0 0 200 50]", EntryOf(rewritten, "BBox"));
}

TEST_F(StampAppearance, StampImageSoftMaskDividedByTheOldOpacity) {
    // The appearance draws one 2 x 1 image over its whole box; the soft mask holds 102 and 50.
    const auto make = [](const std::string& ca) {
        return MakeAnnotDoc(
            {{4, "<< /Subtype /Stamp /Name /Photo /Rect [0 0 100 50] " + ca +
                     " /AP << /N 5 0 R >> >>"},
             {5,
              "<< /BBox [0 0 100 50] /Resources << /XObject << /Im1 6 0 R >> >> /Length 29 >>"
              "\nstream\nq 100 0 0 50 0 0 cm /Im1 Do Q\nendstream"},
             {6,
              "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray"
              " /BitsPerComponent 8 /SMask 7 0 R /Length 2 >>\nstream\nAB\nendstream"},
             {7,
              "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray"
              " /BitsPerComponent 8 /Length 2 >>\nstream\nf2\nendstream"}});
    };
    m_doc = make("/CA 0.4");
    SDF::Obj* found = Annots::RubberStamp::FindStampImage(ObjNum(*m_doc, 5), 0);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(6u, found->GetObjNum());
    Annots::RubberStamp(Annotation()).SetOpacity(1);
    SDF::Obj* mask = ObjNum(*m_doc, 6)->FindObj(SDF::Name("SMask"));
    EXPECT_EQ("\xff\x7d", StreamBytes(mask));
    EXPECT_EQ("/FlateDecode", EntryOf(mask, "Filter"));

    // An old opacity of 0 leaves the mask.
    m_doc = make("");
    Annots::RubberStamp::UnpremultiplySoftMask(0, ObjNum(*m_doc, 6));
    EXPECT_EQ("f2", StreamBytes(ObjNum(*m_doc, 6)->FindObj(SDF::Name("SMask"))));
    // Moved off the origin by the appearance's matrix, or drawn over half the box, the image
    // is no stamp image.
    SDF::Obj* appearance = ObjNum(*m_doc, 5);
    appearance->PutMatrix("Matrix", Matrix2D(1, 0, 0, 1, 10, 0));
    EXPECT_EQ(nullptr, Annots::RubberStamp::FindStampImage(appearance, 0));
    appearance->Erase(SDF::Name("Matrix"));
    appearance->PutRect("BBox", 0, 0, 200, 50);
    EXPECT_EQ(nullptr, Annots::RubberStamp::FindStampImage(appearance, 0));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

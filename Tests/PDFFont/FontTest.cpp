// The font handle: empty handles, sharing through the document's resource cache, and the factory
// path of a dictionary the cache does not hold.
#include "PDF/Font/Font.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/Exception.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ResourceHandle.h"
#include "SDF/SharedResource.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/PDFFont/TestFontImpl.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using testing::FontTestDoc;
using testing::TestFontImpl;
using TestSupport::CaughtMessage;

// An empty handle still answers GetSDFObj and GetImpl with null; the calls that need an
// implementation raise.
TEST(Font, AnEmptyHandleRaisesBadFont) {
    const Font font;
    EXPECT_EQ(nullptr, font.GetSDFObj());
    EXPECT_EQ(nullptr, font.GetImpl());
    try {
        font.GetType();
        ADD_FAILURE();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Bad font", e.GetMessage());
        EXPECT_EQ("mp_impl", e.GetCondition());
        EXPECT_EQ("Font", e.GetFileName());
        EXPECT_EQ("GetType", e.GetFunction());
    }
    EXPECT_EQ("Bad font", CaughtMessage([&] { font.GetWidth(65); }));
    EXPECT_EQ("Bad font", CaughtMessage([&] { font.MapToCharcodes(UString(StringRef("A"))); }));
    // The cast chooses the dictionary constructor, since a bare nullptr would fit the
    // implementation pointer as well. A null dictionary gives an empty handle and raises nothing.
    EXPECT_EQ(nullptr, Font(static_cast<SDF::Obj*>(nullptr)).GetImpl());
}

TEST(Font, HandlesOnOneIndirectDictionaryShareOneImplementation) {
    FontTestDoc doc;
    doc.Object(2, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>").Open();
    int destroyed = 0;
    {
        // Making this handle puts the implementation into the document's cache, so it must come
        // before the second handle, which finds it there by its dictionary.
        const Font first(new TestFontImpl(doc.Get(2), Font::e_TrueType, &destroyed));
        const Font second(doc.Get(2));
        EXPECT_EQ(first.GetImpl(), second.GetImpl());
        // The mode lives in the shared implementation, so setting it through one handle is seen
        // through the other.
        first.SetHMode(false);
        EXPECT_FALSE(second.IsHorizontalMode());
        Font third;
        third = second;
        EXPECT_EQ(first.GetImpl(), third.GetImpl());
        EXPECT_STREQ("Arial", third.GetName());
    }
    // The document's cache keeps the implementation after its handles are gone.
    EXPECT_EQ(0, destroyed);
    EXPECT_NE(nullptr, Font(doc.Get(2)).GetImpl());
}

TEST(Font, AHandleOnADirectDictionaryOwnsItsImplementation) {
    FontTestDoc doc;
    doc.Object(2, "<< /F << /Type /Font /Subtype /Type1 /BaseFont /X >> >>").Open();
    // F is nested inside object 2 and has no object number of its own, so the cache does not keep
    // its implementation.
    SDF::Obj* const direct = doc.Get(2)->FindObj(SDF::Name("F"));
    int destroyed = 0;
    {
        const Font font(new TestFontImpl(direct, Font::e_Type1, &destroyed));
        const Font copy = font;
        EXPECT_EQ(font.GetImpl(), copy.GetImpl());
        EXPECT_TRUE(font.MapToCharcodes(UString()));
    }
    // The copy shared the implementation: two handles went, and it was destroyed once.
    EXPECT_EQ(1, destroyed);
}

// A shared resource that is no font.
class OtherResource : public SDF::SharedResource {
public:
    explicit OtherResource(SDF::Obj* obj) : m_obj(obj) {}
    SDF::Obj* GetSDFObj() const override { return m_obj; }
    SDF::SDFDoc* GetSDFDoc() const override { return m_obj->GetDoc(); }

private:
    SDF::Obj* m_obj;
};

TEST(Font, TheFactoryPathAndACachedResourceThatIsNoFont) {
    FontTestDoc doc;
    doc.Object(2, "<< /Type /Font /BaseFont /Arial >>")
        .Object(3, "<< /Type /Font /Subtype /Type3 /FontMatrix [1 0 0 1 0 0] >>")
        .Object(4, "<< /Type /Font /Subtype /Type1 >>")
        .Open();
    // With nothing cached the constructor goes to the factory, which needs a Subtype; the error
    // comes out of the constructor itself.
    EXPECT_EQ("The dictionary does not contain required key: Subtype",
              CaughtMessage([&] { Font font(doc.Get(2)); }));
    const Font type3(doc.Get(3));
    EXPECT_EQ(Font::e_Type3, type3.GetType());
    EXPECT_TRUE(type3.GetType3FontMatrix().IsIdentity());
    EXPECT_EQ(nullptr, type3.GetType3GlyphStream('a'));  // no CharProcs

    SDF::ResourceHandle other;
    ASSERT_NE(nullptr, doc.Get(4)->FindObj(SDF::Name("Type")));  // loads the dictionary
    // Attaching has to come before a handle on object 4 is made; otherwise the factory would build
    // a Type 1 font for that dictionary.
    ASSERT_TRUE(other.AttachCached(*new OtherResource(doc.Get(4))));
    try {
        Font font(doc.Get(4));
        ADD_FAILURE();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Bad font", e.GetMessage());
        // The dictionary would do for a Type 1 font, but the cached resource is found first and is
        // no font. The condition and function differ from those of an empty handle, which reports
        // mp_impl.
        EXPECT_EQ("v", e.GetCondition());
        EXPECT_EQ("Font", e.GetFunction());
    }
}

TEST(Font, MapToCharcodesNeedsACodeWithAGlyphForEveryUnit) {
    FontTestDoc doc;
    doc.Object(2, "<< /Type /Font /Subtype /TrueType /BaseFont /X >>").Open();
    const Font font(new TestFontImpl(doc.Get(2)));
    // An empty text has no unit that could lack a glyph, so it maps even in a font without glyphs.
    EXPECT_TRUE(font.MapToCharcodes(UString()));
    // Not embedded: no code has a glyph.
    EXPECT_FALSE(font.MapToCharcodes(UString(StringRef("A"))));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

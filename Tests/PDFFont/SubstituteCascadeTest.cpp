// The substitution chain and its members: the provider adaptor over the testing faces, the
// standard-font member, selection moving between members, the Latin member, vertical outlines
// and the download flag.
#include "PDF/Font/SubstituteCascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Filters/Filter.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/FontSubstBase14.h"
#include "PDF/Font/FreeTypeSubstitutes.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/StandardFontResources.h"
#include "Tests/PDFFont/TestFontImpl.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace PDF {
namespace {

using testing::FontTestDoc;
using testing::TestFontImpl;

FontSupport::FontRequest RequestFor(const char* family, std::uint16_t style = 0) {
    FontSupport::FontRequest request;
    request.SetFamilyName(StringRef(family));
    request.MergeStyle(style);
    return request;
}

// A member that shows every code point with one fixed outline of advance 500, and counts its
// selections; it selects only while `selectable` is set.
class FixedOutlineSubst : public iPlatformFontSubst {
public:
    std::uint32_t GetSubstIDNumber() override { return 0; }
    bool InitFontDescriptor(SDF::Obj*) override { return false; }
    SDF::Obj* GetFontDescriptor() override { return nullptr; }
    bool GetAdvance(std::uint32_t, bool, std::int32_t& width) override {
        width = 500;
        return true;
    }
    bool GetGlyphPath(std::uint32_t, double, std::uint32_t, std::vector<std::uint8_t>& operators,
                      std::vector<double>& points, bool) override {
        operators = {1, 2, 6};
        points = {600, -400, 600, -300};
        return true;
    }
    std::uint32_t GetUnitsPerEm() override { return 1000; }
    std::unique_ptr<Filters::Filter> GetFontData() override { return nullptr; }
    bool Select(CodePointSpan, bool) override {
        ++selections;
        return selectable;
    }
    bool AddCodePoints(CodePointSpan) override { return true; }
    void Reset() override {}
    SmallString<128> GetFontName() override { return SmallString<128>(StringRef("Fixed")); }
    const char* GetClassName() const override { return "FixedOutlineSubst"; }
    std::shared_ptr<FT::FreeTypeFace> GetFace() override { return nullptr; }

    bool selectable = true;
    std::uint32_t selections = 0;
};

class SubstituteCascadeTest : public testing::StandardFontResources {
protected:
    // A font of no standard name in a document of its own, without descriptor.
    TestFontImpl& MakeFont() {
        m_doc.Object(2, "<< /Type /Font /Subtype /TrueType /BaseFont /Foo >>").Open();
        m_font = std::make_unique<TestFontImpl>(m_doc.Get(2));
        return *m_font;
    }

    TestSupport::TestingFaceProvider m_faces;
    FontTestDoc m_doc;
    std::unique_ptr<TestFontImpl> m_font;
};

TEST_F(SubstituteCascadeTest, ProviderAdaptorAnswersFromItsFace) {
    const TestSupport::ScopedTestingFontProvider installed(m_faces);
    TestFontImpl& font = MakeFont();
    TestingFontSubst member(RequestFor("Arial"), &font);
    EXPECT_EQ(nullptr, member.GetFace());
    EXPECT_EQ("None", member.GetFontName().AsStringRef().ToString());
    ASSERT_TRUE(member.Select(CodePointSpan(), false));
    EXPECT_EQ(1u, member.GetSubstIDNumber());
    EXPECT_EQ("LiberationSans", member.GetFontName().AsStringRef().ToString());
    // With a face, an empty span and nothing recorded: refused without asking the provider.
    const std::uint32_t asked = m_faces.GetRequestCount();
    EXPECT_FALSE(member.Select(CodePointSpan(), false));
    EXPECT_EQ(asked, m_faces.GetRequestCount());

    // Advances in 1/1000 em of a face of 2048 units per em; an unmapped code point refuses.
    std::int32_t width = 0;
    EXPECT_TRUE(member.GetAdvance('A', false, width));
    EXPECT_EQ(667, width);
    width = 7;
    EXPECT_FALSE(member.GetAdvance(0x4E00, false, width));
    EXPECT_EQ(7, width);

    // 'A' is 1366/2048 em wide: a PDF width of 700 leaves it, 500 narrows it toward x = 0, and
    // 0 puts every x at 0.
    std::vector<std::uint8_t> operators;
    std::vector<double> natural;
    ASSERT_TRUE(member.GetGlyphPath('A', 700, 0, operators, natural, true));
    ASSERT_FALSE(natural.empty());
    EXPECT_EQ(1, operators.front());
    EXPECT_EQ(6, operators.back());
    for (const auto& [pdf_width, ratio] :
         {std::make_pair(500.0, 0.5 / (1366.0 / 2048)), std::make_pair(0.0, 0.0)}) {
        std::vector<double> narrowed;
        ASSERT_TRUE(member.GetGlyphPath('A', pdf_width, 0, operators, narrowed, true));
        ASSERT_EQ(natural.size(), narrowed.size());
        for (std::size_t i = 0; i < natural.size(); i += 2) {
            EXPECT_NEAR(natural[i] * ratio, narrowed[i], 1e-9) << pdf_width;
            EXPECT_EQ(natural[i + 1], narrowed[i + 1]);
        }
    }
    // A glyph id on a face that is not the requested family draws glyph 0.
    std::vector<double> by_id;
    std::vector<double> notdef;
    ASSERT_TRUE(member.GetGlyphPath(0, 1000, 36, operators, by_id, true));
    {
        std::vector<std::uint8_t> ignored;
        ASSERT_TRUE(FontSubstFreetypeAdaptor::LoadGlyphOutline(
            member.GetFace()->GetFTFace(), 0, true, 1000, ignored, notdef, true, false));
        for (double& value : notdef) {
            value *= 1000.0 / 2048;
        }
    }
    EXPECT_EQ(notdef, by_id);

    // The program bytes, and a descriptor in the font dictionary's companion: the same one
    // twice, and the dictionary gets no /FontDescriptor.
    const std::unique_ptr<Filters::Filter> data = member.GetFontData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(member.GetFace()->GetDataRef().Length(), data->Size());
    SDF::Obj* const descriptor = member.GetFontDescriptor();
    ASSERT_NE(nullptr, descriptor);
    EXPECT_TRUE(descriptor->IsIndirect());
    EXPECT_STREQ("LiberationSans", descriptor->FindObj(SDF::Name("FontName"))->GetName());
    EXPECT_EQ(descriptor, member.GetFontDescriptor());
    EXPECT_EQ(nullptr, m_doc.Get(2)->FindObj(SDF::Name("FontDescriptor")));
}

TEST_F(SubstituteCascadeTest, StandardMemberTakesTheStandardLatinSet) {
    TestFontImpl& font = MakeFont();
    FontSubstBase14 bold(RequestFor("Helvetica", 6), &font);
    EXPECT_EQ("Helvetica-Bold", bold.GetFontName().AsStringRef().ToString());
    EXPECT_TRUE(bold.Select(CodePointSpan(), false));
    ASSERT_NE(nullptr, bold.GetFace());
    EXPECT_EQ(1u, bold.GetSubstIDNumber());
    {
        const FT::LockFreeType lock;
        EXPECT_STREQ("NimbusSans-Bold", FT_Get_Postscript_Name(bold.GetFace()->GetFTFace()));
    }
    EXPECT_FALSE(bold.Select(CodePointSpan(), true));

    struct Case {
        std::uint32_t code_point;
        bool taken;
    };
    for (const Case& c : {Case{0xE9, true}, Case{0x100, false}, Case{0x143, false},
                          Case{0x4E00, false}, Case{0x2212, true}}) {
        FontSubstBase14 member(RequestFor("Helvetica"), &font);
        EXPECT_EQ(c.taken, member.Select(CodePointSpan(&c.code_point, 1), false)) << c.code_point;
    }
    // A family whose words name no standard font refuses code points of the set.
    FontSubstBase14 wingdings(RequestFor("Wingdings"), &font);
    const std::uint32_t a = 'a';
    EXPECT_FALSE(wingdings.Select(CodePointSpan(&a, 1), false));
    EXPECT_EQ("Helvetica", wingdings.GetFontName().AsStringRef().ToString());
}

TEST_F(SubstituteCascadeTest, AChainWithoutAFaceAnswersNothing) {
    SDF::ClearDocumentServices();
    TestFontImpl& font = MakeFont();
    CascadingFontSubst chain(RequestFor("Foo"), &font);
    chain.AddMember(std::make_unique<FontSubstBase14>(RequestFor("Foo"), &font));
    EXPECT_FALSE(chain.Select(CodePointSpan(), false));
    EXPECT_EQ(nullptr, chain.GetCurrent());
    std::int32_t width = 3;
    EXPECT_FALSE(chain.GetAdvance('A', false, width));
    EXPECT_EQ(3, width);
    EXPECT_FALSE(chain.GetAdvance(9, false, width));
    EXPECT_EQ(1000, width);
    std::vector<std::uint8_t> operators{1};
    std::vector<double> points{1, 2};
    EXPECT_FALSE(chain.GetGlyphPath('A', 500, 0, operators, points, true));
    EXPECT_FALSE(chain.GetGlyphPath(5, 500, 0, operators, points, true));
    EXPECT_TRUE(operators.empty());
    EXPECT_TRUE(points.empty());
    EXPECT_EQ("", chain.GetFontName().AsStringRef().ToString());
    EXPECT_EQ(nullptr, chain.GetFace());
    EXPECT_EQ(nullptr, chain.GetFontData());
    EXPECT_EQ(0u, chain.GetUnitsPerEm());
}

TEST_F(SubstituteCascadeTest, SelectionMovesToTheMemberThatShowsTheCodePoint) {
    const TestSupport::ScopedTestingFontProvider installed(m_faces);
    TestFontImpl& font = MakeFont();
    const FontSupport::FontRequest request = RequestFor("Helvetica");
    CascadingFontSubst chain(request, &font);
    chain.AddMember(std::make_unique<FontSubstBase14>(request, &font));
    chain.AddMember(std::make_unique<TestingFontSubst>(request, &font));
    ASSERT_TRUE(chain.Select(CodePointSpan(), false));
    ASSERT_NE(nullptr, chain.GetCurrent());
    EXPECT_STREQ("FontSubstBase14", chain.GetCurrent()->GetClassName());
    // The Latin member answers U+0020 to U+007E.
    ASSERT_NE(nullptr, chain.GetLatinMember());
    EXPECT_STREQ("FontSubstBase14", chain.GetLatinMember()->GetClassName());
    std::int32_t width = 0;
    EXPECT_TRUE(chain.GetAdvance('A', false, width));
    EXPECT_EQ(667, width);
    EXPECT_EQ("Helvetica", chain.GetFontName().AsStringRef().ToString());

    // Hebrew is not in the standard set: the testing faces take over, with the code points
    // recorded since the last selection.
    const std::uint32_t generation = chain.GetSubstIDNumber();
    EXPECT_TRUE(chain.GetAdvance(0x5D0, false, width));
    EXPECT_STREQ("TestingFontSubst", chain.GetCurrent()->GetClassName());
    EXPECT_GT(chain.GetSubstIDNumber(), generation);
    EXPECT_EQ("LiberationSans", chain.GetFontName().AsStringRef().ToString());
    // The Latin member stays the standard font's.
    EXPECT_TRUE(chain.GetAdvance('A', false, width));
    EXPECT_EQ(667, width);
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    EXPECT_TRUE(chain.GetGlyphPath(0x5D0, 1000, 0, operators, points, false));
    EXPECT_FALSE(points.empty());
    // No member shows an ideograph; the selection stays.
    EXPECT_FALSE(chain.GetAdvance(0x4E00, false, width));
    EXPECT_STREQ("TestingFontSubst", chain.GetCurrent()->GetClassName());
}

// A fixed member that refuses one code (and a selection that holds it), keeps the spans it is
// selected with, can be made unavailable, and tells when it is destroyed.
class ScriptedSubst : public FixedOutlineSubst {
public:
    explicit ScriptedSubst(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~ScriptedSubst() override {
        if (m_destroyed != nullptr) {
            *m_destroyed = true;
        }
    }
    bool GetAdvance(std::uint32_t code, bool gid_mode, std::int32_t& width) override {
        return code != refused && FixedOutlineSubst::GetAdvance(code, gid_mode, width);
    }
    bool Select(CodePointSpan span, bool gid_mode) override {
        spans.emplace_back(span.begin(), span.end());
        return std::find(span.begin(), span.end(), refused) == span.end() &&
               FixedOutlineSubst::Select(span, gid_mode);
    }
    bool IsAvailable() override { return available; }

    std::uint32_t refused = ~0u;
    bool available = true;
    std::vector<std::vector<std::uint32_t>> spans;

private:
    bool* m_destroyed;
};

// The codes asked since the last selection go to the next member when the selected one refuses
// one: control codes and a repeat of the last code are not recorded (65, 65, 10, 66 gives 65,
// 66). A member that cannot serve is not kept in the chain.
TEST_F(SubstituteCascadeTest, TheNextMemberIsSelectedWithTheCodesRecorded) {
    TestFontImpl& font = MakeFont();
    CascadingFontSubst chain(RequestFor("Foo"), &font);
    bool unavailable_destroyed = false;
    auto unavailable = std::make_unique<ScriptedSubst>(&unavailable_destroyed);
    unavailable->available = false;
    chain.AddMember(std::move(unavailable));
    EXPECT_TRUE(unavailable_destroyed);
    auto first = std::make_unique<ScriptedSubst>();
    first->refused = 66;
    ScriptedSubst* const refusing = first.get();
    auto second = std::make_unique<ScriptedSubst>();
    ScriptedSubst* const next = second.get();
    chain.AddMember(std::move(first));
    chain.AddMember(std::move(second));
    ASSERT_TRUE(chain.Select(CodePointSpan(), false));
    ASSERT_EQ(refusing, chain.GetCurrent());

    // Glyph-id mode: no Latin member answers these codes.
    std::int32_t width = 0;
    for (const std::uint32_t code : {65u, 65u, 10u}) {
        EXPECT_TRUE(chain.GetAdvance(code, true, width)) << code;
    }
    EXPECT_TRUE(chain.GetAdvance(66, true, width));
    EXPECT_EQ(next, chain.GetCurrent());
    EXPECT_EQ((std::vector<std::vector<std::uint32_t>>{{65, 66}}), next->spans);
}

TEST_F(SubstituteCascadeTest, VerticalOutlinesTurnExceptUprightCharacters) {
    TestFontImpl& font = MakeFont();
    font.SetHMode(false);
    CascadingFontSubst chain(RequestFor("Foo"), &font);
    chain.AddMember(std::make_unique<FixedOutlineSubst>());
    ASSERT_TRUE(chain.Select(CodePointSpan(), false));
    struct Case {
        std::uint32_t code;
        std::vector<double> points;
    };
    // 270 degrees about (500, -400): (600, -400) goes to (500, -300).
    const Case cases[] = {
        {'A', {500, -300, 400, -300}},
        {0x3042, {600, -400, 600, -300}},
        {0xFF11, {600, -400, 600, -300}},
        {0x3005, {500, -300, 400, -300}},
        // Turned over about the middle of the em square and back about its own box.
        {0x3001, {400, -500, 400, -400}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> operators;
        std::vector<double> points;
        ASSERT_TRUE(chain.GetGlyphPath(c.code, 1000, 0, operators, points, false)) << c.code;
        ASSERT_EQ(c.points.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(c.points[i], points[i], 1e-9) << c.code << " " << i;
        }
    }
}

TEST_F(SubstituteCascadeTest, ADownloadEventRetriesTheSelection) {
    TestFontImpl& font = MakeFont();
    CascadingFontSubst chain(RequestFor("Foo"), &font);
    auto owned = std::make_unique<FixedOutlineSubst>();
    FixedOutlineSubst& member = *owned;
    member.selectable = false;
    chain.AddMember(std::move(owned));
    EXPECT_FALSE(chain.Select(CodePointSpan(), false));
    const std::uint32_t a = 'a';
    const std::uint32_t selections = member.selections;
    EXPECT_FALSE(chain.AddCodePoints(CodePointSpan(&a, 1)));
    chain.OnEvent(StringRef("download finished"));
    EXPECT_FALSE(chain.AddCodePoints(CodePointSpan(&a, 1)));
    EXPECT_EQ(selections, member.selections);
    member.selectable = true;
    chain.OnEvent(StringRef("webfont download"));
    EXPECT_TRUE(chain.AddCodePoints(CodePointSpan(&a, 1)));
    EXPECT_EQ(selections + 1, member.selections);
    EXPECT_EQ(&member, chain.GetCurrent());
}

}  // namespace
}  // namespace PDF
}  // namespace qel

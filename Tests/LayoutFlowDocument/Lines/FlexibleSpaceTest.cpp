// The flexible space: the width it takes of the room, its white-space or leader fill, its link
// markers and its copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Lines/Private/FlexibleSpace.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// A pagination whose only font is the fake face (240 units a glyph at 12 pt) and a line of a
// given room to the right.
class FlexibleSpaceTest : public ::testing::Test {
protected:
    // The fields the pagination points at must outlive it: the library, the document and the
    // face's bytes are declared before m_pagination, so they are destroyed after it. The font is
    // embedded before the pagination is built.
    FlexibleSpaceTest() {
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_document.GetFonts().SetBoxFontData(StringRef());
        m_face = TestFixtures::FakeFace::Bytes(false);
        m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, m_face);
        PaginationFontSources sources;
        sources.m_font_library = &m_library;
        m_pagination = std::make_unique<PaginationContext>(
            m_document, m_document.GetPaginationDescription(), nullptr, nullptr, sources);
        m_context = std::make_unique<PlacementContext>(*m_pagination);
        // 100000 units are 2500 pt at 40 units a point, far wider than the spaces the tests ask
        // for, so a space is cut short where a test lowers this bound itself.
        m_context->m_bounds.At(eRightDir) = 100000;
        m_style.SetFontFace("Fake Face");
        m_style.SetFontSize(12);
    }

    // The space comes from the context's making function and is handed out by reference; the tests
    // never delete it. It shares the fixture's text and paragraph style.
    FlexibleSpace& Space(StringRef fill, std::int32_t width, StringRef link = StringRef()) {
        return *MakeFlexibleSpace(
            *m_context, FlexibleSpaceSetup{fill, m_style, m_paragraph, width, false, false, link},
            nullptr);
    }

    // Places the space into a fresh box; the calls it made, the box's flags and width.
    Calls Place(FlexibleSpace& space) {
        // A new box for each call keeps flags and extents of an earlier placement out of the
        // result. Calls recorded before the placement are dropped, flags and width are read while
        // the block is open, and the calls are taken after FinalizeContent so that what it hands
        // on is included.
        ResultBox box(m_stream);
        box.SetPreMove(0, 0);
        m_output.Take();
        space.PlaceContentImpl(*m_context, box);
        m_flags = box.m_flags;
        m_width = box.Block().m_extents.m_right;
        box.FinalizeContent(false);
        return m_output.Take();
    }

    static std::int32_t Count(const Calls& calls, const std::string& prefix) {
        std::int32_t count = 0;
        // rfind with position 0 matches only at the start of the call, so a prefix found further
        // inside does not count.
        for (const std::string& call : calls) {
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    SimpleFlowDocument m_document;
    std::string m_face;
    std::unique_ptr<PaginationContext> m_pagination;
    std::unique_ptr<PlacementContext> m_context;
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    SimpleTextStyle m_style;
    SimpleParagraphStyle m_paragraph;
    std::uint32_t m_flags = 0;
    std::int32_t m_width = 0;
};

TEST_F(FlexibleSpaceTest, AnEmptyFillLeavesOnlyTheWhiteSpaceSignal) {
    const Calls calls = Place(Space(StringRef(), 1234));
    EXPECT_EQ(Count(calls, "HandleSignal \"{{WhitespaceFill}}1234,0\""), 1);
    EXPECT_EQ(Count(calls, "AddGlyphs"), 0);
    EXPECT_EQ(m_flags, 0x200u);
    EXPECT_EQ(m_width, 1234);
}

TEST_F(FlexibleSpaceTest, ALeaderIsRepeatedAsOftenAsItFitsAndTheRestStaysEmpty) {
    // Three glyphs of 240 units (18 pt) in 100 pt: five copies, 10 pt left empty.
    const Calls calls = Place(Space(StringRef("..."), 4000));
    // When the signal is missing, find gives the end and start equals the number of calls; the
    // assertion below then stops the test before calls is indexed.
    const std::int32_t start = static_cast<std::int32_t>(
        std::find(calls.begin(), calls.end(), "HandleSignal \"{{ExpectFillText}}1\"") -
        calls.begin());
    ASSERT_LT(start + 2, static_cast<std::int32_t>(calls.size()));
    // Fifteen glyphs, the last copy's last one ending at 3600.
    const std::string& glyphs = calls[start + 1];
    // One copy is 3 * 240 = 720 units, and 4000 / 720 gives five, 3600 units in all. The fifteenth
    // glyph starts at 14 * 240 = 3360, and a glyph at 3600 would open a sixth copy. The 15 after
    // the position is the glyph's number in the fake face, not the count.
    EXPECT_EQ(glyphs.rfind("AddGlyphs", 0), 0u) << glyphs;
    EXPECT_NE(glyphs.find(" 15 (0,0,"), std::string::npos) << glyphs;
    EXPECT_NE(glyphs.find(" (3360,0,15,240,"), std::string::npos) << glyphs;
    EXPECT_EQ(glyphs.find("(3600,"), std::string::npos) << glyphs;
    EXPECT_EQ(calls[start + 2], "HandleSignal \"{{ExpectFillText}}0\"");
    EXPECT_EQ(m_width, 4000);
}

TEST_F(FlexibleSpaceTest, ASpaceShortOfRoomRefusesUnlessTheContextLetsItShrink) {
    // The room is one unit short of the width. The refusal adds 0x8 to the box's flags; the same
    // space is then placed again with bit 0x8 in the context's inline-axis state and takes 999
    // units.
    m_context->m_bounds.At(eRightDir) = 999;
    FlexibleSpace& space = Space(StringRef(), 1000);
    Place(space);
    EXPECT_EQ(m_flags, 0x208u);
    m_context->m_axis_state[0] |= 0x8;
    const Calls calls = Place(space);
    EXPECT_EQ(m_flags, 0x200u);
    EXPECT_EQ(m_width, 999);
    EXPECT_EQ(Count(calls, "HandleSignal \"{{WhitespaceFill}}999,0\""), 1);
}

TEST_F(FlexibleSpaceTest, ALinkWrapsTheFillInItsMarkers) {
    struct Case {
        const char* target;
        const char* kind;
    };
    for (const Case& c : {Case{"@a", "REF"}, Case{"https://example.org/", "URL"}}) {
        SCOPED_TRACE(c.target);
        FlexibleSpace& space = Space(StringRef(), 100, StringRef(c.target));
        const Calls calls = Place(space);
        const std::string tag = "<<Link::" + std::to_string(space.GetId()) + ">>";
        const std::string open = std::string("HandleSignal \"{{") + c.kind + "}}" + c.target + "\"";
        const std::string close =
            std::string("HandleSignal \"{{") + c.kind + "_END}}" + c.target + "\"";
        // A call that was not made gives calls.size(). Since the positions must rise strictly and
        // the last must lie below calls.size(), the chain of comparisons also proves that each of
        // the five calls was made.
        const auto at = [&calls](const std::string& call) {
            return std::find(calls.begin(), calls.end(), call) - calls.begin();
        };
        const auto fill = at("HandleSignal \"{{WhitespaceFill}}100,0\"");
        EXPECT_LT(at("BeginTag \"" + tag + "\""), at(open));
        EXPECT_LT(at(open), fill);
        EXPECT_LT(fill, at(close));
        EXPECT_LT(at(close), at("EndTag \"" + tag + "\""));
        EXPECT_LT(at("EndTag \"" + tag + "\""), static_cast<std::ptrdiff_t>(calls.size()));
    }
}

TEST_F(FlexibleSpaceTest, ACopyKeepsFillWidthsAndLinkAndFollowsItsPrevious) {
    FlexibleSpace& space = Space(StringRef("-"), 700, StringRef("@x"));
    FlexibleSpace& previous = Space(StringRef(), 1);
    // The second argument is the element the copy is linked behind, which the last check reads
    // back through Next(). The minimum width of the copy is its full width, 700.
    iMutableElement* copy = space.Clone(*m_context, &previous);
    ASSERT_NE(copy, nullptr);
    const FlexibleSpace* made = copy->As<FlexibleSpace>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFill(), StringRef("-"));
    EXPECT_EQ(made->GetWidth(), 700);
    EXPECT_EQ(made->GetMinimumWidth(), 700);
    EXPECT_EQ(made->GetLinkTarget(), StringRef("@x"));
    EXPECT_EQ(previous.Next(), copy);
}

TEST_F(FlexibleSpaceTest, AFlexibleSpaceIsALayoutTimeElementToTheTypeCasts) {
    // The page's progress check tells layout-time copies from document nodes by the mask.
    FlexibleSpace& space = Space(StringRef(), 100);
    // Each cast must find the type by its mask; a null result would mean that the element is not
    // known under that type.
    EXPECT_NE(space.As<iMutableElement>(), nullptr);
    EXPECT_NE(space.As<iConstElement>(), nullptr);
    EXPECT_NE(space.As<FlexibleSpace>(), nullptr);
}

}  // namespace
}  // namespace Layout
}  // namespace qel

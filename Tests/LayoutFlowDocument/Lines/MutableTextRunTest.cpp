// The layout-time text run: what it writes (text state, font, glyphs, list-symbol markers), how it
// breaks over lines and shares its text with its copies, the extra widths of justified lines,
// and the merge of document runs into one shared buffer; on the fake face of fixed advances, and
// once on DejaVu Sans through the real shaper.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/LayoutFontFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// 12 pt glyphs of half an em advance 6 pt.
constexpr std::int32_t kAdvance = 240;

// The index of the first call that begins with `prefix`, or -1.
std::int32_t IndexOf(const Calls& calls, const std::string& prefix) {
    // Only the beginning of a call is compared, so a test can name a call without its arguments.
    // The -1 for no match also serves to check that a call was not made.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].compare(0, prefix.size(), prefix) == 0) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// A pagination whose only font is the fake face, embedded as "Fake Face", and a line of a
// given room to the right.
class TextRunPlacement : public ::testing::Test {
protected:
    // The fonts are put into the document before Start builds the pagination over it. The style
    // names the embedded face, so that widths in the tests are multiples of kAdvance.
    TextRunPlacement() {
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_document.GetFonts().SetBoxFontData(StringRef());
        m_face = TestFixtures::FakeFace::Bytes(false);
        m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, m_face);
        Start();
        m_style.SetFontFace("Fake Face");
        m_style.SetFontSize(12);
    }
    void Start() {
        PaginationFontSources sources;
        sources.m_font_library = &m_library;
        // The old context goes first, because it was built on the pagination that the next
        // statement replaces.
        m_context.reset();
        m_pagination = std::make_unique<PaginationContext>(
            m_document, m_document.GetPaginationDescription(), nullptr, nullptr, sources);
        m_context = std::make_unique<PlacementContext>(*m_pagination);
        // Room for more than 400 glyphs, so that a run breaks only in tests that set a smaller
        // room.
        SetRoom(100000);
    }
    // Changes the bound to the right alone; the tests give it in glyph widths, such as 6 *
    // kAdvance.
    void SetRoom(std::int32_t room) { m_context->m_bounds.At(eRightDir) = room; }

    MutableTextRun& Run(StringRef text) {
        // The run lives in the pagination's pools: the caller does not delete it, and it must not
        // be used after Start has made a new pagination.
        MutableTextRun* run =
            m_pagination->GetPools().Make<MutableTextRun>(*m_context, m_style, m_paragraph);
        run->Setup(MakeSharedTextBuffer(text), 0, text.Length());
        return *run;
    }
    // Places the run into a fresh box whose block streams to the recorder; the calls it made.
    Calls Place(MutableTextRun& run, ResultBox& box) {
        box.SetPreMove(0, 0);
        // Takes away what earlier placements recorded, so that the calls returned belong to this
        // run only and indexes into them can be compared.
        m_output.Take();
        run.PlaceContentImpl(*m_context, box);
        return m_output.Take();
    }
    static std::string Text(const MutableTextRun& run) { return run.GetRemainingText().ToString(); }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // context goes before its pagination, and both before the document and the font library they
    // were built on.
    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    SimpleFlowDocument m_document;
    std::string m_face;
    std::unique_ptr<PaginationContext> m_pagination;
    std::unique_ptr<PlacementContext> m_context;
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    SimpleTextStyle m_style;
    SimpleParagraphStyle m_paragraph;
};

TEST_F(TextRunPlacement, ARunWithoutTextWritesNoTextStateFontOrGlyphs) {
    MutableTextRun& run = Run("");
    ResultBox box(m_stream);
    const Calls calls = Place(run, box);
    for (const char* call : {"SetTextStyle", "SetFont", "AddGlyphs"}) {
        EXPECT_EQ(IndexOf(calls, call), -1) << call;
    }
    EXPECT_EQ(box.m_last_element, &run);
    EXPECT_EQ(box.m_next_element, run.Next());
    // Exactly 0x200: the run is done without offering a break. The bit 0x20, which a run with
    // glyphs adds in the next test, must be missing.
    EXPECT_EQ(box.m_flags, 0x200u);
}

TEST_F(TextRunPlacement, AWholeRunWritesItsStateFontTextAndGlyphs) {
    MutableTextRun& run = Run("ab");
    ResultBox box(m_stream);
    const Calls calls = Place(run, box);
    const std::int32_t state = IndexOf(calls, "SetTextStyle");
    const std::int32_t font = IndexOf(calls, "SetFont");
    const std::int32_t text = IndexOf(calls, "HandleSignal \"ab\"");
    const std::int32_t glyphs = IndexOf(calls, "AddGlyphs");
    // Only the first index is checked against -1. Each later one must be greater than the one
    // before it, so a missing call fails there too.
    ASSERT_GE(state, 0);
    EXPECT_LT(state, font);
    EXPECT_LT(font, text);
    EXPECT_LT(text, glyphs);
    // Words alone offer no break: placed whole, with glyphs.
    EXPECT_EQ(box.m_flags, 0x220u);
    EXPECT_EQ(box.m_next_element, run.Next());
    ASSERT_EQ(run.GetPlacedGlyphs().GetCount(), 2u);
    EXPECT_EQ(run.GetPlacedGlyphs()[1].m_x, kAdvance);
    // Two glyphs of 240 each: the second starts at 240 and the box reaches to 480.
    EXPECT_EQ(box.Block().m_extents.m_right, 2 * kAdvance);
    EXPECT_TRUE(run.GetRemainingText().IsEmpty());
}

TEST_F(TextRunPlacement, ALinkWrapsTheGlyphsInItsTagAndMarkers) {
    for (const char* target : {"https://example.org/", "@note"}) {
        MutableTextRun& run = Run("go");
        run.SetLinkTarget(target);
        ResultBox box(m_stream);
        const Calls calls = Place(run, box);
        // The tag carries the run's id, so two runs with the same target still have tags of their
        // own.
        const std::string tag = "\"<<Link::" + std::to_string(run.GetId()) + ">>\"";
        // A target that begins with '@' is marked as a reference, and the other one as a URL. The
        // target is written whole in both markers, with its '@'.
        const std::string kind = target[0] == '@' ? "REF" : "URL";
        const std::int32_t begin = IndexOf(calls, "BeginTag " + tag);
        ASSERT_GE(begin, 0) << target;
        EXPECT_EQ(calls[begin + 1], "HandleSignal \"{{" + kind + "}}" + target + "\"");
        // The markers nest inside the tag: tag, opening marker, glyphs, closing marker, end of
        // tag. The closing marker has to follow the glyphs directly, with no call between them.
        const std::int32_t glyphs = IndexOf(calls, "AddGlyphs");
        EXPECT_EQ(calls[glyphs + 1], "HandleSignal \"{{" + kind + "_END}}" + target + "\"");
        EXPECT_EQ(calls[glyphs + 2], "EndTag " + tag);
    }
}

TEST_F(TextRunPlacement, AnUnderlinedOrStruckRunDecoratesItsBox) {
    ResultBox plain_box(m_stream);
    Place(Run("a"), plain_box);
    EXPECT_EQ(plain_box.m_decoration, nullptr);
    m_style.SetUnderlineStyle(1);
    ResultBox box(m_stream);
    Place(Run("a"), box);
    // The box points to the fixture's style itself and not to a copy, so a style given to a run
    // has to live as long as the boxes that the run decorates.
    EXPECT_EQ(box.m_decoration, &m_style);
}

TEST_F(TextRunPlacement, ASpaceOffersABreakSoTheRunIsNotWholeText) {
    MutableTextRun& run = Run("a b");
    ResultBox box(m_stream);
    Place(run, box);
    // The bit 0x200 tells that the text offers no break, not that the run is finished. Here it is
    // clear although the run was placed to its end, as the next element shows.
    EXPECT_EQ(box.m_flags & 0x200u, 0u);
    EXPECT_EQ(box.m_next_element, run.Next());
}

TEST_F(TextRunPlacement, ATemplateBoxNameMarksTheTextBoxBeforeTheText) {
    MutableTextRun& run = Run("9");
    run.SetTemplateBoxName("total");
    ResultBox box(m_stream);
    const Calls calls = Place(run, box);
    // The name and the two boxes must come directly before the text. The boxes read x, y, width,
    // height: at 12 pt, or 480 units, the top lies 384 above the baseline and the bottom 96 below
    // it, and the width is that of the one glyph.
    const std::int32_t name = IndexOf(calls, "HandleSignal \"{{template_box}} total\"");
    ASSERT_GE(name, 0);
    // From the ascent above the baseline to the descent below, along the glyph.
    EXPECT_EQ(calls[name + 1], "OnBoundingBox 0 -384 240 480 4");
    EXPECT_EQ(calls[name + 2], "OnBoundingBox 0 -384 240 480 2");
    EXPECT_EQ(calls[name + 3], "HandleSignal \"9\"");
}

TEST_F(TextRunPlacement, ACjkStartWritesItsTextStateInTheLineDirection) {
    m_style.SetFlowDirection(3);
    // This bit of the line's state lets a run count as starting with CJK; the second half of the
    // test clears it and places the same text again.
    m_context->m_axis_state[0] = 0x4000;
    MutableTextRun& run = Run("\xE6\xBC\xA2");
    ResultBox box(m_stream);
    const Calls calls = Place(run, box);
    EXPECT_TRUE(run.StartsWithCjk());
    const std::int32_t state = IndexOf(calls, "SetTextStyle");
    ASSERT_GE(state, 0);
    // The expected flags come from a copy of the style turned to direction 2. The run's own style
    // keeps direction 3, so the direction written is not simply the one that the style holds.
    SimpleTextStyle across(m_style);
    across.SetFlowDirection(2);
    // Comparing the position with 0 asks for a match at the very start, up to the space after the
    // flags; the rest of the call is left open.
    EXPECT_EQ(calls[state].find("SetTextStyle 0 " + std::to_string(across.GetFlags()) + " "), 0u)
        << calls[state];

    // Without 0x4000 the run does not start with CJK.
    m_context->m_axis_state[0] = 0;
    MutableTextRun& other = Run("\xE6\xBC\xA2");
    ResultBox other_box(m_stream);
    Place(other, other_box);
    EXPECT_FALSE(other.StartsWithCjk());
}

TEST_F(TextRunPlacement, APlacedRunAddsItsTextToTheStyleCaptureOnlyWhenTheLineCaptures) {
    // Starting with "x" shows that the capture is appended to and not replaced.
    std::string captured = "x";
    m_pagination->m_style_capture = &captured;
    ResultBox plain(m_stream);
    Place(Run("ab"), plain);
    EXPECT_EQ(captured, "x");
    // The bit stays set for the list symbol further down. Its text is missing from the capture
    // because it is a list symbol, not because the line has stopped capturing.
    m_context->m_axis_state[1] |= 0x40;
    ResultBox capturing(m_stream);
    Place(Run("cd"), capturing);
    EXPECT_EQ(captured, "xcd");
    MutableTextRun& symbol = Run("1.");
    symbol.AddFlags(MutableTextRun::kListSymbol);
    ResultBox list(m_stream);
    Place(symbol, list);
    EXPECT_EQ(captured, "xcd");
}

TEST_F(TextRunPlacement, AListSymbolRunWritesTheLineCounterAroundItsGlyphs) {
    MutableTextRun& run = Run("1.");
    run.AddFlags(MutableTextRun::kListSymbol);
    m_pagination->GetCounters().m_lines[0] = 12;
    ResultBox box(m_stream);
    const Calls calls = Place(run, box);
    // The text after the marker is 1 for opening or 0 for closing, followed by the line counter:
    // with 12 lines it reads 112 before the glyphs and 012 after them.
    const std::int32_t open = IndexOf(calls, "HandleSignal \"{{ExpectListSymbol}}112\"");
    const std::int32_t glyphs = IndexOf(calls, "AddGlyphs");
    const std::int32_t close = IndexOf(calls, "HandleSignal \"{{ExpectListSymbol}}012\"");
    ASSERT_GE(open, 0);
    EXPECT_EQ(glyphs, open + 1);
    EXPECT_EQ(close, glyphs + 1);
}

TEST_F(TextRunPlacement, ARunThatDoesNotFitGoesOnOnTheNextLineAtItsSpan) {
    MutableTextRun& run = Run("aaaa bbbb");
    // Six glyphs of room: "aaaa " takes five, and the whole text would need nine, so the break
    // falls after the space.
    SetRoom(6 * kAdvance);
    ResultBox first(m_stream);
    Calls calls = Place(run, first);
    EXPECT_GE(IndexOf(calls, "HandleSignal \"aaaa \""), 0);
    // A next element that is the run itself asks the caller to place it again on the next line.
    // The run remembers how far it came, so placing it twice does not repeat text.
    EXPECT_EQ(first.m_next_element, &run);
    EXPECT_EQ(first.m_flags & 0x1000u, 0x1000u);
    // The line is full: the line builder stops filling it.
    EXPECT_EQ(first.m_flags & 0x8u, 0x8u);
    // The bit 0x2 would say that nothing was placed, but here the first word stands on the line.
    EXPECT_EQ(first.m_flags & 0x2u, 0u);
    EXPECT_EQ(Text(run), "bbbb");

    // A copy taken now starts at what is left.
    auto* copy = static_cast<MutableTextRun*>(run.Clone(*m_context, nullptr));
    EXPECT_EQ(Text(*copy), "bbbb");
    EXPECT_EQ(copy->GetTextBuffer(), run.GetTextBuffer());

    ResultBox second(m_stream);
    // The same room is enough now, since only the four glyphs of "bbbb" are left. The run is
    // finished, so 0x1000 is clear and the next element moves on.
    calls = Place(run, second);
    EXPECT_GE(IndexOf(calls, "HandleSignal \"bbbb\""), 0);
    EXPECT_EQ(second.m_next_element, run.Next());
    EXPECT_EQ(second.m_flags & 0x1000u, 0u);
}

TEST_F(TextRunPlacement, ACutRunShowsAnEllipsisWhereTheRoomAcrossIsShort) {
    // Both rounds cut the run after its first word. Only the room below differs: 100 is less than
    // the 480 units of a 12 pt line, so the rest has no line to go to and the ellipsis appears.
    for (const std::int32_t below : {100, 100000}) {
        MutableTextRun& run = Run("aaaa bbbb");
        SetRoom(6 * kAdvance);
        m_context->m_axis_state[1] = 0x8000000;
        m_context->m_bounds.At(eDownDir) = below;
        ResultBox box(m_stream);
        const Calls calls = Place(run, box);
        // Comparing two truth values checks both rounds at once: the ellipsis must be there for
        // 100 and must be missing for 100000.
        EXPECT_EQ(IndexOf(calls, "HandleSignal \"\xE2\x80\xA6\"") >= 0, below == 100) << below;
    }
}

TEST_F(TextRunPlacement, EveryLineThatHoldsNothingYetTakesTextSoNoLineLoops) {
    // The lines here are narrower than the default hyphenation zone.
    m_document.GetPaginationOptions().SetHyphenationZone(0);
    struct Case {
        const char* text;
        std::int32_t room;
        // Goes into the first state word of the line, where 0x2 says that the line holds nothing
        // yet.
        std::uint32_t line_flags;
        // The text expected on the line, or null when the whole word is left for the next one.
        const char* placed;
        const char* left;
    };
    const Case cases[] = {
        // An empty line takes the glyphs that fit of a word too long for it.
        {"abcdef", 2 * kAdvance + 20, 0x2, "ab", "cdef"},
        // ... and at least one cluster of one wider than the line.
        {"abc", 100, 0x2, "a", "bc"},
        // A line that already holds something leaves the word to the next line.
        {"abcdef", 2 * kAdvance, 0, nullptr, "abcdef"},
    };
    // In the first case the room is 500, so two glyphs of 240 fit and "cdef" is left. In the
    // second not even one fits in 100, yet "a" is placed: without that the run would come back
    // unchanged for each new line. In the third the two glyphs would fit, but the line is not
    // empty, so the word is not split.
    for (const Case& c : cases) {
        MutableTextRun& run = Run(c.text);
        SetRoom(c.room);
        m_context->m_axis_state[0] = c.line_flags;
        ResultBox box(m_stream);
        const Calls calls = Place(run, box);
        EXPECT_EQ(box.m_next_element, &run) << c.text;
        EXPECT_EQ(Text(run), c.left) << c.text;
        if (c.placed != nullptr) {
            EXPECT_GE(IndexOf(calls, std::string("HandleSignal \"") + c.placed + "\""), 0);
            EXPECT_EQ(box.m_flags & 0x2u, 0u) << c.text;
        } else {
            EXPECT_EQ(IndexOf(calls, "AddGlyphs"), -1) << c.text;
            // Both bits together: 0x1000 because text is left over, and 0x2 because none of it was
            // placed.
            EXPECT_EQ(box.m_flags & 0x1002u, 0x1002u) << c.text;
        }
    }
}

TEST_F(TextRunPlacement, APieceIsCutFromTheRemainingTextAndSharesTheBuffer) {
    MutableTextRun& run = Run("hello world");
    run.SetLinkTarget("https://example.org/");
    // The piece starts at 6, behind "hello ". The length of 50 is more than the five characters
    // left and is cut to them. The piece is linked in behind the element given as the second
    // argument, here the run itself, and takes the last argument as its piece flag.
    MutableTextRun* piece = run.SplitRun(*m_context, &run, 6, 50, true);
    EXPECT_EQ(Text(*piece), "world");
    EXPECT_EQ(piece->GetTextBuffer(), run.GetTextBuffer());
    EXPECT_EQ(piece->GetLinkTarget(), StringRef("https://example.org/"));
    EXPECT_TRUE(piece->GetPieceFlag());
    EXPECT_EQ(run.Next(), piece);
}

TEST_F(TextRunPlacement, JustifiedCjkPunctuationTakesAnExtraWidthAndShiftsByItsKind) {
    // U+30FB KATAKANA MIDDLE DOT is punctuation of kind 6: its glyph moves by half the width.
    const std::string dot = "\xE3\x83\xBB";
    m_context->m_axis_state[1] = 0x4000 | 0x40000;
    MutableTextRun& plain = Run(dot);
    ResultBox plain_box(m_stream);
    // Placed with the same line flags but no width waiting, this run gives the advance and
    // position that the justified one is measured against.
    Place(plain, plain_box);
    ASSERT_EQ(plain.GetPlacedGlyphs().GetCount(), 1u);

    // The queue is a list of lists, and the run takes its width from the last one. Using up the 40
    // leaves that list in place but empty, which the last check reads.
    m_pagination->m_justification_queue = {{40}};
    MutableTextRun& run = Run(dot);
    ResultBox box(m_stream);
    Place(run, box);
    ASSERT_EQ(run.GetPlacedGlyphs().GetCount(), 1u);
    EXPECT_EQ(run.GetPlacedGlyphs()[0].m_advance, plain.GetPlacedGlyphs()[0].m_advance + 40);
    // The advance grows by the full 40 and the glyph moves by 20, so the dot stays in the middle
    // of its widened cell.
    EXPECT_EQ(run.GetPlacedGlyphs()[0].m_x, plain.GetPlacedGlyphs()[0].m_x + 20);
    EXPECT_TRUE(m_pagination->m_justification_queue.back().empty());
}

TEST_F(TextRunPlacement, SpacesOfAJustifiedLineWidenTheLastGlyphAndAreCounted) {
    m_context->m_axis_state[1] = 0x40000;
    // The list is used from its end: the first span gets the 5 and the second the 7.
    m_pagination->m_justification_queue = {{7, 5}};
    // The run is given only a pointer, so the record has to live until the placement is over. It
    // is filled while the run is placed.
    JustificationRecord record;
    MutableTextRun& run = Run("a  ");
    run.SetJustificationRecord(&record);
    ResultBox box(m_stream);
    Place(run, box);
    // "a" with its space, then the second space: each span takes one width from the end of the
    // list for its last glyph.
    ASSERT_EQ(run.GetPlacedGlyphs().GetCount(), 3u);
    EXPECT_EQ(run.GetPlacedGlyphs()[0].m_advance, kAdvance);
    EXPECT_EQ(run.GetPlacedGlyphs()[1].m_advance, kAdvance + 5);
    EXPECT_EQ(run.GetPlacedGlyphs()[2].m_advance, kAdvance + 7);
    EXPECT_EQ(record.m_positions, 2);
    EXPECT_EQ(record.m_spans, 2);
    // The used width is that of the three glyphs alone, 720. The 12 units of extra width are not
    // in it, although the advances above have grown by them.
    EXPECT_EQ(record.m_used_width, 3 * kAdvance);
}

TEST_F(TextRunPlacement, ThreeRunsOf200BytesMergeTwoAndOne) {
    SimpleParagraph* p = m_document.AddParagraph();
    // One style handle serves all three runs, so a difference in style cannot be what keeps the
    // third run out.
    const StyleHandle style = p->MakeTextStyleHandle();
    const std::string text(200, 'a');
    SimpleTextRun* runs[3];
    for (SimpleTextRun*& run : runs) {
        run = p->InsertTextRun(text, style, ChildPosition::AtEnd());
    }
    iMutableElement* first = runs[0]->MakeLayoutElements(nullptr, *m_context);
    auto* merged = first->As<MutableTextRun>();
    ASSERT_NE(merged, nullptr);
    // Two runs make 400 bytes in one shared buffer. The third is not joined to them: the merged
    // run's next element is the third document run, which makes a layout run of its own when its
    // turn comes.
    EXPECT_EQ(merged->GetRemainingText().Length(), 400u);
    EXPECT_EQ(merged->Next(), runs[2]);
}

TEST_F(TextRunPlacement, EmptyRunsJoinTheMergeAndLinksKeepTheirTargets) {
    SimpleParagraph* p = m_document.AddParagraph();
    const StyleHandle style = p->MakeTextStyleHandle();
    SimpleHyperLinkTextRun* a =
        p->InsertHyperLinkTextRun("go ", style, "https://a/", ChildPosition::AtEnd());
    // A run without text does not end the merge, although it carries no link and stands between
    // two runs that do.
    p->InsertTextRun("", style, ChildPosition::AtEnd());
    p->InsertHyperLinkTextRun("on", style, "https://a/", ChildPosition::AtEnd());
    SimpleHyperLinkTextRun* other =
        p->InsertHyperLinkTextRun("!", style, "https://b/", ChildPosition::AtEnd());
    SimpleTextRun* plain = p->InsertTextRun("x", style, ChildPosition::AtEnd());

    auto* run = a->MakeLayoutElements(nullptr, *m_context)->As<MutableTextRun>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(Text(*run), "go on");
    EXPECT_EQ(run->GetLinkTarget(), StringRef("https://a/"));
    // The same style is not enough to merge: "!" has another target and stays out. Further down
    // the plain "x" stays out of that link in the same way.
    EXPECT_EQ(run->Next(), other);
    auto* after = other->MakeLayoutElements(nullptr, *m_context)->As<MutableTextRun>();
    EXPECT_EQ(after->Next(), plain);
}

TEST_F(TextRunPlacement, AFieldShowsItsTextOfThePageAndJoinsNoRunAroundIt) {
    SimpleParagraph* p = m_document.AddParagraph();
    const StyleHandle style = p->MakeTextStyleHandle();
    SimpleTextRun* before = p->InsertTextRun("Page ", style, ChildPosition::AtEnd());
    SimpleField* number = p->InsertField(FieldKind::kPageNumber, "", style, ChildPosition::AtEnd());
    SimpleTextRun* middle = p->InsertTextRun(" of ", style, ChildPosition::AtEnd());
    SimpleField* count =
        p->InsertField(FieldKind::kPageCount, kPageCountSignal, style, ChildPosition::AtEnd());

    auto* run = before->MakeLayoutElements(nullptr, *m_context)->As<MutableTextRun>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(Text(*run), "Page ");
    // The text run ends in front of the field although the style is the same, because the field's
    // text is known only when a page lays it out.
    EXPECT_EQ(run->Next(), number);
    // Each page that lays the field out shows its own number.
    for (const std::int32_t page : {2, 3}) {
        m_pagination->m_page_number = page;
        // The same field node is laid out once for each page, and its text is made from the page
        // number that the pagination has at that moment.
        auto* shown = number->AsMutable(nullptr, m_context.get())->As<MutableTextRun>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(Text(*shown), std::to_string(page));
        EXPECT_EQ(shown->Next(), middle);
    }
    // A count the layout does not know yet shows the output's signal; a known one its number.
    auto* unknown = count->AsMutable(nullptr, m_context.get())->As<MutableTextRun>();
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(Text(*unknown), kPageCountSignal);
    // Setting the total is enough: the field inserted above shows the number the next time it is
    // laid out, in place of the signal text it was created with.
    m_pagination->m_total_page_count = 12;
    EXPECT_EQ(Text(*count->AsMutable(nullptr, m_context.get())->As<MutableTextRun>()), "12");
    // An empty text leaves no run between the field's neighbours.
    SimpleField* empty = p->InsertField(7, "", style, ChildPosition::AtEnd());
    SimpleTextRun* last = p->InsertTextRun("!", style, ChildPosition::AtEnd());
    iMutableElement* nothing = empty->AsMutable(nullptr, m_context.get());
    // The field still returns an element, just not a text run, so that a caller can follow it to
    // the run behind the field.
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->As<MutableTextRun>(), nullptr);
    EXPECT_EQ(nothing->Next(), last);
}

TEST_F(TextRunPlacement, EveryElementOfALinkRunCarriesItsTarget) {
    // "a", the tab and "b" of one link: the tab's space and its leader lie in the link too.
    SimpleParagraph* p = m_document.AddParagraph();
    SimpleHyperLinkTextRun* link = p->InsertHyperLinkTextRun("a\tb", p->MakeTextStyleHandle(),
                                                             "https://a/", ChildPosition::AtEnd());
    std::vector<std::string> made;
    // Follows the chain from the first element made for the run to its end. The paragraph holds
    // nothing else, so each run and signal collected must come from "a", the tab or "b".
    for (iMutableElement* e = link->MakeLayoutElements(nullptr, *m_context); e != nullptr;
         e = MutableOf(e->Next())) {
        if (const MutableTextRun* run = e->As<MutableTextRun>()) {
            made.push_back("run " + run->GetLinkTarget().ToString());
        } else if (const MutableSignal* signal = e->As<MutableSignal>()) {
            made.push_back("signal " + signal->GetLinkTarget().ToString());
        }
    }
    // The order matters as well: the tab is a signal between two runs, so a link with a tab in it
    // does not become one single run.
    EXPECT_EQ(made,
              (std::vector<std::string>{"run https://a/", "signal https://a/", "run https://a/"}));
}

TEST_F(TextRunPlacement, RunsTheTrackedChangeViewHidesJoinWithoutText) {
    SimpleTrackChangesManager& changes = m_document.GetTrackChangesManager();
    iAuthor& author = changes.GetOrCreateAuthor("A");
    // The deletion shows in the view before the changes, the insertion in the view after.
    const std::pair<std::int32_t, const char*> cases[] = {{0, "ac"}, {1, "bc"}};
    for (const auto& c : cases) {
        m_document.GetPaginationOptions().SetChangeView(c.first);
        SimpleParagraph* p = m_document.AddParagraph();
        const StyleHandle style = p->MakeTextStyleHandle();
        SimpleTextRun* first = p->InsertTextRun("a", style, ChildPosition::AtEnd());
        SimpleTextRun* inserted = p->InsertTextRun("b", style, ChildPosition::AtEnd());
        p->InsertTextRun("c", style, ChildPosition::AtEnd());
        // Kind 2 marks "a" as deleted and kind 1 marks "b" as inserted. View 0 therefore shows
        // "ac" and view 1 "bc".
        changes.AddChange(2, *first, &author, 10);
        changes.AddChange(1, *inserted, &author, 10);
        // In view 1 the first run is itself hidden, yet the layout can still start from it: the
        // run it makes holds the text of the two behind it.
        auto* run = first->MakeLayoutElements(nullptr, *m_context)->As<MutableTextRun>();
        EXPECT_EQ(Text(*run), c.second) << "view " << c.first;
        // The hidden run was taken into the merge with the others, so no element is left over to
        // be laid out after it.
        EXPECT_EQ(run->Next(), nullptr);
    }
}

TEST_F(TextRunPlacement, MarkedRunsLayOutInTheirMarkedStyleAndMergeOnlyWithTheirLike) {
    SimpleTrackChangesManager& changes = m_document.GetTrackChangesManager();
    iAuthor& author = changes.GetOrCreateAuthor("A");
    // The document shows its changes; the view decides whether they are marked.
    m_document.SetTrackChangesDisplay(1);
    for (const std::int32_t view : {1, 2}) {
        m_document.GetPaginationOptions().SetChangeView(view);
        SimpleParagraph* p = m_document.AddParagraph();
        const StyleHandle style = p->MakeTextStyleHandle();
        SimpleTextRun* inserted = p->InsertTextRun("new", style, ChildPosition::AtEnd());
        p->InsertTextRun(" old", style, ChildPosition::AtEnd());
        changes.AddChange(1, *inserted, &author, 10);
        auto* run = inserted->MakeLayoutElements(nullptr, *m_context)->As<MutableTextRun>();
        // View 1 shows the insertion without a mark, so both runs look alike and merge. In view 2
        // the insertion gets underline style 2 and its author's colour. It then differs from "
        // old", which has no change, and stays alone.
        if (view == 1) {
            EXPECT_EQ(Text(*run), "new old");
            // Unmarked: only the automatic colour is resolved, in a copy of the run's style.
            EXPECT_EQ(run->GetTextStyle()->GetUnderlineStyle(),
                      inserted->GetTextStyle()->GetUnderlineStyle());
            EXPECT_NE(run->GetTextStyle()->GetColor().m_color, author.GetColor());
        } else {
            EXPECT_EQ(Text(*run), "new");
            EXPECT_EQ(run->GetTextStyle()->GetUnderlineStyle(), 2);
            EXPECT_EQ(run->GetTextStyle()->GetColor().m_color, author.GetColor());
        }
    }
}

TEST_F(TextRunPlacement, InsertedTextGoesAtItsOffsetOrAtTheEnd) {
    SimpleParagraph* p = m_document.AddParagraph();
    const StyleHandle style = p->MakeTextStyleHandle();
    // Offset 5 lies beyond the two characters of "ab", so the text goes to the end; offset 0 puts
    // it in front.
    for (const auto& c : {std::make_pair(0u, "xyab"), std::make_pair(5u, "abxy")}) {
        SimpleTextRun* run = p->InsertTextRun("ab", style, ChildPosition::AtEnd());
        run->InsertText("xy", c.first);
        EXPECT_EQ(run->GetText(), StringRef(c.second));
        // The run carries the bit 0x20 after the insertion, whichever end the text went to.
        EXPECT_NE(run->GetFlags() & 0x20, 0);
    }
}

// DejaVu Sans through the real shaper: a word keeps its kerned, shaped glyphs on one line.
TEST(TextRunShaping, DejaVuSansPlacesAWordWithItsOwnAdvances) {
    // Built without the fixture, because the font here is a real one. The locals are declared in
    // the order in which they depend on each other, so that the context, the pagination and the
    // library are destroyed last to first.
    FT::FreeTypeLibrary library{UString(""), nullptr};
    SimpleFlowDocument document;
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    const std::string sans = Testing::DejaVu("DejaVuSans");
    document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false, sans);
    PaginationFontSources sources;
    sources.m_font_library = &library;
    PaginationContext pagination(document, document.GetPaginationDescription(), nullptr, nullptr,
                                 sources);
    PlacementContext context(pagination);
    context.m_bounds.At(eRightDir) = 100000;
    SimpleTextStyle style;
    style.SetFontFace("DejaVu Sans");
    style.SetFontSize(10);
    SimpleParagraphStyle paragraph;
    RecordingContentHandler output;
    PromiseStream stream(output, nullptr);

    MutableTextRun* run = pagination.GetPools().Make<MutableTextRun>(context, style, paragraph);
    run->Setup(MakeSharedTextBuffer("Wave"), 0, 4);
    ResultBox box(stream);
    box.SetPreMove(0, 0);
    run->PlaceContentImpl(context, box);
    const GlyphSpan glyphs = run->GetPlacedGlyphs();
    ASSERT_EQ(glyphs.GetCount(), 4u);
    std::int32_t end = 0;
    for (const PositionedGlyph& glyph : glyphs) {
        // Glyph 0 is the one that a font shows for a character it lacks, so a value above 0 tells
        // that the face has the letter.
        EXPECT_GT(glyph.m_glyph, 0);
        EXPECT_GT(glyph.m_advance, 0);
        // Kerning may pull a glyph back over the one before it, as between "W" and "a", so its
        // start need not reach the previous end. It may lie before that end by its own advance at
        // most.
        EXPECT_GE(glyph.m_x, end - glyph.m_advance);
        end = glyph.m_x + glyph.m_advance;
    }
    // The box ends where the last glyph's advance ends, with the kerning already counted in.
    EXPECT_EQ(box.Block().m_extents.m_right, end);
    EXPECT_EQ(box.m_next_element, run->Next());
}

}  // namespace
}  // namespace Layout
}  // namespace qel

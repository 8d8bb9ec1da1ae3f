// The continuation of a run's last word into the elements after it: the word rule, the limit of
// the open hyphenation zone, and the measurement across runs of other styles, capped in the
// number of elements, on the fake face of fixed advances (half an em).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Lines/Private/RunMeasurement.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

TEST(WordContinuation, TheWordEndsAtSpacesDashesSignalsAndCjkBreaks) {
    struct Case {
        std::uint32_t m_previous;
        const char* m_text;
        bool m_dashes_join;
        std::uint32_t m_length;
        bool m_break;
    };
    const Case cases[] = {
        {'a', "bc def", false, 2, true},
        {'a', "bc", false, 2, false},
        {'a', "bc\xE2\x80\x82x", false, 2, true},  // en space
        {'a', "bc\xEF\x80\xA0x", false, 2, true},  // U+F020
        {'a', "b-c", false, 1, true},
        {'a', "b-c", true, 3, false},
        {'a',
         "b\xE2\x80\x94"
         "c",
         false, 1, true},  // em dash
        {'a', "b\tc", false, 1, true},
        {'a', "b\nc", false, 1, true},
        // A right-to-left letter is read in a visual run of its own.
        {'a', "bc\xD7\x90", false, 2, true},
        {'a',
         "\xD7\x90"
         "b",
         false, 0, true},
        // A line may break between two ideographs.
        {'a', "\xE4\xB8\x80", false, 0, true},
        {0x4E00, "b", false, 0, true},
        // Nothing goes on after a space or a dash.
        {' ', "bc", false, 0, false},
        {'-', "bc", false, 0, false},
        {'-', "bc", true, 2, false},
        {'a', "", false, 0, false},
    };
    for (const Case& c : cases) {
        bool found = !c.m_break;
        EXPECT_EQ(ContinuingWordLength(c.m_previous, StringRef(c.m_text), c.m_dashes_join, found),
                  c.m_length)
            << c.m_text;
        EXPECT_EQ(found, c.m_break) << c.m_text;
    }
}

// A pagination whose only font is the fake face, and runs linked one after the other.
class WordContinuationMeasure : public ::testing::Test {
protected:
    WordContinuationMeasure() {
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_document.GetFonts().SetBoxFontData(StringRef());
        m_face = TestFixtures::FakeFace::Bytes(false);
        m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, m_face);
        PaginationFontSources sources;
        sources.m_font_library = &m_library;
        m_pagination = std::make_unique<PaginationContext>(
            m_document, m_document.GetPaginationDescription(), nullptr, nullptr, sources);
        m_context = std::make_unique<PlacementContext>(*m_pagination);
        m_small.SetFontFace("Fake Face");
        m_small.SetFontSize(12);
        m_large.SetFontFace("Fake Face");
        m_large.SetFontSize(20);
        SetRoom(100000);
    }
    void SetRoom(std::int32_t room) {
        FontLineContext line;
        line.m_room.At(eRightDir) = room;
        Fonts().SetLineContext(line);
    }
    FontState& Fonts() { return m_pagination->GetFontState(); }
    MutableTextRun& Run(StringRef text, const SimpleTextStyle& style,
                        iConstElement* previous = nullptr) {
        MutableTextRun* run =
            m_pagination->GetPools().Make<MutableTextRun>(*m_context, style, m_paragraph, previous);
        run->Setup(MakeSharedTextBuffer(text), 0, text.Length());
        return *run;
    }
    // A floating box linked after `previous`.
    iMutableElement& Float(iMutableElement& previous) {
        SimpleFloatingBox* node =
            SimpleFloatingBox::Create(m_document.GetCurrentSection(), ChildPosition::AtEnd());
        SimpleBox* content = node->AddBox(ChildPosition::AtEnd());
        content->SetWidth(10);
        content->SetHeight(10);
        iMutableElement* made = node->AsMutable(&previous, m_context.get());
        EXPECT_NE(made, nullptr);
        return *made;
    }
    std::int32_t Measure(MutableTextRun& run, bool& found) {
        Fonts().LoadFontForStyle(m_small, false);
        return MeasureWordContinuation(*m_pagination, run, run.GetRemainingText(), found);
    }

    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    SimpleFlowDocument m_document;
    std::string m_face;
    std::unique_ptr<PaginationContext> m_pagination;
    std::unique_ptr<PlacementContext> m_context;
    SimpleTextStyle m_small;
    SimpleTextStyle m_large;
    SimpleParagraphStyle m_paragraph;
};

// The word's end is placed with the space after it, so the space counts in the width; it is no
// glyph of the word.
TEST_F(WordContinuationMeasure, TheWordGoesOnInTheNextRunsFontUpToItsSpace) {
    MutableTextRun& run = Run("say he", m_small);
    Run("llo world", m_large, &run);
    bool found = false;
    // Three glyphs and the space of 20 pt, 400 units each.
    EXPECT_EQ(Measure(run, found), 1600);
    EXPECT_TRUE(found);
    EXPECT_EQ(run.GetContinuationText().ToString(), "say hello");
    EXPECT_EQ(run.GetContinuationGlyphCount(), 3u);
    EXPECT_EQ(Fonts().GetCurrentStyle().GetFontSize(), 12);
}

TEST_F(WordContinuationMeasure, ARunEndingInASpaceOrFollowedBySpaceHasNoContinuation) {
    MutableTextRun& spaced = Run("say ", m_small);
    Run("hello", m_large, &spaced);
    MutableTextRun& word = Run("say", m_small);
    Run(" hello", m_large, &word);
    for (MutableTextRun* run : {&spaced, &word}) {
        bool found = false;
        EXPECT_EQ(Measure(*run, found), 0);
        EXPECT_EQ(run->GetContinuationGlyphCount(), 0u);
        EXPECT_TRUE(run->GetContinuationText().IsEmpty());
    }
}

TEST_F(WordContinuationMeasure, AtMost41ElementsAreMeasuredAndFloatsDoNotCount) {
    MutableTextRun& run = Run("a", m_small);
    iMutableElement* last = &run;
    for (int i = 0; i < 45; ++i) {
        if (i % 10 == 0) {
            last = &Float(*last);
        }
        last = &Run("x", m_small, last);
    }
    bool found = true;
    EXPECT_EQ(Measure(run, found), 41 * 240);
    EXPECT_FALSE(found);
    EXPECT_EQ(run.GetContinuationGlyphCount(), 41u);
    EXPECT_EQ(run.GetContinuationText().ToString(), "a" + std::string(41, 'x'));
}

TEST_F(WordContinuationMeasure, TheWalkStopsOnceTheWidthPassesTheLimit) {
    MutableTextRun& run = Run("a", m_small);
    iMutableElement* last = &run;
    for (int i = 0; i < 10; ++i) {
        last = &Run("xx", m_small, last);
    }
    // Each run adds 480: the third is measured, 960 being within 1000, and the fourth is not,
    // 1440 having passed it.
    SetRoom(1000);
    bool found = false;
    EXPECT_EQ(Measure(run, found), 1440);
    EXPECT_EQ(run.GetContinuationGlyphCount(), 6u);
}

TEST_F(WordContinuationMeasure, AnOpenHyphenationZoneWidensTheLimitInLayoutMode1From15) {
    MutableTextRun& run = Run("a", m_small);
    SetRoom(1000);
    struct Case {
        bool m_mode_1;
        float m_level;
        bool m_on;
        bool m_closed;
        bool m_no_limit;
        std::int32_t m_limit;
    };
    // Measured 300 with lead 60 and zone width 800: min(360 / 3, 800 / 4) = 120 more.
    const Case cases[] = {
        {true, 15, true, false, false, 1120},    {true, 15, true, false, true, 300},
        {true, 15, true, true, false, 1000},     {true, 15, false, false, false, 1000},
        {true, 14.5f, true, false, false, 1000}, {false, 15, true, false, false, 1000},
    };
    for (const Case& c : cases) {
        if (c.m_mode_1) {
            m_document.EnterLayoutMode1();
        } else {
            m_document.LeaveLayoutMode1();
        }
        m_document.SetEmulationVersion(c.m_level);
        HyphenationRecord record;
        record.m_lead = 60;
        record.m_zone_width = 800;
        record.m_zone_on = c.m_on;
        record.m_zone_closed = c.m_closed;
        record.m_no_limit = c.m_no_limit;
        run.SetHyphenationRecord(record);
        EXPECT_EQ(ContinuationLimit(*m_pagination, run, 300), c.m_limit) << c.m_limit;
    }
    // The zone width caps the widening: min(3060 / 3, 800 / 4) = 200.
    m_document.EnterLayoutMode1();
    m_document.SetEmulationVersion(15);
    EXPECT_EQ(ContinuationLimit(*m_pagination, run, 3000), 1200);
    run.SetHyphenationRecord(std::nullopt);
    EXPECT_EQ(ContinuationLimit(*m_pagination, run, 3000), 1000);
}

TEST_F(WordContinuationMeasure, AFieldAndAReferenceThatShowsOneGoOnWithTheTextOfThePage) {
    m_pagination->m_page_number = 12;
    for (const bool referenced : {false, true}) {
        SCOPED_TRACE(referenced ? "reference" : "field");
        SimpleParagraph* p = m_document.AddParagraph();
        const StyleHandle style = p->MakeTextStyleHandle();
        style.Resolve()->SetFontFace("Fake Face");
        style.Resolve()->SetFontSize(20);
        iContentNode* holder = p;
        if (referenced) {
            holder = p->AddReference(2, ChildPosition::AtEnd());
        }
        holder->InsertField(FieldKind::kPageNumber, "", style, ChildPosition::AtEnd());
        p->InsertTextRun(" on", style, ChildPosition::AtEnd());
        MutableTextRun& run = Run("p", m_small);
        run.SetSibling(p->FirstChild());
        bool found = false;
        // "12" in the field's 20 pt: two glyphs of 400 units, up to the space after it.
        EXPECT_EQ(Measure(run, found), 800);
        EXPECT_TRUE(found);
        EXPECT_EQ(run.GetContinuationText().ToString(), "p12");
        EXPECT_EQ(Fonts().GetCurrentStyle().GetFontSize(), 12);
    }
}

TEST_F(WordContinuationMeasure, ARunWhoseWordGoesOnPastTheLineWaitsForTheNextLine) {
    // Three glyphs of room: "ab" fits alone, but not with the "cd" that continues its word.
    TestSupport::RecordingContentHandler output;
    PromiseStream stream{output, nullptr};
    m_context->m_bounds.At(eRightDir) = 3 * 240;
    for (const char* next : {"cd", " cd"}) {
        SCOPED_TRACE(next);
        MutableTextRun& run = Run("ab", m_small);
        Run(next, m_large, &run);
        ResultBox box(stream);
        box.SetPreMove(0, 0);
        run.PlaceContentImpl(*m_context, box);
        const bool continued = next[0] != ' ';
        EXPECT_EQ(run.GetRemainingText().ToString(), continued ? "ab" : "");
        EXPECT_EQ((box.m_flags & ResultBox::kCannotPlace) != 0, continued);
        EXPECT_EQ(Fonts().GetCurrentStyle().GetFontSize(), 12);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel

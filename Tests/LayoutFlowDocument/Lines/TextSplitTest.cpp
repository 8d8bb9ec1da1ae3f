// The split of a run's text into layout-time runs and signals: control characters, trailing
// spaces of right-aligned paragraphs, the justify mark, small capitals and the font fallback by
// the box font's coverage; and the layout-time signal it makes, on its own and from a node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Lines/Private/TextSplit.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/LayoutFlowDocument/LayoutFontFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

using Testing::LettersFont;
using Testing::PackFonts;

// One element of a chain: "run:<text>", "signal:<kind>" or "null".
std::string Describe(const iConstElement& element) {
    // The concrete types are tried in turn because a chain mixes them. An element of none of the
    // three kinds reads "other", so an unexpected one shows up in the comparison instead of being
    // skipped.
    if (const MutableTextRun* run = element.AsConst<MutableTextRun>()) {
        return "run:" + run->GetRemainingText().ToString();
    }
    if (const MutableSignal* signal = element.AsConst<MutableSignal>()) {
        return "signal:" + std::to_string(signal->GetKind());
    }
    return element.AsConst<NullElement>() != nullptr ? "null" : "other";
}

// The chain from `first` up to (not including) `end`.
std::vector<std::string> Chain(const iConstElement* first, const iConstElement* end) {
    std::vector<std::string> elements;
    // Stops at `end` or where the chain runs out, whichever comes first. A null `end` therefore
    // walks the whole chain, and a chain that never reaches `end` gives the same list as one that
    // does.
    for (const iConstElement* e = first; e != nullptr && e != end; e = e->Next()) {
        elements.push_back(Describe(*e));
    }
    return elements;
}

class TextSplit : public ::testing::Test {
protected:
    TextSplit() {
        m_style.SetFontFace("Test Face");
        m_style.SetFontSize(12);
    }
    // Style and paragraph are the fixture's own, so a test changes them between calls and splits
    // again. The final `false` turns off the split by font coverage, which TextSplitFallback
    // tests.
    iMutableElement* Split(StringRef text, const iConstElement* next = nullptr,
                           iMutableElement* previous = nullptr, std::uint32_t flags = 0) {
        return SplitTextFromString(text, m_setup.m_context, next, m_style, m_paragraph, previous,
                                   flags, false);
    }
    // An unlinked null element that serves as a recognisable neighbour before or after the split
    // text.
    iMutableElement* Marker() { return NullElement::Make(m_setup.m_context, nullptr, nullptr); }

    SimpleFlowDocument m_document;
    // Declared after m_document because its initializer already uses the document; swapping the
    // two would use it before it is constructed.
    TestFixtures::PlacementSetUp m_setup{&TestFixtures::WithoutBuiltInFonts(m_document)};
    SimpleTextStyle m_style;
    SimpleParagraphStyle m_paragraph;
};

TEST_F(TextSplit, ControlCharactersBecomeSignalsBetweenRuns) {
    using Elements = std::vector<std::string>;
    // A line feed and a carriage return side by side, in either order, make one signal 3, while
    // two line feeds make two and a lone carriage return makes signal 5. The three bytes EF BB BF
    // become signal 7, but the first two alone stay text. Empty text still gives an element, the
    // null one.
    const struct {
        std::string text;
        Elements elements;
    } cases[] = {
        {"a\tb", {"run:a", "signal:2", "run:b"}},
        {"line\r\nnext", {"run:line", "signal:3", "run:next"}},
        {"line\n\rnext", {"run:line", "signal:3", "run:next"}},
        {"a\n\nb", {"run:a", "signal:3", "signal:3", "run:b"}},
        {"\f", {"signal:4"}},
        {"col\rumn", {"run:col", "signal:5", "run:umn"}},
        {"a\xEF\xBB\xBF", {"run:a", "signal:7"}},
        {"\xEF\xBB", {"run:\xEF\xBB"}},
        {"plain text", {"run:plain text"}},
        {"", {"null"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Chain(Split(c.text), nullptr), c.elements) << c.text;
    }
}

TEST_F(TextSplit, TheChainRunsFromThePreviousElementIntoTheNextWithTheFlags) {
    iMutableElement* previous = Marker();
    iMutableElement* next = Marker();
    // The bit 0x40 is handed in to see it arrive on each piece, the tab's signal included.
    iMutableElement* first = Split("a\tb", next, previous, 0x40);
    EXPECT_EQ(previous->Next(), first);
    EXPECT_EQ(Chain(first, next), (std::vector<std::string>{"run:a", "signal:2", "run:b"}));
    for (const iConstElement* e = first; e != next; e = e->Next()) {
        // Chain would end quietly at a null, so this check is what proves that the last piece is
        // linked to `next`.
        ASSERT_NE(e, nullptr);
        // Masked, so that other flags an element may carry do not matter.
        EXPECT_EQ(MutableOf(e)->GetFlags() & 0x40, 0x40u);
        // Compared by address: without small capitals or font fallback the pieces refer to the
        // caller's style itself.
        EXPECT_EQ(e->GetTextStyle(), &m_style);
    }
    // All pieces share the one buffer.
    const MutableTextRun* a = first->AsConst<MutableTextRun>();
    // Two steps on from the first run, since the tab's signal stands between the runs.
    const MutableTextRun* b = first->Next()->Next()->AsConst<MutableTextRun>();
    EXPECT_EQ(a->GetTextBuffer(), b->GetTextBuffer());

    // Nothing made: a null element between the two.
    previous = Marker();
    next = Marker();
    iMutableElement* empty = Split("", next, previous);
    EXPECT_EQ(Describe(*empty), "null");
    EXPECT_EQ(previous->Next(), empty);
    EXPECT_EQ(empty->Next(), next);
}

TEST_F(TextSplit, RightAlignedTextLosesTrailingSpacesBeforeBreaksAndAtTheEnd) {
    m_paragraph.SetJustification(2);
    // Three spaces go because a break follows them, and the two after "more" go because no element
    // follows the text.
    EXPECT_EQ(Chain(Split("end   \nmore  "), nullptr),
              (std::vector<std::string>{"run:end", "signal:3", "run:more"}));
    EXPECT_EQ(Chain(Split("end  \rx"), nullptr),
              (std::vector<std::string>{"run:end", "signal:5", "run:x"}));
    // Spaces before a tab stay; only only spaces before a break: the run goes.
    EXPECT_EQ(Chain(Split("a \t  \n"), nullptr),
              (std::vector<std::string>{"run:a ", "signal:2", "signal:3"}));
    // The tail keeps its spaces when more follows the text.
    iMutableElement* next = Marker();
    EXPECT_EQ(Chain(Split("end  ", next), next), (std::vector<std::string>{"run:end  "}));
    // Left-aligned text keeps them.
    m_paragraph.SetJustification(1);
    EXPECT_EQ(Chain(Split("end  \n"), nullptr),
              (std::vector<std::string>{"run:end  ", "signal:3"}));
}

TEST_F(TextSplit, TheLastRunKeepsItsSpacesUnderTheSecondLayoutModesBreakingRules) {
    m_paragraph.SetJustification(2);
    // The context was made over this document in the fixture, so the split has to see the mode
    // through it at the time of the call.
    m_document.EnterLayoutMode2();
    for (const std::int32_t rule : {0, 1, 2, 3, 4, 5}) {
        m_paragraph.SetLineBreakingRule(rule);
        // With no following element the two spaces would normally go. Rules 2, 4 and 5 keep them,
        // giving "end  ", while 0, 1 and 3 still trim to "end".
        const bool keeps = rule == 2 || rule == 4 || rule == 5;
        EXPECT_EQ(Chain(Split("end  "), nullptr),
                  (std::vector<std::string>{keeps ? "run:end  " : "run:end"}))
            << rule;
    }
}

TEST_F(TextSplit, RunsOfJustifiedParagraphsCarryTheJustifyMarkWhenTheOptionsAskForIt) {
    m_paragraph.SetJustification(4);
    // Splits anew on each call, so each check sees a run made under the current paragraph and
    // options rather than one made earlier.
    const auto mark = [this] { return Split("a")->As<MutableTextRun>()->GetJustifyMark(); };
    EXPECT_FALSE(mark());
    m_document.GetPaginationOptions().SetJustify(true);
    EXPECT_TRUE(mark());
    // The option stays on here, so the missing mark is due to the justification alone: both
    // conditions are needed.
    m_paragraph.SetJustification(1);
    EXPECT_FALSE(mark());
}

TEST_F(TextSplit, SmallCapitalsAlternateFullSizeAndReducedCapitals) {
    m_style.SetSmallCaps(true);
    iMutableElement* first = Split("Hello World");
    // A capital keeps the full size and starts its own run; the small letters after it are turned
    // into capitals in a reduced run. The space after "Hello" stays with the reduced piece.
    EXPECT_EQ(Chain(first, nullptr),
              (std::vector<std::string>{"run:H", "run:ELLO ", "run:W", "run:ORLD"}));
    std::vector<double> sizes;
    std::vector<double> nominal;
    for (const iConstElement* e = first; e != nullptr; e = e->Next()) {
        const MutableTextRun* run = e->AsConst<MutableTextRun>();
        sizes.push_back(run->GetTextStyle()->GetFontSize());
        nominal.push_back(run->GetNominalFontSize());
    }
    // 80 % of 12 pt is 9.6 pt, rounded to the nearest half point.
    EXPECT_EQ(sizes, (std::vector<double>{12, 9.5, 12, 9.5}));
    // A reduced run remembers the size it was derived from, 12, while a full-size run reports 0.
    EXPECT_EQ(nominal, (std::vector<double>{0, 12, 0, 12}));
    // Both reduced runs point to the same style object, so the smaller style is not made again for
    // each piece.
    EXPECT_EQ(first->Next()->GetTextStyle(), first->Next()->Next()->Next()->GetTextStyle());

    // Capitals already asked for, or no letters to reduce: one run.
    EXPECT_EQ(Chain(Split("ABC"), nullptr), (std::vector<std::string>{"run:ABC"}));
    // Small capitals are still on. With both set the split leaves "Hello" as it is, letters
    // unchanged and in one run.
    m_style.SetAllCaps(true);
    EXPECT_EQ(Chain(Split("Hello"), nullptr), (std::vector<std::string>{"run:Hello"}));
}

TEST_F(TextSplit, SmallCapitalsKeepTheirSignals) {
    m_style.SetSmallCaps(true);
    // The tab ends the reduced run "AB", and the capital after it starts a full-size one.
    EXPECT_EQ(Chain(Split("ab\tC"), nullptr),
              (std::vector<std::string>{"run:AB", "signal:2", "run:C"}));
    EXPECT_EQ(Chain(Split(""), nullptr), (std::vector<std::string>{"null"}));
}

// A box font that has "a" and "b" but no arrow.
class TextSplitFallback : public ::testing::Test {
protected:
    TextSplitFallback() {
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_box = PackFonts({{"Boxy", LettersFont("boxy", "Boxy", "ab")}});
        // The reference points into m_box, which is declared before m_setup and so outlives it on
        // destruction.
        m_document.GetFonts().SetBoxFontData(StringRef(reinterpret_cast<const char*>(m_box.data()),
                                                       static_cast<std::uint32_t>(m_box.size())));
        // Built in the body rather than as a plain member, so that the fonts are set on the
        // document before the context exists.
        m_setup = std::make_unique<TestFixtures::PlacementSetUp>(&m_document);
        m_style.SetFontFace("Boxy");
        m_style.SetFontSize(12);
    }

    SimpleFlowDocument m_document;
    std::vector<std::uint8_t> m_box;
    std::unique_ptr<TestFixtures::PlacementSetUp> m_setup;
    SimpleTextStyle m_style;
    SimpleParagraphStyle m_paragraph;
};

TEST_F(TextSplitFallback, PiecesByCoverageGetAStyleOfTheirKind) {
    PlacementContext& context = m_setup->m_context;
    // The expected pieces depend on the box font, so the test stops here if the context has none.
    ASSERT_TRUE(context.GetPaginationContext().GetBoxLibrary());
    // The literal is cut in two because a hex escape takes in all hex digits that follow: "\x92b"
    // would be read as one escape.
    iMutableElement* first = SplitTextFromString(
        "a\xE2\x86\x92"
        "b ab",
        context, nullptr, m_style, m_paragraph, nullptr, 0, true);
    EXPECT_EQ(Chain(first, nullptr),
              (std::vector<std::string>{"run:a", "run:\xE2\x86\x92", "run:b ab"}));
    std::vector<std::int32_t> classes;
    for (const iConstElement* e = first; e != nullptr; e = e->Next()) {
        classes.push_back(e->GetTextStyle()->GetTextClass());
        EXPECT_EQ(e->GetTextStyle()->GetFontSize(), 12);
    }
    // Class 1 marks the pieces the box font covers and class 2 the arrow it lacks.
    EXPECT_EQ(classes, (std::vector<std::int32_t>{1, 2, 1}));
    // Made once per kind.
    EXPECT_EQ(first->GetTextStyle(), first->Next()->Next()->GetTextStyle());

    // Without the switch, or all text in the style's own font: the plain split.
    EXPECT_EQ(Chain(SplitTextFromString("a\xE2\x86\x92", context, nullptr, m_style, m_paragraph,
                                        nullptr, 0, false),
                    nullptr),
              (std::vector<std::string>{"run:a\xE2\x86\x92"}));
    // The box font has none of these letters, so there is nothing to divide and the run keeps the
    // caller's style by address instead of a derived one.
    const iMutableElement* own =
        SplitTextFromString("xyz", context, nullptr, m_style, m_paragraph, nullptr, 0, true);
    EXPECT_EQ(own->GetTextStyle(), &m_style);
}

class SignalElement : public ::testing::Test {
protected:
    SignalElement() {
        // Runs after the members are constructed, so m_pagination already refers to the document
        // at this point.
        TestFixtures::WithoutBuiltInFonts(m_document);
        m_paragraph = m_document.AddParagraph();
    }

    SimpleFlowDocument m_document;
    SimpleParagraph* m_paragraph;
    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    LayoutProgress m_progress;
    // Takes the document, the progress object and the library by reference or address, so it must
    // stay declared after them and before m_context, which is built on it.
    PaginationContext m_pagination{m_document, m_document.GetPaginationDescription(), nullptr,
                                   &m_progress,
                                   PaginationFontSources{nullptr, nullptr, &m_library}};
    PlacementContext m_context{m_pagination};
    SimpleTextStyle m_style;
};

TEST_F(SignalElement, KindsAnswerWhatTheyAre) {
    for (std::int32_t kind = 0; kind <= 20; ++kind) {
        MutableSignal* signal =
            m_pagination.GetPools().Make<MutableSignal>(m_context, kind, &m_style);
        // Kinds 4 and 5, tested below, are the ones the split makes for a form feed and a lone
        // carriage return; neither counts as blank.
        const bool blank = kind == 8 || kind == 9 || kind == 10 || kind == 16;
        EXPECT_EQ(signal->IsBlankSelf(), blank) << kind;
        EXPECT_EQ(signal->IsPageBreak(), kind == 4) << kind;
        EXPECT_EQ(signal->IsCarriageReturn(), kind == 5) << kind;
        EXPECT_EQ(signal->GetTextStyle(), &m_style);
        EXPECT_EQ(signal->GetSource(), nullptr);
    }
}

TEST_F(SignalElement, PlacedOutsideAParagraphItWarnsAndHandsOn) {
    MutableSignal* signal = m_pagination.GetPools().Make<MutableSignal>(m_context, 3, &m_style);
    // Making it with `signal` as the previous element links it behind the signal, which is where
    // placing must hand on to.
    iMutableElement* next = NullElement::Make(m_context, signal, nullptr);
    ResultBox box;
    // Set beforehand to show that placing leaves the box's flags as they were.
    box.m_flags = 0x20;
    // Placed twice to show that the warning is reported each time and not just once.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(&signal->PlaceContentImpl(m_context, box), &box);
    }
    EXPECT_EQ(box.m_last_element, signal);
    EXPECT_EQ(box.m_next_element, next);
    EXPECT_EQ(box.m_flags, 0x20u);
    const std::string info = m_progress.GetRunInfoSink().GetRunInfo();
    const std::string warning =
        "\"msg\": \"Attempting to place signal element outside of paragraph\"";
    std::size_t count = 0;
    for (std::size_t at = info.find(warning); at != std::string::npos;
         at = info.find(warning, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u) << info;
    // File and line are compared literally with the reported text, so a change to either in the
    // warning has to be matched here.
    EXPECT_NE(info.find("\"file\": \"SimpleSignal\""), std::string::npos) << info;
    EXPECT_NE(info.find("\"line\": 169"), std::string::npos) << info;
}

TEST_F(SignalElement, CopiesOfTextSignalsKeepKindAndStyleAndNodeSignalsReadTheirNode) {
    MutableSignal* from_text = m_pagination.GetPools().Make<MutableSignal>(m_context, 2, &m_style);
    // Two different values, so that a copy which swapped the extras would be noticed.
    from_text->SetExtra(0, 7);
    from_text->SetExtra(1, 9);
    from_text->AddFlags(0x40);
    MutableSignal* copy = from_text->Clone(m_context, nullptr)->As<MutableSignal>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), 2);
    EXPECT_EQ(copy->GetTextStyle(), &m_style);
    EXPECT_EQ(copy->GetSource(), nullptr);
    EXPECT_EQ(copy->GetExtra(0), 7);
    EXPECT_EQ(copy->GetExtra(1), 9);
    EXPECT_EQ(copy->GetFlags() & 0x40, 0x40u);

    SimpleSignal* node = m_paragraph->InsertSignal(4, ChildPosition::AtEnd());
    MutableSignal* made = node->AsMutable(nullptr, &m_context)->As<MutableSignal>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSource(), node);
    // The node has no style handle set, so the signal made from it has no text style.
    EXPECT_EQ(made->GetTextStyle(), nullptr);
    // Changed after `made` was created with kind 4. The clone reports 5, so it reads the node
    // again instead of copying the element.
    node->SetSignalKind(5);
    MutableSignal* again = made->Clone(m_context, nullptr)->As<MutableSignal>();
    EXPECT_EQ(again->GetKind(), 5);
    EXPECT_EQ(again->GetSource(), node);
}

TEST_F(SignalElement, ANodeWithAStyleHandleGivesItsStyle) {
    SimpleSignal* node = m_paragraph->InsertSignal(2, ChildPosition::AtEnd());
    node->GetStyleHandle() = m_document.GetStyleManager().CreateTextStyle();
    const iTextStyle* style = node->GetStyleHandle().ResolveText();
    // A signal without a style returns null, so a null here would let the last comparison pass
    // without proving anything.
    ASSERT_NE(style, nullptr);
    MutableSignal* made = node->AsMutable(nullptr, &m_context)->As<MutableSignal>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTextStyle(), style);
}

}  // namespace
}  // namespace Layout
}  // namespace qel

// Playing recorded elements: the three dispatchers and replay operations, their checks, and the
// split of a stream at a replacement point.
#include <gtest/gtest.h>

#include <utility>

#include <functional>

#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/Private/ElementDispatch.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// Exceptions keep the last part of the source path.
constexpr const char* kImplFile = "ContentStreamImpl";

TEST(ElementDispatch, InvalidKindsFailInEveryDispatcher) {
    // One row per dispatcher. A kind of zero and a kind out of range fail at different checks, so
    // each row holds the place of both, and the condition for the second, whose wording differs in
    // DispatchElement.
    struct Case {
        const char* function;
        std::function<void(const uStreamContent*)> dispatch;
        std::int32_t zero_line;
        const char* above_condition;
        std::int32_t above_line;
    };
    // A handler without effect is enough, because no element here gets as far as being played.
    NullContentStream handler;
    const Case kCases[] = {
        {"DispatchElement", [&](const uStreamContent* el) { DispatchElement(handler, el); }, 273,
         "op < eNumElementTypes && op != eInvalidElement", 452},
        {"DispatchBasicElement",
         [&](const uStreamContent* el) { DispatchBasicElement(handler, el); }, 462,
         "op != eInvalidElement", 539},
        {"DispatchPathElement", [&](const uStreamContent* el) { DispatchPathElement(handler, el); },
         550, "op != eInvalidElement", 577},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.function);
        const uStreamContent zero = Unit(eInvalidElement, 0);
        // eInvalidElement has a size of zero units, so the size check catches it before the kind
        // is looked at.
        FailedCheck failed = CaughtCheck([&] { c.dispatch(&zero); });
        EXPECT_EQ("num_els > 0", failed.message);
        EXPECT_EQ("(num_els > 0)", failed.condition);
        EXPECT_EQ(kImplFile, failed.file);
        EXPECT_EQ(c.function, failed.function);
        EXPECT_EQ(c.zero_line, failed.line);
        // One kind above the known range and one below it: both get past the size check and fail
        // at the later check on the kind.
        for (const std::int32_t kind : {41, -1}) {
            const uStreamContent above = Unit(kind, 0);
            failed = CaughtCheck([&] { c.dispatch(&above); });
            EXPECT_EQ(c.above_condition, failed.message);
            EXPECT_EQ(c.function, failed.function);
            EXPECT_EQ(c.above_line, failed.line);
        }
    }
    // A size rule over a negative integer gives no units either.
    const uStreamContent negative = Unit(eSignal, -1);
    EXPECT_EQ("num_els > 0", CaughtCheck([&] { DispatchElement(handler, &negative); }).message);
}

TEST(ElementDispatch, ASpanEndingInsideAnElementFailsBeforePlayingIt) {
    // The move is whole with its two units, but the line has lost the unit with its coordinates.
    // Both are path kinds, so all three replay operations take them up.
    const Units units = {Unit(eMoveRelative, 0), Unit(1, 2), Unit(eLineRelative, 0)};
    struct Case {
        const char* function;
        std::function<void(RecordingContentHandler&)> replay;
        std::int32_t line;
    };
    const Case kCases[] = {
        {"AddElements", [&](RecordingContentHandler& r) { r.AddElements(Span(units)); }, 591},
        {"AddBasicElements", [&](RecordingContentHandler& r) { r.AddBasicElements(Span(units)); },
         607},
        {"AddPathElements", [&](RecordingContentHandler& r) { r.AddPathElements(Span(units)); },
         628},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.function);
        RecordingContentHandler recorder;
        const FailedCheck failed = CaughtCheck([&] { c.replay(recorder); });
        EXPECT_EQ("index == els.size()", failed.message);
        EXPECT_EQ(c.function, failed.function);
        EXPECT_EQ(c.line, failed.line);
        // The check comes when the cut element is reached, not before the replay starts: the whole
        // move has been played by then, the line has not.
        EXPECT_EQ((Calls{"MoveRelative 1 2"}), recorder.GetCalls());
    }

    RecordingContentHandler recorder;
    // No units means nothing to play and nothing to fail, even with a valid pointer.
    recorder.AddElements(ElementSpan(units.data(), 0));
    EXPECT_TRUE(recorder.GetCalls().empty());
}

TEST(ElementDispatch, EachLevelPlaysItsOwnKinds) {
    ContentBufferSink sink;
    sink.BeginPage(100, 200);
    sink.MoveRelative(1, 1);
    sink.AddGlyphs(GlyphSpan(kGlyphs, 1));
    sink.AddLink(LinkDescription());
    sink.RectRelative(0, 0, 5, 5);
    sink.HandleMarker("m");
    sink.SetFillColor(0xFF000000u);
    // The 3 names no real buffer; no pool takes part here, and only the kind of the unit matters.
    const Units nested = {Unit(eNestedBuffer, 3)};
    sink.AddElements(Span(nested));
    sink.ClosePath();

    RecordingContentHandler basic;
    basic.AddBasicElements(std::as_const(sink).SavedStream(false));
    // The page start, link, marker and nested unit are passed over silently. The glyph entry is
    // taken from the result itself, so this comparison fixes its place but not its text.
    EXPECT_EQ((Calls{"MoveRelative 1 1", basic.GetCalls()[1], "RectRelative 0 0 5 5",
                     "SetFillColor FF000000", "ClosePath"}),
              basic.GetCalls());
    // A find result of 0 means that the entry starts with this name, which is what is checked of
    // the glyph call.
    EXPECT_EQ(0u, basic.GetCalls()[1].find("AddGlyphs "));

    RecordingContentHandler path;
    path.AddPathElements(std::as_const(sink).SavedStream(false));
    // The path level also leaves out the glyphs and the fill color that the basic level plays.
    EXPECT_EQ((Calls{"MoveRelative 1 1", "RectRelative 0 0 5 5", "ClosePath"}), path.GetCalls());

    RecordingContentHandler all;
    // Only the full level refuses a nested unit; the other two step over it.
    const FailedCheck failed =
        CaughtCheck([&] { all.AddElements(std::as_const(sink).SavedStream(false)); });
    EXPECT_EQ("false && \"Nested buffers should never reach this place!\"", failed.message);
    EXPECT_EQ("DispatchElement", failed.function);
    EXPECT_EQ(449, failed.line);
    // The seven calls recorded before the nested unit were played; ClosePath after it was not.
    EXPECT_EQ(7u, all.GetCalls().size());
}

TEST(ElementDispatch, FindNextReplacement) {
    // The marker is three units long, and its last one carries the 17 by which the split is
    // recognized below.
    const uStreamContent marker[3] = {Unit(eInternalData, 2), Unit(0, 0), Unit(0, 17)};
    // [move, marker, line]: before is the move, after starts at the marker's last unit.
    Units units = {Unit(eMoveRelative, 0), Unit(1, 2), marker[0], marker[1], marker[2],
                   Unit(eLineRelative, 0), Unit(3, 4)};
    // The move fills units 0 and 1 and the marker units 2 to 4. So before has 2 units, and after
    // runs from unit 4 to the end, 7 - 4 = 3 units, with the first two units of the marker in
    // neither part.
    ReplacementSplit split = FindNextReplacement(Span(units));
    EXPECT_EQ(units.data(), split.before.GetData());
    EXPECT_EQ(2u, split.before.GetCount());
    EXPECT_EQ(&units[4], split.after.GetData());
    EXPECT_EQ(3u, split.after.GetCount());
    EXPECT_EQ(17, split.after[0].m_op_and_int.m_int);

    // [marker, line]: before is the span's first unit with no units.
    const Units first = {marker[0], marker[1], marker[2], Unit(eLineRelative, 0), Unit(3, 4)};
    split = FindNextReplacement(Span(first));
    // Before is empty here but not null. That sets a marker at the very start apart from a span
    // without a marker, where before has a null pointer.
    EXPECT_EQ(first.data(), split.before.GetData());
    EXPECT_EQ(0u, split.before.GetCount());
    EXPECT_EQ(&first[2], split.after.GetData());
    EXPECT_EQ(3u, split.after.GetCount());

    // A tagged marker is no replacement point; nor is anything in an empty span.
    units[2] = Unit(eInternalData, 1);
    split = FindNextReplacement(Span(units));
    // Without a replacement point the whole span comes back as after, so a caller can tell the end
    // of the search by the null pointer in before.
    EXPECT_EQ(nullptr, split.before.GetData());
    EXPECT_EQ(units.data(), split.after.GetData());
    EXPECT_EQ(7u, split.after.GetCount());
    split = FindNextReplacement(ElementSpan());
    EXPECT_EQ(nullptr, split.before.GetData());
    EXPECT_EQ(0u, split.after.GetCount());

    const Units broken = {Unit(eMoveRelative, 0), Unit(1, 2), Unit(eInvalidElement, 0)};
    // The search steps from element to element by size, and a size of zero would not move it
    // forward, so it raises instead.
    const FailedCheck failed = CaughtCheck([&] { FindNextReplacement(Span(broken)); });
    EXPECT_EQ("num_els > 0", failed.message);
    EXPECT_EQ("FindNextReplacement", failed.function);
    EXPECT_EQ(254, failed.line);
    // A marker cut by the span's end gives no span beyond it.
    EXPECT_EQ("index == els.size()",
              CaughtCheck([&] { FindNextReplacement(ElementSpan(first.data(), 2)); }).message);
}

}  // namespace
}  // namespace Layout
}  // namespace qel

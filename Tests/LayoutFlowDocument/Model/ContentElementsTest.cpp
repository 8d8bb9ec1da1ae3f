// The recorded element format: what the recording sink writes for each call, and the records
// that come back when the elements are played.
#include <gtest/gtest.h>

#include <cstring>

#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// The calls that replaying the sink's stream makes.
Calls Replayed(const ContentBufferSink& sink) {
    RecordingContentHandler recorder;
    recorder.AddElements(sink.SavedStream(false));
    return recorder.Take();
}

TEST(ContentElements, EveryCallComesBackAsItWasMade) {
    RecordingContentHandler direct;
    DrawEveryOperation(direct);
    ContentBufferSink sink;
    DrawEveryOperation(sink);
    EXPECT_EQ(direct.GetCalls(), Replayed(sink));

    // The walk by element sizes lands exactly on the stream's end.
    std::uint32_t index = 0;
    while (index < sink.GetElementCount()) {
        index += ElementSize(sink.ElementAtConst(index));
    }
    EXPECT_EQ(sink.GetElementCount(), index);
}

TEST(ContentElements, UnitCountsOfStringsDashesKeyValuesAndLinks) {
    struct Case {
        const char* what;
        void (*draw)(ContentBufferSink&);
        std::uint32_t units;
        std::int32_t m_int;
    };
    const Case kCases[] = {
        {"signal of 0 bytes", [](ContentBufferSink& s) { s.HandleSignal(""); }, 1, 0},
        {"signal of 8 bytes", [](ContentBufferSink& s) { s.HandleSignal("12345678"); }, 2, 8},
        {"signal of 9 bytes", [](ContentBufferSink& s) { s.HandleSignal("123456789"); }, 3, 9},
        {"3 dashes",
         [](ContentBufferSink& s) {
             const std::int32_t dashes[3] = {1, 2, 3};
             s.SetDashArray(Int32Span(dashes, 3));
         },
         3, 3},
        {"key of 1 and value of 9 bytes",
         [](ContentBufferSink& s) { s.HandleKeyValue("a", "123456789"); }, 5, 24},
        {"link without target", [](ContentBufferSink& s) { s.AddLink(LinkDescription()); }, 3, 3},
        {"link of a 4-byte target",
         [](ContentBufferSink& s) {
             LinkDescription link;
             link.m_target = "abcd";
             s.AddLink(link);
         },
         4, 4},
        {"link of a 5-byte target",
         [](ContentBufferSink& s) {
             LinkDescription link;
             link.m_target = "abcde";
             s.AddLink(link);
         },
         5, 5},
        {"rectangle", [](ContentBufferSink& s) { s.RectRelative(1, 2, 3, 4); }, 3, 7},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ContentBufferSink sink;
        c.draw(sink);
        EXPECT_EQ(c.units, sink.GetElementCount());
        EXPECT_EQ(c.m_int, sink.ElementAtConst(0)->m_op_and_int.m_int);
        EXPECT_EQ(c.units, ElementSize(sink.ElementAtConst(0)));
    }

    // Padding after a string is zero; the last dash unit's second word is zero.
    ContentBufferSink sink;
    sink.HandleSignal("123456789");
    const char* last = reinterpret_cast<const char*>(sink.ElementAtConst(2));
    EXPECT_EQ('9', last[0]);
    EXPECT_EQ(0, std::memcmp(last + 1, "\0\0\0\0\0\0\0", 7));
    const std::int32_t dashes[3] = {1, 2, 3};
    sink.SetDashArray(Int32Span(dashes, 3));
    EXPECT_EQ(3, ReadWord(sink.ElementAtConst(3), 4));
    EXPECT_EQ(0, ReadWord(sink.ElementAtConst(3), 5));
}

TEST(ContentElements, LinkRecords) {
    // Three units give an empty target.
    Units link = {Unit(eLink, 3), Unit(1, 2), Unit(3, 4)};
    const LinkDescription empty(link.data());
    EXPECT_TRUE(empty.m_target.IsEmpty());
    EXPECT_EQ(4, empty.m_values[3]);

    link[0] = Unit(eLink, 2);
    FailedCheck failed = CaughtCheck([&] { LinkDescription{link.data()}; });
    EXPECT_EQ("el->m_op_and_int.m_int >= 3", failed.message);
    EXPECT_EQ("(el->m_op_and_int.m_int >= 3)", failed.condition);
    EXPECT_EQ("ContentStreamTypes", failed.file);
    EXPECT_EQ("LinkDescription", failed.function);
    EXPECT_EQ(746, failed.line);

    link[0] = Unit(eSignal, 3);
    failed = CaughtCheck([&] { LinkDescription{link.data()}; });
    EXPECT_EQ("el->m_op_and_int.m_element_type == eLink", failed.message);
    EXPECT_EQ(745, failed.line);
}

TEST(ContentElements, GradientStopsComeBackSortedBetweenZeroAndOne) {
    struct Case {
        std::vector<GradientStop> stops;
        const char* replayed;
    };
    const Case kCases[] = {
        {{{0, 1}, {0.7, 2}, {0.3, 3}, {1, 4}}, " 0:00000001 0.3:00000003 0.7:00000002 1:00000004"},
        {{{0, 1}, {1, 4}}, " 0:00000001 1:00000004"},
        {{{0, 1}, {0.5, 2}, {0.5, 3}, {1, 4}}, " 0:00000001 0.5:00000002 0.5:00000003 1:00000004"},
        // The first and last offsets are not kept.
        {{{0.2, 1}, {0.6, 2}, {0.9, 4}}, " 0:00000001 0.6:00000002 1:00000004"},
        // A middle stop beyond the ends moves before the first or after the last.
        {{{0, 1}, {-0.5, 2}, {1.5, 3}, {1, 4}},
         " -0.5:00000002 0:00000001 1:00000004 1.5:00000003"},
        // One stop is its colour at both ends; none gives two colours 0.
        {{{0.4, 9}}, " 0:00000009 1:00000009"},
        {{}, " 0:00000000 1:00000000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.replayed);
        Gradient gradient;
        gradient.m_kind = 2;
        for (const GradientStop& stop : c.stops) {
            gradient.m_stops.PushBack(stop);
        }
        ContentBufferSink sink;
        sink.SetFillGradient(gradient);
        EXPECT_EQ(std::string("SetFillGradient 2 0 0 0 0") + c.replayed, Replayed(sink)[0]);
        const std::uint32_t n = static_cast<std::uint32_t>(c.stops.size());
        EXPECT_EQ(n < 2 ? 7u : 2 * n + 3, sink.GetElementCount());
    }

    // A negative middle count is read as none.
    Units negative(7, Unit(0, 0));
    negative[0] = Unit(eStrokeGradient, 6);
    negative[3] = Unit(0, 5);
    negative[4] = Unit(6, -1);
    RecordingContentHandler recorder;
    recorder.AddElements(Span(negative));
    EXPECT_EQ("SetStrokeGradient 0 0 0 0 0 0:00000005 1:00000006", recorder.Take()[0]);
}

TEST(ContentElements, InternalDataRecords) {
    const uStreamContent a = Unit(1, 2);
    const uStreamContent b = Unit(3, 42);
    const InternalStreamData replacement = MakeInternalData(2, a, b);
    EXPECT_EQ(42u, replacement.m_word_b >> 32);
    EXPECT_EQ(0x0000000200000001ull, replacement.m_word_a);

    for (const std::int32_t type : {3, -1}) {
        const FailedCheck failed = CaughtCheck([&] { MakeInternalData(type, a, b); });
        EXPECT_EQ("data_type < InternalStreamData::kNumTypes && data_type >= 0", failed.message);
        EXPECT_EQ("ContentStreamImpl", failed.file);
        EXPECT_EQ("MakeInternalData", failed.function);
        EXPECT_EQ(118, failed.line);
    }
}

TEST(ContentElements, ObjectPartsAfterInlineData) {
    // A hand-built object with 10 bytes of data inline and repeats after them.
    Units object(8, Unit(0, 0));
    object[0] = Unit(eObject, 8);
    object[2] = Unit(10, ObjectDescription::kInlineData | ObjectDescription::kRepeat);
    object[3] = Unit(40, 30);
    std::memcpy(&object[4], "0123456789", 10);
    object[6] = Unit(2, 5);
    const ObjectDescription read(object.data());
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&object[4]), read.m_data);
    EXPECT_EQ(2, read.m_repeat_x);
    EXPECT_EQ(5, read.m_repeat_y);

    // The sink records the data by pointer: the inline bit is cleared, so the parts after the
    // name are read where they were written.
    ObjectDescription drawn;
    const unsigned char bytes[10] = {};
    drawn.m_data = bytes;
    drawn.m_data_length = 10;
    drawn.m_flags =
        ObjectDescription::kInlineData | ObjectDescription::kRepeat | ObjectDescription::kName;
    drawn.m_name.Assign("n");
    drawn.m_repeat_x = 4;
    drawn.m_repeat_y = 6;
    ContentBufferSink sink;
    sink.OnImage(drawn);
    EXPECT_EQ(6u, sink.GetElementCount());
    const ObjectDescription replayed(sink.ElementAtConst(0));
    EXPECT_EQ(bytes, replayed.m_data);
    EXPECT_EQ(ObjectDescription::kRepeat | ObjectDescription::kName, replayed.m_flags);
    EXPECT_EQ("n", replayed.m_name.AsStringRef().ToString());
    EXPECT_EQ(4, replayed.m_repeat_x);
    EXPECT_EQ(6, replayed.m_repeat_y);
}

TEST(ContentElements, StateSubKindsWithoutOperationPlayAsNothing) {
    RecordingContentHandler recorder;
    const Units states = {Unit(eSetState, 6), Unit(1, 0),         Unit(eSetState, 11),
                          Unit(1, 0),         Unit(eSetState, 9), Unit(2, 0)};
    recorder.AddElements(Span(states));
    EXPECT_EQ((Calls{"SetFillRule 2"}), recorder.Take());
}

TEST(ContentElements, PointersFillWholeUnits) {
    // Addresses above 4 GB on 64-bit builds; the low words alone on 32-bit ones.
    const std::uintptr_t high = sizeof(void*) == 8 ? static_cast<std::uintptr_t>(0x7ABC12345678ull)
                                                   : static_cast<std::uintptr_t>(0x12345678u);
    FT::FreeTypeFace* face = reinterpret_cast<FT::FreeTypeFace*>(high);
    Filters::iDataProvider* provider = reinterpret_cast<Filters::iDataProvider*>(high + 16);
    const PositionedGlyph* glyphs = reinterpret_cast<const PositionedGlyph*>(high + 32);
    iContentCallback* callback = reinterpret_cast<iContentCallback*>(high + 48);

    ContentBufferSink sink;
    sink.SetFont(FontSupport::FontRequest(), {1, 2, 3}, face);
    ObjectDescription object;
    object.m_flags = ObjectDescription::kDataProvider;
    object.m_data_provider = provider;
    sink.OnImage(object);
    sink.AddGlyphs(GlyphSpan(glyphs, 0));
    sink.InvokeCallback(callback, ElementSpan());

    const Calls calls = Replayed(sink);
    ASSERT_EQ(4u, calls.size());
    const auto text = [](const void* p) { return RecordingContentHandler::PointerText(p); };
    EXPECT_EQ("SetFont \"" + FontSupport::FontRequest().ToString().AsStringRef().ToString() +
                  "\" 1 2 3 " + text(face),
              calls[0]);
    EXPECT_NE(std::string::npos, calls[1].find(" " + text(provider) + " "));
    EXPECT_EQ("AddGlyphs " + text(glyphs) + " 0", calls[2]);
    EXPECT_EQ("InvokeCallback " + text(callback) + " 0", calls[3]);
    // The face takes words 6 and 7, the provider the whole unit after the header units.
    EXPECT_EQ(high, static_cast<std::uintptr_t>(ReadUnitBits(sink.ElementAtConst(3))));
}

TEST(ContentElements, GlyphsInlineAfterTheHeader) {
    Units run(9, Unit(0, 0));
    run[0] = Unit(eGlyphs, 9);
    run[2] = Unit(2, 0);
    std::memcpy(&run[3], kGlyphs, sizeof kGlyphs);
    RecordingContentHandler recorder;
    recorder.AddElements(Span(run));
    EXPECT_EQ("AddGlyphs " + RecordingContentHandler::PointerText(&run[3]) +
                  " 2 (1,2,3,4,65,0) (5,6,7,8,66,1)",
              recorder.Take()[0]);
}

}  // namespace
}  // namespace Layout
}  // namespace qel

// The font-replacing stream: faces that cover a request pass through, others are replaced by a
// provider's face, and glyph runs come out in groups with the face that draws them, uncovered
// glyphs dropped or kept, the current point back where the run began.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FontSupport/FontProvider.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/Private/FontReplacingContentStream.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace Layout {
namespace {

// Drives FontReplacingContentStream with two real TrueType faces and reads what it sends
// downstream as lines of text. The fixture opens one face as the received one and one as the
// replacement, and gives their addresses to the recorder so that it can name them. A test may
// narrow the received face's coverage, adds fake providers to a stream, calls SetFont and then
// draws a run with made-up glyph indices. Providers have to be added before SetFont, because that
// is where the stream looks for a replacement; the run that follows is drawn according to the face
// chosen there.
constexpr const char* kLiberationSans =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::uint32_t kControl = 0x01;  // always covered, drawn by no face
constexpr std::uint32_t kHan = 0x4E00;    // in neither face

// What reaches the downstream handler: "font <family> <face>", "glyphs (x:glyph:code)...",
// "move dx dy".
class Recorder : public NullContentStream {
public:
    // The three metrics are left out of the recorded line, so these tests say nothing about them.
    void SetFont(const FontSupport::FontRequest& request, const std::int32_t (&)[3],
                 FT::FreeTypeFace* face) override {
        const StringRef family = request.GetFamilyName();
        // Built from pointer and length, so the text does not rely on a terminating zero.
        m_calls.push_back("font " + std::string(family.DataOrEmpty(), family.Length()) + " " +
                          Name(face));
    }
    void AddGlyphs(GlyphSpan glyphs) override {
        std::string text = "glyphs";
        for (const PositionedGlyph& g : glyphs) {
            text += " (" + std::to_string(g.m_x) + ":" + std::to_string(g.m_glyph) + ":" +
                    std::to_string(g.m_code_point) + ")";
        }
        m_calls.push_back(text);
        // The address shows whether the caller's own run came through or a copy of it. It is only
        // compared, not read through, so it may outlive the run.
        m_last_run = glyphs.GetData();
    }
    void MoveRelative(std::int32_t dx, std::int32_t dy) override {
        m_calls.push_back("move " + std::to_string(dx) + " " + std::to_string(dy));
    }

    std::string Name(const FT::FreeTypeFace* face) const {
        // Null is tested first: the two known faces start out as null, and a missing face would
        // otherwise be reported as "received".
        if (face == nullptr) {
            return "none";
        }
        return face == mp_received ? "received" : face == mp_replacement ? "replacement" : "other";
    }

    std::vector<std::string> m_calls;
    const PositionedGlyph* m_last_run = nullptr;
    // Not owned. The fixture holds both faces by shared pointer and sets these in SetUp.
    const FT::FreeTypeFace* mp_received = nullptr;
    const FT::FreeTypeFace* mp_replacement = nullptr;
};

// Answers every request with its face (none: no face) and counts the requests.
class FakeProvider : public FontSupport::iFontProvider {
public:
    explicit FakeProvider(std::shared_ptr<FT::FreeTypeFace> face) : m_face(std::move(face)) {}
    // The request is ignored, so the face is handed out even where it lacks a requested code
    // point. That lets a test put a gap in the replacement.
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest&, std::int32_t,
                                              std::int32_t) override {
        ++m_requests;
        return m_face;
    }
    StringRef GetName() const override { return "FakeProvider"; }

    std::shared_ptr<FT::FreeTypeFace> m_face;
    // Lets a test tell a face taken from the stream's memory from one asked for again.
    std::int32_t m_requests = 0;
};

class FontReplacingContentStreamTest : public ::testing::Test {
protected:
    // A font file that can't be read gives a null face, and the fatal assertion then keeps the
    // test body from running without it.
    void SetUp() override {
        m_received = Open(kLiberationSans);
        m_replacement = Open(kDejaVuSans);
        ASSERT_NE(m_received, nullptr);
        ASSERT_NE(m_replacement, nullptr);
        m_recorder.mp_received = m_received.get();
        m_recorder.mp_replacement = m_replacement.get();
    }

    std::shared_ptr<FT::FreeTypeFace> Open(const char* path) {
        const std::string bytes = TestSupport::ReadFile(path);
        if (bytes.empty()) {
            return nullptr;
        }
        auto data = std::make_shared<FT::FontData>();
        data->Allocate(static_cast<std::uint32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), data->GetData());
        // Held until the returned face is built, since locals are destroyed only after the return
        // expression has been evaluated.
        const FT::LockFreeType lock;
        return std::make_shared<FT::FreeTypeFace>(&m_library, data, 12 * 64, 72);
    }

    // Restricts the received face's coverage to the code points.
    void LimitReceivedCoverage(std::vector<std::uint32_t> code_points) {
        FontSupport::CodePointSet set;
        // The codes are handed over as already sorted, so callers list them in ascending order.
        set.AssignSortedCodePoints(code_points.data(),
                                   static_cast<std::uint32_t>(code_points.size()));
        // Only the declared set changes. The font itself still has the other glyphs, so a gap can
        // be made at any code a test likes.
        m_received->SetCoverage(set);
    }

    static FontSupport::FontRequest Request(const char* family,
                                            std::vector<std::uint32_t> code_points) {
        FontSupport::FontRequest request;
        request.SetFamilyName(family);
        // This is the coverage the stream compares with the face's own; like the limited coverage,
        // it must be given in ascending order.
        request.GetCoverage().AssignSortedCodePoints(
            code_points.data(), static_cast<std::uint32_t>(code_points.size()));
        return request;
    }

    // Builds a run from pairs of x and code point. The invented index tells an untouched glyph
    // from a mapped one: 'a' is 97, so 997 in the output is still the received index, while a
    // replaced glyph shows what Index('a') returns.
    static std::vector<PositionedGlyph> Run(
        std::vector<std::pair<std::int32_t, std::uint32_t>> at) {
        std::vector<PositionedGlyph> run;
        for (const auto& glyph : at) {
            // The received face's glyph index is shown as 900 + code point.
            run.push_back(PositionedGlyph{glyph.first, 5,
                                          static_cast<std::int32_t>(900 + glyph.second), 100,
                                          static_cast<std::int32_t>(glyph.second), 0});
        }
        return run;
    }

    void Draw(FontReplacingContentStream& stream, const std::vector<PositionedGlyph>& run) {
        // Drops the font lines of the preceding SetFont, so that a test sees just what the run
        // itself causes.
        m_recorder.m_calls.clear();
        stream.AddGlyphs(GlyphSpan(run.data(), static_cast<std::uint32_t>(run.size())));
    }

    // Expected indices are looked up in the replacement face instead of being written down, so
    // they follow the installed font. FreeType returns 0 for a code the font doesn't map, and the
    // tests use "0" to confirm a gap.
    std::string Index(std::uint32_t code) {
        const FT::LockFreeType lock;
        return std::to_string(m_replacement->GetCharIndex(code));
    }

    const std::int32_t m_metrics[3] = {1, 2, 3};
    // Declared before the faces: members are destroyed in reverse order, so the library outlives
    // the faces opened through it.
    FT::FreeTypeLibrary m_library{UString(), nullptr};
    std::shared_ptr<FT::FreeTypeFace> m_received;
    std::shared_ptr<FT::FreeTypeFace> m_replacement;
    Recorder m_recorder;
};

TEST_F(FontReplacingContentStreamTest, ACoveringFacePassesWithTheFamilyNameRule) {
    FakeProvider provider(m_replacement);
    struct Case {
        const char* requested;
        const char* sent;
    };
    // The face's family is appended to the requested one unless one of the two begins with the
    // other. "Arial" therefore becomes "ArialLiberation Sans", while "Liberation" and "Liberation
    // Sans Narrow" go out as they are.
    const Case cases[] = {
        {"Arial", "font ArialLiberation Sans received"},
        {"Liberation", "font Liberation received"},
        {"Liberation Sans Narrow", "font Liberation Sans Narrow received"},
    };
    for (const Case& c : cases) {
        // A new stream for each case, so no earlier request can answer for this one. The recorder
        // is shared and has to be cleared instead.
        FontReplacingContentStream stream(m_recorder);
        stream.AddProvider(&provider);
        m_recorder.m_calls.clear();
        stream.SetFont(Request(c.requested, {'a', 'b'}), m_metrics, m_received.get());
        EXPECT_EQ(m_recorder.m_calls, std::vector<std::string>{c.sent}) << c.requested;
        // The second glyph is in neither face. It still goes through, because a stream that keeps
        // the received face doesn't look into the run.
        const std::vector<PositionedGlyph> run = Run({{0, 'a'}, {100, kHan}});
        Draw(stream, run);
        EXPECT_EQ(m_recorder.m_last_run, run.data()) << "the run itself is forwarded";
    }
    // The provider had a face to offer, yet a covering face means that it is not asked at all.
    EXPECT_EQ(provider.m_requests, 0);
}

TEST_F(FontReplacingContentStreamTest, AMissingGlyphBringsTheReplacementForTheWholeRun) {
    LimitReceivedCoverage({'a', 'c'});
    FakeProvider provider(m_replacement);
    FontReplacingContentStream stream(m_recorder);
    stream.AddProvider(&provider);
    // 'b' is requested but not covered, which is enough to replace the face for 'a' and 'c' too.
    stream.SetFont(Request("Liberation Sans", {'a', 'b', 'c'}), m_metrics, m_received.get());
    EXPECT_EQ(m_recorder.m_calls,
              std::vector<std::string>{"font Liberation SansDejaVu Sans replacement"});
    // One group comes out, all with the replacement's indices, though the received face could draw
    // two of the three glyphs. Positions and code points stay as they were.
    Draw(stream, Run({{0, 'a'}, {100, 'b'}, {200, 'c'}}));
    EXPECT_EQ(m_recorder.m_calls,
              std::vector<std::string>{"glyphs (0:" + Index('a') + ":97) (100:" + Index('b') +
                                       ":98) (200:" + Index('c') + ":99)"});

    // A repeat of the request takes the cached face and asks no provider.
    m_recorder.m_calls.clear();
    stream.SetFont(Request("Liberation Sans", {'a', 'b', 'c'}), m_metrics, m_received.get());
    // Still one request after two SetFont calls. The font line is sent downstream again all the
    // same, which is the single call counted below.
    EXPECT_EQ(provider.m_requests, 1);
    EXPECT_EQ(stream.GetReplacementFace(), m_replacement.get());
    EXPECT_EQ(m_recorder.m_calls.size(), 1u);
}

TEST_F(FontReplacingContentStreamTest, AGlyphTheReplacementLacksGoesBackWithItsOwnIndex) {
    // A precondition of the test: if the replacement had this glyph, the run would stay in one
    // group.
    ASSERT_EQ(Index(kControl), "0");
    LimitReceivedCoverage({'a'});
    FakeProvider provider(m_replacement);
    FontReplacingContentStream stream(m_recorder);
    stream.AddProvider(&provider);
    stream.SetFont(Request("Liberation Sans", {'a', 'b'}), m_metrics, m_received.get());
    Draw(stream, Run({{0, 'a'}, {100, kControl}, {200, 'b'}}));
    // Three groups, with the received face set for the middle one and the replacement set again
    // after it. The control glyph keeps its index 901, which is 900 + 1. As no glyph is dropped, x
    // stays at 100 and 200 and no move is needed.
    EXPECT_EQ(m_recorder.m_calls,
              (std::vector<std::string>{"glyphs (0:" + Index('a') + ":97)",
                                        "font Liberation Sans received", "glyphs (100:901:1)",
                                        "font Liberation SansDejaVu Sans replacement",
                                        "glyphs (200:" + Index('b') + ":98)"}));
}

TEST_F(FontReplacingContentStreamTest, UncoveredGlyphsAreDroppedOrKept) {
    ASSERT_EQ(Index(kHan), "0");
    LimitReceivedCoverage({'a'});
    FakeProvider provider(m_replacement);
    // The same run is played both ways; the flag only matters for the glyph that neither face
    // covers.
    for (const bool keep : {false, true}) {
        FontReplacingContentStream stream(m_recorder);
        stream.SetKeepUncovered(keep);
        stream.AddProvider(&provider);
        stream.SetFont(Request("Liberation Sans", {'a', 'b'}), m_metrics, m_received.get());
        Draw(stream, Run({{0, 'a'}, {100, kHan}, {200, 'b'}}));
        const std::string a = "glyphs (0:" + Index('a') + ":97)";
        if (keep) {
            // Kept, the glyph goes out with the received face and its own index, 900 + 19968 =
            // 20868, and the replacement returns for the rest. With nothing missing from the run,
            // no moves appear.
            EXPECT_EQ(m_recorder.m_calls,
                      (std::vector<std::string>{a, "font Liberation Sans received",
                                                "glyphs (100:" + std::to_string(900 + kHan) + ":" +
                                                    std::to_string(kHan) + ")",
                                                "font Liberation SansDejaVu Sans replacement",
                                                "glyphs (200:" + Index('b') + ":98)"}));
        } else {
            // The glyphs after the gap keep their place: the point moves there and back.
            EXPECT_EQ(m_recorder.m_calls,
                      (std::vector<std::string>{a, "move 200 0", "glyphs (0:" + Index('b') + ":98)",
                                                "move -200 0"}));
        }
    }
}

TEST_F(FontReplacingContentStreamTest, ARunStartingLaterMovesThereAndBack) {
    LimitReceivedCoverage({'a'});
    FakeProvider provider(m_replacement);
    FontReplacingContentStream stream(m_recorder);
    stream.AddProvider(&provider);
    stream.SetFont(Request("Liberation Sans", {'a', 'b'}), m_metrics, m_received.get());
    // The first glyph is dropped, so the group starts at the second one: x 300 becomes 0 and 400
    // becomes 100, after a move of 300. The move back makes the net shift zero; without it,
    // whatever follows the run would start 300 too far along.
    Draw(stream, Run({{0, kHan}, {300, 'a'}, {400, 'b'}}));
    EXPECT_EQ(m_recorder.m_calls,
              (std::vector<std::string>{
                  "move 300 0", "glyphs (0:" + Index('a') + ":97) (100:" + Index('b') + ":98)",
                  "move -300 0"}));
}

TEST_F(FontReplacingContentStreamTest, WithoutAReplacementTheReceivedFaceDrawsWhatItCovers) {
    LimitReceivedCoverage({'a', 'c'});
    FakeProvider nothing(nullptr);
    FontReplacingContentStream stream(m_recorder);
    stream.AddProvider(&nothing);
    stream.SetFont(Request("Liberation Sans", {'a', 'b', 'c'}), m_metrics, m_received.get());
    // The family goes out without an addition, as the received face is kept and its name matches
    // the request.
    EXPECT_EQ(m_recorder.m_calls, std::vector<std::string>{"font Liberation Sans received"});
    // 'b' is dropped, which splits the run in two. The other glyphs keep the received indices, 997
    // and 999, and 'c' is drawn at 0 after a move of 200.
    Draw(stream, Run({{0, 'a'}, {100, 'b'}, {200, 'c'}}));
    EXPECT_EQ(m_recorder.m_calls, (std::vector<std::string>{"glyphs (0:997:97)", "move 200 0",
                                                            "glyphs (0:999:99)", "move -200 0"}));
    // A usable face that no provider could replace is searched again at the next SetFont.
    stream.SetFont(Request("Liberation Sans", {'a', 'b', 'c'}), m_metrics, m_received.get());
    // One request for each SetFont. The outcome is not remembered here, unlike the case where no
    // face was received at all.
    EXPECT_EQ(nothing.m_requests, 2);
}

TEST_F(FontReplacingContentStreamTest, AMissingFaceIsReplacedOrRememberedAsUnreplaceable) {
    // The first provider has nothing; the second answers the request with its coverage.
    FakeProvider nothing(nullptr);
    FakeProvider provider(m_replacement);
    FontReplacingContentStream stream(m_recorder);
    // Providers are asked in the order in which they were added, so the empty one comes first and
    // must not end the search.
    stream.AddProvider(&nothing);
    stream.AddProvider(&provider);
    stream.SetFont(Request("Cd", {'a'}), m_metrics, nullptr);
    EXPECT_EQ(m_recorder.m_calls, std::vector<std::string>{"font CdDejaVu Sans replacement"});
    // A single request means that the first attempt, with the coverage, was answered and no second
    // one without it was made.
    EXPECT_EQ(provider.m_requests, 1);

    // No face from any provider, with the coverage or without it: the request is remembered as
    // unreplaceable and runs draw nothing.
    FakeProvider none(nullptr);
    // A separate stream, because the first one has already found a face for this same request.
    FontReplacingContentStream lost(m_recorder);
    lost.AddProvider(&none);
    m_recorder.m_calls.clear();
    lost.SetFont(Request("Cd", {'a'}), m_metrics, nullptr);
    EXPECT_EQ(m_recorder.m_calls, std::vector<std::string>{"font Cd none"});
    // Two requests from one SetFont: one with the coverage, then one without it.
    EXPECT_EQ(none.m_requests, 2);
    Draw(lost, Run({{0, 'a'}}));
    EXPECT_TRUE(m_recorder.m_calls.empty());
    lost.SetFont(Request("Cd", {'a'}), m_metrics, nullptr);
    // Unchanged after the repeat, so the failed search was remembered and not run again.
    EXPECT_EQ(none.m_requests, 2);
}

}  // namespace
}  // namespace Layout
}  // namespace qel

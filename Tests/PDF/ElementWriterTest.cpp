// The element writer: the operators of built elements byte for byte (carriage returns, single
// spaces), the graphics-state changes it writes and skips, resource names, text runs merged
// into one show operator, and the placement of new content on a page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Page.h"
#include "PDF/Private/ElementWriterImpl.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/WideTestFont.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

// Builds the body of a stream object. Length counts the data only, not the line break before
// endstream.
std::string Stream(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// Returns the stream's data with its filters undone, so the tests compare operators whether or not
// the writer compressed them. The reader works on the filter through a plain pointer, so the
// filter is declared first and outlives it. A read of zero bytes ends the loop.
std::string Decoded(const SDF::Obj* stream) {
    std::unique_ptr<Filters::Filter> filter = stream->GetDecodedStream();
    Filters::FilterReader reader(filter.get());
    std::string bytes;
    char buffer[1024];
    for (std::uint32_t n = reader.Read(buffer, sizeof buffer); n > 0;
         n = reader.Read(buffer, sizeof buffer)) {
        bytes.append(buffer, n);
    }
    return bytes;
}

class ElementWriterTest : public ::testing::Test {
protected:
    // The default page has one content stream, object 4, which some tests use as the old content
    // and one as a free-standing stream.
    void SetUp() override { Open("/Contents 4 0 R", {{4, Stream("", "0 0 m 10 10 l S")}}); }

    // A document whose page 3 has the given entries (Parent and Type added).
    void Open(const std::string& page, std::map<std::uint32_t, std::string> objects = {}) {
        // The font handles of the old document go before it does.
        m_font = Font();
        // State set for an earlier document must not reach the next one, and a new writer starts
        // its resource names from 0 again. Tests that call Open several times rely on both.
        m_builder.Reset();
        mp_writer = std::make_unique<ElementWriter>();
        // Objects 1 to 3 are overwritten here whatever the caller passes, so a test's own objects
        // start at 4. The page inherits its 300 by 400 MediaBox from object 2.
        objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
        objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 400] >>";
        objects[3] = "<< /Type /Page /Parent 2 0 R " + page + " >>";
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
        // The font dictionary is an object of the document itself, so a test can compare it with
        // the entry the writer puts into the resources, or add keys to it later.
        m_font_dict = m_doc->AddObj(new SDF::Dict());
        m_font_dict->PutName("Type", "Font");
        m_font_dict->PutName("Subtype", "Type1");
        m_font_dict->PutName("BaseFont", "Helvetica");
        m_font = Font(new WideTestFont(m_font_dict));
    }
    SDF::Obj* Object(std::uint32_t number) { return m_doc->GetEntryOrNull(number); }
    SDF::Obj* Page3() { return Object(3); }

    // Starts a target that belongs to no page. It can be called again on the same writer once the
    // previous target has ended; the name counter then runs on.
    void BeginStream() { mp_writer->BeginNewStream(*m_doc, false); }
    // The bytes written since BeginStream.
    std::string EndStream() { return Decoded(mp_writer->End()); }
    // The builder's current state, which the elements created afterwards carry. Changes stay in
    // force until the builder is reset or a group ends.
    GState& State() { return *m_builder.GetImpl().GetGState(); }
    // The nonzero rule makes the painting operator f; with the even-odd rule it would be f*. Tests
    // that use this rectangle therefore expect "10 20 30 40 re" followed by "f".
    Element* FilledRect() {
        Element* const rect = m_builder.CreateRect(10, 20, 30, 40);
        rect->SetFillFlag(true);
        rect->SetFillNonzero(true);
        return rect;
    }
    // An image XObject of the document.
    SDF::Obj* NewImage() {
        // One pixel of 8-bit gray needs exactly one byte of data.
        static const std::uint8_t kPixel[] = {0};
        SDF::Obj* const image = m_doc->CreateIndirectStream(kPixel, 1);
        image->PutName("Subtype", "Image");
        image->PutNumber("Width", 1);
        image->PutNumber("Height", 1);
        image->PutNumber("BitsPerComponent", 8);
        image->PutName("ColorSpace", "DeviceGray");
        return image;
    }
    // Writes the document to a temporary file for the command line tools and returns its path; the
    // caller removes the file. The process id in the name keeps test processes that run side by
    // side apart.
    std::string SaveToFile() {
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        m_doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("element-writer-" + std::to_string(getpid()) + ".pdf");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a tool opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        return path.string();
    }

    // Members are destroyed in reverse order, so the writer, the builder and the font go before
    // the document they refer to. Keep the document first.
    RefCountedPtr<SDF::SDFDoc> m_doc;
    SDF::Obj* m_font_dict = nullptr;
    Font m_font;
    ElementBuilder m_builder;
    std::unique_ptr<ElementWriter> mp_writer;
};

TEST_F(ElementWriterTest, WritesOnlyTheStateThatChanged) {
    BeginStream();
    // Neither filled nor stroked, the path ends with n, and an untouched state writes nothing in
    // front of it.
    mp_writer->WriteElement(*m_builder.CreateRect(0, 0, 1, 1));
    EXPECT_EQ("0 0 1 1 re\rn\r", EndStream());

    BeginStream();
    State().SetFillColorSpace(ColorSpace::CreateDeviceRGB());
    State().SetFillColor(ColorComponents(1, 0, 0, 0));
    // The colour stands before the first rectangle only: the second finds the writer's state equal
    // to its own and writes just the path.
    mp_writer->WriteElement(*FilledRect());
    mp_writer->WriteElement(*FilledRect());
    EXPECT_EQ("1 0 0 rg\r10 20 30 40 re\rf\r10 20 30 40 re\rf\r", EndStream());

    // A value set explicitly is written once even when it is the default.
    m_builder.Reset();
    BeginStream();
    State().SetLineWidth(1);
    mp_writer->WriteElement(*FilledRect());
    mp_writer->WriteElement(*FilledRect());
    const std::string written = EndStream();
    // Found at position 0, with the first and the last occurrence at the same place: the width is
    // written exactly once, ahead of the first path.
    EXPECT_EQ(0u, written.find("1 w\r"));
    EXPECT_EQ(written.find("1 w\r"), written.rfind("1 w\r"));
}

// Each case sets something on a fresh state and expects the exact operators. Their order is the
// writer's and not that of the setters: the miter limit is set before the flatness, yet "0.5 i"
// comes before "4 M". Intent 7 is none of the four PDF intents and comes out as
// RelativeColorimetric. The number of colour components follows the colour space, so gray writes
// one of the four values and CMYK all four.
TEST_F(ElementWriterTest, WritesEachOperatorOfTheState) {
    struct Case {
        const char* what;
        void (*set)(GState&);
        const char* expected;
    };
    static const Case kCases[] = {
        {"dash",
         [](GState& s) {
             s.SetDash({3, 2}, 0);
         },
         "[3 2 ] 0 d\r"},
        {"intent 7", [](GState& s) { s.SetRenderingIntent(7); }, "/RelativeColorimetric ri\r"},
        {"intent 0", [](GState& s) { s.SetRenderingIntent(0); }, "/AbsoluteColorimetric ri\r"},
        {"cap and join", [](GState& s) { s.SetLineCap(1), s.SetLineJoin(2); }, "1 J\r2 j\r"},
        {"miter and flatness", [](GState& s) { s.SetMiterLimit(4), s.SetFlatness(0.5); },
         "0.5 i\r4 M\r"},
        {"text state",
         [](GState& s) {
             s.SetCharSpacing(1), s.SetWordSpacing(2), s.SetHorizontalScale(50), s.SetLeading(12),
                 s.SetTextRenderMode(3), s.SetTextRise(-2);
         },
         "1 Tc\r2 Tw\r50 Tz\r12 TL\r3 Tr\r-2 Ts\r"},
        {"glyph metrics",
         [](GState& s) {
             s.SetGlyphMetrics({500, 0});
         },
         "500 0 d0\r"},
        {"stroke gray", [](GState& s) { s.SetStrokeColor(ColorComponents(0.5, 0, 0, 0)); },
         "0.5 G\r"},
        {"fill cmyk",
         [](GState& s) {
             s.SetFillColorSpace(ColorSpace::CreateDeviceCMYK());
             s.SetFillColor(ColorComponents(0, 0, 0, 1));
         },
         "0 0 0 1 k\r"},
    };
    for (const Case& c : kCases) {
        // Without the reset, the values of the earlier cases would still be set and would show up
        // in this case's output.
        m_builder.Reset();
        BeginStream();
        c.set(State());
        // Writes the state alone, without the rectangle's path, so the expected text holds nothing
        // but state operators.
        mp_writer->WriteBuilderGState(*m_builder.CreateRect(0, 0, 1, 1));
        EXPECT_EQ(c.expected, EndStream()) << c.what;
    }
}

TEST_F(ElementWriterTest, OtherColourSpacesAndPatternsAreNamedResources) {
    // The array becomes [/CalRGB << /WhitePoint [0.95 1 1.09] >>]. PutRect makes an array of four
    // numbers, and a white point has three, so the last one is erased.
    SDF::Obj* const cal = m_doc->CreateIndirectArray();
    cal->PushBackName("CalRGB", 6);
    cal->PushBackDict()->PutRect("WhitePoint", 0.95, 1, 1.09, 0);
    cal->GetAt(1)->FindObj(SDF::Name("WhitePoint"))->EraseAt(3);
    BeginStream();
    State().SetFillColorSpace(ColorSpace(cal));
    State().SetFillColor(ColorComponents(0.5, 0.25, 0, 0));
    mp_writer->WriteElement(*FilledRect());
    // A shading pattern through the plain Pattern space.
    SDF::Obj* const pattern = m_doc->AddObj(new SDF::Dict());
    pattern->PutNumber("PatternType", 2);
    State().SetStrokeColorSpace(ColorSpace::SharedPatternHandle());
    // The stroke pattern is written although the rectangles are only filled: what goes out follows
    // the changes of the state, not the painting flags.
    State().SetStrokePattern(PatternColor(pattern));
    mp_writer->WriteElement(*FilledRect());
    mp_writer->WriteElement(*FilledRect());
    SDF::Obj* const stream = mp_writer->End();
    // CalRGB has three components, so three of the four values are written. The plain Pattern
    // space goes by its own name and needs no resource, while the array and the pattern take the
    // numbers 0 and 1 of the same counter. The third rectangle changes nothing and writes only its
    // path.
    EXPECT_EQ(
        "/CS0 cs\r0.5 0.25 0 scn\r10 20 30 40 re\rf\r/Pattern CS\r/PT1 SCN\r10 20 30 40 re\rf\r"
        "10 20 30 40 re\rf\r",
        Decoded(stream));
    EXPECT_TRUE(stream->FindObjWithPath("Resources/ColorSpace/CS0")->IsEqual(cal));
    EXPECT_TRUE(stream->FindObjWithPath("Resources/Pattern/PT1")->IsEqual(pattern));
}

TEST_F(ElementWriterTest, TransparencyGoesIntoOneSharedExtGState) {
    BeginStream();
    State().SetFillOpacity(0.5);
    State().SetStrokeOpacity(0.5);
    mp_writer->WriteElement(*FilledRect());
    mp_writer->WriteElement(*FilledRect());
    SDF::Obj* const first = mp_writer->End();
    // Both opacities go out through one gs operator, and the second rectangle does not repeat it.
    EXPECT_EQ("/G0 gs\r10 20 30 40 re\rf\r10 20 30 40 re\rf\r", Decoded(first));
    SDF::Obj* const state = first->FindObjWithPath("Resources/ExtGState/G0");
    ASSERT_NE(nullptr, state);
    // The lower-case key holds the fill opacity and the upper-case one the stroke opacity.
    EXPECT_EQ(0.5, state->FindObj(SDF::Name("ca"))->GetNumber());
    EXPECT_EQ(0.5, state->FindObj(SDF::Name("CA"))->GetNumber());

    // A later target of the same document: 0.504 counts as equal, 0.51 does not.
    struct Case {
        double alpha;
        bool shared;
    };
    for (const Case c : {Case{0.504, true}, Case{0.51, false}}) {
        m_builder.Reset();
        BeginStream();
        State().SetFillOpacity(c.alpha);
        State().SetStrokeOpacity(c.alpha);
        mp_writer->WriteElement(*FilledRect());
        SDF::Obj* const second = mp_writer->End();
        // The name counter of the writer has moved on since G0, so the entry is not looked up by
        // name. The test takes the only entry there is, which the size check below makes certain.
        SDF::Obj* const dict = second->FindObj(SDF::Name("Resources"))
                                   ->FindObj(SDF::Name("ExtGState"))
                                   ->GetDirectObj(true);
        ASSERT_EQ(1u, dict->Size());
        // 0.504 is 0.004 away from the existing 0.5 and gets the first target's state again; 0.51
        // is 0.01 away and gets a state of its own.
        EXPECT_EQ(c.shared, dict->DictBegin().Value()->IsEqual(state)) << c.alpha;
    }
}

// The mode numbers 2 and 16 have names of their own; 17 and -1, on either side of the range, must
// come out as Normal and not fail.
TEST_F(ElementWriterTest, BlendModesAreNamedAndAnUnknownOneIsNormal) {
    for (const auto& c : std::vector<std::pair<std::int32_t, const char*>>{
             {2, "Multiply"}, {16, "Color"}, {17, "Normal"}, {-1, "Normal"}}) {
        m_builder.Reset();
        BeginStream();
        State().SetBlendMode(c.first);
        mp_writer->WriteElement(*FilledRect());
        SDF::Obj* const stream = mp_writer->End();
        SDF::Obj* const states =
            stream->FindObj(SDF::Name("Resources"))->FindObj(SDF::Name("ExtGState"));
        ASSERT_NE(nullptr, states);
        EXPECT_STREQ(c.second, states->DictBegin().Value()->FindObj(SDF::Name("BM"))->GetName());
    }
}

// Both calls write the state's transform as a cm, but WriteElement leaves it in the element's
// state, and WriteBuilderGState sets it back to identity. That is why the same cm appears twice in
// the output, the second time with no path after it.
TEST_F(ElementWriterTest, PendingTransformIsTakenOnlyByTheBuilderStateWrite) {
    BeginStream();
    Element* const rect = m_builder.CreateRect(0, 0, 1, 1);
    rect->GetGState()->SetTransform(1, 0, 0, 1, 10, 20);
    mp_writer->WriteElement(*rect);
    EXPECT_FALSE(rect->GetGState()->GetTransform().IsIdentity());
    mp_writer->WriteBuilderGState(*rect);
    EXPECT_TRUE(rect->GetGState()->GetTransform().IsIdentity());
    EXPECT_EQ("1 0 0 1 10 20 cm\r0 0 1 1 re\rn\r1 0 0 1 10 20 cm\r", EndStream());
}

// The codes say which segments follow, and each segment takes its numbers from the one list of
// coordinates: 1 is a move and 2 a line with two numbers each, 5 a rectangle with four, 6 a close
// with none. In the second case codes 4 and 3 together with six numbers give a single curve. A
// clip operator must come before the operator that ends the path, hence "W" before "n" and "W*"
// before "B*".
TEST_F(ElementWriterTest, PathsWriteTheirSegmentsAndPainting) {
    struct Case {
        std::vector<std::uint8_t> codes;
        std::vector<double> coords;
        bool fill;
        bool stroke;
        bool clip;
        bool nonzero;
        const char* expected;
    };
    const Case cases[] = {
        {{1, 2, 6}, {0, 0, 10, 0}, true, false, false, false, "0 0 m\r10 0 l\rh\rf*\r"},
        {{1, 4, 3},
         {0, 0, 1, 2, 3, 4, 5, 6},
         false,
         true,
         false,
         false,
         "0 0 m\r1 2 3 4 5 6 c\rS\r"},
        {{5}, {1, 2, 3, 4}, false, false, true, true, "1 2 3 4 re\rW\rn\r"},
        {{5}, {1, 2, 3, 4}, true, true, true, false, "1 2 3 4 re\rW*\rB*\r"},
        {{5}, {1, 2, 3, 4}, true, true, false, true, "1 2 3 4 re\rB\r"},
    };
    for (const Case& c : cases) {
        BeginStream();
        Element* const path =
            m_builder.CreatePath(c.coords.data(), static_cast<std::int32_t>(c.coords.size()),
                                 c.codes.data(), static_cast<std::int32_t>(c.codes.size()));
        path->SetFillFlag(c.fill);
        path->SetStrokeFlag(c.stroke);
        path->SetClipFlag(c.clip);
        // Filling and clipping each have their own rule flag. The cases set both alike, so a star
        // appears on both operators or on neither.
        path->SetFillNonzero(c.nonzero);
        path->SetClipNonzero(c.nonzero);
        mp_writer->WriteElement(*path);
        EXPECT_EQ(c.expected, EndStream());
    }

    BeginStream();
    const std::uint8_t codes[] = {1, 3};
    // After the move has taken two numbers, four are left for code 3, which cannot make the curve
    // of six.
    const double coords[] = {0, 0, 1, 2, 3, 4};
    Element* const path = m_builder.CreatePath(coords, 6, codes, 2);
    EXPECT_EQ("Corrupted path data.",
              TestSupport::CaughtMessage([&] { mp_writer->WriteElement(*path); }));
    // The failure comes at the bad segment, so the move before it is already in the stream. The
    // target stays open and can still be ended.
    EXPECT_EQ("0 0 m\r", EndStream());
}

// Images, fonts and forms share one counter, and only the prefix tells them apart: Im0, F1, Fm2.
// The image drawn a second time keeps Im0 and uses up no number.
TEST_F(ElementWriterTest, ResourcesAreNamedFromOneCounter) {
    BeginStream();
    SDF::Obj* const image = NewImage();
    mp_writer->WriteElement(*m_builder.CreateImage(image, Matrix2D()));
    mp_writer->WriteElement(*m_builder.CreateTextRun("A", m_font, 12));
    mp_writer->WriteElement(*m_builder.CreateImage(image, Matrix2D()));
    // CreateImage takes a form as well; the Subtype decides between the prefixes Im and Fm.
    SDF::Obj* const form = m_doc->CreateIndirectStream(nullptr, 0);
    form->PutName("Subtype", "Form");
    form->PutRect("BBox", 0, 0, 1, 1);
    mp_writer->WriteElement(*m_builder.CreateImage(form, Matrix2D()));
    SDF::Obj* const stream = mp_writer->End();
    // The identity matrix writes no cm. The text run has no text begin before it, so no BT appears
    // either.
    EXPECT_EQ("/Im0 Do\r/F1 12 Tf\r(A) Tj\r/Im0 Do\r/Fm2 Do\r", Decoded(stream));
    SDF::Obj* const resources = stream->FindObj(SDF::Name("Resources"));
    // Two entries for three drawings, since the image is listed once.
    EXPECT_EQ(2u, resources->FindObj(SDF::Name("XObject"))->Size());
    EXPECT_TRUE(resources->FindObjWithPath("Font/F1")->IsEqual(m_font_dict));
}

// An object that the given resources already hold is written under its present name, here Im1. The
// new image cannot take Im0 or Im1, as both are in use, and becomes Im2.
TEST_F(ElementWriterTest, GivenResourcesKeepTheirNames) {
    SDF::Obj* const held = NewImage();
    SDF::Obj* const resources = m_doc->AddObj(new SDF::Dict());
    SDF::Obj* const xobjects = resources->PutDict("XObject");
    xobjects->Put(SDF::Name("Im0"), NewImage());
    xobjects->Put(SDF::Name("Im1"), held);
    mp_writer->Begin(Page3(), ElementWriter::e_replace, false, false, resources);
    mp_writer->WriteElement(*m_builder.CreateImage(held, Matrix2D()));
    mp_writer->WriteElement(*m_builder.CreateImage(NewImage(), Matrix2D()));
    SDF::Obj* const stream = mp_writer->End();
    EXPECT_EQ("/Im1 Do\r/Im2 Do\r", Decoded(stream));
    // The new image was added to the given dictionary itself, two entries plus one, and that
    // dictionary is now the page's.
    EXPECT_EQ(3u, xobjects->Size());
    EXPECT_TRUE(Page3()->FindObj(SDF::Name("Resources"))->IsEqual(resources));
}

// Consecutive runs are joined into one operator. Adjustments of 0 let the strings grow together
// into one Tj, while any other value needs a TJ array in which the number stands before the run it
// belongs to: -120 on "B" gives [(A)-120(B)].
TEST_F(ElementWriterTest, RunsLeaveAsOneShowOperator) {
    struct Run {
        const char* text;
        double adjustment;
    };
    struct Case {
        std::vector<Run> runs;
        const char* expected;
    };
    const Case cases[] = {
        {{{"Hel", 0}, {"lo", 0}}, "(Hello) Tj\r"},
        {{{"A", 0}, {"B", -120}}, "[(A)-120(B)] TJ\r"},
        {{{"A", 50}}, "[50(A)] TJ\r"},
    };
    // One name counter for all targets of the writer: the font is F0, then F1, F2.
    std::int32_t target = 0;
    for (const Case& c : cases) {
        m_builder.Reset();
        BeginStream();
        mp_writer->WriteElement(*m_builder.CreateTextBeginWithFont(m_font, 10));
        for (const Run& run : c.runs) {
            // The run names no font; it takes the one that CreateTextBeginWithFont put into the
            // builder's state.
            Element* const element = m_builder.CreateTextRun(run.text);
            element->SetPosAdjustment(run.adjustment);
            mp_writer->WriteElement(*element);
        }
        mp_writer->WriteElement(*m_builder.CreateTextEnd());
        // Each stream has resources of its own, so the same font is named anew for each of them,
        // while the counter of the shared writer goes on.
        EXPECT_EQ("/F" + std::to_string(target++) + " 10 Tf\rBT\r" + c.expected + "ET\r",
                  EndStream());
    }
}

// The codes are kept in ascending order without duplicates: "BA" and then "A" leave two entries,
// that of A before that of B, though B was written first.
TEST_F(ElementWriterTest, UsedCodesAreRecordedInTheFontsSubstArray) {
    SDF::Obj* const used = m_font_dict->PutArray("_Subst");
    BeginStream();
    mp_writer->WriteElement(*m_builder.CreateTextBeginWithFont(m_font, 10));
    mp_writer->WriteElement(*m_builder.CreateTextRun("BA"));
    mp_writer->WriteElement(*m_builder.CreateTextRun("A"));
    mp_writer->End();
    ASSERT_EQ(2u, used->Size());
    EXPECT_EQ(5385486336.0, used->GetAt(0)->GetNumber());
    EXPECT_EQ(5402263552.0, used->GetAt(1)->GetNumber());
}

// Every code written is searched for in the array as it is: an array changed or replaced by
// another hand, even to a code of its own in the place of a recorded one, gets a code written
// after the change.
TEST_F(ElementWriterTest, UsedCodesAreRecordedAgainAfterTheArrayChanged) {
    SDF::Obj* const used = m_font_dict->PutArray("_Subst");
    BeginStream();
    mp_writer->WriteElement(*m_builder.CreateTextBeginWithFont(m_font, 10));
    mp_writer->WriteElement(*m_builder.CreateTextRun("A"));
    // The entry is there as soon as the run is written, before End, so the test can change the
    // array between two runs.
    ASSERT_EQ(1u, used->Size());
    used->EraseAt(0);
    mp_writer->WriteElement(*m_builder.CreateTextRun("A"));
    ASSERT_EQ(1u, used->Size());
    EXPECT_EQ(5385486336.0, used->GetAt(0)->GetNumber());
    // The array again holds one entry, as it did after the last write, but now it is B's.
    // Comparing sizes would miss this change. A must be added once more, and in its sorted place
    // before B.
    used->EraseAt(0);
    used->PushBackNumber(5402263552.0);
    mp_writer->WriteElement(*m_builder.CreateTextRun("A"));
    ASSERT_EQ(2u, used->Size());
    EXPECT_EQ(5385486336.0, used->GetAt(0)->GetNumber());

    // The key now leads to a new, empty array, so the writer has to record into the one the
    // dictionary holds at this moment and not into the one it used before.
    SDF::Obj* const fresh = m_font_dict->PutArray("_Subst");
    mp_writer->WriteElement(*m_builder.CreateTextRun("BA"));
    ASSERT_EQ(2u, fresh->Size());
    EXPECT_EQ(5385486336.0, fresh->GetAt(0)->GetNumber());
    EXPECT_EQ(5402263552.0, fresh->GetAt(1)->GetNumber());
    mp_writer->End();

    // A new target of the writer records into the array as it finds it.
    fresh->EraseAt(1);
    BeginStream();
    mp_writer->WriteElement(*m_builder.CreateTextBeginWithFont(m_font, 10));
    mp_writer->WriteElement(*m_builder.CreateTextRun("B"));
    mp_writer->End();
    EXPECT_EQ(2u, fresh->Size());
}

// An inline image read from a page goes out with its entries, a line each where it has one: a
// free-standing colour space in PDF syntax, the size entries of a mask straight before the next
// entry, the intent (the state's) and the data as they are.
TEST_F(ElementWriterTest, InlineImagesAreWrittenWithTheirEntries) {
    // The data lengths match the entries: two RGB pixels of 8 bits are 6 bytes, 8 mask pixels of 1
    // bit are one byte, and one gray pixel is one byte. The first two images name no intent and go
    // out with RelativeColorimetric from the default state; the third keeps its own Perceptual.
    const struct {
        const char* content;
        const char* written;
    } cases[] = {
        {"BI /W 2 /H 1 /BPC 8 /CS /DeviceRGB ID abcdef EI",
         "BI\r/W 2/H 1/BPC 8/CS /DeviceRGB\r/Intent /RelativeColorimetric\rID\rabcdef\rEI\r"},
        {"BI /W 8 /H 1 /BPC 1 /IM true /D [1 0] ID A EI",
         "BI\r/W 8/H 1/BPC 1/D [1 0]\r/IM true\r/Intent /RelativeColorimetric\rID\rA\rEI\r"},
        {"BI /W 1 /H 1 /BPC 8 /CS /G /I true /Intent /Perceptual ID x EI",
         "BI\r/W 1/H 1/BPC 8/CS /G\r/I true\r/Intent /Perceptual\rID\rx\rEI\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        Open("/Resources << >> /Contents 4 0 R", {{4, Stream("", c.content)}});
        // The reader lives inside the loop body, so it is gone before the next Open replaces the
        // document it reads from.
        ElementReader reader;
        reader.Begin(Page(Page3()));
        Element* const image = reader.Next();
        ASSERT_NE(nullptr, image);
        ASSERT_EQ(Element::e_inline_image, image->GetType());
        BeginStream();
        // The element comes from the reader, so it is written while the reader is still open.
        mp_writer->WriteElement(*image);
        EXPECT_EQ(c.written, EndStream());
        reader.End();
    }
}

// T* means a move by 0 and minus the leading. With a leading of 12, the move (0, -12) is written
// as T* and (0, -14) as a Td. The TL has to come out before the first T*, or that one would move
// by the wrong distance.
TEST_F(ElementWriterTest, LineMovesUseTStarUnderTheLeading) {
    ElementBuilderImpl& impl = m_builder.GetImpl();
    BeginStream();
    mp_writer->WriteElement(*m_builder.CreateTextBegin());
    impl.GetGState()->SetLeading(12);
    // Each step starts a new element, so that the move of the step before is not written again.
    impl.PrepareNewElement();
    impl.TT();
    mp_writer->WriteElement(impl);
    impl.PrepareNewElement();
    impl.Td(0, -14);
    mp_writer->WriteElement(impl);
    impl.PrepareNewElement();
    // A text matrix followed by a line move in one element gives both operators, in this order.
    impl.Tm(1, 0, 0, 1, 100, 700);
    impl.Td(0, -12);
    mp_writer->WriteElement(impl);
    EXPECT_EQ("BT\r12 TL\rT*\r0 -14 Td\r1 0 0 1 100 700 Tm\rT*\r", EndStream());
}

// A group end brings back the state from before the group in the builder and in the writer alike.
// If only one of them went back, the next element would write a width that is not needed or leave
// out one that is.
TEST_F(ElementWriterTest, GroupsAndMarkedContent) {
    BeginStream();
    mp_writer->WriteElement(*m_builder.CreateGroupBegin());
    State().SetLineWidth(3);
    mp_writer->WriteElement(*FilledRect());
    mp_writer->WriteElement(*m_builder.CreateGroupEnd());
    // The builder and the writer are back in the outer state: nothing to write.
    mp_writer->WriteElement(*FilledRect());
    mp_writer->WriteElement(*m_builder.CreateMarkedContentBegin("Span"));
    mp_writer->WriteElement(*m_builder.CreateMarkedContentEnd());
    // This dictionary does not belong to the document, and it is written in place after the tag
    // and not as a named resource.
    SDF::Dict properties;
    properties.PutName("Lang", "en");
    mp_writer->WriteElement(*m_builder.CreateMarkedContentPoint("Tag", &properties));
    EXPECT_EQ(
        "q\r3 w\r10 20 30 40 re\rf\rQ\r10 20 30 40 re\rf\r/Span BMC\rEMC\r"
        "/Tag <</Lang/en>> DP\r",
        EndStream());
    // Nothing but the bottom state: an unmatched Q is written and the state stays.
    BeginStream();
    // Gives the builder a saved state to return to, without the writer having written a q for it.
    m_builder.GetImpl().PushGState();
    mp_writer->WriteElement(*m_builder.CreateGroupEnd());
    EXPECT_EQ("Q\r", EndStream());
}

// The isolated element's width is set between q and Q, so it is lost again at the Q. The writer
// must forget it too, and the next element writes "3 w" once more.
TEST_F(ElementWriterTest, AnIsolatedElementLeavesTheStateAsItWas) {
    BeginStream();
    State().SetLineWidth(3);
    mp_writer->WriteIsolatedElement(*m_builder.CreateRect(0, 0, 1, 1));
    mp_writer->WriteElement(*m_builder.CreateRect(0, 0, 1, 1));
    EXPECT_EQ("q\r3 w\r0 0 1 1 re\rn\rQ\r3 w\r0 0 1 1 re\rn\r", EndStream());
}

// Putting content in front turns the single stream into four: a q, the old stream, a Q and the new
// stream. The pair keeps state changes of the old content from reaching the new one. The added
// streams carry the marks _q, _Q and _qQ.
TEST_F(ElementWriterTest, InFrontWrapsTheOldContentOnce) {
    mp_writer->Begin(Page3(), ElementWriter::e_in_front, false, false, nullptr);
    SDF::Obj* const first = mp_writer->End();
    EXPECT_EQ(" q\r Q ", Decoded(first));
    SDF::Obj* const contents = Page3()->FindObj(SDF::Name("Contents"));
    ASSERT_TRUE(contents->IsArray());
    ASSERT_EQ(4u, contents->Size());
    EXPECT_EQ(" q ", Decoded(contents->GetAt(0)));
    EXPECT_TRUE(contents->GetAt(0)->FindObj(SDF::Name("_q"))->GetBool());
    // The old stream is still the same object and is not rewritten.
    EXPECT_TRUE(contents->GetAt(1)->IsEqual(Object(4)));
    EXPECT_EQ(" Q ", Decoded(contents->GetAt(2)));
    EXPECT_TRUE(contents->GetAt(2)->FindObj(SDF::Name("_Q"))->GetBool());
    EXPECT_TRUE(contents->GetAt(3)->IsEqual(first));
    EXPECT_TRUE(first->FindObj(SDF::Name("_qQ"))->GetBool());

    mp_writer->Begin(Page3(), ElementWriter::e_in_front, false, false, nullptr);
    SDF::Obj* const second = mp_writer->End();
    // The second time only the new stream is added, 4 + 1 = 5; the old content is not wrapped
    // again.
    EXPECT_EQ(5u, contents->Size());
    EXPECT_TRUE(contents->GetAt(4)->IsEqual(second));
}

// The array that takes the place of a single content stream is a direct value of the page.
TEST_F(ElementWriterTest, ANewContentArrayIsThePagesOwn) {
    const struct {
        ElementWriter::WriteMode mode;
        std::uint32_t size;
    } cases[] = {{ElementWriter::e_behind, 2}, {ElementWriter::e_in_front, 4}};
    for (const auto& c : cases) {
        Open("/Contents 4 0 R", {{4, Stream("", "q")}});
        mp_writer->Begin(Page3(), c.mode, false, false, nullptr);
        mp_writer->End();
        SDF::Obj* const contents = Page3()->FindObj(SDF::Name("Contents"));
        ASSERT_TRUE(contents->IsArray()) << c.mode;
        EXPECT_EQ(c.size, contents->Size()) << c.mode;
        const std::string path = SaveToFile();
        std::string page;
        // Printing the page object shows a direct array as "/Contents [", where an indirect one
        // would appear as a reference. The test needs qpdf on the path.
        EXPECT_EQ(0, Testing::RunCommand("qpdf --show-object=3 " + path, page)) << page;
        EXPECT_NE(std::string::npos, page.find("/Contents [")) << c.mode << page;
        std::filesystem::remove(path);
    }
}

// In the first stream the depth goes 1, 0, stays at 0 for the unmatched Q, then 1 and 2, so two
// saves are open. The q of the third stream comes after the unreadable one and is not counted. The
// new stream therefore starts with two Q before its own q.
TEST_F(ElementWriterTest, InFrontClosesTheSavesTheOldContentLeavesOpen) {
    // The second stream nests too deep to be read: it ends the count: the saves counted before it
    // are closed.
    Open("/Contents [4 0 R 5 0 R 6 0 R]", {{4, Stream("", "q Q Q q 1 0 0 1 0 0 cm q")},
                                           {5, Stream("", std::string(1001, '['))},
                                           {6, Stream("", "q")}});
    mp_writer->Begin(Page3(), ElementWriter::e_in_front, false, false, nullptr);
    EXPECT_EQ(" Q\r Q\r q\r Q ", Decoded(mp_writer->End()));
    // Three old streams, the q and the Q around them, and the new stream.
    EXPECT_EQ(6u, Page3()->FindObj(SDF::Name("Contents"))->Size());
}

// Only the page's own saves count: "q" and "Q" bytes of inline image data and the saves of a
// form it draws are not left open by the page; a missing resource ends the count there.
TEST_F(ElementWriterTest, InFrontCountsOnlyThePagesOwnSaves) {
    // The image data is 3 bytes long, so "qQq" and "Q Q" are data and not operators: the first
    // case leaves two saves open, the second one. Counting the bytes of "Q Q" would wrongly close
    // the page's save. The form's three q do not add to the page's one, and the q after the
    // missing resource is not reached.
    const struct {
        const char* content;
        const char* closes;
    } cases[] = {
        {"q BI /W 3 /H 1 /BPC 8 /CS /G ID qQq EI q", " Q\r Q\r"},
        {"q BI /W 3 /H 1 /BPC 8 /CS /G ID Q Q EI", " Q\r"},
        {"q /Fm0 Do", " Q\r"},
        {"q /Missing Do q", " Q\r"},
    };
    for (const auto& c : cases) {
        Open("/Resources << /XObject << /Fm0 5 0 R >> >> /Contents 4 0 R",
             {{4, Stream("", c.content)},
              {5, Stream("/Type /XObject /Subtype /Form /BBox [0 0 1 1]", "q q q")}});
        mp_writer->Begin(Page3(), ElementWriter::e_in_front, false, false, nullptr);
        EXPECT_EQ(std::string(c.closes) + " q\r Q ", Decoded(mp_writer->End())) << c.content;
    }
}

// Behind puts the new stream first in the existing array and adds no wrappers: the stream's own q
// and Q already keep its state from the content that follows.
TEST_F(ElementWriterTest, BehindAndReplacePlaceTheStream) {
    Open("/Contents [4 0 R 5 0 R]", {{4, Stream("", "q")}, {5, Stream("", "Q")}});
    mp_writer->Begin(Page3(), ElementWriter::e_behind, false, false, nullptr);
    SDF::Obj* const behind = mp_writer->End();
    EXPECT_EQ(" q\r Q ", Decoded(behind));
    SDF::Obj* const contents = Page3()->FindObj(SDF::Name("Contents"));
    ASSERT_EQ(3u, contents->Size());
    EXPECT_TRUE(contents->GetAt(0)->IsEqual(behind));

    mp_writer->Begin(Page3(), ElementWriter::e_replace, false, false, nullptr);
    mp_writer->WriteElement(*m_builder.CreateImage(NewImage(), Matrix2D()));
    SDF::Obj* const replaced = mp_writer->End();
    EXPECT_EQ("/Im0 Do\r", Decoded(replaced));
    // Replacing drops the whole array; the entry is then the new stream itself, and that stream
    // has no q and Q around it.
    EXPECT_TRUE(Page3()->FindObj(SDF::Name("Contents"))->IsEqual(replaced));
    EXPECT_NE(nullptr, Page3()->FindObjWithPath("Resources/XObject/Im0"));
}

// With no old content there is nothing to order or to wrap, so the entry is the stream itself and
// not an array, whatever the mode.
TEST_F(ElementWriterTest, APageWithoutContentsGetsTheStreamInEveryMode) {
    for (const ElementWriter::WriteMode mode :
         {ElementWriter::e_behind, ElementWriter::e_in_front, ElementWriter::e_replace}) {
        Open("");
        mp_writer->Begin(Page3(), mode, false, false, nullptr);
        SDF::Obj* const stream = mp_writer->End();
        EXPECT_TRUE(Page3()->FindObj(SDF::Name("Contents"))->IsEqual(stream)) << mode;
    }
}

// The page is 300 by 400 and has no CropBox, so the MediaBox counts. Under a rotation of 90 the cm
// maps (x, y) to (300 - y, x): the origin goes to (300, 0) and the far corner (400, 300) of the
// turned page to (0, 400). Without rotation the matrix is the identity and no cm is written.
TEST_F(ElementWriterTest, PageCoordinatesUndoTheRotatedCropBox) {
    Open("/Rotate 90");
    mp_writer->Begin(Page3(), ElementWriter::e_behind, true, false, nullptr);
    EXPECT_EQ(" q\r0 1 -1 0 300 0 cm\r Q ", Decoded(mp_writer->End()));
    Open("");
    mp_writer->Begin(Page3(), ElementWriter::e_behind, true, false, nullptr);
    EXPECT_EQ(" q\r Q ", Decoded(mp_writer->End()));
}

// The stream is rewritten in place: End returns the same object, its old path operators are gone,
// and its resources hold only the XObject category that the image needed. The data is compressed
// here, so the comparison goes through Decoded.
TEST_F(ElementWriterTest, BeginOnStreamReplacesDataAndResources) {
    SDF::Obj* const appearance = Object(4);
    mp_writer->BeginOnStream(appearance, nullptr);
    mp_writer->WriteElement(*m_builder.CreateImage(NewImage(), Matrix2D()));
    EXPECT_TRUE(mp_writer->End()->IsEqual(appearance));
    EXPECT_EQ("/Im0 Do\r", Decoded(appearance));
    EXPECT_EQ(1u, appearance->FindObj(SDF::Name("Resources"))->Size());
    EXPECT_STREQ("FlateDecode", appearance->FindObj(SDF::Name("Filter"))->GetName());
}

// A writer takes elements only between Begin and End. A second End is refused with the same
// message as an element written too early.
TEST_F(ElementWriterTest, WritingOutsideBeginAndEndRaises) {
    Element* const rect = m_builder.CreateRect(0, 0, 1, 1);
    EXPECT_EQ("Writing needs a preceding Begin.",
              TestSupport::CaughtMessage([&] { mp_writer->WriteElement(*rect); }));
    BeginStream();
    mp_writer->End();
    EXPECT_EQ("Writing needs a preceding Begin.",
              TestSupport::CaughtMessage([&] { mp_writer->End(); }));
}

TEST_F(ElementWriterTest, BeginOnANullPageRaises) {
    EXPECT_EQ("", TestSupport::CaughtMessage([&] {
                  mp_writer->Begin(nullptr, ElementWriter::e_behind, false, true, nullptr);
              }));
}

// Saved documents pass an independent check, and their text shows the old and the new content.
TEST_F(ElementWriterTest, SavedPagesShowOldAndNewText) {
    for (const ElementWriter::WriteMode mode :
         {ElementWriter::e_behind, ElementWriter::e_in_front, ElementWriter::e_replace}) {
        Open("/Resources << /Font << /F0 5 0 R >> >> /Contents 4 0 R",
             {{4, Stream("", "q BT /F0 12 Tf 20 300 Td (Old) Tj ET")},
              {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}});
        m_builder.Reset();
        mp_writer->Begin(Page3(), mode, false, true, nullptr);
        mp_writer->WriteElement(*m_builder.CreateTextBeginWithFont(m_font, 12));
        ElementBuilderImpl& impl = m_builder.GetImpl();
        // The text position is set through the implementation, as an element of its own between
        // the text begin and the run.
        impl.PrepareNewElement();
        impl.Td(20, 100);
        mp_writer->WriteElement(impl);
        mp_writer->WriteElement(*m_builder.CreateTextRun("New"));
        mp_writer->WriteElement(*m_builder.CreateTextEnd());
        mp_writer->End();
        const std::string path = SaveToFile();
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
        output.clear();
        EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", output));
        EXPECT_NE(std::string::npos, output.find("New")) << mode << output;
        // The old text must be missing in replace mode and present in the other two.
        EXPECT_EQ(mode != ElementWriter::e_replace, output.find("Old") != std::string::npos)
            << mode << output;
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel

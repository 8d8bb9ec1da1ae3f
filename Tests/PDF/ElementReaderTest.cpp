// The content reader over small pages: operator dispatch, colours and ExtGState, operands across
// the streams of a page, nested forms, patterns and Type 3 glyphs, inline images and resources.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Filters/CCITTFaxEncode.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/FlateEncode.h"
#include "Filters/JPEGCompress.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/GState.h"
#include "PDF/Content/IElementReader.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/Content/Resources.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/OCG/Visibility.h"
#include "PDF/Page.h"
#include "PDF/Shading/Shading.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// /Length counts the bytes of `data` without the line break before endstream, so binary data
// containing zero bytes or the word EI keeps its exact extent.
std::string Stream(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// The bytes an encoder over a memory sink writes for `data`.
template <typename MakeEncoder>
std::string Encoded(const std::string& data, MakeEncoder make) {
    // The encoder takes ownership of the sink, so a plain reference is kept for reading the
    // result. It is good for as long as the encoder lives, which is why the bytes are copied into
    // the returned string.
    auto sink = std::make_unique<Filters::MemoryFilter>(64, false);
    Filters::MemoryFilter& memory = *sink;
    std::unique_ptr<Filters::Filter> encoder = make(std::move(sink));
    {
        // The writer has its own scope so that its buffered bytes have reached the encoder, and
        // the writer is gone, before the encoder itself is flushed.
        Filters::FilterWriter writer(encoder.get());
        writer.WriteBuffer(data.data(), data.size());
        writer.Flush();
    }
    // Whatever the encoder still holds goes to the memory filter here; the size read next would be
    // too small without it.
    encoder->Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()),
                       static_cast<std::size_t>(memory.GetStreamSize()));
}

std::string Deflated(const std::string& data) {
    return Encoded(data, [](std::unique_ptr<Filters::Filter> sink) {
        return std::make_unique<Filters::FlateEncode>(std::move(sink), -1, 4096);
    });
}

// Two digits per byte and the closing ">" that ends ASCIIHex data. The cast to an unsigned byte
// matters: a char above 127 may be negative, and its shifted value would index outside the digit
// table.
std::string HexEncoded(const std::string& data) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string text;
    for (const char c : data) {
        text += kDigits[static_cast<std::uint8_t>(c) >> 4];
        text += kDigits[static_cast<std::uint8_t>(c) & 15];
    }
    return text + ">";
}

// Four bytes are read as one big-endian number and written as five base-85 digits from '!' on. A
// last group of n bytes is padded with zeros and written as n + 1 digits: the single byte 3
// becomes 0x03000000, whose first two digits are 0 and 81, giving "!r" before the "~>".
std::string A85Encoded(const std::string& data) {
    std::string text;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        const std::size_t n = std::min<std::size_t>(4, data.size() - i);
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            value = value << 8 | (k < n ? static_cast<std::uint8_t>(data[i + k]) : 0);
        }
        // The short form 'z' stands for four zero bytes, so a shorter final group of zeros has to
        // be written out digit by digit.
        if (n == 4 && value == 0) {
            text += 'z';
            continue;
        }
        char group[5];
        // Division yields the lowest digit first, so the group is filled from its end.
        for (int k = 4; k >= 0; --k) {
            group[k] = static_cast<char>('!' + value % 85);
            value /= 85;
        }
        text.append(group, n + 1);
    }
    return text + "~>";
}

// Literal runs of at most 128 bytes, then the end of data.
std::string RunLengthEncoded(const std::string& data) {
    std::string text;
    for (std::size_t i = 0; i < data.size(); i += 128) {
        const std::size_t n = std::min<std::size_t>(128, data.size() - i);
        // A length byte from 0 to 127 announces one byte more than its value: the 32 gray bytes
        // used below become one run headed by 31. The value 128 is kept for the end of data, hence
        // the limit of 128 bytes per run.
        text += static_cast<char>(n - 1);
        text += data.substr(i, n);
    }
    return text + static_cast<char>(128);
}

// Nine-bit codes: a clear code, one literal code per byte (at most 200, so that the table the
// decoder builds never needs ten bits), the end of data.
std::string LzwEncoded(const std::string& data) {
    // The codes 256 and 257 are the clear code and the end of data in the LZW filter; the values
    // below 256 stand for the bytes themselves.
    std::vector<std::uint32_t> codes = {256};
    for (const char c : data) {
        codes.push_back(static_cast<std::uint8_t>(c));
    }
    codes.push_back(257);
    std::string text;
    std::uint32_t bits = 0;
    std::uint32_t pending = 0;
    for (const std::uint32_t code : codes) {
        // Older bits may be shifted out at the top without harm: fewer than 8 are waiting when a
        // code is added, so at most 16 of the low bits count.
        pending = pending << 9 | code;
        bits += 9;
        while (bits >= 8) {
            // Bytes leave from the high end. The clear code, 1 followed by eight zeros, gives the
            // byte 0x80 and leaves one zero bit for the next byte.
            text += static_cast<char>(pending >> (bits - 8) & 0xFF);
            bits -= 8;
        }
    }
    if (bits > 0) {
        // The last bits are moved to the top of a byte padded with zeros. For 32 data bytes there
        // are 34 codes, or 306 bits: 38 full bytes and a final one with 2 bits in use.
        text += static_cast<char>(pending << (8 - bits) & 0xFF);
    }
    return text;
}

// One of the standard fonts, written without /Widths, so its text runs rely on the metrics that
// SetUp builds.
const char* const kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// Each test opens a one-page document written as text and walks it with a reader: Begin, Next
// until it gives null, End. Nested content (forms, patterns, glyphs, soft masks) is entered by a
// Begin call of its own and needs its own End, which returns false while an outer level is still
// open and true for the page.
class ElementReaderTest : public ::testing::Test {
protected:
    // The widths of the standard fonts, which text runs measure with.
    void SetUp() override { Fnt::BuildBase14Metrics(); }
    // Runs before the fixture's members are destroyed, so the document outlives the metrics;
    // readers are local to the tests and are gone by then.
    void TearDown() override { Fnt::ReleaseBase14Metrics(); }

    // A page (3) with `contents` (an object text: "4 0 R" or an array) and `resources`; the
    // other objects from 4 on are the caller's.
    void Open(const std::string& contents, const std::string& resources,
              std::map<std::uint32_t, std::string> objects) {
        // The catalog is added with emplace, which keeps a catalog the caller has supplied, as the
        // optional content test does. Objects 2 and 3 are overwritten instead.
        objects.emplace(1, "<< /Type /Catalog /Pages 2 0 R >>");
        objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        // With empty `contents` the /Contents key is left out altogether, which is how the page
        // without content is made.
        objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " +
                     (contents.empty() ? "" : "/Contents " + contents) + " /Resources " +
                     resources + " >>";
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"));
    }
    // A page of one content stream `data` (object 4).
    void OpenContent(const std::string& data, const std::string& resources = "<< >>",
                     std::map<std::uint32_t, std::string> objects = {}) {
        // Object 4 is replaced by the content stream, so callers number their further objects from
        // 5.
        objects[4] = Stream("", data);
        Open("4 0 R", resources, objects);
    }
    // The number has to exist in the document, since the entry is dereferenced without a check.
    SDF::Obj* Object(std::uint32_t number) {
        return m_doc->GetEntryOrNull(number)->GetDirectObj(true);
    }
    Page GetPage() { return Page(Object(3)); }
    // The kinds of every element of the page.
    std::vector<std::int32_t> Kinds() {
        ElementReader reader;
        reader.Begin(GetPage());
        std::vector<std::int32_t> kinds;
        while (Element* element = reader.Next()) {
            kinds.push_back(element->GetType());
        }
        // True says that the outermost level has been ended, so a reading that left a nested level
        // open would fail here.
        EXPECT_TRUE(reader.End());
        return kinds;
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

TEST_F(ElementReaderTest, OperatorsGiveTheirElementsAndBadOnesWarn) {
    OpenContent("BT /F1 12 Tf (Hello) Tj ET", "<< /Font << /F1 5 0 R >> >>", {{5, kHelvetica}});
    // The kinds are text begin, text and text end; Tf changes the state and gives no element.
    EXPECT_EQ((std::vector<std::int32_t>{2, 3, 5}), Kinds());

    OpenContent("(x) Tjx foo T 1 0 0 RG 0 0 m 10 10 l S q Q endstream 0 0 m 5 5 l S", "<< >>", {});
    // The level belongs to the document, so it is set after OpenContent has made a new one and
    // before anything is read.
    m_doc->SetConformanceLevel(3);
    TestSupport::WarningRecorder warnings;
    // endstream stops the operator loop without an element: reading goes on after it.
    EXPECT_EQ((std::vector<std::int32_t>{1, 10, 11, 1}), Kinds());
    // Of the unknown operators Tjx, foo and T, the recorder gets a message for Tjx alone. The
    // other two are passed over quietly and the operators after them still work.
    EXPECT_EQ(std::vector<std::string>{"Tjx"}, warnings.Messages());
    EXPECT_EQ(1u, m_doc->GetConformanceIssues().count(12));
    EXPECT_EQ(1u, m_doc->GetConformanceIssues().count(2101));
}

TEST_F(ElementReaderTest, OperandsOfTheWrongKindAreSkipped) {
    // In "/a 1 w" the surplus name before the number is ignored and the width becomes 1. In "2
    // true w" the operand nearest the operator is of the wrong kind, so w warns and changes
    // nothing. The line "3 /x l" is dropped the same way, while "10 10 l" continues the path.
    OpenContent("/a 1 w 2 true w 0 0 m 3 /x l 10 10 l S 1 2 3 4 5 c", "<< >>", {});
    TestSupport::WarningRecorder warnings;
    ElementReader reader;
    reader.Begin(GetPage());
    Element* path = reader.Next();
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(1, path->GetGState()->GetLineWidth());
    EXPECT_EQ(4, path->GetPathCoordinateCount());  // the move and the second line
    EXPECT_EQ((std::vector<std::string>{"w", "l"}), warnings.Messages());
    EXPECT_EQ(nullptr, reader.Next());  // too few operands for c
    reader.End();
}

TEST_F(ElementReaderTest, ColourOperators) {
    OpenContent("1.5 -0.2 0.5 rg 0.3 0.4 SC 0 0 m f", "<< >>", {});
    TestSupport::WarningRecorder warnings;
    ElementReader reader;
    reader.Begin(GetPage());
    Element* path = reader.Next();
    ASSERT_NE(nullptr, path);
    const GState& gs = *path->GetGState();
    EXPECT_EQ(ColorSpace::e_device_rgb, gs.GetFillColorSpace().GetType());
    // Components are clamped to the range 0 to 1: 1.5 becomes 1 and -0.2 becomes 0.
    EXPECT_TRUE(gs.GetFillColor().IsEqual(ColorComponents(1, 0, 0.5, 0)));
    // The stroke space is still the initial DeviceGray, which takes one component. Two operands
    // bring the warning, yet both values are stored.
    EXPECT_TRUE(gs.GetStrokeColor().IsEqual(ColorComponents(0.3, 0.4, 0, 0)));
    EXPECT_EQ(std::vector<std::string>{"Invalid number of arguments for SC operator."},
              warnings.Messages());
    reader.End();
}

// A colour space of a cs operand (a family name, an array) lives with the handles that hold it:
// a copy taken from an element's state, and the base space taken from one, is whole after the
// next cs has replaced the operand.
TEST_F(ElementReaderTest, AColourSpaceOperandLivesWithItsHandles) {
    // The second line replaces both operands, the array by a name and /Pattern by another name.
    // Handles taken before that must not depend on the operand objects the reader has let go.
    OpenContent(
        "[/Indexed /DeviceRGB 1 <FF000000FF00>] cs /Pattern CS 0 0 m 1 1 l B "
        "/DeviceGray cs /DeviceCMYK CS 0 0 m 1 1 l B");
    ElementReader reader;
    reader.Begin(GetPage());
    const Element* const first = reader.Next();
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(ColorSpace::e_indexed, first->GetGState()->GetFillColorSpace().GetType());
    EXPECT_EQ(4u, first->GetGState()->GetFillColorSpace().GetImpl()->GetSDFObj()->Size());
    // Taken as values, not references: the handles themselves have to keep their spaces whole once
    // the reader moves on. The names and kinds checked after the second Next are asked of these
    // two.
    const ColorSpace base = first->GetGState()->GetFillColorSpace().GetBaseColorSpace();
    const ColorSpace pattern = first->GetGState()->GetStrokeColorSpace();
    const Element* const second = reader.Next();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(ColorSpace::e_device_gray, second->GetGState()->GetFillColorSpace().GetType());
    EXPECT_EQ(ColorSpace::e_device_rgb, base.GetType());
    EXPECT_STREQ("DeviceRGB", base.GetImpl()->GetSDFObj()->GetName());
    ASSERT_EQ(ColorSpace::e_pattern, pattern.GetType());
    EXPECT_STREQ("Pattern", pattern.GetImpl()->GetSDFObj()->GetName());
    reader.End();
}

// The colour space of an inline image's own /CS lives with its handle past the next image.
TEST_F(ElementReaderTest, AnInlineImageSpaceLivesWithItsHandle) {
    // The keys and names are the short forms allowed in inline images, such as /I for Indexed. The
    // space after \x01 is needed twice over: it separates the data from EI, and it ends the hex
    // escape, which would otherwise take the E as a further digit.
    OpenContent(
        "BI /W 1 /H 1 /BPC 8 /CS [/I /RGB 1 <FF000000FF00>] ID \x01 EI "
        "BI /W 1 /H 1 /BPC 8 /CS /G ID \x01 EI");
    ElementReader reader;
    reader.Begin(GetPage());
    const Element* const first = reader.Next();
    ASSERT_NE(nullptr, first);
    // The array behind this space belongs to the image's own dictionary, not to the page's
    // resources, so after the next image nothing but this handle is left to keep it.
    const ColorSpace indexed = first->GetImageColorSpace();
    const Element* const second = reader.Next();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(ColorSpace::e_device_gray, second->GetImageColorSpace().GetType());
    ASSERT_EQ(ColorSpace::e_indexed, indexed.GetType());
    EXPECT_EQ(4u, indexed.GetImpl()->GetSDFObj()->Size());
    reader.End();
}

TEST_F(ElementReaderTest, ExtGStateEntries) {
    OpenContent("/A gs 0 0 m S /B gs 0 0 m S", "<< /ExtGState << /A 5 0 R /B 6 0 R >> >>",
                {{5,
                  "<< /BM [/Foo /Multiply] /CA 1.7 /ca -1 /TR2 /Identity /TR /Default "
                  "/OP true /SMask /None >>"},
                 {6, "<< /TR /Default /BM /Foo >>"}});
    // With the checks on, reading may rewrite the dictionaries, which the assertions on objects 5
    // and 6 look for. The next test reads a similar dictionary without a level and finds it
    // unchanged.
    m_doc->SetConformanceLevel(3);
    ElementReader reader;
    reader.Begin(GetPage());
    Element* first = reader.Next();
    ASSERT_NE(nullptr, first);
    const GState& gs = *first->GetGState();
    // The array is searched for the first known name: /Foo is passed over and /Multiply gives 2.
    EXPECT_EQ(2, gs.GetBlendMode());
    // Opacities are clamped like colour components: 1.7 becomes 1 and -1 becomes 0.
    EXPECT_EQ(1, gs.GetStrokeOpacity());
    EXPECT_EQ(0, gs.GetFillOpacity());
    ASSERT_NE(nullptr, gs.GetTransfer());
    // /TR2 wins over /TR when a dictionary has both.
    EXPECT_STREQ("Identity", gs.GetTransfer()->GetName());
    EXPECT_TRUE(gs.GetStrokeOverprint());
    // Without an /op entry, /OP sets the overprint of fills as well as of strokes.
    EXPECT_TRUE(gs.GetFillOverprint());
    EXPECT_EQ(nullptr, gs.GetSoftMask());
    EXPECT_TRUE(gs.GetSoftMaskMatrix().IsIdentity());
    EXPECT_EQ(1u, m_doc->GetConformanceIssues().count(21021));
    // The array in the dictionary has been replaced by the one name that was chosen from it.
    EXPECT_STREQ("Multiply", Object(5)->FindObj(SDF::Name("BM"))->GetName());

    Element* second = reader.Next();
    ASSERT_NE(nullptr, second);
    // Under the check a /Default transfer is renamed "Bad" in the dictionary, which the state
    // then takes. An unknown blend mode is Compatible, and the dictionary is repaired.
    EXPECT_EQ(Object(6)->FindObj(SDF::Name("TR")), second->GetGState()->GetTransfer());
    EXPECT_STREQ("Bad", Object(6)->FindObj(SDF::Name("TR"))->GetName());
    // No q and Q separate the two paths, so /B is applied on top of /A. The mode was 2 before, and
    // 0 shows that /Foo did set a mode instead of being ignored.
    EXPECT_EQ(0, second->GetGState()->GetBlendMode());
    EXPECT_STREQ("Normal", Object(6)->FindObj(SDF::Name("BM"))->GetName());
    reader.End();
}

TEST_F(ElementReaderTest, BlendArrayStaysWithoutACheck) {
    OpenContent("/A gs 0 0 m S", "<< /ExtGState << /A 5 0 R >> >>",
                {{5, "<< /BM [/Foo /Multiply] /TR /Default >>"}});
    ElementReader reader;
    reader.Begin(GetPage());
    Element* path = reader.Next();
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(2, path->GetGState()->GetBlendMode());
    // The state gets the same mode 2 as under the check, but reading without a conformance level
    // leaves the array and the /Default name as they were.
    EXPECT_TRUE(Object(5)->FindObj(SDF::Name("BM"))->IsArray());
    EXPECT_STREQ("Default", Object(5)->FindObj(SDF::Name("TR"))->GetName());
    reader.End();
}

TEST_F(ElementReaderTest, OperandsRunAcrossTheStreamsOfAPage) {
    // The array order counts, not the object numbers. Object 6 is a string and is passed over;
    // object 4 leaves six operands waiting, which the cm at the start of object 5 consumes. The
    // boundary also parts tokens: "50" and "cm" are not read as one word.
    Open("[6 0 R 4 0 R 5 0 R]", "<< >>",
         {{4, Stream("", "1 0 0 1 50 50")},
          {5, Stream("", "cm 0 0 m 1 1 l S")},
          {6, "(not a stream)"}});
    ElementReader reader;
    reader.Begin(GetPage());
    Element* path = reader.Next();
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(50, path->GetCTM().m_h);
    EXPECT_EQ(50, path->GetCTM().m_v);
    EXPECT_EQ(nullptr, reader.Next());
    EXPECT_TRUE(reader.End());
}

TEST_F(ElementReaderTest, OpenArrays) {
    // The "]" is absent and TJ closes the array itself, so both strings are still shown as runs.
    OpenContent("BT /F1 10 Tf [(a) 10 (b) TJ ET", "<< /Font << /F1 5 0 R >> >>", {{5, kHelvetica}});
    EXPECT_EQ((std::vector<std::int32_t>{2, 3, 3, 5}), Kinds());

    OpenContent("0 0 m 1 1 l S [(a) (b)", "<< >>", {});
    ElementReader reader;
    reader.Begin(GetPage());
    ASSERT_NE(nullptr, reader.Next());
    // Here no operator follows that could close the array, so the end of the content is an error.
    // It is thrown once: the next call gives null, and the reader can be ended normally.
    EXPECT_EQ("Illegal content stream end", CaughtMessage([&] { reader.Next(); }));
    EXPECT_EQ(nullptr, reader.Next());
    reader.End();
}

// An array inside an open TJ array lends its items to the outer one (reported twice, once
// for the inner array and once for the outer one the TJ closes); an operator inside an open
// array takes effect and the array keeps the strings on both sides of it.
TEST_F(ElementReaderTest, ArraysLeftOpenAroundOperators) {
    struct Case {
        const char* content;
        std::vector<std::string> runs;
        double line_width;
        std::size_t bad_arrays;
    };
    // In the second case w takes effect at once but the runs are made when TJ is reached, so the
    // width of 3 holds for "a" too, although that string stands before the operator.
    const Case cases[] = {
        {"BT /F1 10 Tf [[(a) 10 (b)] TJ ET", {"a", "b"}, 1, 2},
        {"BT /F1 10 Tf [(a) 3 w (b)] TJ ET", {"a", "b"}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        OpenContent(c.content, "<< /Font << /F1 5 0 R >> >>", {{5, kHelvetica}});
        TestSupport::WarningRecorder warnings;
        ElementReader reader;
        reader.Begin(GetPage());
        std::vector<std::string> runs;
        while (Element* element = reader.Next()) {
            if (element->GetType() == Element::e_text) {
                // Text data is bytes with a separate size, so the string is built from both and
                // does not depend on a terminating zero.
                runs.push_back(std::string(reinterpret_cast<const char*>(element->GetTextData()),
                                           static_cast<std::size_t>(element->GetTextDataSize())));
                EXPECT_EQ(c.line_width, element->GetGState()->GetLineWidth());
            }
        }
        EXPECT_TRUE(reader.End());
        EXPECT_EQ(c.runs, runs);
        const std::vector<std::string> messages = warnings.Messages();
        EXPECT_EQ(c.bad_arrays, static_cast<std::size_t>(
                                    std::count(messages.begin(), messages.end(), "Bad arr")));
    }
}

// Ending the outermost level leaves its resources as ending a nested one does.
TEST_F(ElementReaderTest, EndingTheLastLevelLeavesNoResources) {
    OpenContent("0 0 m 1 1 l S", "<< /ProcSet [/PDF] >>");
    ElementReader reader;
    reader.Begin(GetPage());
    // The resources are there as soon as Begin returns, before the first element is read.
    EXPECT_NE(nullptr, reader.GetCurrentResources());
    ASSERT_NE(nullptr, reader.Next());
    EXPECT_TRUE(reader.End());
    EXPECT_EQ(nullptr, reader.GetCurrentResources());
}

// A TJ without a font shows nothing, even once a font is set, and a string shown after a TJ
// ends it: no run, offset pair or pair string of the array (which the string's operand frees)
// outlives it. A run with a pair is marked "*".
TEST_F(ElementReaderTest, AStringShownAfterATJKeepsNothingOfTheArray) {
    struct Case {
        const char* content;
        std::vector<std::string> runs;
    };
    // The first three cases differ in the operator that shows (C), as each of Tj, ' and " has to
    // drop what the TJ left. In the last, the inner array gives the run "A" its pair and pair
    // string, so "x" is no run of its own, and "B" must come out without the mark.
    const Case cases[] = {
        {"BT [(A) (B)] TJ /F1 10 Tf (C) Tj ET", {"C"}},
        {"BT [(A) (B)] TJ /F1 10 Tf (C) ' ET", {"C"}},
        {"BT [(A) (B)] TJ /F1 10 Tf 1 2 (C) \" ET", {"C"}},
        {"BT /F1 10 Tf [[10 20 (x)] (A)] TJ (B) Tj ET", {"A*", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        OpenContent(c.content, "<< /Font << /F1 5 0 R >> >>", {{5, kHelvetica}});
        ElementReader reader;
        reader.Begin(GetPage());
        std::vector<std::string> runs;
        while (Element* element = reader.Next()) {
            if (element->GetType() == Element::e_text) {
                // Either half of the pair is enough for the mark, so a leftover of one of them is
                // caught as well.
                const bool pair =
                    element->GetTJPairOffset() != nullptr || element->GetTJPairString() != nullptr;
                runs.push_back(std::string(reinterpret_cast<const char*>(element->GetTextData()),
                                           static_cast<std::size_t>(element->GetTextDataSize())) +
                               (pair ? "*" : ""));
            }
        }
        reader.End();
        EXPECT_EQ(c.runs, runs);
    }
}

TEST_F(ElementReaderTest, FormsAreReadInPlaceAndRecursionIsRefused) {
    OpenContent("1 0 0 1 100 0 cm /CA1 gs /Fm1 Do 0 0 m 1 1 l S",
                "<< /XObject << /Fm1 5 0 R >> /ExtGState << /CA1 6 0 R >> >>",
                {{5, Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 10 "
                            "10] /Resources << /XObject << /Self 5 0 R >> >>",
                            "0 0 m 5 5 l S /Self Do")},
                 {6, "<< /ca 0.5 /BM /Multiply >>"}});
    TestSupport::WarningRecorder warnings;
    ElementReader reader;
    reader.Begin(GetPage());
    Element* form = reader.Next();
    ASSERT_NE(nullptr, form);
    ASSERT_EQ(Element::e_form, form->GetType());
    EXPECT_FALSE(reader.IsFormEmpty());
    // Opens the form as a group: inside, the fill opacity is 1 and the blend mode 1, although gs
    // has set 0.5 and /Multiply on the page. The reader must stand on the form element when this
    // is called.
    reader.GroupBegin();
    Element* inner = reader.Next();
    ASSERT_NE(nullptr, inner);
    const Matrix2D& ctm = inner->GetCTM();
    // The form's /Matrix comes first and the page's matrix second: the offset 10 moves by 100 to
    // 110 across and stays 10 upwards, and the scale of 2 is kept.
    EXPECT_EQ((std::vector<double>{2, 0, 0, 2, 110, 10}),
              (std::vector<double>{ctm.m_a, ctm.m_b, ctm.m_c, ctm.m_d, ctm.m_h, ctm.m_v}));
    EXPECT_EQ(1, inner->GetGState()->GetFillOpacity());
    EXPECT_EQ(1, inner->GetGState()->GetBlendMode());
    EXPECT_EQ(nullptr, reader.Next());  // the form placing itself is refused
    EXPECT_TRUE(warnings.Has("Do: Recursive forms are invalid."));
    // False, because the level that ended was the form's and the page is still open. Reading then
    // goes on behind the Do.
    EXPECT_FALSE(reader.End());
    Element* after = reader.Next();
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(Element::e_path, after->GetType());
    // The current element is a path, so there is no form to open. The failed call adds no level:
    // the page ends with a single End.
    EXPECT_EQ("Failed to open a Form XObject", CaughtMessage([&] { reader.FormBegin(); }));
    EXPECT_EQ(nullptr, reader.Next());
    EXPECT_TRUE(reader.End());
}

// Distinct forms that each place the next never repeat an open form: the depth bound ends them.
TEST_F(ElementReaderTest, FormsNestedPastTheBoundOpenEmpty) {
    std::map<std::uint32_t, std::string> forms;
    // Objects 5 to 104 are a hundred forms whose /F names the next number, and 105 draws a path.
    // No form refers back to an earlier one, so a check for repetition cannot stop the chain.
    for (std::uint32_t number = 5; number < 105; ++number) {
        forms[number] = Stream("/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /F " +
                                   std::to_string(number + 1) + " 0 R >> >>",
                               "/F Do");
    }
    forms[105] = Stream("/Subtype /Form /BBox [0 0 1 1]", "0 0 m 1 1 l S");
    OpenContent("/F Do", "<< /XObject << /F 5 0 R >> >>", forms);
    TestSupport::WarningRecorder warnings;
    ElementReader reader;
    reader.Begin(GetPage());
    std::int32_t opened = 0;
    while (Element* element = reader.Next()) {
        ASSERT_EQ(Element::e_form, element->GetType());
        reader.FormBegin();
        // Ends the test if the depth bound should ever stop working, before the path in form 105
        // is reached.
        ASSERT_LT(++opened, 100);
    }
    EXPECT_TRUE(warnings.Has("Content nested too deep"));
    // The page and 63 forms are read; the 64th form opens empty.
    EXPECT_EQ(64, opened);
    // The form refused for its depth has opened a level too, so 64 calls of End bring the reader
    // back to the page. Nothing follows any of the Do operators, hence the null after each.
    for (std::int32_t level = 0; level < opened; ++level) {
        EXPECT_FALSE(reader.End());
        EXPECT_EQ(nullptr, reader.Next());
    }
    EXPECT_TRUE(reader.End());
}

TEST_F(ElementReaderTest, ScopedFormBeginEndsTheLevel) {
    OpenContent("/Fm1 Do 0 0 m 1 1 l S", "<< /XObject << /Fm1 5 0 R >> >>",
                {{5, Stream("/Subtype /Form /BBox [0 0 1 1]", "0 0 m 5 5 l S 0 0 m 1 1 l S")}});
    ElementReader reader;
    reader.Begin(GetPage());
    ASSERT_NE(nullptr, reader.Next());
    {
        // The scope object needs a name: as a temporary it would be destroyed at the end of the
        // statement and close the form before its first path is read.
        const auto scope = reader.ScopedFormBegin();
        ASSERT_NE(nullptr, reader.Next());  // left before its end
    }
    // Leaving the block has ended the form, so this is the page's path and the form's second path
    // is dropped.
    Element* after = reader.Next();
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(2, after->GetPathCoordinateCount() / 2);
    EXPECT_TRUE(after->GetCTM().IsIdentity());
    reader.End();
}

TEST_F(ElementReaderTest, PatternsAreReadAndRecursionGivesWhite) {
    // The pattern lists itself in its own resources and selects itself while its cell is being
    // read, which is what the reader has to refuse.
    OpenContent("/Pattern cs /P1 scn 0 0 10 10 re f", "<< /Pattern << /P1 5 0 R >> >>",
                {{5, Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 5 5] /XStep 5 "
                            "/YStep 5 /Matrix [1 0 0 1 3 4] /Resources << /Pattern << /P1 5 0 R "
                            ">> >>",
                            "/Pattern cs /P1 scn 0 0 5 5 re f")}});
    TestSupport::WarningRecorder warnings;
    ElementReader reader;
    reader.Begin(GetPage());
    Element* fill = reader.Next();
    ASSERT_NE(nullptr, fill);
    EXPECT_EQ(PatternColor::e_colored_tiling_pattern,
              fill->GetGState()->GetFillPattern().GetType());
    reader.PatternBegin(fill->GetGState(), true);
    Element* cell = reader.Next();
    ASSERT_NE(nullptr, cell);
    // The cell's matrix starts from the pattern's /Matrix, whose horizontal offset is 3.
    EXPECT_EQ(3, cell->GetCTM().m_h);
    EXPECT_EQ(ColorSpace::e_device_rgb, cell->GetGState()->GetFillColorSpace().GetType());
    // Selecting the open pattern is answered with white in DeviceRGB, and the rectangle that uses
    // it is still read, so the cell keeps its shape.
    EXPECT_TRUE(cell->GetGState()->GetFillColor().IsEqual(ColorComponents(1, 1, 1, 0)));
    EXPECT_TRUE(warnings.Has("scn: Recursive Patterns are Invalid."));
    EXPECT_EQ(nullptr, reader.Next());
    EXPECT_FALSE(reader.End());
    EXPECT_EQ(nullptr, reader.Next());
    EXPECT_TRUE(reader.End());
}

TEST_F(ElementReaderTest, Type3GlyphsAndTheirRecursion) {
    const std::string font =
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 "
        "0] /CharProcs << /a 6 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 "
        "/LastChar 97 /Widths [1000] /Resources << /Font << /T3 5 0 R >> >> >>";
    // The procedure of the glyph draws a path and then shows the same glyph again in the same
    // font, which makes the recursion.
    OpenContent("BT /T3 10 Tf (a) Tj ET", "<< /Font << /T3 5 0 R >> >>",
                {{5, font}, {6, Stream("", "1000 0 d0 0 0 m 1 1 l S BT /T3 10 Tf (a) Tj ET")}});
    TestSupport::WarningRecorder warnings;
    ElementReader reader;
    reader.Begin(GetPage());
    ASSERT_NE(nullptr, reader.Next());
    Element* text = reader.Next();
    ASSERT_NE(nullptr, text);
    ASSERT_EQ(Element::e_text, text->GetType());
    // Opens the glyph procedure of the current text element, so the reader has to stand on that
    // run.
    reader.Type3FontBegin('a', 0, 0);
    Element* glyph_path = reader.Next();
    ASSERT_NE(nullptr, glyph_path);
    // The size of 10 times the font matrix's 0.001 gives 0.01; the tolerance is for the
    // floating-point product.
    EXPECT_NEAR(0.01, glyph_path->GetCTM().m_a, 1e-12);
    ASSERT_NE(nullptr, reader.Next());  // BT
    Element* inner = reader.Next();
    ASSERT_NE(nullptr, inner);
    ASSERT_EQ(Element::e_text, inner->GetType());
    // The glyph-data form, through the reading interface.
    IElementReader& base = reader;
    base.Type3FontBegin(Type3GlyphData{'a', 0, 0});
    EXPECT_TRUE(warnings.Has("Recursive Type3 Fonts are Invalid."));
    EXPECT_EQ(nullptr, reader.Next());
    // Two levels end here: the refused glyph, which opened empty but still counts, and the glyph
    // around it. The ET that follows is the page's own.
    EXPECT_FALSE(reader.End());
    EXPECT_FALSE(reader.End());
    ASSERT_NE(nullptr, reader.Next());  // ET
    EXPECT_TRUE(reader.End());
}

TEST_F(ElementReaderTest, TheReadingInterfacesForwardAndRefuseCachedImages) {
    OpenContent("q 0 0 m 1 1 l S Q", "<< >>", {});
    ElementReader reader;
    IPDFElementReader& r = reader;
    {
        // The scope object ends the page when the block is left, so no End is called in this test.
        const auto scope = r.ScopedBegin(GetPage());
        ASSERT_NE(nullptr, r.Next());
        EXPECT_EQ(Element::e_path, r.Next()->GetType());
        EXPECT_EQ(reader.Current(), r.Current());
        // The operators read so far are q, m, l and S. The count goes by operators, not by the two
        // elements they gave, and the Q has not been reached.
        EXPECT_EQ(4, r.GetOperatorCount());
        EXPECT_EQ(0, r.ReservedHook3());
        // Both getters are reached through pointers to members, so one body checks that each
        // refuses with the same message, file name and condition.
        for (auto cached : {&IElementReader::GetCachedImage, &IElementReader::GetCachedChildMask}) {
            try {
                (r.*cached)();
                ADD_FAILURE() << "no exception";
            } catch (const Common::Exception& e) {
                EXPECT_STREQ("Not Implemented", e.GetMessage());
                EXPECT_EQ("IElementReader", e.GetFileName());
                EXPECT_EQ("false", e.GetCondition());
            }
        }
    }
    EXPECT_EQ(nullptr, r.Next());  // the scope ended the page
}

TEST_F(ElementReaderTest, ConformanceChecksRecordColoursAndNames) {
    const std::string long_name(130, 'N');
    // Gray, RGB and CMYK are each selected before the first path, by g, RG and cs, and CS0 comes
    // from the resources. The long name stands after that path, so it is met when reading goes on.
    OpenContent("0.5 g 1 0 0 RG /DeviceCMYK cs /CS0 CS 0 0 m 1 1 l S /" + long_name +
                    " BMC EMC 0 0 m 2 2 l S",
                "<< /ColorSpace << /CS0 [/CalRGB << /WhitePoint [1 1 1] >>] >> >>", {});
    // Level 0 has to come first: issues are collected in the document, which both rounds share,
    // and those of level 1 would still be there.
    for (const std::int32_t level : {0, 1}) {
        m_doc->SetConformanceLevel(level);
        ElementReader reader;
        reader.Begin(GetPage());
        ASSERT_NE(nullptr, reader.Next());
        if (level == 0) {
            EXPECT_TRUE(reader.GetDeviceFamiliesUsed().empty());
            EXPECT_TRUE(reader.GetColorSpacesUsed().empty());
        } else {
            // The operators g and RG count here just as cs does, while the set of colour spaces
            // below holds what cs and CS selected.
            EXPECT_EQ((std::set<std::int32_t>{0, 1, 2}), reader.GetDeviceFamiliesUsed());
            SDF::Obj* const cs0 = m_doc->GetEntryOrNull(3)
                                      ->GetDirectObj(true)
                                      ->FindObj(SDF::Name("Resources"))
                                      ->FindObj(SDF::Name("ColorSpace"))
                                      ->FindObj(SDF::Name("CS0"));
            // The space is recorded as the very object in the page's resources, so the pointer
            // fetched by hand is found in the set.
            EXPECT_EQ(1u, reader.GetColorSpacesUsed().count(cs0));
            EXPECT_EQ(2u, reader.GetColorSpacesUsed().size());  // DeviceCMYK and CS0
        }
        // Reads to the end so that the long BMC name passes through the tokenizer and the last
        // path is the latest element.
        while (reader.Next() != nullptr) {
        }
        // The set belongs to one element: the last path chose no colour space.
        EXPECT_TRUE(reader.GetColorSpacesUsed().empty());
        reader.End();
        // A name longer than 127 bytes, found by the tokenizer.
        EXPECT_EQ(level == 0 ? 0u : 1u, m_doc->GetConformanceIssues().count(1123));
    }
}

// A PostScript XObject is refused: the conformance checks of levels 1 to 8 record it.
TEST_F(ElementReaderTest, RefusedPostScriptXObjectIsRecordedUpToLevelEight) {
    const struct {
        std::int32_t level;
        bool recorded;
    } cases[] = {{1, true}, {4, true}, {8, true}, {9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // A new document for every level, so an issue recorded by the round before cannot be
        // counted again.
        OpenContent("/X0 Do", "<< /XObject << /X0 5 0 R >> >>",
                    {{5, Stream("/Type /XObject /Subtype /PS", "")}});
        m_doc->SetConformanceLevel(c.level);
        // The elements do not matter here, but Kinds also checks that the page ends normally after
        // the refusal.
        Kinds();
        EXPECT_EQ(c.recorded ? 1u : 0u, m_doc->GetConformanceIssues().count(271));
    }
}

TEST_F(ElementReaderTest, InlineImages) {
    // An empty `error` means the image must be read and a path must follow it; otherwise the
    // message has to come from Next, and the size and component count are not looked at.
    struct Case {
        std::string content;
        std::uint64_t size;
        std::int32_t components;
        std::string error;
    };
    // Sizes come from the dictionary: 2 by 2 gray bytes make 4, without /CS three components make
    // 12, and a mask 9 wide takes 2 bytes per row, so 4 for two rows. The second case has no space
    // before EI, so the data must be measured by their size. The 100000 by 100000 image is turned
    // down as an invalid dictionary.
    const std::vector<Case> cases = {
        {"BI /W 2 /H 2 /BPC 8 /CS /G ID \x01\x02\x03\x04 EI 0 0 m 1 1 l S", 4, 1, ""},
        {"BI /W 2 /H 2 /BPC 8 ID 0123456789abEI 0 0 m 1 1 l S", 12, 3, ""},
        {"BI /IM true /W 9 /H 2 ID ab EI 0 0 m 1 1 l S", 4, 1, ""},
        {"BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 4142> EI 0 0 m 1 1 l S", 2, 1, ""},
        {"BI /W 2 /H 1 /BPC 8 /F [/Fl] /DP << /A 1 /B 2 >> ID x EI", 0, 0,
         "DP doesn't match filters"},
        {"BI /W 2 /H 1 /BPC 8 /F /JBIG2Decode ID x EI", 0, 0,
         "JBIG2 filter is not allowed for inline images."},
        {"BI /W 2 /H ID x EI", 0, 0, "Invalid inline image dictionary."},
        {"BI /W 2 /H 1 /BPC 8 /CS /G /Foo ID ab EI 0 0 m 1 1 l S", 2, 1, ""},
        {"BI /W 2 /H 1 /BPC 8 3 /G ID ab EI", 0, 0, "No name object at given location location"},
        {"BI /W /Two /H 1 /BPC 8 ID ab EI", 0, 0,
         "GetNumber() can't be invoked on Obj of this type."},
        {"BI /W 2 /H 1 /BPC 8 /F [1] ID ab EI", 0, 0,
         "GetName() can't be invoked on Obj of this type."},
        {"BI /W 100000 /H 100000 /BPC 8 ID x EI", 0, 0, "Invalid inline image dictionary."},
        {"BI /H 1 /BPC 8 ID x EI", 0, 0, "Inline image is missing W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        OpenContent(c.content);
        ElementReader reader;
        reader.Begin(GetPage());
        if (!c.error.empty()) {
            EXPECT_EQ(c.error, CaughtMessage([&] { reader.Next(); }));
            // After the exception the reader is ended as usual, and the next case starts with a
            // reader and a document of its own.
            reader.End();
            continue;
        }
        Element* image = reader.Next();
        ASSERT_NE(nullptr, image);
        ASSERT_EQ(Element::e_inline_image, image->GetType());
        EXPECT_EQ(c.size, image->GetDataSize());
        EXPECT_EQ(c.components, image->GetComponentNum());
        // Finding the path proves that the reader left the image data at the right place; a wrong
        // end would leave stray bytes to be read as operators.
        Element* after = reader.Next();
        ASSERT_NE(nullptr, after);
        EXPECT_EQ(Element::e_path, after->GetType());
        reader.End();
    }
}

// Encoded image data leave the content right after them, whatever the filters: the text after
// the image is read.
TEST_F(ElementReaderTest, InlineImagesOfEveryFilterLeaveTheTextAfterThem) {
    std::string gray;
    for (int i = 0; i < 32; ++i) {
        // The values run from 3 to 220 in steps of 7, so no two are equal and some lie above 127.
        // The second is 10, a line feed, which must pass through the filters as data.
        gray += static_cast<char>(i * 7 + 3);
    }
    // 16 by 4 pixels of one bit, a diagonal band.
    const std::string bits = std::string("\xF0\x0F\x0F\xF0\xFF\x00\x00\xFF", 8);
    const std::string fax = Encoded(bits, [](std::unique_ptr<Filters::Filter> sink) {
        // The 16 columns have to agree with /W and /Columns in the dictionaries of the fax cases
        // below.
        return std::make_unique<Filters::CCITTFaxEncode>(std::move(sink), 16, 4096);
    });
    Filters::MemoryFilter rows(64, false);
    {
        Filters::FilterWriter writer(&rows);
        writer.WriteBuffer(std::string(64, '\x80').data(), 64);
        writer.Flush();
    }
    // Turns the filter from writing to reading; the compressor then takes its 8 rows of 8 gray
    // bytes from the start.
    rows.SetAsInputFilter();
    const std::unique_ptr<Filters::MemoryFilter> jpeg =
        Filters::JPEGCompressRows(rows, 8, 8, 1, 90);
    ASSERT_NE(nullptr, jpeg);
    const std::string dct(reinterpret_cast<const char*>(jpeg->GetBuffer()),
                          static_cast<std::size_t>(jpeg->GetStreamSize()));
    const std::string gray_image = "/W 8 /H 4 /BPC 8 /CS /G ";
    struct Case {
        std::string dictionary;
        std::string data;
        std::string decoded;  // empty: only the size is checked
        std::uint64_t size;
    };
    // The sizes are those of the decoded image: 8 by 4 bytes make 32, 16 one-bit pixels by 4 rows
    // make 8, and 8 by 8 bytes make 64. In a list of filters /DP has one entry for each, so the
    // A85 filter gets null. JPEG loses detail, so its bytes are not compared.
    const std::vector<Case> cases = {
        {gray_image + "/F /AHx", HexEncoded(gray), gray, 32},
        {gray_image + "/F /ASCIIHexDecode", HexEncoded(gray), gray, 32},
        {gray_image + "/F /A85", A85Encoded(gray), gray, 32},
        {gray_image + "/F /RL", RunLengthEncoded(gray), gray, 32},
        {gray_image + "/F /LZW", LzwEncoded(gray), gray, 32},
        {gray_image + "/F /Fl", Deflated(gray), gray, 32},
        {gray_image + "/F [/A85 /Fl]", A85Encoded(Deflated(gray)), gray, 32},
        {gray_image + "/F [/AHx /LZW]", HexEncoded(LzwEncoded(gray)), gray, 32},
        {gray_image + "/F [/A85 /RL]", A85Encoded(RunLengthEncoded(gray)), gray, 32},
        {"/IM true /W 16 /H 4 /F /CCF /DP << /K -1 /Columns 16 /Rows 4 >>", fax, "", 8},
        {"/IM true /W 16 /H 4 /F [/A85 /CCF] /DP [null << /K -1 /Columns 16 /Rows 4 >>]",
         A85Encoded(fax), "", 8},
        {"/W 8 /H 8 /BPC 8 /CS /G /F /DCT", dct, "", 64},
        {"/W 8 /H 8 /BPC 8 /CS /G /F [/AHx /DCT]", HexEncoded(dct), "", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        // What follows the image has a font, a move, a string and a path, so an end found too
        // early or too late shows in the kinds, in the text or as an exception.
        OpenContent("BI " + c.dictionary + " ID " + c.data +
                        "\nEI BT /F1 12 Tf 10 10 Td (Test) Tj ET 0 0 m 5 5 l S",
                    "<< /Font << /F1 5 0 R >> >>", {{5, kHelvetica}});
        ElementReader reader;
        reader.Begin(GetPage());
        Element* image = reader.Next();
        ASSERT_NE(nullptr, image);
        ASSERT_EQ(Element::e_inline_image, image->GetType());
        ASSERT_EQ(c.size, image->GetDataSize());
        if (!c.decoded.empty()) {
            std::string data(c.decoded.size(), '\0');
            // Reads through the whole chain of filters. The filter from GetDecodedData is a
            // temporary that lives until the end of this statement, which is long enough for the
            // reader made from it.
            Filters::FilterReader(image->GetDecodedData().get()).Read(data.data(), data.size());
            EXPECT_EQ(c.decoded, data);
        }
        std::vector<std::int32_t> kinds;
        std::string text;
        // An empty message stands for no exception; without the wrapper a throw would end the test
        // before the kinds and the text are compared.
        EXPECT_EQ("", CaughtMessage([&] {
                      while (Element* element = reader.Next()) {
                          kinds.push_back(element->GetType());
                          if (element->GetType() == Element::e_text) {
                              text += element->GetUnicodeText().ConvertToAscii(false);
                          }
                      }
                  }));
        EXPECT_EQ(
            (std::vector<std::int32_t>{Element::e_text_begin, Element::e_text_new_line,
                                       Element::e_text, Element::e_text_end, Element::e_path}),
            kinds);
        EXPECT_EQ("Test", text);
        EXPECT_TRUE(reader.End());
    }
}

// A simple font whose codes name no glyph of a known name (as in the subset fonts LibreOffice
// writes) has its text in its /ToUnicode map alone: the runs give that text, as pdftotext does.
TEST_F(ElementReaderTest, TextOfASimpleFontWithOnlyAToUnicodeMap) {
    // The map gives the codes 1 to 4 the letters H, e, l and o. Code 3 is shown twice in the
    // content, so five codes spell "Hello".
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
        "1 begincodespacerange <00> <FF> endcodespacerange\n"
        "4 beginbfchar <01> <0048> <02> <0065> <03> <006C> <04> <006F> endbfchar\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    OpenContent("BT /F1 12 Tf 20 100 Td <0102030304> Tj ET", "<< /Font << /F1 5 0 R >> >>",
                {{5,
                  "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Liberation "
                  "/FirstChar 1 /LastChar 4 /Widths [700 500 250 550] /ToUnicode 6 0 R >>"},
                 {6, Stream("", cmap)}});
    std::string text;
    ElementReader reader;
    reader.Begin(GetPage());
    while (Element* element = reader.Next()) {
        if (element->GetType() == Element::e_text) {
            text += element->GetUnicodeText().ConvertToAscii(false);
        }
    }
    reader.End();
    EXPECT_EQ("Hello", text);

    // The process number in the name keeps test programs that run at the same time from sharing
    // the file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("to-unicode-only-" + std::to_string(getpid()) + ".pdf");
    // The same page once more as a file of its own, since pdftotext is a separate program and
    // cannot read the document held by the fixture. Font, map and shown codes must stay equal to
    // those above for the comparison to mean anything.
    std::map<std::uint32_t, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>"},
        {4, Stream("", "BT /F1 12 Tf 20 100 Td <0102030304> Tj ET")},
        {5,
         "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Liberation /FirstChar 1 "
         "/LastChar 4 /Widths [700 500 250 550] /ToUnicode 6 0 R >>"},
        {6, Stream("", cmap)}};
    TestSupport::WriteFile(path.string(), TestSupport::MakePdf(objects, "/Root 1 0 R"));
    std::string extracted;
    // The "-" sends the text to the standard output, from which it is collected; the test needs
    // pdftotext to be installed.
    ASSERT_EQ(0, Testing::RunCommand("pdftotext -q '" + path.string() + "' -", extracted));
    std::filesystem::remove(path);
    // pdftotext ends lines with a line feed and pages with a form feed, so the text is cut at the
    // first of them. With neither present, the whole output would be compared.
    EXPECT_EQ(text, extracted.substr(0, extracted.find_first_of("\n\f")));
}

TEST_F(ElementReaderTest, MissingResources) {
    OpenContent("BT /F9 12 Tf ET BT /F8 10 Tf ET /X Do", "<< >>", {});
    TestSupport::WarningRecorder warnings;
    ElementReader reader;
    reader.Begin(GetPage());
    ASSERT_NE(nullptr, reader.Next());
    Element* end = reader.Next();
    ASSERT_NE(nullptr, end);
    // Tf with an unknown name still sets a font: the state holds a substitute that has a
    // dictionary with an /Encoding.
    SDF::Obj* const font = end->GetGState()->GetFont().GetSDFObj();
    ASSERT_NE(nullptr, font);
    EXPECT_STREQ("WinAnsiEncoding", font->FindObj(SDF::Name("Encoding"))->GetName());
    ASSERT_NE(nullptr, reader.Next());
    // The second unknown name, /F8, gets the same object, so one substitute serves both.
    EXPECT_EQ(font, reader.Next()->GetGState()->GetFont().GetSDFObj());
    EXPECT_TRUE(warnings.Has("Font reference not found"));
    // Providing the substitute must not count as an edit of the document.
    EXPECT_FALSE(font->GetIndirectObj()->IsChanged());
    // An XObject has no substitute, so the Do throws where the fonts just warned.
    EXPECT_EQ("Missing resource", CaughtMessage([&] { reader.Next(); }));
    reader.End();
}

TEST_F(ElementReaderTest, DefaultColourSpacesArePerLevel) {
    // Page and form both use rg, but /DefaultRGB stands in the page's resources and the form has
    // none of its own. The form must come out in plain DeviceRGB instead of taking over the page's
    // default.
    OpenContent("1 0 0 rg 0 0 m f /Fm1 Do",
                "<< /ColorSpace << /DefaultRGB [/CalRGB << /WhitePoint [1 1 1] >>] >> /XObject "
                "<< /Fm1 5 0 R >> >>",
                {{5, Stream("/Subtype /Form /BBox [0 0 1 1]", "0 1 0 rg 0 0 m f")}});
    ElementReader reader;
    reader.Begin(GetPage());
    Element* path = reader.Next();
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(ColorSpace::e_cal_rgb, path->GetGState()->GetFillColorSpace().GetType());
    ASSERT_NE(nullptr, reader.Next());
    reader.FormBegin();
    Element* inner = reader.Next();
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(ColorSpace::e_device_rgb, inner->GetGState()->GetFillColorSpace().GetType());
    // Two levels are open at this point, the form and then the page.
    reader.End();
    reader.End();
}

TEST_F(ElementReaderTest, ShadingSpaceGoesThroughTheDefaultColourSpaces) {
    OpenContent("/Sh0 sh",
                "<< /ColorSpace << /DefaultRGB [/CalRGB << /WhitePoint [1 1 1] >>] >> /Shading "
                "<< /Sh0 5 0 R >> >>",
                {{5,
                  "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function "
                  "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >> >>"}});
    ElementReader reader;
    reader.Begin(GetPage());
    Element* shading = reader.Next();
    ASSERT_NE(nullptr, shading);
    ASSERT_EQ(Element::e_shading, shading->GetType());
    EXPECT_EQ(ColorSpace::e_cal_rgb, shading->GetShading().GetColorSpace().GetType());
    // The page's defaults stay with the element: the document's shading, which other pages
    // with defaults of their own (or none) draw too, keeps its own space.
    EXPECT_EQ(ColorSpace::e_device_rgb, Shading(Object(5)).GetColorSpace().GetType());
    // Asked again after a second shading was made from the same object: the element keeps the
    // page's default, and neither of the two changes the other.
    EXPECT_EQ(ColorSpace::e_cal_rgb, shading->GetShading().GetColorSpace().GetType());
    reader.End();
}

TEST_F(ElementReaderTest, OptionalContentAndShadowElements) {
    // Two marked sections: the first belongs to the group that is switched off below, the second
    // has an inline dictionary with an /MCID. Object 1 replaces the fixture's catalog, because the
    // group must be listed under /OCProperties.
    OpenContent(
        "/OC /MC0 BDC 0 0 m 1 1 l S EMC /Span << /MCID 0 >> BDC 0 0 m 2 2 l S EMC",
        "<< /Properties << /MC0 5 0 R >> >>",
        {{1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << >> >> >>"},
         {5, "<< /Type /OCG /Name (off) >>"}});
    // The context is keyed by this object, and the same pointer later tells the group's begin
    // element from that of the span.
    SDF::Obj* const group =
        GetPage().GetResourceDict()->FindObj(SDF::Name("Properties"))->FindObj(SDF::Name("MC0"));
    // Passed to the reader by address and declared before it, so it is still alive when the reader
    // is destroyed.
    OCG::Context context;
    context.SetState(group, false);
    ElementReader reader(true);
    reader.Begin(GetPage(), &context);
    std::vector<bool> visible;
    Element* first = nullptr;
    while (Element* element = reader.Next()) {
        first = first != nullptr ? first : element;
        EXPECT_EQ(first, element);  // one overlay for every element
        if (element->GetType() == Element::e_path) {
            visible.push_back(element->IsOptionalContentVisible());
        }
        if (element->GetType() == Element::e_marked_content_begin &&
            element->GetMarkedContentProperties() != group) {
            EXPECT_EQ(0, element->GetMarkedContentId());
        }
    }
    // The path inside the group is still delivered, merely marked as not visible; hiding it is
    // left to the caller. After EMC the next path is visible again.
    EXPECT_EQ((std::vector<bool>{false, true}), visible);
    reader.End();
}

TEST_F(ElementReaderTest, SoftMaskGroupsAreReadWithTheParentColours) {
    OpenContent("1 0 0 1 5 5 cm 0 0 1 rg /GS1 gs 0 0 m 1 1 l f",
                "<< /ExtGState << /GS1 << /SMask << /S /Alpha /G 5 0 R >> >> >> >>",
                {{5, Stream("/Subtype /Form /BBox [0 0 1 1] /Matrix [1 0 0 1 2 0] /Group << /S "
                            "/Transparency >>",
                            "0 0 m 1 1 l f")}});
    ElementReader reader;
    reader.Begin(GetPage());
    Element* path = reader.Next();
    ASSERT_NE(nullptr, path);
    // The mask remembers the matrix in force when gs was executed, here the offset of 5 from the
    // cm before it.
    EXPECT_EQ(5, path->GetGState()->GetSoftMaskMatrix().m_h);
    ASSERT_NE(nullptr, path->GetGState()->GetSoftMask());
    reader.SoftMaskBegin();
    Element* inner = reader.Next();
    ASSERT_NE(nullptr, inner);
    // The group's own /Matrix adds its offset of 2 to the 5 remembered with the mask.
    EXPECT_EQ(7, inner->GetCTM().m_h);
    // The group sets no colour itself, so the RGB space is the one that rg chose on the page; the
    // initial space would be DeviceGray.
    EXPECT_EQ(ColorSpace::e_device_rgb, inner->GetGState()->GetFillColorSpace().GetType());
    EXPECT_EQ(nullptr, reader.Next());
    EXPECT_FALSE(reader.End());
    reader.End();
}

TEST_F(ElementReaderTest, PageWithoutContentAndIdleReader) {
    Open("", "<< >>", {});
    ElementReader reader;
    // Before any Begin there is nothing to read and no level to end, and both calls answer as they
    // do for a finished page.
    EXPECT_EQ(nullptr, reader.Next());
    EXPECT_TRUE(reader.End());
    reader.Begin(GetPage());
    EXPECT_EQ(nullptr, reader.Next());
    EXPECT_TRUE(reader.End());
}

}  // namespace
}  // namespace PDF
}  // namespace qel

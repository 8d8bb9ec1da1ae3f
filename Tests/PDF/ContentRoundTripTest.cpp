// Content read by the element reader and written back by the element writer: an inline image
// byte for byte, whole pages in place of their content, which stay valid and keep their text,
// text placed by a transformation read just before a marked-content operator, and colour spaces
// of the content's own operands restored by Q.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Filters/FilterReader.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Page.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

const char* const kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

std::string Stream(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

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

// A file of the test's own, removed when it goes.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& bytes)
        : m_path(std::filesystem::temp_directory_path() /
                 (name + "-" + std::to_string(getpid()) + ".pdf")) {
        std::ofstream(m_path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { std::filesystem::remove(m_path); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// The text pdftotext finds in the file.
std::string TextOf(const TempFile& file) {
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + file.Path() + " -", output)) << output;
    return output;
}

// The word boxes pdftotext -bbox finds in the file, each as its listing line gives it.
std::vector<std::string> WordBoxesOf(const TempFile& file) {
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext -bbox " + file.Path() + " -", output)) << output;
    const std::regex word("<word [^>]*>[^<]*</word>");
    std::vector<std::string> words;
    for (std::sregex_iterator it(output.begin(), output.end(), word), end; it != end; ++it) {
        words.push_back(it->str());
    }
    return words;
}

class ContentRoundTripTest : public ::testing::Test {
protected:
    // The widths of the standard fonts, which text runs measure with.
    void SetUp() override { Fnt::BuildBase14Metrics(); }
    void TearDown() override { Fnt::ReleaseBase14Metrics(); }

    // The file of one page (3) with `page` entries; objects from 4 on are the caller's.
    static std::string MakeFile(const std::string& page,
                                std::map<std::uint32_t, std::string> objects) {
        objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
        objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] " + page + " >>";
        return TestSupport::MakePdf(objects, "/Root 1 0 R");
    }
    SDF::Obj* Page3() { return m_doc->GetEntryOrNull(3)->GetDirectObj(true); }
    // The kinds of the elements of page 3, read again.
    std::vector<std::int32_t> KindsOfPage3() {
        ElementReader reader;
        const std::unique_ptr<ElementReader::Scope> scope = reader.ScopedBegin(PDF::Page(Page3()));
        std::vector<std::int32_t> kinds;
        while (const Element* const element = reader.Next()) {
            kinds.push_back(element->GetType());
        }
        return kinds;
    }
    std::string Saved() {
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        m_doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
        return std::string(reinterpret_cast<const char*>(bytes), size);
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

// The reader's inline image leaves the writer with the dictionary of its samples, the samples
// and the end. Names are written as they were read (an inline image may abbreviate them); the
// intent is the image's own, else the state's (RelativeColorimetric), and an unknown one is
// not written.
TEST_F(ContentRoundTripTest, InlineImageIsWrittenBackWithItsSamples) {
    const std::string samples("\x01\x02\x03\xfd\xfe\xff", 6);
    const struct {
        const char* dict;
        const char* written;
    } cases[] = {
        {"/W 2 /H 1 /BPC 8 /CS /DeviceRGB /Intent /Unknown", "/W 2/H 1/BPC 8/CS /DeviceRGB\r"},
        {"/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
         "/W 2/H 1/BPC 8/CS /DeviceRGB\r/Intent /RelativeColorimetric\r"},
        {"/W 2 /H 1 /BPC 8 /CS /RGB /Intent /Perceptual",
         "/W 2/H 1/BPC 8/CS /RGB\r/Intent /Perceptual\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dict);
        m_doc = TestSupport::OpenDoc(
            MakeFile("/Resources << >> /Contents 4 0 R",
                     {{4, Stream("", std::string("BI ") + c.dict + " ID " + samples + " EI")}}));
        ElementReader reader;
        reader.Begin(PDF::Page(Page3()));
        Element* const image = reader.Next();
        ASSERT_NE(nullptr, image);
        ASSERT_EQ(Element::e_inline_image, image->GetType());
        ElementWriter writer;
        writer.BeginNewStream(*m_doc, false);
        writer.WriteElement(*image);
        EXPECT_EQ(std::string("BI\r") + c.written + "ID\r" + samples + "\rEI\r",
                  Decoded(writer.End()));
        EXPECT_EQ(nullptr, reader.Next());
        reader.End();
    }
}

// Every element of a page read and written in place of the page's content: the saved file
// passes qpdf's check, reads back as the same elements and shows the same text as the original.
TEST_F(ContentRoundTripTest, PagesWrittenInPlaceKeepTheirText) {
    const std::string font = "/Font << /F0 9 0 R >>";
    const struct {
        const char* name;
        std::string page;
        std::map<std::uint32_t, std::string> objects;
    } cases[] = {
        {"text across two streams",
         "/Resources << " + font + " >> /Contents [4 0 R 5 0 R]",
         {{4, Stream("", "BT /F0 12 Tf 20 300 Td (Hello) Tj 0 -14 Td")},
          {5, Stream("", "[(Wor) -20 (ld)] TJ ET BT /F0 10 Tf 20 200 Td (Second line) Tj ET")}}},
        {"form XObject",
         "/Resources << " + font + " /XObject << /Fm0 5 0 R >> >> /Contents 4 0 R",
         {{4, Stream("", "q 1 0 0 1 10 10 cm /Fm0 Do Q BT /F0 12 Tf 20 300 Td (Page) Tj ET")},
          {5,
           Stream("/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Resources << " + font + " >>",
                  "BT /F0 12 Tf 20 100 Td (Formed) Tj ET")}}},
        {"tiling pattern",
         "/Resources << " + font + " /Pattern << /P0 5 0 R >> >> /Contents 4 0 R",
         {{4, Stream("",
                     "/Pattern cs /P0 scn 10 10 100 100 re f BT /F0 24 Tf 20 300 Td "
                     "(Tiled) Tj ET")},
          {5, Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                     "/YStep 10 /Resources << >>",
                     "1 0 0 rg 0 0 5 5 re f")}}},
        {"inline image",
         "/Resources << " + font + " >> /Contents 4 0 R",
         {{4, Stream("",
                     "q 20 0 0 10 50 50 cm BI /W 2 /H 1 /BPC 8 /CS /RGB ID \x01\x02\x03"
                     "qQ\x06 EI Q BT /F0 12 Tf 20 300 Td (Imaged) Tj ET")}}},
        {"marked content",
         "/Resources << " + font + " /Properties << /Pr0 5 0 R >> >> /Contents 4 0 R",
         {{4, Stream("",
                     "/P << /MCID 0 >> BDC BT /F0 12 Tf 20 300 Td (Tagged) Tj ET EMC "
                     "/Artifact BMC 0 0 m 100 0 l S EMC /OC /Pr0 BDC BT /F0 12 Tf 20 250 Td "
                     "(Optional) Tj ET EMC")},
          {5, "<< /Type /OCG /Name (Layer) >>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::uint32_t, std::string> objects = c.objects;
        objects[9] = kHelvetica;
        const std::string original = MakeFile(c.page, objects);
        m_doc = TestSupport::OpenDoc(original);
        std::vector<std::int32_t> kinds;
        {
            ElementReader reader;
            const std::unique_ptr<ElementReader::Scope> scope =
                reader.ScopedBegin(PDF::Page(Page3()));
            ElementWriter writer;
            writer.Begin(Page3(), ElementWriter::e_replace, false, true, nullptr);
            while (Element* const element = reader.Next()) {
                kinds.push_back(element->GetType());
                writer.WriteElement(*element);
            }
            writer.End();
        }
        const std::string written = Saved();
        m_doc = TestSupport::OpenDoc(written);
        EXPECT_EQ(kinds, KindsOfPage3());
        const TempFile before("round-trip-original", original);
        const TempFile after("round-trip-written", written);
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + after.Path(), output)) << output;
        const std::string text = TextOf(before);
        EXPECT_NE(std::string::npos, text.find_first_of("abcdefghijklmnopqrstuvwxyz")) << text;
        EXPECT_EQ(text, TextOf(after));
    }
}

// A transformation read before a marked-content operator goes out with the marked-content
// element: the text after it keeps its place, for every kind of marked content and for a
// transformation inside marked content before its end.
TEST_F(ContentRoundTripTest, TransformationBeforeMarkedContentKeepsTheTextInPlace) {
    const std::string text = "BT /F0 12 Tf 0 0 Td (Moved) Tj ET";
    const std::string cm = "1 0 0 1 152 204.8 cm ";
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"BMC", cm + "/Artifact BMC " + text + " EMC"},
        {"BDC inline", cm + "/Span << /MCID 0 >> BDC " + text + " EMC"},
        {"BDC named", cm + "/OC /Pr0 BDC " + text + " EMC"},
        {"MP", cm + "/Mark MP " + text},
        {"DP inline", cm + "/Mark << /A 1 >> DP " + text},
        {"DP named", cm + "/Mark /Pr0 DP " + text},
        {"EMC", "/Artifact BMC " + cm + "EMC " + text},
        {"two in a row",
         cm + "/P << /MCID 0 >> BDC 1 0 0 1 10 20 cm /Span BMC " + text + " EMC EMC"},
        {"in a group", "q " + cm + "/Span << /MCID 0 >> BDC " + text + " EMC Q " + text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string original = MakeFile(
            "/Resources << /Font << /F0 9 0 R >> /Properties << /Pr0 5 0 R >> >> /Contents 4 0 R",
            {{4, Stream("", c.content)}, {5, "<< /Type /OCG /Name (Layer) >>"}, {9, kHelvetica}});
        m_doc = TestSupport::OpenDoc(original);
        {
            ElementReader reader;
            const std::unique_ptr<ElementReader::Scope> scope =
                reader.ScopedBegin(PDF::Page(Page3()));
            ElementWriter writer;
            writer.Begin(Page3(), ElementWriter::e_replace, false, true, nullptr);
            while (Element* const element = reader.Next()) {
                writer.WriteElement(*element);
            }
            writer.End();
        }
        const TempFile before("marked-original", original);
        const TempFile after("marked-written", Saved());
        const std::vector<std::string> words = WordBoxesOf(before);
        ASSERT_FALSE(words.empty());
        // The moved word stands at 152 across or further.
        double x_min = 0;
        for (const std::string& word : words) {
            std::smatch found;
            ASSERT_TRUE(std::regex_search(word, found, std::regex("xMin=\"([0-9.]+)\"")));
            x_min = std::max(x_min, std::stod(found[1]));
        }
        EXPECT_GE(x_min, 152) << words[0];
        EXPECT_EQ(words, WordBoxesOf(after));
    }
}

// A colour space that a cs operand names in the content itself (a family name, an array) stays
// with every state that holds it: the state saved by q still fills with it after the next cs,
// when the writer compares the restored state with the one it wrote last.
TEST_F(ContentRoundTripTest, AColourSpaceOperandOutlivesTheNextColourSpace) {
    const struct {
        const char* space;
        ColorSpace::Type type;
    } cases[] = {
        {"/Pattern cs /P0 scn", ColorSpace::e_pattern},
        {"[/Indexed /DeviceRGB 1 <FF000000FF00>] cs 1 sc", ColorSpace::e_indexed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        m_doc = TestSupport::OpenDoc(MakeFile(
            "/Resources << /Pattern << /P0 5 0 R >> >> /Contents 4 0 R",
            {{4, Stream("", std::string(c.space) +
                                " q /DeviceGray cs 0 g 0 0 10 10 re f Q 20 20 10 10 re f")},
             {5, Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                        "/YStep 10 /Resources << >>",
                        "1 0 0 rg 0 0 5 5 re f")}}));
        {
            ElementReader reader;
            const std::unique_ptr<ElementReader::Scope> scope =
                reader.ScopedBegin(PDF::Page(Page3()));
            ElementWriter writer;
            writer.Begin(Page3(), ElementWriter::e_replace, false, true, nullptr);
            while (Element* const element = reader.Next()) {
                writer.WriteElement(*element);
            }
            writer.End();
        }
        m_doc = TestSupport::OpenDoc(Saved());
        ElementReader reader;
        const std::unique_ptr<ElementReader::Scope> scope = reader.ScopedBegin(PDF::Page(Page3()));
        std::vector<ColorSpace::Type> fills;
        while (const Element* const element = reader.Next()) {
            if (element->GetType() == Element::e_path) {
                fills.push_back(element->GetGState()->GetFillColorSpace().GetType());
            }
        }
        EXPECT_EQ((std::vector<ColorSpace::Type>{ColorSpace::e_device_gray, c.type}), fills);
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel

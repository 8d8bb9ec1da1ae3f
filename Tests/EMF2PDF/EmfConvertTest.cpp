// The conversion of EMF pictures into forms: the header and end records, the transparency
// group of the page, the header's checks, the ends of the record walk on damaged records, the
// records no handler draws, bytes that hold no metafile, the embedded one-page PDF, the cache of
// CreateFor and a page drawn by ConvertOntoPage as independent readers see it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "EMF2PDF/EMF2PDF_Base.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/PDFDoc.h"
#include "PDF/Pages/Create.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/EMF2PDF/ConverterRig.h"
#include "Tests/EMF2PDF/EmfBuilder.h"
#include "Tests/EMF2PDF/RenderedPage.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

using testing::EmfBuilder;
using testing::EmfHeaderFields;
using testing::HasSequence;
using testing::Paints;
using testing::Tokens;

class EmfConvertTest : public ::testing::Test {
protected:
    EmfConvertTest() : m_page(PageCreate(m_doc.GetSDFDoc(), Rect(0, 0, 200, 200))) {
        m_doc.PagePushBack(Page(m_page));
    }
    // The form of the picture converted with `options` (the unit square by default).
    SDF::Obj* Convert(const EmfBuilder& emf) {
        EMF2PDF_Base converter(m_doc.GetSDFDoc());
        return converter.Convert(m_page, emf.Data(), emf.Size(), m_options);
    }
    std::vector<std::string> ContentOf(const EmfBuilder& emf) {
        return Tokens(testing::StreamText(*Convert(emf)));
    }
    // A picture drawing one line with the black stock pen.
    static EmfBuilder LinePicture() {
        EmfBuilder emf{EmfHeaderFields()};
        emf.Record(37, {0x80000007}).Record(54, {50, 50});
        return emf;
    }

    PDFDoc m_doc;
    SDF::Obj* m_page;
    EMF_ConvertOptions m_options = UnitOptions();

    static EMF_ConvertOptions UnitOptions() {
        EMF_ConvertOptions options;
        options.m_target_box = Rect(0, 0, 1, 1);
        options.m_keep_aspect_ratio = false;
        return options;
    }
};

// The number of "q" less the number of "Q".
int Balance(const std::vector<std::string>& tokens) {
    int open = 0;
    for (const std::string& t : tokens) {
        open += t == "q" ? 1 : t == "Q" ? -1 : 0;
        EXPECT_GE(open, 0);
    }
    return open;
}

TEST_F(EmfConvertTest, HeaderAndEndMakeAnEmptyBalancedForm) {
    EmfBuilder emf{EmfHeaderFields()};
    emf.Eof();
    SDF::Obj* const form = Convert(emf);
    EXPECT_STREQ("Form", form->FindObj(SDF::Name("Subtype"))->GetName());
    SDF::Obj* const bbox = form->FindObj(SDF::Name("BBox"));
    ASSERT_TRUE(bbox != nullptr);
    EXPECT_EQ((std::vector<double>{0, 0, 1, 1}),
              (std::vector<double>{bbox->GetAt(0)->GetNumber(), bbox->GetAt(1)->GetNumber(),
                                   bbox->GetAt(2)->GetNumber(), bbox->GetAt(3)->GetNumber()}));
    EXPECT_EQ(nullptr, form->FindObj(SDF::Name("Matrix")));
    const std::vector<std::string> tokens = Tokens(testing::StreamText(*form));
    // Two groups open, the initial state (blend mode Normal, black RGB fill, opacity 1 in an
    // ExtGState), and both groups closed.
    ASSERT_GE(tokens.size(), 6u);
    EXPECT_EQ("q", tokens[0]);
    EXPECT_EQ("q", tokens[1]);
    EXPECT_TRUE(HasSequence(tokens, {"gs"}));
    EXPECT_TRUE(HasSequence(tokens, {"0", "0", "0", "rg"}) ||
                HasSequence(tokens, {"/DeviceRGB", "cs", "0", "0", "0", "sc"}));
    EXPECT_EQ("Q", tokens[tokens.size() - 2]);
    EXPECT_EQ("Q", tokens.back());
    EXPECT_EQ(0, Balance(tokens));

    SDF::Obj* const group = m_page->FindObj(SDF::Name("Group"));
    ASSERT_TRUE(group != nullptr);
    EXPECT_STREQ("Group", group->FindObj(SDF::Name("Type"))->GetName());
    EXPECT_STREQ("Transparency", group->FindObj(SDF::Name("S"))->GetName());
    EXPECT_STREQ("DeviceRGB", group->FindObj(SDF::Name("CS"))->GetName());
    EXPECT_FALSE(group->FindObj(SDF::Name("I"))->GetBool());
    EXPECT_FALSE(group->FindObj(SDF::Name("K"))->GetBool());

    // A page that has a group keeps it.
    Convert(emf);
    EXPECT_EQ(group, m_page->FindObj(SDF::Name("Group")));
}

TEST_F(EmfConvertTest, BadHeadersFailTheConversion) {
    const auto header = [](auto change) {
        EmfHeaderFields h;
        change(h);
        EmfBuilder emf(h);
        emf.Eof();
        return emf;
    };
    const struct {
        EmfBuilder emf;
        const char* message;
    } cases[] = {
        {header([](EmfHeaderFields& h) { h.signature = 0; }),
         "EMR_HEADER Signature field is not 0x464D4520 (' FME')"},
        {header([](EmfHeaderFields& h) { h.version = 0x00020000; }),
         "EMR_HEADER Version field is not 0x00010000"},
        {header([](EmfHeaderFields& h) { h.handles = 0x8000; }), "Malformed emf header"},
        {header([](EmfHeaderFields& h) { h.records = -1; }), "Malformed emf header"},
        // A header cut before the reference device.
        {EmfBuilder().Record(1, {0, 0, 1, 1, 0, 0, 1, 1, 0x464D4520}), "Malformed emf header"},
        // Drawing before the header.
        {EmfBuilder().Record(54, {1, 1}).Eof(), "EMF file is invalid!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message, TestSupport::CaughtMessage([&] { Convert(c.emf); })) << c.message;
    }
    EMF2PDF_Base converter(m_doc.GetSDFDoc());
    EXPECT_EQ("EMF file is invalid!", TestSupport::CaughtMessage([&] {
                  converter.Convert(m_page, nullptr, 0, m_options);
              }));
}

TEST_F(EmfConvertTest, BytesThatAreNoMetafileAreRefused) {
    // A PNG of one pixel, a text file, and a first word of 1 without a record size.
    const std::string png(
        "\x89PNG\x0d\x0a\x1a\x0a\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00"
        "\x00\x00\x90wS\xde\x00\x00\x00\x0cIDATx\x9c"
        "c\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00IEND\xae"
        "B`\x82",
        69);
    const std::string cases[] = {png, "Hello, metafile world.\n", std::string("\x01\0\0\0", 4)};
    for (const std::string& bytes : cases) {
        const auto* const data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const auto expect_refused = [&](auto action) {
            try {
                action();
                ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
            } catch (const Common::Exception& e) {
                EXPECT_STREQ("EMF file is invalid!", e.GetMessage());
                EXPECT_EQ("in_emfBuf", e.GetCondition());
                EXPECT_EQ("EMF_ConvertBase", e.GetFileName());
                EXPECT_EQ("EnumEMF", e.GetFunction());
            }
        };
        SDF::Obj* cache = nullptr;
        ElementBuilder builder;
        expect_refused([&] {
            EMF2PDF_Base::CreateFor(builder, m_doc.GetSDFDoc(), m_page, data, bytes.size(), cache,
                                    1.0);
        });
        EXPECT_EQ(nullptr, cache);
        Filters::MemoryFilter input(static_cast<std::uint32_t>(bytes.size() + 1), false);
        Filters::FilterWriter writer(&input);
        writer.WriteBuffer(bytes.data(), bytes.size());
        writer.Flush();
        input.SetAsInputFilter();
        EMF2PDF_Base converter(m_doc.GetSDFDoc());
        expect_refused([&] { converter.ConvertOntoPage(m_page, input, m_options); });
    }
    // Nothing was placed: the page has no content, and the saved file is sound.
    EXPECT_EQ(nullptr, m_page->FindObj(SDF::Name("Contents")));
    const std::uint8_t* saved = nullptr;
    std::size_t size = 0;
    m_doc.GetSDFDoc().SaveToMemory(saved, size, 0, nullptr, "%PDF-1.7");
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("emf-refused-" + std::to_string(getpid()) + ".pdf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(saved), static_cast<std::streamsize>(size));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path.string(), output)) << output;
    std::filesystem::remove(path);
}

TEST_F(EmfConvertTest, DamagedRecordsEndTheWalkWithBalancedContent) {
    // Each picture draws its line, then meets a record the walk cannot step over; the line
    // after it is not drawn and the content stays balanced without the end record.
    const std::vector<std::string> damaged[] = {{"type 0"}, {"type 123"}, {"size 0"},
                                                {"size 6"}, {"size 10"},  {"past the end"}};
    for (const auto& name : damaged) {
        EmfBuilder emf = LinePicture();
        const std::string& n = name.front();
        if (n == "type 0") {
            emf.Record(0, {1});
        } else if (n == "type 123") {
            emf.Record(123, {1});
        } else if (n == "size 0") {
            emf.Raw(54, std::string(8, '\0'), 0);
        } else if (n == "size 6") {
            emf.Raw(54, std::string(8, '\0'), 6);
        } else if (n == "size 10") {
            emf.Raw(54, std::string(8, '\0'), 10);
        } else {
            emf.Raw(54, std::string(8, '\0'), 4000);
        }
        emf.Record(54, {90, 10}).Eof();
        const std::vector<std::string> tokens = ContentOf(emf);
        EXPECT_EQ((std::vector<std::string>{"S"}), Paints(tokens)) << n;
        EXPECT_EQ(0, Balance(tokens)) << n;
    }
}

TEST_F(EmfConvertTest, DamagedDataKeepsWhatWasDrawnAndSaysWhere) {
    // A black square, drawn before the damage at offset 168, and a second square after it
    // that is not drawn.
    const auto before = [] {
        EmfBuilder emf{EmfHeaderFields()};
        emf.Record(39, {1, 0, 0x000000, 0}).Record(37, {1}).Record(43, {10, 10, 40, 40});
        return emf;
    };
    const auto after = [](EmfBuilder& emf) { emf.Record(43, {60, 60, 90, 90}).Eof(); };
    EmfBuilder past_the_end = before();
    past_the_end.Raw(43, std::string(16, '\0'), 4000);
    after(past_the_end);
    EmfBuilder size_zero = before();
    size_zero.Raw(43, std::string(16, '\0'), 0);
    after(size_zero);
    // A long comment, then the second square: the cut lies inside the comment.
    EmfBuilder cut = before();
    cut.Raw(70, std::string(392, 'c'));
    after(cut);
    EmfBuilder second_header = before();
    second_header.Header(EmfHeaderFields());
    after(second_header);
    const struct {
        const char* name;
        std::string bytes;
        const char* warning;
    } cases[] = {
        {"size past the end", past_the_end.Bytes(),
         "(type 43) runs past the end of the data (size 4000, "},
        {"size 0", size_zero.Bytes(), "(type 43) has the size 0"},
        {"cut in half", cut.Bytes().substr(0, cut.Size() / 2), "(type 70) runs past the end"},
        {"second header", second_header.Bytes(), "(type 1) is a second header"},
    };
    for (const auto& c : cases) {
        TestSupport::WarningRecorder warnings;
        const testing::RenderedPage page(c.bytes);
        EXPECT_TRUE(warnings.Has("The metafile record at offset 168 ", c.warning))
            << c.name << ": " << ::testing::PrintToString(warnings.Messages());
        EXPECT_GT(page.DarkShare(15, 15, 35, 35), 0.95) << c.name;
        EXPECT_LT(page.DarkShare(65, 65, 85, 85), 0.01) << c.name;
    }
    // Data that ends after a whole record, without the end record.
    TestSupport::WarningRecorder warnings;
    const testing::RenderedPage page(before().Bytes());
    EXPECT_TRUE(warnings.Has("The metafile ends at offset 168 without its end record"))
        << ::testing::PrintToString(warnings.Messages());
    EXPECT_GT(page.DarkShare(15, 15, 35, 35), 0.95);
    // A sound picture warns of nothing.
    warnings.Clear();
    EmfBuilder sound = before();
    after(sound);
    const testing::RenderedPage whole(sound.Bytes());
    EXPECT_EQ(std::vector<std::string>(), warnings.Messages());
    EXPECT_GT(whole.DarkShare(65, 65, 85, 85), 0.95);
}

TEST_F(EmfConvertTest, HandlerResultsAndErrorsSteerTheWalk) {
    // A stretch mode outside 1 to 4 ends the walk after the line drawn before it.
    EmfBuilder stop = LinePicture();
    stop.Record(21, {5}).Record(54, {90, 10}).Eof();
    EXPECT_EQ((std::vector<std::string>{"S"}), Paints(ContentOf(stop)));
    // A mapping mode outside 1 to 8 too.
    EmfBuilder mode = LinePicture();
    mode.Record(17, {9}).Record(54, {90, 10}).Eof();
    EXPECT_EQ((std::vector<std::string>{"S"}), Paints(ContentOf(mode)));
    // An unknown world-transform mode skips only its record.
    EmfBuilder skip = LinePicture();
    skip.Record(36, {1, 0, 0, 1, 0, 0, 7}).Record(54, {90, 10}).Eof();
    EXPECT_EQ((std::vector<std::string>{"S", "S"}), Paints(ContentOf(skip)));
}

TEST_F(EmfConvertTest, RecordsWithoutHandlerAreCounted) {
    EmfBuilder emf{EmfHeaderFields()};
    emf.Record(16, {1}).Record(16, {0}).Record(115, {0}).Record(54, {1, 1}).Eof();
    m_options.m_count_unhandled = true;
    Convert(emf);
    EXPECT_EQ(2, m_options.m_record_counts[15]);
    EXPECT_EQ(1, m_options.m_record_counts[114]);
    EXPECT_EQ(0, m_options.m_record_counts[53]);

    EMF_ConvertOptions uncounted = UnitOptions();
    EMF2PDF_Base converter(m_doc.GetSDFDoc());
    converter.Convert(m_page, emf.Data(), emf.Size(), uncounted);
    EXPECT_EQ(0, uncounted.m_record_counts[15]);
}

TEST_F(EmfConvertTest, FollowingRecordsRunUpToTheStopType) {
    EmfBuilder emf{EmfHeaderFields()};
    emf.Record(24, {0x0000FF}).Record(25, {0x00FF00}).Record(18, {2}).Record(19, {2}).Eof();
    testing::ConverterRig rig;
    rig->EnumEMF(emf.Data(), emf.Size());
    const EmfRecord header(emf.Data(), 108);
    rig->m_dc->m_bkMode = 1;
    EXPECT_EQ(2u, rig->ProcessFollowingRecords(header, 2, 0));
    EXPECT_EQ(1, rig->m_dc->m_bkMode);
    EXPECT_EQ(3u, rig->ProcessFollowingRecords(header, 10, 19));
    EXPECT_EQ(2, rig->m_dc->m_bkMode);
    // A record outside the picture's data runs nothing after it.
    const EmfBuilder other = LinePicture();
    EXPECT_EQ(0u, rig->ProcessFollowingRecords(EmfRecord(other.Data(), 108), 5, 0));
}

TEST_F(EmfConvertTest, EndRecordClosesWhatSaveLevelsLeftOpen) {
    TestSupport::WarningRecorder warnings;
    EmfBuilder emf{EmfHeaderFields()};
    emf.Record(33, {}).Record(33, {}).Eof();
    const std::vector<std::string> tokens = ContentOf(emf);
    EXPECT_EQ(0, Balance(tokens));
    EXPECT_TRUE(warnings.Has("There are beginGroups that have not been closed"));
}

// A PDF of `pages` pages of 100 by 50 points, each filling a rectangle.
std::string PdfOfPages(int pages) {
    std::map<std::uint32_t, std::string> objects;
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        const std::uint32_t number = 3 + 2 * static_cast<std::uint32_t>(i);
        kids += std::to_string(number) + " 0 R ";
        objects[number] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Contents " +
                          std::to_string(number + 1) + " 0 R >>";
        objects[number + 1] = "<< /Length 20 >>\nstream\n0 0 100 50 re f    \nendstream";
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    return TestSupport::MakePdf(objects, "/Root 1 0 R");
}

// A comment record whose data is the PDF: its identifier "PDF " leads the data.
EmfBuilder& Comment(EmfBuilder& emf, const std::string& pdf) {
    std::string data;
    EmfBuilder::Append32(data, static_cast<std::uint32_t>(pdf.size() + 4));
    data += "PDF ";
    data += pdf;
    return emf.Raw(70, data);
}

TEST_F(EmfConvertTest, OnePagePdfInACommentReplacesTheRest) {
    EmfBuilder one = LinePicture();
    Comment(one, PdfOfPages(1)).Record(54, {90, 10}).Eof();
    const std::vector<std::string> tokens = ContentOf(one);
    // The line before it, then the page's form in the unit square between q and Q; the
    // records after it are not drawn, and the content is balanced.
    EXPECT_TRUE(HasSequence(tokens, {"0.01", "0", "0", "0.02", "0", "0", "cm"}));
    EXPECT_TRUE(HasSequence(tokens, {"Do", "Q"}));
    EXPECT_EQ((std::vector<std::string>{"S"}), Paints(tokens));
    EXPECT_EQ(0, Balance(tokens));

    EmfBuilder two = LinePicture();
    Comment(two, PdfOfPages(2)).Record(54, {90, 10}).Eof();
    const std::vector<std::string> ignored = ContentOf(two);
    EXPECT_FALSE(HasSequence(ignored, {"Do"}));
    EXPECT_EQ((std::vector<std::string>{"S", "S"}), Paints(ignored));

    // Bytes that only look like a PDF are an ordinary comment.
    EmfBuilder fake = LinePicture();
    Comment(fake, "%PDF-1.7 not a file").Record(54, {90, 10}).Eof();
    EXPECT_EQ((std::vector<std::string>{"S", "S"}), Paints(ContentOf(fake)));
}

TEST_F(EmfConvertTest, CreateForConvertsOncePerCacheSlot) {
    EmfBuilder emf = LinePicture();
    emf.Eof();
    ElementBuilder builder;
    SDF::Obj* cache = nullptr;
    EMF2PDF_Base::CreateFor(builder, m_doc.GetSDFDoc(), m_page, emf.Data(), emf.Size(), cache, 1.0);
    ASSERT_TRUE(cache != nullptr);
    EXPECT_EQ(Element::e_form, builder.GetImpl().GetType());
    EXPECT_EQ(cache, builder.GetImpl().GetXObject());
    SDF::Obj* const first = cache;
    EMF2PDF_Base::CreateFor(builder, m_doc.GetSDFDoc(), m_page, emf.Data(), emf.Size(), cache, 1.0);
    EXPECT_EQ(first, cache);
    SDF::Obj* const bbox = cache->FindObj(SDF::Name("BBox"));
    EXPECT_EQ(1, bbox->GetAt(2)->GetNumber());
    EXPECT_EQ(1, bbox->GetAt(3)->GetNumber());
}

TEST_F(EmfConvertTest, PageDrawnOntoIsReadAndRendered) {
    // A filled black square with a red outline, a blue ellipse and a green curve, on a page
    // of 200 by 200 points.
    EmfBuilder emf{EmfHeaderFields()};
    emf.Record(39, {1, 0, 0x000000, 0})
        .Record(37, {1})
        .Record(38, {2, 0, 3, 0, 0x0000FF})
        .Record(37, {2})
        .Record(43, {10, 10, 40, 40})
        .Record(39, {3, 0, 0xFF0000, 0})
        .Record(37, {3})
        .Record(42, {50, 50, 90, 80})
        .Record(2, {0, 0, 0, 0, 4, 10, 90, 30, 60, 60, 90, 90, 90});
    emf.Eof();
    const std::string bytes = emf.Bytes();
    Filters::MemoryFilter input(static_cast<std::uint32_t>(bytes.size() + 1), false);
    Filters::FilterWriter writer(&input);
    writer.WriteBuffer(bytes.data(), bytes.size());
    writer.Flush();
    input.SetAsInputFilter();
    EMF_ConvertOptions options;
    options.m_target_box = Rect(0, 0, 200, 200);
    EMF2PDF_Base converter(m_doc.GetSDFDoc());
    SDF::Obj* const form = converter.ConvertOntoPage(m_page, input, options);
    ASSERT_TRUE(form != nullptr);

    const std::uint8_t* saved = nullptr;
    std::size_t size = 0;
    m_doc.GetSDFDoc().SaveToMemory(saved, size, 0, nullptr, "%PDF-1.7");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("emf-page-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "page.pdf").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(saved), static_cast<std::streamsize>(size));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    output.clear();
    ASSERT_EQ(0, Testing::RunCommand(
                     "pdftoppm -r 18 -singlefile " + path + " " + (dir / "page").string(), output))
        << output;
    std::ifstream ppm(dir / "page.ppm", std::ios::binary);
    std::string header;
    int width = 0;
    int height = 0;
    int depth = 0;
    ppm >> header >> width >> height >> depth;
    ppm.get();
    const std::string pixels{std::istreambuf_iterator<char>(ppm), std::istreambuf_iterator<char>()};
    ASSERT_EQ(static_cast<std::size_t>(width * height * 3), pixels.size());
    // The pixel at (fx, fy) of the frame's 100 by 100 pixels, top down.
    const auto pixel = [&](double fx, double fy) {
        const int x = static_cast<int>(fx / 100 * width);
        const int y = static_cast<int>(fy / 100 * height);
        const std::size_t at = static_cast<std::size_t>((y * width + x) * 3);
        return std::vector<int>{static_cast<unsigned char>(pixels[at]),
                                static_cast<unsigned char>(pixels[at + 1]),
                                static_cast<unsigned char>(pixels[at + 2])};
    };
    const std::vector<int> square = pixel(25, 25);
    EXPECT_LT(square[0] + square[1] + square[2], 100);
    const std::vector<int> ellipse = pixel(70, 65);
    EXPECT_LT(ellipse[0], 80);
    EXPECT_GT(ellipse[2], 170);
    const std::vector<int> blank = pixel(95, 5);
    EXPECT_GT(blank[0] + blank[1] + blank[2], 700);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel

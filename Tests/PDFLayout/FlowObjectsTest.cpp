// Drawn objects of the flow output: images, EMF and WMF pictures and SVG drawings placed,
// cropped, repeated, tagged and linked, each converted once; SVG through a recording kit and
// through the kit on librsvg and cairo, its text in fonts that only a search path or a font
// option gives. Written documents are checked with qpdf, pdfimages, pdffonts and pdftotext.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Filters/DataProvider.h"
#include "Filters/ExtBufInputFilter.h"
#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/Layout/FlowObjects.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/Layout/Private/SVGFontOutlines.h"
#include "PDF/Layout/SVGKit.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Runtime/Settings.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/EMF2PDF/EmfBuilder.h"
#include "Tests/EMF2PDF/WmfBuilder.h"
#include "Tests/Image/ImageFixtures.h"
#include "Tests/PDFLayout/StreamContent.h"
#include "Tests/PDFLayout/StructureReadBack.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace PDF {
namespace {

// Two rows of two red pixels. The length 6 is passed with each row because the bytes hold zeros:
// without it the string would stop at the first zero and a row would be one byte long.
std::string RedPng() {
    TestFixtures::PngOptions options;
    return TestFixtures::Png(
        2, 2, {std::string("\xFF\0\0\xFF\0\0", 6), std::string("\xFF\0\0\xFF\0\0", 6)}, options);
}

std::string TinyEmf() {
    EMF::testing::EmfBuilder emf{EMF::testing::EmfHeaderFields()};
    // A rectangle, then the end of the file.
    emf.Record(43, {10, 10, 90, 90});
    emf.Record(14, {0, 0, 20});
    return emf.Bytes();
}

// The drawing is twice as wide as high and filled to its edges, which the tests rely on: its
// form's box must have the ratio 100 / 50 = 2, and the pixels inside it must be coloured.
const char* const kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
    "<rect width=\"100\" height=\"50\" fill=\"#0080ff\"/></svg>";

// Describes a picture by a pointer into `bytes`, without a copy, so the string must live at least
// until the stream has handled the object; a temporary passed straight into the OnImage call does.
// Sizes are in fortieths of a point: the default 4000 by 2000 is 100 by 50 points, and the 8000 by
// 8000 pages of these tests are 200 points square.
Layout::ObjectDescription Inline(const std::string& bytes, std::int32_t width = 4000,
                                 std::int32_t height = 2000) {
    Layout::ObjectDescription object;
    object.m_data = reinterpret_cast<const unsigned char*>(bytes.data());
    object.m_data_length = static_cast<std::uint32_t>(bytes.size());
    object.m_width = width;
    object.m_height = height;
    return object;
}

// Runs a checker on the saved document; its exit code and output.
int Check(PDFDoc& doc, const std::string& command, std::string& output) {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.GetSDFDoc().SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file. Within a process the name is the same for each check, which works because the
    // checks run one after another and each removes its file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("flow-objects-" + std::to_string(getpid()) + ".pdf");
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before the command opens it. A named stream would still hold it open, perhaps with bytes
    // unwritten.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    // The path goes last on the command line, so a command may bring its own options but not
    // anything that must follow the file name. The exit code is kept until the file has been
    // removed, so a failing checker leaves no file behind.
    const int status = Testing::RunCommand(command + " " + path.string(), output);
    std::filesystem::remove(path);
    return status;
}

// A stream writing real pages into its own document.
class DocumentObjectsTest : public ::testing::Test {
protected:
    // The stream gets the addresses of the two members before it, and each test starts with the
    // document already begun, so a test only adds pages.
    DocumentObjectsTest() : m_stream(&m_doc, &m_unused, 0, false) {
        m_stream.AttachDocumentWriter();
        m_stream.BeginDocument();
    }
    // Page numbers start at 1: the first BeginPage and EndPage pair of a test makes page 1. The
    // content is decoded, so tests can search it for operators as text.
    std::string PageContent(std::int32_t number) {
        return Decoded(m_doc.GetPage(number).GetSDFObj()->FindObj(SDF::Name("Contents")));
    }
    // Gives the first entry of a resource category of the page, or null when the category is
    // absent or empty. It takes no resource name, so it suits pages that have a single entry of
    // the category.
    SDF::Obj* Resource(std::int32_t page, const char* category) {
        SDF::Obj* const resources =
            m_doc.GetPage(page).GetSDFObj()->FindObj(SDF::Name("Resources"));
        SDF::Obj* const dict = resources->FindObj(SDF::Name(category));
        if (dict == nullptr) {
            return nullptr;
        }
        const SDF::DictIterator first = dict->DictBegin();
        return first.HasNext() ? first.Value() : nullptr;
    }

    // The order of these members matters: the stream holds pointers to the document and the
    // writer, so they are declared first, which has them built before it and destroyed after it.
    PDFDoc m_doc;
    ElementWriter m_unused;
    FlowToPDFStream m_stream;
};

// Pages 1 and 2 draw the same bytes, page 3 draws two objects that share a name. It checks the
// sharing at three levels: the entries of the cache, the operators on the pages and the image
// objects in the saved file.
TEST_F(DocumentObjectsTest, TheSameBytesOnTwoPagesMakeOneImage) {
    const std::string png = RedPng();
    for (int page = 0; page < 2; ++page) {
        m_stream.BeginPage(8000, 8000);
        m_stream.MoveRelative(400, 4000);
        m_stream.OnImage(Inline(png));
        m_stream.EndPage();
    }
    // The same name with other bytes is the same object.
    const std::string emf = TinyEmf();
    Layout::ObjectDescription named = Inline(emf);
    named.m_name.Assign(StringRef("logo"));
    Layout::ObjectDescription same_name = Inline(png);
    same_name.m_name.Assign(StringRef("logo"));
    m_stream.BeginPage(8000, 8000);
    // The first object to use the name decides what is cached for it, so the metafile has to come
    // before the PNG here; the second call finds the entry of "logo" and its own bytes are not
    // converted.
    m_stream.OnImage(named);
    m_stream.OnImage(same_name);
    m_stream.EndPage();
    m_stream.EndDocument();
    // Four objects were drawn but two entries are left: one keyed by the PNG's bytes, shared by
    // pages 1 and 2, and one for the name "logo", shared by both objects of page 3.
    EXPECT_EQ(2u, m_stream.GetObjectCache().size());
    // The key follows the content and not the address: a copy of the bytes elsewhere in memory
    // gives the same key, while one more byte at the end gives another.
    EXPECT_EQ(MakeObjectCacheKey(Inline(png)), MakeObjectCacheKey(Inline(std::string(png))));
    EXPECT_NE(MakeObjectCacheKey(Inline(png)), MakeObjectCacheKey(Inline(png + "x")));
    EXPECT_EQ("empty_hash", MakeObjectCacheKey(Layout::ObjectDescription()));
    // 2 × 2 pixels drawn 100 × 50 points with its bottom at the pen.
    const std::string content = PageContent(1);
    // The pen moved by 400 and 4000 units, so 10 points right and 100 down. On the 200-point page
    // the lower edge of the 50-point-high image is then at 200 - 100 - 50 = 50, measured from the
    // bottom as PDF does.
    EXPECT_NE(std::string::npos, content.find("q 100 0 0 50 10 50 cm /")) << content;
    EXPECT_EQ(1u, CountOp(content, "Do")) << content;
    EXPECT_EQ(2u, CountOp(PageContent(3), "Do")) << PageContent(3);
    std::string output;
    EXPECT_EQ(0, Check(m_doc, "qpdf --check", output)) << output;
    output.clear();
    ASSERT_EQ(0, Check(m_doc, "pdfimages -list", output)) << output;
    // One image object shown on pages 1 and 2.
    std::vector<std::string> objects;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(fields),
                                       std::istream_iterator<std::string>()};
        // In the listing the third column is the type and the eleventh the object number. The test
        // for "image" also passes over the heading, whose third word is "type", and the ruled line
        // below it, which has too few words.
        if (words.size() > 11 && words[2] == "image") {
            objects.push_back(words[10]);
        }
    }
    ASSERT_GE(objects.size(), 2u) << output;
    // The listing goes by page, so the first two rows are the images of pages 1 and 2. Equal
    // object numbers show that both pages refer to one stored image, not to two equal copies.
    EXPECT_EQ(objects[0], objects[1]) << output;
}

TEST_F(DocumentObjectsTest, RepeatsTileAndNegativeCountsMirrorEverySecondCopy) {
    const std::string png = RedPng();
    struct Case {
        std::int32_t x;
        std::int32_t y;
        double step_x;
        double step_y;
        bool mirrored;
    };
    // The steps count image widths and heights. A plain repeat needs a cell of one copy; a
    // mirrored direction needs two, the copy and its reflection, so -3 across gives a step of 2
    // and -2 down does the same vertically. The last column covers mirroring across only, so it is
    // false for the third case.
    const Case cases[] = {{3, 1, 1, 1, false}, {-3, 1, 2, 1, true}, {1, -2, 1, 2, false}};
    std::int32_t page = 0;
    for (const Case& c : cases) {
        m_stream.BeginPage(8000, 8000);
        Layout::ObjectDescription object = Inline(png, 400, 400);
        object.m_repeat_x = c.x;
        object.m_repeat_y = c.y;
        m_stream.OnImage(object);
        m_stream.EndPage();
        ++page;
        // Each case has a page to itself, so the first pattern in the page's resources is the one
        // this case made.
        SDF::Obj* const pattern = Resource(page, "Pattern");
        ASSERT_NE(nullptr, pattern) << c.x;
        EXPECT_EQ(1, pattern->FindObj(SDF::Name("PatternType"))->GetNumber());
        EXPECT_EQ(c.step_x, pattern->FindObj(SDF::Name("XStep"))->GetNumber()) << c.x;
        EXPECT_EQ(c.step_y, pattern->FindObj(SDF::Name("YStep"))->GetNumber()) << c.y;
        const std::string cells = Decoded(pattern);
        // The cell draws the image once for each place in it: 1 x 1, 2 x 1 and 1 x 2 for the three
        // cases, so 1, 2 and 2 times. The repeat count itself, 3, does not show up here.
        EXPECT_EQ(static_cast<std::size_t>(c.step_x * c.step_y), CountOp(cells, "Do")) << cells;
        // This matrix sends x to 2 - x: the image's left edge goes from 0 to 2 and its right edge
        // stays at 1, so the reflected copy fills the second half of the cell and meets the first
        // at the same edge.
        EXPECT_EQ(c.mirrored, cells.find("-1 0 0 1 2 0 cm") != std::string::npos) << cells;
        const std::string content = PageContent(page);
        EXPECT_NE(std::string::npos, content.find("/Pattern cs")) << content;
        // The page paints an area with the pattern, so the image operator stands in the pattern's
        // cell and not in the page's own content.
        EXPECT_EQ(0u, CountOp(content, "Do")) << content;
    }
    std::string output;
    EXPECT_EQ(0, Check(m_doc, "qpdf --check", output)) << output;
}

TEST_F(DocumentObjectsTest, ACropShowsTheMiddleAndALinkGoesToTheNextObjectOnly) {
    const std::string png = RedPng();
    m_stream.BeginPage(8000, 8000);
    // The signal only stores the target; the next object drawn turns it into a link and clears it.
    // Two images follow, so the single annotation counted below shows that the second one got
    // none.
    m_stream.HandleSignal("{{ImageURI}}http://example.org/a");
    Layout::ObjectDescription object = Inline(png, 4000, 2000);
    object.m_flags |= Layout::ObjectDescription::kCrop;
    // Entries 0 and 2 cut from the left and the right. A quarter off each side leaves the middle
    // from 0.25 to 0.75, and since that half has to fill 100 points the whole image is placed 100
    // / 0.5 = 200 points wide.
    object.m_crop[0] = 0.25f;
    object.m_crop[2] = 0.25f;
    m_stream.OnImage(object);
    m_stream.OnImage(Inline(png));
    m_stream.EndPage();
    // The whole image is twice as wide as the visible 100 points and starts 50 points left
    // of the pen; the clip is the visible part in the image's own space.
    const std::string content = PageContent(1);
    const std::string placed = "q 200 0 0 50 -50 150 cm ";
    const std::size_t at = content.find(placed);
    ASSERT_NE(std::string::npos, at) << content;
    // The clip path is read as numbers from the point where the placing matrix ends, so the test
    // does not depend on how the corners are written out. Each corner is two numbers and an
    // operator.
    std::istringstream clip(content.substr(at + placed.size()));
    const double corners[4][2] = {{0.25, 0}, {0.75, 0}, {0.75, 1}, {0.25, 1}};
    for (const auto& corner : corners) {
        double x = -1;
        double y = -1;
        std::string op;
        clip >> x >> y >> op;
        EXPECT_NEAR(corner[0], x, 1e-9) << content;
        EXPECT_NEAR(corner[1], y, 1e-9) << content;
    }
    // The path is closed, made the clip and dropped without painting. The first Q ends the inner
    // state around the image, the second the state opened before the placing matrix, so the clip
    // does not reach the second image.
    EXPECT_NE(std::string::npos, content.find("h W* n q /Im0 Do Q Q")) << content;
    EXPECT_EQ(2u, CountOp(content, "Do")) << content;
    const Page page = m_doc.GetPage(1);
    ASSERT_EQ(1u, page.GetNumAnnots());
    SDF::Obj* const link = page.GetAnnot(0);
    EXPECT_STREQ("Link", link->FindObj(SDF::Name("Subtype"))->GetName());
    SDF::Obj* const action = link->FindObj(SDF::Name("A"));
    EXPECT_STREQ("URI", action->FindObj(SDF::Name("S"))->GetName());
    EXPECT_EQ("http://example.org/a", action->FindObj(SDF::Name("URI"))->GetAsPDFText());
    // The link covers the whole placed image, not only its visible part.
    SDF::Obj* const area = link->FindObj(SDF::Name("Rect"));
    ASSERT_NE(nullptr, area);
    // Left, bottom, right and top in page points: 200 wide from -50 gives 150 on the right, and 50
    // high from 150 gives 200 at the top.
    const double expected[4] = {-50, 150, 150, 200};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(expected[i], area->GetAt(i)->GetNumber(), 1e-9);
    }
    EXPECT_TRUE(m_stream.GetImageURI().IsEmpty());
    std::string output;
    EXPECT_EQ(0, Check(m_doc, "qpdf --check", output)) << output;
    // Read back: the one link opens the image's target and has no text of its own, unlike a
    // text link, whose text is its URI.
    std::string json;
    ASSERT_EQ(0, Check(m_doc, "qpdf --json=2", json)) << json;
    const QpdfObjects objects(QpdfObjects::FromJson{}, json);
    const std::vector<std::string> links = objects.RefsWith("/Subtype", "/Link");
    ASSERT_EQ(1u, links.size()) << json;
    JsonValue value;
    const JsonNode* const uri = objects.Entry(objects.Object(links[0]), "/A", value);
    ASSERT_EQ(kJsonString, JsonDocument(uri).GetValue("/URI", value)) << json;
    // The JSON form of qpdf puts "u:" before a text string, so the prefix belongs to the listing
    // and not to the stored address.
    EXPECT_EQ("u:http://example.org/a", value.string.ToString()) << json;
    EXPECT_EQ(kJsonNull, JsonDocument(objects.Object(links[0])).GetValue("/Contents", value))
        << json;
}

// A provider that answers each path with the same bytes and notes the path, so a test can tell
// both what the stream was given and which names it asked for.
class OneFile : public Filters::iDataProvider {
public:
    explicit OneFile(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::unique_ptr<Filters::Filter> GetDataForPath(const char* path) override {
        m_paths.push_back(path);
        return std::make_unique<Filters::ExtBufInputFilter>(StringRef(m_bytes));
    }
    std::int32_t GetPageNumberForPath(const char*) override { return 1; }

    std::vector<std::string> m_paths;

private:
    std::string m_bytes;
};

// Four objects come inside one tag: bytes that are no image, a name with neither data nor
// provider, a provider with no bytes, and a provider with a real picture. Only the last is drawn,
// and the failures before it must not stop it.
TEST_F(DocumentObjectsTest, BadRefusedAndEmptyObjectsAreLeftOutWithTheirTagsClosed) {
    const std::string garbage = "not an image at all";
    OneFile empty("");
    OneFile png(RedPng());
    m_stream.BeginPage(8000, 8000);
    m_stream.BeginTag("<<Figure::>>");
    m_stream.OnImage(Inline(garbage));
    Layout::ObjectDescription refused;
    refused.m_name.Assign(StringRef("/etc/passwd"));
    refused.m_width = refused.m_height = 400;
    m_stream.OnImage(refused);
    // Copies the size and the lack of inline data from the object before, so the name and the
    // provider are the only differences between the three named cases.
    Layout::ObjectDescription nothing = refused;
    nothing.m_name.Assign(StringRef("empty"));
    nothing.m_data_provider = &empty;
    m_stream.OnImage(nothing);
    Layout::ObjectDescription provided = refused;
    provided.m_name.Assign(StringRef("picture"));
    provided.m_data_provider = &png;
    m_stream.OnImage(provided);
    m_stream.EndTag("<<Figure::>>");
    m_stream.EndPage();
    const std::string content = PageContent(1);
    // The marks opened and closed are as many as the objects offered, not as many as those drawn.
    // An object that fails therefore still closes its mark; otherwise the tagging of what follows
    // would be nested wrongly.
    EXPECT_EQ(4u, CountOp(content, "BDC")) << content;
    EXPECT_EQ(4u, CountOp(content, "EMC")) << content;
    EXPECT_EQ(1u, CountOp(content, "Do")) << content;
    EXPECT_EQ(std::vector<std::string>{"picture"}, png.m_paths);
}

TEST_F(DocumentObjectsTest, MetafilesBecomeFormsOnceWithTheirOpacity) {
    const std::string emf = TinyEmf();
    EMF::testing::WmfBuilder wmf;
    wmf.Record(0x041B, {10, 10, 700, 1400});
    wmf.Eof();
    FlowJobContext job;
    m_stream.SetJobContext(&job);
    m_stream.BeginPage(8000, 8000);
    Layout::ObjectDescription faded = Inline(emf);
    faded.m_flags |= Layout::ObjectDescription::kOpacity;
    faded.m_opacity = 0.5;
    m_stream.OnImage(Inline(emf));
    m_stream.OnImage(Inline(wmf.Bytes()));
    m_stream.OnImage(faded);
    m_stream.EndPage();
    // The phase is counted for each object drawn, including the third, which takes its form from
    // the cache: 3 here against 2 cache entries below.
    EXPECT_EQ(3u, job.m_phases[FlowJobContext::kObjectPhase].m_count);
    EXPECT_LE(job.m_phases[FlowJobContext::kObjectPhase].m_min,
              job.m_phases[FlowJobContext::kObjectPhase].m_max);
    // The job context is local to this test while the stream belongs to the fixture and outlives
    // it, so the pointer is taken back before the context goes away.
    m_stream.SetJobContext(nullptr);
    // The opaque and the faded metafile share an entry, because opacity is not part of the key. It
    // is set in the graphics state around the form when the form is drawn.
    EXPECT_EQ(2u, m_stream.GetObjectCache().size());
    for (const auto& entry : m_stream.GetObjectCache()) {
        ASSERT_NE(nullptr, entry.second.mp_object);
        EXPECT_STREQ("Form", entry.second.mp_object->FindObj(SDF::Name("Subtype"))->GetName());
    }
    const std::string content = PageContent(1);
    EXPECT_EQ(3u, CountOp(content, "Do")) << content;
    // Opaque objects on opaque elements change no opacity; the faded one does.
    EXPECT_EQ(1u, CountOp(content, "gs")) << content;
    // The first graphics state change comes after the second form has been drawn, so it belongs to
    // the faded object and neither opaque one was touched by it.
    EXPECT_LT(content.find("/Fm1 Do"), content.find("gs")) << content;
    std::string output;
    EXPECT_EQ(0, Check(m_doc, "qpdf --check", output)) << output;
}

// A kit that records what it is asked and leaves the drawing to the real kit.
class RecordingKit : public iSVGKit {
public:
    // Notes the calls whose order matters to the tests and passes each call on to the real
    // context. The note is made before passing on, so a call that throws is still in the list. The
    // calls that begin, end, close or delete are passed on without a note.
    class Context : public iSVGKitContext {
    public:
        Context(RecordingKit& kit, std::unique_ptr<iSVGKitContext> real)
            : m_kit(kit), m_real(std::move(real)) {}
        void SetOption(const std::wstring& option) override {
            m_kit.m_calls.push_back(option);
            m_real->SetOption(option);
        }
        void BeginDocument(const std::wstring& name, const std::wstring& options) override {
            m_real->BeginDocument(name, options);
        }
        void BeginPage(double width, double height, const std::wstring& options) override {
            m_real->BeginPage(width, height, options);
        }
        void CreateVirtualFile(const std::wstring& name, const std::uint8_t* data,
                               std::size_t length, const std::wstring& options) override {
            // The prefix tells a file name apart from the options and types that go into the same
            // list.
            m_kit.m_calls.push_back(L"file " + name);
            m_real->CreateVirtualFile(name, data, length, options);
        }
        std::int32_t LoadGraphics(const std::wstring& type, const std::wstring& name,
                                  const std::wstring& options) override {
            m_kit.m_calls.push_back(type);
            return m_real->LoadGraphics(type, name, options);
        }
        void FitGraphics(std::int32_t graphics, double x, double y,
                         const std::wstring& options) override {
            m_kit.m_calls.push_back(options);
            m_real->FitGraphics(graphics, x, y, options);
        }
        void CloseGraphics(std::int32_t graphics) override { m_real->CloseGraphics(graphics); }
        void EndPage(const std::wstring& options) override { m_real->EndPage(options); }
        void DeleteVirtualFile(const std::wstring& name) override {
            m_real->DeleteVirtualFile(name);
        }
        void EndDocument(const std::wstring& options) override { m_real->EndDocument(options); }
        StringRef GetBuffer() override { return m_real->GetBuffer(); }

    private:
        RecordingKit& m_kit;
        std::unique_ptr<iSVGKitContext> m_real;
    };

    // The count of contexts is the count of conversions, since the stream asks for a new context
    // for each drawing it converts and for none when the cache has it.
    std::unique_ptr<iSVGKitContext> CreateContext() override {
        ++m_contexts;
        return std::unique_ptr<iSVGKitContext>(
            new Context(*this, GetRsvgCairoKit().CreateContext()));
    }

    std::vector<std::wstring> m_calls;
    std::int32_t m_contexts = 0;
};

TEST_F(DocumentObjectsTest, TheSameSVGIsConvertedOnceWithItsOptionsInOrder) {
    RecordingKit kit;
    m_stream.SetSVGKit(&kit);
    const std::string svg = kSvg;
    m_stream.BeginPage(8000, 8000);
    m_stream.OnImage(Inline(svg));
    m_stream.OnImage(Inline(svg));
    m_stream.EndPage();
    // The second image came from the cache: one context was made, and the list below holds a
    // single run of calls although the page draws the form twice.
    EXPECT_EQ(1, kit.m_contexts);
    // No font configuration is set up, so no font outline is given; the settings' one search
    // path is.
    EXPECT_EQ((std::vector<std::wstring>{L"errorpolicy=exception", L"SearchPath={{./}}",
                                         L"file __flow_to_pdf_stream_to_image_svg__", L"auto",
                                         L"adjustpage=true"}),
              kit.m_calls);
    const std::string content = PageContent(1);
    EXPECT_EQ(2u, CountOp(content, "Do")) << content;
    std::string output;
    EXPECT_EQ(0, Check(m_doc, "qpdf --check", output)) << output;
}

TEST_F(DocumentObjectsTest, TheRealKitMakesAFormFillingTheUnitSquare) {
    const std::string svg = kSvg;
    m_stream.BeginPage(8000, 8000);
    m_stream.OnImage(Inline(svg));
    // Not SVG to the kit: left out.
    m_stream.OnImage(Inline("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"));
    m_stream.EndPage();
    // The broken drawing has an entry too, so the cache remembers a failed conversion as well as a
    // good one.
    ASSERT_EQ(2u, m_stream.GetObjectCache().size());
    const ObjectCacheEntry& entry = m_stream.GetObjectCache().at(MakeObjectCacheKey(Inline(svg)));
    ASSERT_NE(nullptr, entry.mp_object);
    SDF::Obj* const box = entry.mp_object->FindObj(SDF::Name("BBox"));
    ASSERT_NE(nullptr, box);
    const double width = box->GetAt(2)->GetNumber() - box->GetAt(0)->GetNumber();
    const double height = box->GetAt(3)->GetNumber() - box->GetAt(1)->GetNumber();
    // The cached scales bring the form's box to one by one, the size PDF gives an image. The same
    // placing matrix, with the wanted width and height in it, then serves for forms and images
    // alike.
    EXPECT_NEAR(1.0, width * entry.m_scale_x, 1e-6);
    EXPECT_NEAR(1.0, height * entry.m_scale_y, 1e-6);
    EXPECT_NEAR(2.0, width / height, 1e-6);
    const std::string content = PageContent(1);
    EXPECT_EQ(1u, CountOp(content, "Do")) << content;
    std::string output;
    EXPECT_EQ(0, Check(m_doc, "qpdf --check", output)) << output;
    // Drawn at 72 dpi in grey (a pixel a point): the blue rectangle fills the top left 100 by 50
    // points of the 200-point page, the rest stays white.
    output.clear();
    // Without an output name pdftoppm writes the picture to its standard output, which lands in
    // `output`. The file has a single page, so one picture comes back.
    ASSERT_EQ(0, Check(m_doc, "pdftoppm -r 72 -gray -singlefile", output));
    const std::string header = "P5\n200 200\n255\n";
    ASSERT_EQ(0u, output.rfind(header, 0)) << output.substr(0, 20);
    // One byte a pixel after the header. The exact size is asserted first because the lookups
    // below index into the string without a check of their own.
    ASSERT_EQ(header.size() + 200 * 200, output.size());
    const auto grey = [&](std::size_t x, std::size_t y) {
        // Rows run from the top. The cast is needed where char is signed, since white, 255, would
        // otherwise read as -1.
        return static_cast<unsigned char>(output[header.size() + y * 200 + x]);
    };
    EXPECT_LT(grey(50, 25), 200);
    EXPECT_EQ(grey(150, 25), 255);
    EXPECT_EQ(grey(50, 100), 255);
}

// The outlines are inspected after the configuration has ended, so they must carry their path and
// request themselves and not refer to data of fontconfig.
TEST(SVGFontOutlines, TheStreamGivesTheFontFilesOfTheConfigurationWithTheirRequests) {
    // Without a configuration there are none.
    EXPECT_TRUE(FlowToPDFStream::CollectSVGFontOutlines().empty());
    StartFontConfigSetup(UString(), StringList(), FontConfigStart::kOnThread);
    const std::vector<SVGFontOutline> outlines = FlowToPDFStream::CollectSVGFontOutlines();
    TerminateFontConfig();
    ASSERT_FALSE(outlines.empty());
    bool dejavu = false;
    for (const SVGFontOutline& outline : outlines) {
        SCOPED_TRACE(outline.path);
        struct stat info {};
        ASSERT_EQ(::stat(outline.path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_FALSE(outline.request.GetFamilyName().IsEmpty());
        if (outline.path == DEJAVU_SANS_TTF) {
            dejavu = true;
            EXPECT_EQ(outline.request.GetFamilyName().ToString(), "DejaVu Sans");
            EXPECT_FALSE(outline.request.IsBold());
            EXPECT_FALSE(outline.request.IsItalic());
        }
    }
    // The checks of the face are inside a condition, so without this flag the test would pass even
    // if the file were not in the list.
    EXPECT_TRUE(dejavu);
}

TEST(SVGFontOutlineName, FamilyThenWeightThenSlant) {
    struct Case {
        std::uint16_t weight_index;
        bool italic;
        std::uint32_t extra_style;
        const char* name;
    };
    // A weight index of 0 adds no word, and the slant comes after the weight. In the last case
    // italic and oblique are both set and the name has Oblique alone, so oblique takes the place
    // of italic.
    const Case cases[] = {{0, false, 0, "Face"},
                          {6, false, 0, "Face,Bold"},
                          {3, false, 0, "Face,Light"},
                          {0, true, 0, "Face,Italic"},
                          {9, true, FontSupport::FontRequest::kOblique, "Face,UltraBlack,Oblique"}};
    for (const Case& c : cases) {
        FontSupport::FontRequest request;
        request.SetFamilyName("Face");
        // The weight index and the italic flag share one style value, while oblique travels in the
        // extra style set below.
        request.MergeStyle(static_cast<std::uint16_t>(
            c.weight_index | (c.italic ? FontSupport::FontRequest::kItalic : 0)));
        request.SetExtraStyle(c.extra_style);
        EXPECT_EQ(c.name, SVGFontOutlineName(request));
    }
}

// Writes a tiny font of the family whose glyphs draw the letters of `text`.
void MakeFont(const std::string& path, const std::string& family, const std::string& text) {
    std::string output;
    ASSERT_EQ(0, Testing::RunCommand(std::string(FONTTOOLS_PYTHON) + " -B " + TEST_FONT_SCRIPT +
                                         " " + path + " --family '" + family + "' --text " + text,
                                     output))
        << output;
}

// Family and text go into the markup unescaped, so they must not contain quotes, ampersands or
// angle brackets.
std::string Svg(const std::string& family, const std::string& text) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"40\">"
           "<text x=\"4\" y=\"30\" font-family=\"" +
           family + "\" font-size=\"24\">" + text + "</text></svg>";
}

// The family and file of every font of the process's current fontconfig configuration, system
// and application fonts alike, in order.
std::vector<std::string> ProcessFonts() {
    // fontconfig owns the configuration, the font sets and the strings, so nothing is freed here
    // and the names are copied. A set may be null, and a font without a family or file leaves the
    // pointer null, which becomes an empty string.
    FcConfig* const current = FcConfigGetCurrent();
    std::vector<std::string> fonts;
    for (const FcSetName set : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* const found = FcConfigGetFonts(current, set);
        for (int i = 0; found != nullptr && i < found->nfont; ++i) {
            FcChar8* family = nullptr;
            FcChar8* file = nullptr;
            FcPatternGetString(found->fonts[i], FC_FAMILY, 0, &family);
            FcPatternGetString(found->fonts[i], FC_FILE, 0, &file);
            fonts.push_back(std::string(family ? reinterpret_cast<const char*>(family) : "") + " " +
                            (file ? reinterpret_cast<const char*>(file) : ""));
        }
    }
    return fonts;
}

// The settings' resource search paths with one more while the object lives.
class ExtraSearchPath {
public:
    explicit ExtraSearchPath(const std::string& folder) : m_path(StringRef(folder)) {
        Settings::AddResourceSearchPath(m_path);
    }
    // Removes the same path the constructor added, also when a failed assertion leaves the scope
    // early, so later tests do not search a folder that is gone.
    ~ExtraSearchPath() { Settings::RemoveResourceSearchPath(m_path); }

private:
    UString m_path;
};

// The line of pdffonts' listing that names the font, or empty.
std::string FontLine(const std::string& listing, const std::string& name) {
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        // Looks for the name anywhere in the line, because an embedded subset is listed with a tag
        // of letters and a plus sign before the font's name.
        if (line.find(name) != std::string::npos) {
            return line;
        }
    }
    return std::string();
}

TEST_F(DocumentObjectsTest, SVGTextFindsAFontOfASearchPathAndLeavesTheProcessFontsAlone) {
    const TestSupport::TempFolder folder;
    MakeFont(folder.At("search-face.ttf"), "Quillon Search Face", "Hilo");
    // Taken before anything is drawn. If the made family were already known to the process,
    // finding it in the drawing would say nothing about the search path, so the loop below rules
    // that out first.
    const std::vector<std::string> before = ProcessFonts();
    for (const std::string& font : before) {
        ASSERT_EQ(std::string::npos, font.find("Quillon Search Face")) << font;
    }
    const std::string svg = Svg("Quillon Search Face", "Hilo");
    {
        // The path is needed only while the drawing is converted, so it is gone again before the
        // saved document is checked.
        const ExtraSearchPath path(folder.Path() + "/");
        m_stream.BeginPage(8000, 8000);
        m_stream.OnImage(Inline(svg));
        m_stream.EndPage();
    }
    std::string fonts;
    ASSERT_EQ(0, Check(m_doc, "pdffonts", fonts)) << fonts;
    const std::string line = FontLine(fonts, "QuillonSearchFace-Regular");
    ASSERT_FALSE(line.empty()) << fonts;
    // Embedded: the "emb" column says yes.
    std::istringstream fields(line);
    std::vector<std::string> words{std::istream_iterator<std::string>(fields),
                                   std::istream_iterator<std::string>()};
    ASSERT_GE(words.size(), 5u) << line;
    // Counted from the end because a font type may be more than one word. The last five words are
    // emb, sub, uni and the two numbers of the object, so the fifth from the end is emb.
    EXPECT_EQ("yes", words[words.size() - 5]) << line;
    std::string text;
    // The checker's path is added last and so becomes $0 of the small shell script. That lets
    // pdftotext have the "-" after the file name, which sends the text to standard output.
    ASSERT_EQ(0, Check(m_doc, "sh -c 'pdftotext -q \"$0\" -'", text)) << text;
    EXPECT_NE(std::string::npos, text.find("Hilo")) << text;
    // The drawing's font went into a configuration of its own: the process's lists the same
    // fonts as before it.
    EXPECT_EQ(before, ProcessFonts());
}

TEST_F(DocumentObjectsTest, TheFontConfigurationsFilesAreGivenAndItEndsAfterSVGText) {
    StartFontConfigSetup(UString(), StringList(), FontConfigStart::kOnThread);
    RecordingKit kit;
    m_stream.SetSVGKit(&kit);
    m_stream.BeginPage(8000, 8000);
    m_stream.OnImage(Inline(Svg("DejaVu Sans", "Hilo")));
    m_stream.EndPage();
    // Ending fontconfig after text was set must find no font of it still held by a drawing.
    TerminateFontConfig();
    // The font outlines, one per font file, come between the error policy and the search path.
    const std::wstring dejavu =
        L"FontOutline={{DejaVu Sans}={" + UString(StringRef(DEJAVU_SANS_TTF)).ToWString() + L"}}";
    ASSERT_GE(kit.m_calls.size(), 3u);
    EXPECT_EQ(L"errorpolicy=exception", kit.m_calls.front());
    const auto search = std::find(kit.m_calls.begin(), kit.m_calls.end(), L"SearchPath={{./}}");
    // Asserted before use: the search for the outline and the loop below both run up to this
    // position.
    ASSERT_NE(kit.m_calls.end(), search);
    // The search covers only the calls before the search path and returns its end when it finds
    // nothing, so a result other than that end means the outline was given in time.
    EXPECT_NE(search, std::find(kit.m_calls.begin(), search, dejavu));
    for (auto call = kit.m_calls.begin() + 1; call != search; ++call) {
        EXPECT_EQ(0u, call->rfind(L"FontOutline={{", 0)) << UString(*call).ConvertToUtf8();
    }
    std::string fonts;
    ASSERT_EQ(0, Check(m_doc, "pdffonts", fonts)) << fonts;
    EXPECT_FALSE(FontLine(fonts, "DejaVuSans").empty()) << fonts;
}

// Drives the kit directly, in the order a conversion needs: options, document, page, file,
// graphics, then closing in reverse. One outline names a file that does not exist; even with
// errors set to throw, it must not keep the next outline from working.
TEST(RsvgCairoKit, FontOutlinesGiveTextTheirFontsAndAMissingFileIsPassedOver) {
    const TestSupport::TempFolder folder;
    const std::string font = folder.At("outline-face.ttf");
    MakeFont(font, "Quillon Outline Face", "Hilo");
    const std::string svg = Svg("Quillon Outline Face", "Hilo");
    std::unique_ptr<iSVGKitContext> context = GetRsvgCairoKit().CreateContext();
    context->SetOption(L"errorpolicy=exception");
    context->SetOption(L"FontOutline={{Quillon Missing Face}={" +
                       UString(StringRef(folder.At("missing.ttf"))).ToWString() + L"}}");
    context->SetOption(L"FontOutline={{Quillon Outline Face}={" +
                       UString(StringRef(font)).ToWString() + L"}}");
    context->BeginDocument(L"", L"");
    context->BeginPage(0, 0, L"");
    context->CreateVirtualFile(L"drawing", reinterpret_cast<const std::uint8_t*>(svg.data()),
                               svg.size(), L"");
    const std::int32_t graphics = context->LoadGraphics(L"auto", L"drawing", L"");
    // The page was begun at 0 by 0, so it has no size of its own until this fit adjusts it to the
    // drawing.
    context->FitGraphics(graphics, 0, 0, L"adjustpage=true");
    context->CloseGraphics(graphics);
    context->EndPage(L"");
    context->DeleteVirtualFile(L"drawing");
    context->EndDocument(L"");
    const StringRef bytes = context->GetBuffer();
    const std::string pdf = folder.At("drawing.pdf");
    std::ofstream(pdf, std::ios::binary)
        .write(bytes.Data(), static_cast<std::streamsize>(bytes.Length()));
    std::string fonts;
    ASSERT_EQ(0, Testing::RunCommand("pdffonts " + pdf, fonts)) << fonts;
    // The family was made in a temporary folder and no search path names that folder, so the text
    // can have its font only from the outline option.
    EXPECT_FALSE(FontLine(fonts, "QuillonOutlineFace-Regular").empty()) << fonts;
}

}  // namespace
}  // namespace PDF
}  // namespace qel

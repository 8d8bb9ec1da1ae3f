// The services this library installs for the low-level documents (PDF/DocumentServices.h): the
// page-tree check at open through the page iteration, the XFA packets, the dates of new
// documents, PNGCompress data, the built-in resources and the refresh of the field appearances at
// unlock. What each call does without them is tested in Tests/SDF/DocumentServicesTest.cpp.
#include "PDF/DocumentServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/JPXEncode.h"
#include "Filters/MemoryFilter.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/NeedAppearances.h"
#include "PDF/Image/Image.h"
#include "PDF/PDFDoc.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "SDF/DecodeChain.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/PngTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::MakePdf;
using TestSupport::OpenDoc;

std::string ReadAll(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    std::string bytes;
    char block[512];
    for (std::uint32_t n = reader.Read(block, sizeof(block)); n > 0;
         n = reader.Read(block, sizeof(block))) {
        bytes.append(block, n);
    }
    return bytes;
}

class DocumentServicesTest : public ::testing::Test {
protected:
    void SetUp() override { InstallDocumentServices(); }
    void TearDown() override { SDF::ClearDocumentServices(); }
};

TEST_F(DocumentServicesTest, EveryServiceIsInstalled) {
    const SDF::DocumentServices services = SDF::GetDocumentServices();
    EXPECT_NE(nullptr, services.m_save_linearized);
    EXPECT_NE(nullptr, services.m_plan_linearized);
    EXPECT_NE(nullptr, services.m_find_first_page);
    EXPECT_NE(nullptr, services.m_read_xfa_datasets);
    EXPECT_NE(nullptr, services.m_write_current_date);
    EXPECT_NE(nullptr, services.m_decode_png);
    EXPECT_NE(nullptr, services.m_finalize_fonts);
    EXPECT_NE(nullptr, services.m_get_image_color_space);
    EXPECT_NE(nullptr, services.m_get_temp_folder);
    EXPECT_NE(nullptr, services.m_use_resources_doc);
}

bool FormatNothing(SDF::Obj&, UString&) {
    return false;
}

// The format event is the form-script library's: this library's start keeps it, whether form
// scripts were switched on before or not at all.
TEST_F(DocumentServicesTest, TheStartKeepsTheFormatEventOfTheFormScripts) {
    EXPECT_EQ(nullptr, SDF::GetDocumentServices().m_run_field_format_script);
    SDF::DocumentServices services = SDF::GetDocumentServices();
    services.m_run_field_format_script = &FormatNothing;
    SDF::InstallDocumentServices(services);
    InstallDocumentServices();
    EXPECT_EQ(&FormatNothing, SDF::GetDocumentServices().m_run_field_format_script);
    EXPECT_NE(nullptr, SDF::GetDocumentServices().m_finalize_fonts);
}

// An embedded standard font is a copy of the resources document's font dictionary with its URW
// program, which FreeType opens.
TEST_F(DocumentServicesTest, EmbeddedStandardFontsComeFromTheBuiltInResources) {
    const bool had_library = FT::GetFreeTypeLibrary() != nullptr;
    if (!had_library) {
        FT::CreateFreeTypeLibrary(UString(), nullptr);
    }
    const bool had_metrics = Fnt::GetBase14Metrics(0).GetWidthTable() != nullptr;
    Fnt::BuildBase14Metrics();
    GetResourcesDoc();
    {
        const RefCountedPtr<SDF::SDFLinarDoc> doc = SDF::SDFDoc::CreateNew();
        const Font font(FontImpl::Create(*doc, Font::e_times_roman, true).release());
        EXPECT_EQ(doc.Get(), font.GetSDFObj()->GetDoc());
        EXPECT_TRUE(font.IsEmbedded());
        std::uint32_t glyph = 0;
        EXPECT_TRUE(font.GetGlyphIndex('A', glyph));
        EXPECT_NE(0u, glyph);
        EXPECT_EQ(722, font.GetWidth('A'));
        const SDF::Obj* const program =
            font.GetSDFObj()->FindObjWithPath("FontDescriptor/FontFile");
        ASSERT_NE(nullptr, program);
        EXPECT_STREQ("FlateDecode", program->FindObj(SDF::Name("Filter"))->GetName());
    }
    ReleaseResourcesDoc();
    if (!had_metrics) {
        Fnt::ReleaseBase14Metrics();
    }
    if (!had_library) {
        FT::ReleaseFreeTypeLibrary();
    }
}

// An embedded standard font writes accented letters with the codes of the one that is not
// embedded (WinAnsiEncoding); a character that no code of the font's encoding stands for is
// written as code 0 with a warning that names it.
TEST_F(DocumentServicesTest, EmbeddedStandardFontsKeepTheLettersOfTheirEncoding) {
    const bool had_library = FT::GetFreeTypeLibrary() != nullptr;
    if (!had_library) {
        FT::CreateFreeTypeLibrary(UString(), nullptr);
    }
    const bool had_metrics = Fnt::GetBase14Metrics(0).GetWidthTable() != nullptr;
    Fnt::BuildBase14Metrics();
    GetResourcesDoc();
    {
        const RefCountedPtr<SDF::SDFLinarDoc> doc = SDF::SDFDoc::CreateNew();
        for (const bool embed : {false, true}) {
            SCOPED_TRACE(embed);
            const Font font(FontImpl::Create(*doc, Font::e_helvetica, embed).release());
            EXPECT_EQ(embed, font.IsEmbedded());
            EXPECT_STREQ("WinAnsiEncoding",
                         font.GetSDFObj()->FindObj(SDF::Name("Encoding"))->GetName());
            ElementBuilder builder;
            builder.CreateTextBeginWithFont(font, 12);
            TestSupport::WarningRecorder warnings;
            Element* run = builder.CreateUnicodeTextRun(UString(StringRef("caf\xC3\xA9 \xC3\xBC"
                                                                          "ber")),
                                                        font);
            EXPECT_EQ(
                "caf\xE9 \xFC"
                "ber",
                std::string(reinterpret_cast<const char*>(run->GetTextData()),
                            static_cast<std::size_t>(run->GetTextDataSize())));
            EXPECT_TRUE(warnings.Get().empty());
            run = builder.CreateUnicodeTextRun(UString(StringRef("a\xC5\x91"
                                                                 "b")),
                                               font);
            EXPECT_EQ(std::string("a\0b", 3),
                      std::string(reinterpret_cast<const char*>(run->GetTextData()),
                                  static_cast<std::size_t>(run->GetTextDataSize())));
            EXPECT_EQ((std::vector<std::string>{
                          "The font's encoding has no code for U+0151: code 0 is written"}),
                      warnings.Messages());
        }
    }
    ReleaseResourcesDoc();
    if (!had_metrics) {
        Fnt::ReleaseBase14Metrics();
    }
    if (!had_library) {
        FT::ReleaseFreeTypeLibrary();
    }
}

// A JP2 file of 8 × 6 pixels of `components` samples each, with the colour code of the encoder
// (0 grey, 4 CMYK).
std::string JP2Of(std::int32_t components, std::int32_t color_code) {
    std::string samples(static_cast<std::size_t>(8 * 6 * components), '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<char>(i * 5);
    }
    Filters::ExtBufInputFilter rows(reinterpret_cast<const std::uint8_t*>(samples.data()),
                                    static_cast<std::uint32_t>(samples.size()));
    Filters::FilterReader reader(&rows);
    const std::unique_ptr<Filters::MemoryFilter> file = Filters::JPXEncodeRows(
        reader, 8, 6, static_cast<std::uint32_t>(8 * components), color_code, components, true);
    return std::string(reinterpret_cast<const char*>(file->GetBuffer()),
                       static_cast<std::size_t>(file->GetStreamSize()));
}

// The JPX decoder learns the image's colour as the image handle tells it: from the ColorSpace
// entry where it fits the codestream, else from the codestream's header; it then gives the
// samples the image's data size counts. An entry no colour space is made of leaves the count
// unknown (-1), for the codestream to tell.
TEST_F(DocumentServicesTest, TheImageColourIsTheImagesColourSpace) {
    const std::string grey = JP2Of(1, 0);
    const std::string cmyk = JP2Of(4, 4);
    struct Case {
        const char* color_space;  // the entry's PDF text, none when empty
        const std::string& codestream;
        std::int32_t components;
        bool indexed;
    };
    const Case cases[] = {
        {"", grey, 1, false},
        {"", cmyk, 4, false},
        {"/DeviceRGB", grey, 1, false},
        {"/DeviceCMYK", cmyk, 4, false},
        {"[/Indexed /DeviceRGB 1 <000000FFFFFF>]", grey, 1, true},
        {"/NoSuchSpace", grey, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color_space);
        SCOPED_TRACE(c.components);
        std::string image =
            "<< /Type /XObject /Subtype /Image /Width 8 /Height 6 "
            "/BitsPerComponent 8 /Filter /JPXDecode";
        if (*c.color_space != '\0') {
            image += std::string(" /ColorSpace ") + c.color_space;
        }
        image += " /Length " + std::to_string(c.codestream.size()) + " >>\nstream\n" +
                 c.codestream + "\nendstream";
        const std::string pdf = MakePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                         {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                         {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1 1] >>"},
                                         {4, image}},
                                        "/Root 1 0 R");
        auto doc = OpenDoc(pdf);
        SDF::Obj& stream = *doc->GetEntryOrNull(4)->GetRefObj();
        const SDF::ImageColorSpaceInfo info =
            SDF::GetDocumentServices().m_get_image_color_space(stream);
        EXPECT_EQ(c.components, info.m_components);
        EXPECT_EQ(c.indexed, info.m_indexed);
        if (c.components > 0) {
            std::uint64_t decoded = 0;
            std::unique_ptr<Filters::Filter> data = stream.GetDecodedStream();
            Filters::FilterReader reader(data.get());
            char chunk[256];
            while (const std::size_t read = reader.Read(chunk, sizeof(chunk))) {
                decoded += read;
            }
            EXPECT_EQ(Image(&stream).GetDataSize(), decoded);
        }
    }

    // A chain that decodes JPX before its last filter: the header read of the lookup decodes
    // JPX again, and that lookup answers unknown instead of asking once more without end.
    const std::string pdf =
        MakePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                 {2, "<< /Type /Pages /Kids [] /Count 0 >>"},
                 {4,
                  "<< /Type /XObject /Subtype /Image /Width 8 /Height 6 /BitsPerComponent 8 "
                  "/Filter [/JPXDecode /FlateDecode] /Length " +
                      std::to_string(grey.size()) + " >>\nstream\n" + grey + "\nendstream"}},
                "/Root 1 0 R");
    auto doc = OpenDoc(pdf);
    // What the header read finds is no codestream: the image is taken for RGB.
    EXPECT_EQ(3, SDF::GetDocumentServices()
                     .m_get_image_color_space(*doc->GetEntryOrNull(4)->GetRefObj())
                     .m_components);
}

// The opening's page-tree check asks the page iteration for page 1: a tree in which it finds
// none is damage, and the table is rebuilt.
TEST_F(DocumentServicesTest, ThePageTreeCheckFindsTheFirstPageByThePageIteration) {
    struct Case {
        const char* name;
        std::map<std::uint32_t, std::string> objects;
        bool repaired;
    };
    const std::string page = "<< /Type /Page /Parent 2 0 R >>";
    const Case cases[] = {
        {"flat",
         {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
          {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
          {3, page}},
         false},
        {"nested",
         {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
          {2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"},
          {3, page},
          {4, "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>"}},
         false},
        // An unusable kid stands as the document's dummy page.
        {"a number for a kid",
         {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [7] /Count 1 >>"}},
         false},
        {"an empty tree that counts pages",
         {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [] /Count 3 >>"}},
         true},
        {"a tree whose kid is itself",
         {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
          {2, "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"}},
         true},
        {"a tree root that is a page",
         {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Page /Count 1 >>"}},
         false},
        {"a tree root without kids",
         {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Count 1 >>"}},
         true},
    };
    for (const Case& c : cases) {
        const std::string bytes = MakePdf(c.objects, "/Root 1 0 R");
        TestSupport::WarningRecorder warnings;
        EXPECT_EQ(c.repaired, OpenDoc(bytes, true)->HasRepairedXRef()) << c.name;
        EXPECT_FALSE(OpenDoc(bytes, false)->HasRepairedXRef()) << c.name;
    }
}

TEST_F(DocumentServicesTest, XFADatasetsFillThePendingFieldValues) {
    TestSupport::TestPdfBuilder pdf;
    TestSupport::AddMinimalDocument(pdf);
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>");
    pdf.AddObject(5, "<< /Fields [8 0 R] /XFA [(template) 6 0 R (datasets) 7 0 R] >>");
    pdf.AddStream(6, "", "<template/>");
    pdf.AddStream(7, "",
                  "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data>"
                  "<form1><TextField1>abc</TextField1></form1></xfa:data></xfa:datasets>");
    pdf.AddObject(8, "<< /T (form1[0]) /Kids [9 0 R] >>");
    pdf.AddObject(9, "<< /T (TextField1[0]) /FT /Tx /Parent 8 0 R /V (old) >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDF::SDFDoc> doc = OpenDoc(pdf.Bytes());
    const SDF::PendingFieldValues& pending = doc->GetPendingFieldValues();
    ASSERT_EQ(1u, pending.size());
    EXPECT_EQ("form1[0].TextField1[0]", UStringToStdString(pending.begin()->first));
    EXPECT_EQ("abc", pending.begin()->second->GetAsPDFText());
}

TEST_F(DocumentServicesTest, NewDocumentsAreDatedNow) {
    PDFDoc doc;
    SDF::Obj* info = doc.GetSDFDoc().GetTrailer()->FindObj(SDF::Name(SDF::e_Info));
    const std::string modified = info->FindObj(SDF::Name(SDF::e_ModDate))->GetAsPDFText();
    EXPECT_EQ("D:", modified.substr(0, 2));
    EXPECT_GE(modified.size(), 17u);
    EXPECT_EQ(modified, info->FindObj(SDF::Name(SDF::e_CreationDate))->GetAsPDFText());
}

std::string DecodePNGCompress(const std::string& bytes) {
    std::unique_ptr<Filters::Filter> input = std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()),
        static_cast<std::uint32_t>(bytes.size()));
    return ReadAll(
        *SDF::StreamCreateDecodeFilter(SDF::Name("PNGCompress"), nullptr, input, nullptr));
}

TEST_F(DocumentServicesTest, PNGCompressGivesTheImageRows) {
    const std::vector<std::string> rows = {"abcdefghijkl", "mnopqrstuvwx", "ABCDEFGHIJKL"};
    const std::string expected = rows[0] + rows[1] + rows[2];
    for (bool interlaced : {false, true}) {
        PDFDoc doc;
        const std::string png = testing::WritePNG(4, rows, interlaced);
        SDF::Obj* stream = doc.GetSDFDoc().CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
        stream->PutName("Filter", "PNGCompress");
        EXPECT_EQ(expected, ReadAll(*stream->GetDecodedStream())) << interlaced;
    }
    // A file cut in its image data gives zero rows from the cut on; no PNG gives no rows.
    const std::string png = testing::WritePNG(4, rows, false);
    EXPECT_EQ(expected.size(), DecodePNGCompress(png.substr(0, png.size() - 30)).size());
    EXPECT_EQ("", DecodePNGCompress("not a png file"));
}

// The form asks for its field appearances: the unlock draws every widget from its value and
// clears the flag; a widget that cannot be drawn is reported and the others are still drawn.
TEST_F(DocumentServicesTest, NeedAppearancesRefreshesTheWidgetsAtUnlock) {
    Fnt::BuildBase14Metrics();
    TestSupport::TestPdfBuilder pdf;
    TestSupport::AddMinimalDocument(pdf);
    pdf.AddObject(1,
                  "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 8 0 R] "
                  "/NeedAppearances true /DA (/Helv 10 Tf 0 g) >> >>");
    pdf.AddObject(5, "<< /FT /Tx /T (name) /V (Ada) /Kids [6 0 R] >>");
    pdf.AddObject(6,
                  "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [0 0 100 20] "
                  "/AP << /N 7 0 R >> >>");
    pdf.AddStream(7, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "");
    pdf.AddObject(8,
                  "<< /FT /Tx /T (broken) /V (x) /DA (12 Tf) /Type /Annot /Subtype /Widget "
                  "/Rect [0 0 10 10] >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    PDFDoc doc(OpenDoc(pdf.Bytes()));
    TestSupport::WarningRecorder warnings;
    EXPECT_TRUE(doc.InitStdSecurityHandler(UString()));
    SDF::Obj* form = doc.GetSDFDoc().GetRoot()->FindObj(SDF::Name(SDF::e_AcroForm));
    EXPECT_FALSE(form->FindObj(SDF::Name(SDF::e_NeedAppearances))->GetBool());
    // The widget's appearance stream is drawn again from the value.
    SDF::Obj* normal = doc.GetSDFDoc().GetEntryOrNull(6)->FindObjWithPath("AP/N");
    ASSERT_NE(nullptr, normal);
    EXPECT_EQ(std::vector<std::string>{"Ada"}, ShownTexts(normal));
    const std::vector<std::string> messages = warnings.Messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("Message: Tf"));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

namespace qel {
namespace PDF {
namespace {

// The signature manager's calls into the form: the field whose value is a signature
// dictionary (through a widget kid, which inherits the value), and the read-only flags of a
// field lock.
TEST_F(DocumentServicesTest, SigningReachesTheFieldsOfTheForm) {
    const std::string file = MakePdf(
        {{1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 6 0 R 7 0 R] >> >>"},
         {2, "<< /Type /Pages /Kids [] /Count 0 >>"},
         {4, "<< /FT /Sig /T (s) /V 5 0 R /Kids [8 0 R] >>"},
         {5, "<< /Type /Sig >>"},
         {6, "<< /FT /Tx /T (a) >>"},
         {7, "<< /T (b) /Kids [9 0 R] >>"},
         {8, "<< /Subtype /Widget /Parent 4 0 R >>"},
         {9, "<< /FT /Tx /T (c) /Parent 7 0 R >>"}},
        "/Root 1 0 R");
    const SDF::DocumentServices services = SDF::GetDocumentServices();
    ASSERT_NE(nullptr, services.m_has_cryptographic_signatures);
    ASSERT_NE(nullptr, services.m_find_signature_field);
    ASSERT_NE(nullptr, services.m_lock_form_fields);
    const struct {
        const char* lock;
        bool a, c, s;
    } cases[] = {{"<< /Action /Exclude /Fields [(a) (b.c)] >>", false, false, true},
                 {"<< /Action /All >>", true, true, true},
                 {"<< /Action /Include /Fields [(b.c)] >>", false, true, false},
                 {"<< /Action /Include /Fields (a) >>", false, false, false},
                 {"<< /Action (All) >>", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        RefCountedPtr<SDF::SDFDoc> doc = OpenDoc(file, false);
        SDF::Obj* signature = doc->GetEntryOrNull(5);
        EXPECT_EQ(doc->GetEntryOrNull(4), services.m_find_signature_field(*doc, *signature));
        const RefCountedPtr<SDF::SDFDoc> lock_doc =
            OpenDoc(MakePdf({{1, c.lock}}, "/Root 1 0 R"), false);
        services.m_lock_form_fields(*doc, *lock_doc->GetEntryOrNull(1));
        const auto read_only = [&](std::uint32_t n) {
            return Field(doc->GetEntryOrNull(n)).GetFlag(Field::e_read_only);
        };
        EXPECT_EQ(c.a, read_only(6));
        EXPECT_EQ(c.c, read_only(9));
        EXPECT_EQ(c.s, read_only(4));
        EXPECT_FALSE(services.m_has_cryptographic_signatures(*doc));
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel

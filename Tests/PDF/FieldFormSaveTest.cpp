// A form with a widget of every field kind that asks for new appearances, unlocked and saved:
// the file passes qpdf, shows the values to pdftotext and embeds the fonts it made.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/SaveFlags.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

class FieldFormSaveTest : public StandardFontsTest {};

// A widget merged with its field on page 3.
std::string Widget(const std::string& entries, const std::string& rect) {
    return "<< /Type /Annot /Subtype /Widget /P 3 0 R /F 4 /Rect [" + rect + "] " + entries + " >>";
}

// The one page holds a comb, a multiline, a password, a list box, a combo box, check boxes with
// the cross and the check-mark captions, a radio group, a push button and a Hebrew text, whose
// characters the form's standard font cannot show.
std::string EveryKindForm() {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1,
                  "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R 12 0 R "
                  "13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 20 0 R 21 0 R] /NeedAppearances true "
                  "/DA (/Helv 10 Tf 0 g) /DR << /Font << /Helv 40 0 R >> >> >> >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [10 0 R 11 0 R "
                  "12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 18 0 R 19 0 R 20 0 R 21 0 R] >>");
    pdf.AddObject(
        10, Widget("/FT /Tx /T (comb) /Ff 16777216 /MaxLen 5 /Q 2 /V (12)", "10 360 110 380"));
    pdf.AddObject(
        11, Widget("/FT /Tx /T (notes) /Ff 4096 /V (first line\\rsecond line)", "10 300 150 350"));
    pdf.AddObject(12, Widget("/FT /Tx /T (pin) /Ff 8192 /V (secret)", "10 270 110 290"));
    pdf.AddObject(13, Widget("/FT /Ch /T (list) /Opt [(o0) (o1) (o2) (o3) (o4) (o5) (o6) (o7) "
                             "(o8) (o9)] /V (o8) /DA (/Helv 12 Tf 0 g)",
                             "160 300 260 360"));
    pdf.AddObject(14, Widget("/FT /Ch /T (combo) /Ff 131072 /Opt [[(e1) (Chosen)] (other)] "
                             "/V (e1)",
                             "160 270 260 290"));
    pdf.AddObject(15, Widget("/FT /Btn /T (cross) /MK << /CA (8) /BC [0] >> /V /Yes /AS /Off",
                             "10 240 26 256"));
    pdf.AddObject(16, Widget("/FT /Btn /T (tick) /MK << /CA (4) >> /V /Yes", "40 240 56 256"));
    pdf.AddObject(17, "<< /FT /Btn /T (size) /Ff 49152 /V /large /Kids [18 0 R 19 0 R] >>");
    pdf.AddObject(18,
                  "<< /Type /Annot /Subtype /Widget /P 3 0 R /F 4 /Parent 17 0 R "
                  "/Rect [70 240 86 256] /AP << /N << /small 30 0 R /Off 30 0 R >> >> >>");
    pdf.AddObject(19,
                  "<< /Type /Annot /Subtype /Widget /P 3 0 R /F 4 /Parent 17 0 R "
                  "/Rect [90 240 106 256] /AP << /N << /large 30 0 R /Off 30 0 R >> >> >>");
    pdf.AddObject(20, Widget("/FT /Btn /T (send) /Ff 65536 /MK << /CA (Send) /BG [0.8] /BC [0] "
                             ">>",
                             "160 230 260 260"));
    pdf.AddObject(21, Widget("/FT /Tx /T (hebrew) /V <FEFF05E905DC05D505DD>", "10 200 150 220"));
    pdf.AddStream(30, "/Type /XObject /Subtype /Form /BBox [0 0 16 16]", "");
    pdf.AddObject(40,
                  "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                  "/Encoding /WinAnsiEncoding >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    return pdf.Bytes();
}

// Whether the name is one of the 14 standard fonts.
bool IsStandardFontName(const std::string& name) {
    for (const char* standard :
         {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "Helvetica",
          "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Courier", "Courier-Bold",
          "Courier-Oblique", "Courier-BoldOblique", "Symbol", "ZapfDingbats"}) {
        if (name == standard) {
            return true;
        }
    }
    return false;
}

TEST_F(FieldFormSaveTest, EveryFieldKindIsDrawnSavedAndReadByOtherReaders) {
    PDFDoc doc(TestSupport::OpenDoc(EveryKindForm()));
    ASSERT_TRUE(doc.InitStdSecurityHandler(UString()));
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.GetSDFDoc().SaveToMemory(bytes, size, SDF::SaveFlags::e_prune_unused, nullptr, "%PDF-1.7");
    const std::string saved(reinterpret_cast<const char*>(bytes), size);
    const std::string path =
        ::testing::TempDir() + "every-field-kind-" + std::to_string(getpid()) + ".pdf";
    std::ofstream(path, std::ios::binary) << saved;

    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    std::string text;
    ASSERT_EQ(0, Testing::RunCommand("pdftotext -raw " + path + " -", text)) << text;
    for (const char* shown :
         {"1 2", "first line", "second line", "******", "o6", "o7", "o8", "o9", "Chosen", "Send",
          // The Hebrew word, read back in its logical order.
          "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"}) {
        EXPECT_NE(std::string::npos, text.find(shown)) << shown << "\n" << text;
    }
    EXPECT_EQ(std::string::npos, text.find("secret")) << text;
    EXPECT_EQ(std::string::npos, text.find("o5")) << text;

    // Every font but the simple standard ones is embedded: the push button's caption and the
    // Hebrew text made one each.
    std::string fonts;
    ASSERT_EQ(0, Testing::RunCommand("pdffonts " + path, fonts)) << fonts;
    std::istringstream lines(fonts);
    std::string line;
    std::size_t made = 0;
    for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
    }
    while (std::getline(lines, line)) {
        std::istringstream columns(line);
        std::vector<std::string> words;
        for (std::string word; columns >> word;) {
            words.push_back(word);
        }
        ASSERT_GE(words.size(), 7u) << line;
        const bool standard = words[1] == "Type" && words[2] == "1" && IsStandardFontName(words[0]);
        if (!standard) {
            ++made;
            EXPECT_EQ("yes", words[words.size() - 5]) << line;
        }
    }
    EXPECT_EQ(2u, made) << fonts;
    std::remove(path.c_str());

    // The saved form no longer asks for appearances.
    PDFDoc reopened(TestSupport::OpenDoc(saved));
    SDF::Obj* form = reopened.GetSDFDoc().GetRoot()->FindObj(SDF::Name("AcroForm"));
    EXPECT_FALSE(form->FindObj(SDF::Name("NeedAppearances"))->GetBool());
}

}  // namespace
}  // namespace PDF
}  // namespace qel

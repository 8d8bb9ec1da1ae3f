#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "Common/RefCountedPtr.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/AppearanceComparisons.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/FormTestSupport.h"
#include "Tests/PDF/FreeTextTestSupport.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using testing::MakeAppearanceDoc;
using testing::ObjNum;

// Embedded programs open through the process-wide FreeType library, which the standard fonts'
// fixture keeps for the run.
class AppearanceComparisons : public StandardFontsTest {};

SDF::Obj* Widget(PDFDoc& doc, const char* name, const char* da) {
    SDF::Obj* widget = testing::Fields(doc)->PushBack(testing::Node(doc, name));
    widget->PutName("Type", "Annot");
    widget->PutName("Subtype", "Widget");
    widget->PutName("FT", "Tx");
    widget->PutRect("Rect", 0, 0, 100, 20);
    if (da != nullptr) {
        widget->PutString("DA", da);
    }
    return widget;
}

TEST_F(AppearanceComparisons, WidgetDAsCompareByTheirGraphicsState) {
    PDFDoc doc;
    SDF::Obj* page = Widget(doc, "a", "/Helv 12 Tf 0 g");
    struct Case {
        const char* incoming;
        bool same;
    };
    const Case cases[] = {
        {"/Helv 12 Tf 0 g", true},       {"/Helv 12.004 Tf 0 g", true},
        {"/Helv 12.01 Tf 0 g", false},   {"/Helv 12 Tf 0.004 g", true},
        {"/Helv 12 Tf 1 0 0 rg", false}, {"/Helv 12 Tf 0 g 2 Tr", false},
        {"/Cour 12 Tf 0 g", false},      {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incoming != nullptr ? c.incoming : "none");
        EXPECT_EQ(c.same, CompareWidgetDA(page, Widget(doc, "b", c.incoming)));
    }
    EXPECT_TRUE(CompareWidgetDA(Widget(doc, "c", nullptr), Widget(doc, "d", nullptr)));
    // A DA font found in no resources is a fallback name, which matches "Helvetica".
    EXPECT_TRUE(
        CompareWidgetDA(Widget(doc, "e", "/Xyz 12 Tf 0 g"), Widget(doc, "f", "/Helv 12 Tf 0 g")));
}

TEST_F(AppearanceComparisons, DefaultStylesCompareByTheirResolvedValues) {
    auto doc = MakeAppearanceDoc({
        {4, "<< /Subtype /FreeText /DS (font: Helvetica 12pt; color: #FF0000; text-align:left) >>"},
        {5,
         "<< /Subtype /FreeText /DS (font: Helvetica 12pt; color: #FF0000; text-align:center) >>"},
        {6, "<< /Subtype /FreeText /DS (font: Helvetica 14pt; color: #FF0000; text-align:left) >>"},
        {7, "<< /Subtype /FreeText /DS (font: Helvetica 12pt; color: #FE0000; text-align:left) >>"},
        {8, "<< /Subtype /FreeText /DS (font: Helvetica 12pt; color: #00FF00; text-align:left) >>"},
        {9, "<< /Subtype /FreeText >>"},
    });
    SDF::Obj* page = ObjNum(*doc, 4);
    EXPECT_TRUE(CompareDefaultStyles(page, ObjNum(*doc, 4)));
    EXPECT_TRUE(CompareDefaultStyles(page, ObjNum(*doc, 5)));
    EXPECT_FALSE(CompareDefaultStyles(page, ObjNum(*doc, 6)));
    // #FE0000 is within 0.006 of the page's red; green is not.
    EXPECT_TRUE(CompareDefaultStyles(page, ObjNum(*doc, 7)));
    EXPECT_FALSE(CompareDefaultStyles(page, ObjNum(*doc, 8)));
    EXPECT_FALSE(CompareDefaultStyles(page, ObjNum(*doc, 9)));
}

TEST_F(AppearanceComparisons, FingerprintsOfDrawings) {
    const std::string box = "/BBox [0 0 10 10]";
    auto doc = MakeAppearanceDoc(
        {{10, testing::Type1Font("Helvetica")}},
        {{20, {box, "0 0 1 rg 0 0 5 5 re f"}},
         {21, {box + " /Matrix [2 0 0 2 0 0]", "0 0 1 rg 0 0 5 5 re f"}},
         {22, {box, "[2 1] 0 d 0 0 5 5 re S"}},
         {23, {box + " /Resources << /XObject << /X 23 0 R >> >>", "/X Do"}},
         {24, {box + " /Resources << /XObject << /I 30 0 R >> >>", "/I Do"}},
         {25, {box + " /Resources << /Font << /F 10 0 R >> >>", "BT /F 9.0000001 Tf (a) Tj ET"}},
         {26, {box + " /Resources << /Font << /F 10 0 R >> >>", "BT /F 9 Tf (a) Tj ET"}},
         {27, {box + " /Resources << /Font << /F 10 0 R >> >>", "BT /F 9.1 Tf (a) Tj ET"}},
         {28, {box + " /Resources << /XObject << /X 20 0 R >> >>", "/X Do"}},
         {29, {box, " "}},
         {30,
          {"/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
           "/BitsPerComponent 8",
           "x"}}});
    const Rect target(0, 0, 10, 10);
    AppearanceFingerprint fingerprint;
    auto bytes_of = [&](std::uint32_t stream) {
        EXPECT_TRUE(fingerprint.Read(ObjNum(*doc, stream), target)) << stream;
        return fingerprint.GetBytes();
    };
    // The same drawing fitted to the same target, also through a form of its own.
    EXPECT_EQ(bytes_of(20), bytes_of(21));
    EXPECT_EQ(bytes_of(20), bytes_of(28));
    EXPECT_NE(bytes_of(20), bytes_of(25));
    // "%f" keeps six decimals of the font size.
    EXPECT_EQ(bytes_of(25), bytes_of(26));
    EXPECT_NE(bytes_of(26), bytes_of(27));
    // A form that contains itself is not read again.
    EXPECT_EQ(bytes_of(29), bytes_of(23));
    for (const std::uint32_t refused : {22u, 24u}) {
        EXPECT_FALSE(fingerprint.Read(ObjNum(*doc, refused), target)) << refused;
    }
    EXPECT_FALSE(fingerprint.Read(nullptr, target));
}

// Forms that each place the next one twice would be read 2^depth times: the fingerprint gives
// up once it has entered too many forms; a chain of forms deeper than the bound is not read
// either, and a drawing that places few forms or a short chain is.
TEST_F(AppearanceComparisons, FingerprintOfNestedFormsIsBounded) {
    struct Case {
        std::uint32_t levels;
        const char* placing;
        bool read;
    };
    const Case cases[] = {
        {4, "/X Do /X Do", true},
        {30, "/X Do /X Do", false},
        {20, "/X Do", true},
        {40, "/X Do", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " " + c.placing);
        std::map<std::uint32_t, testing::StreamText> streams;
        for (std::uint32_t level = 0; level < c.levels; ++level) {
            const std::string next = std::to_string(21 + level);
            streams[20 + level] = {
                "/BBox [0 0 10 10] /Resources << /XObject << /X " + next + " 0 R >> >>", c.placing};
        }
        streams[20 + c.levels] = {"/BBox [0 0 10 10]", "0 0 5 5 re f"};
        auto doc = MakeAppearanceDoc({}, streams);
        AppearanceFingerprint fingerprint;
        EXPECT_EQ(c.read, fingerprint.Read(ObjNum(*doc, 20), Rect(0, 0, 10, 10)));
    }
}

// A document whose form resources hold Helvetica (/Helv), ZapfDingbats (/ZaDb), DejaVu Sans
// embedded (/DV) and Times under a name of no standard font (/Serif), with the widget (object
// 4, entries of `widget`) on page 3.
RefCountedPtr<SDF::SDFDoc> WidgetDoc(const std::string& widget) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>");
    pdf.AddObject(4, "<< /Type /Annot /Subtype /Widget /P 3 0 R " + widget + " >>");
    pdf.AddObject(
        5,
        "<< /Fields [4 0 R] /DR << /Font << /Helv 6 0 R /ZaDb 7 0 R /DV 8 0 R /Serif 11 0 R "
        ">> >> >>");
    pdf.AddObject(6, testing::Type1Font("Helvetica"));
    pdf.AddObject(7, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>");
    std::string widths;
    for (int i = 32; i <= 126; ++i) {
        widths += " 600";
    }
    pdf.AddObject(8,
                  "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 "
                  "/LastChar 126 /Widths [" +
                      widths + "] /Encoding /WinAnsiEncoding /FontDescriptor 9 0 R >>");
    pdf.AddObject(9,
                  "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /Ascent 760 "
                  "/Descent -240 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /StemV 80 "
                  "/CapHeight 729 /FontFile2 10 0 R >>");
    pdf.AddStream(10, "", TestSupport::ReadFile(DEJAVU_SANS_TTF));
    pdf.AddObject(11, testing::Type1Font("Times-Roman"));
    pdf.WriteXRefTable("/Root 1 0 R");
    return TestSupport::OpenDoc(pdf.Bytes());
}

// The document as a full save writes it.
std::string Saved(SDF::SDFDoc& doc) {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

void SetContent(SDF::Obj* stream, const std::string& content) {
    stream->SetStreamData(reinterpret_cast<const std::uint8_t*>(content.data()), content.size(),
                          nullptr);
}

// The widgets are drawn by the generator first, so that their appearances are what it makes;
// each is then compared in a new document, a given scratch document and its own document
// (which the comparison replaces by a new one), before and after its drawing is edited. The
// widget's document stays as it was, object for object.
TEST_F(AppearanceComparisons, WidgetAppearancesAgainstTheRegeneratedOnes) {
    struct Case {
        const char* what;
        std::string widget;
        const char* state;
    };
    const std::string text = "/FT /Tx /T (t) /Rect [10 10 110 30] /DA (/Helv 12 Tf 0 0 1 rg) ";
    const std::string check =
        "/FT /Btn /T (c) /Rect [10 10 30 30] /DA (/ZaDb 0 Tf 0 g) /MK << /BG [1 1 0] /BC [0 0 1] "
        "/CA (4) >> ";
    const std::string choice = "/FT /Ch /T (l) /Opt [(a) (b) (c)] /DA (/Helv 10 Tf 0 g) ";
    const Case cases[] = {
        {"text field", text + "/V (value) /MK << /BG [1 1 0] /BC [0 0 1] >>", nullptr},
        // A line break in a one-line field is drawn in the form resources' font itself.
        {"text with a line break",
         "/FT /Tx /T (r) /Rect [0 0 100 20] /DA (/Serif 10 Tf 0 g) /V (one\\rtwo)", nullptr},
        {"embedded font", "/FT /Tx /T (e) /Rect [0 0 100 20] /DA (/DV 10 Tf 0 g) /V (embedded)",
         nullptr},
        {"turned by /MK /R 90",
         "/FT /Tx /T (q) /Rect [0 0 20 100] /DA (/Helv 10 Tf 0 g) /V (up) "
         "/MK << /R 90 /BC [0 0 0] >>",
         nullptr},
        {"multiline, automatic size",
         "/FT /Tx /T (m) /Ff 4096 /Rect [0 0 80 60] /DA (/Helv 0 Tf 0 g) "
         "/V (one two three four five six seven)",
         nullptr},
        {"comb",
         "/FT /Tx /T (k) /Ff 16777216 /MaxLen 5 /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g) "
         "/V (abc)",
         nullptr},
        {"check box, on", check + "/V /Yes /AS /Yes", nullptr},
        {"check box, off state asked for", check + "/V /Yes /AS /Yes", "Off"},
        {"check box, on state asked for", check + "/V /Off /AS /Off", "Yes"},
        {"radio button",
         "/FT /Btn /Ff 49152 /T (o) /Rect [10 10 30 30] /DA (/ZaDb 0 Tf 0 g) /V /Yes /AS /Yes "
         "/MK << /BC [0 0 0] /CA (l) >>",
         nullptr},
        {"push button",
         "/FT /Btn /Ff 65536 /T (p) /Rect [0 0 60 20] /DA (/Helv 0 Tf 0 g) "
         "/MK << /BG [0.8 0.8 0.8] /BC [0 0 0] /CA (Push) >>",
         nullptr},
        {"combo box", choice + "/Ff 131072 /V (b) /Rect [0 0 80 20]", nullptr},
        {"list box", choice + "/V (b) /Rect [0 0 80 40]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = WidgetDoc(c.widget);
        SDF::Obj* widget = ObjNum(*doc, 4);
        Annot(widget).RefreshAppearanceWithDefaults();
        SDF::Obj* normal = Annot(widget).GetNormalAppearance(c.state);
        ASSERT_TRUE(SDF::ObjIsStream(normal));
        const auto expect_unchanged = [&](bool same) {
            const std::string before = Saved(*doc);
            const std::uint32_t objects = doc->GetXRef().GetSize();
            const RefCountedPtr<SDF::SDFLinarDoc> scratch = SDF::SDFDoc::CreateNew();
            EXPECT_EQ(same, AppearanceMatchesRegenerated(widget, c.state, nullptr));
            EXPECT_EQ(same, AppearanceMatchesRegenerated(widget, c.state, scratch.Get()));
            EXPECT_EQ(same, AppearanceMatchesRegenerated(widget, c.state, doc.Get()));
            EXPECT_EQ(objects, doc->GetXRef().GetSize());
            EXPECT_EQ(before, Saved(*doc));
        };
        expect_unchanged(true);
        SetContent(normal, StreamBytes(normal) + "\n0 0 1 rg 1 1 3 3 re f");
        expect_unchanged(false);
    }
}

TEST_F(AppearanceComparisons, PageAppearanceAgainstTheIncomingReferences) {
    auto doc = WidgetDoc("/FT /Tx /T (w) /V (value) /Rect [0 0 100 20] /DA (/Helv 12 Tf 0 g)");
    SDF::Obj* widget = ObjNum(*doc, 4);
    PDFDoc records;
    SDF::Obj* without = records.CreateIndirectDict();
    SDF::Obj* with = records.CreateIndirectDict();
    with->PutArray("Aprefs");
    // No appearance on either side; then only on the page.
    EXPECT_TRUE(CompareAppearancePresence(widget, without));
    EXPECT_FALSE(CompareAppearancePresence(widget, with));
    Annot(widget).RefreshAppearanceWithDefaults();
    EXPECT_TRUE(CompareAppearancePresence(widget, with));
    EXPECT_TRUE(CompareAppearancePresence(widget, without));
    // A value that the appearance no longer shows.
    widget->PutString("V", "other");
    EXPECT_FALSE(CompareAppearancePresence(widget, without));
    widget->PutString("V", "value");
    EXPECT_TRUE(CompareAppearancePresence(widget, without));
    // A drawing the generator does not make.
    SetContent(Annot(widget).GetNormalAppearance(), "[3 1] 0 d 0 0 10 10 re S");
    EXPECT_FALSE(CompareAppearancePresence(widget, without));

    // A type outside the fingerprinted ones never matches.
    auto other =
        MakeAppearanceDoc({{4, "<< /Subtype /FreeText /Rect [0 0 10 10] /AP << /N 20 0 R >> >>"},
                           {5, "<< /Subtype /FreeText /Aprefs [] >>"},
                           {6, "<< /Subtype /FreeText >>"}},
                          {{20, {"/BBox [0 0 10 10]", "0 0 5 5 re f"}}});
    EXPECT_FALSE(CompareAppearancePresence(ObjNum(*other, 4), ObjNum(*other, 6)));
    EXPECT_TRUE(CompareAppearancePresence(ObjNum(*other, 4), ObjNum(*other, 5)));
    EXPECT_FALSE(CompareAppearancePresence(ObjNum(*other, 6), ObjNum(*other, 5)));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "Common/UString.h"
#include "FDF/ActionComparisons.h"
#include "FDF/ImportContexts.h"
#include "FDF/XfdfAttributeReaders.h"
#include "Filters/Filter.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/AnnotNames.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/DownloadInput.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace FDF {
namespace {

// A document with five pages (3 to 7), a form whose default resources hold the font F1
// under /F5 and Helvetica under /Helv, and the objects given from number 20 on.
struct Doc {
    // With `download`, read as a progressive download.
    explicit Doc(const std::map<std::uint32_t, std::string>& objects, bool download = false) {
        std::map<std::uint32_t, std::string> all = objects;
        all[1] =
            "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] /DR << /Font << /F5 "
            "<< /Type /Font /Subtype /Type1 /BaseFont /F1 >> /Helv << /Type /Font /Subtype "
            "/Type1 /BaseFont /Helvetica >> >> >> >> >>";
        all[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 >>";
        for (std::uint32_t page = 3; page <= 7; ++page) {
            all[page] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>";
        }
        const std::string bytes = TestSupport::MakePdf(all, "/Root 1 0 R");
        m_doc = download ? RefCountedPtr<SDF::SDFDoc>(new SDF::SDFDoc(
                               std::make_unique<TestSupport::DownloadInput>(bytes), false))
                         : TestSupport::OpenDoc(bytes);
    }
    SDF::Obj* Obj(std::uint32_t number) { return m_doc->GetEntryOrNull(number); }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

// Pairs of a document annotation (20) and an XFDF annotation (21), each given without its
// "<<" and ">>"; both are squares named a unless the case says otherwise.
struct CountCase {
    const char* doc;
    const char* xfdf;
    std::int32_t count;
};

void ExpectCounts(const PDF::AnnotationContextBase& context, const CountCase* begin,
                  const CountCase* end, const char* common) {
    for (const CountCase* c = begin; c != end; ++c) {
        Doc doc({{20, std::string("<< ") + common + " " + c->doc + " >>"},
                 {21, std::string("<< ") + common + " " + c->xfdf + " >>"}});
        EXPECT_EQ(c->count, context.GetNumAnnotationDifferences(doc.Obj(20), doc.Obj(21)))
            << c->doc << " against " << c->xfdf;
    }
}

TEST(AnnotationDifferences, CountsWhatDiffersByTheKeysRules) {
    const CountCase squares[] = {
        // Only the size of the rectangle counts.
        {"/Rect [0 0 40 40]", "/Rect [10 10 50 50]", 0},
        {"/Rect [0 0 40 40]", "/Rect [0 0 41 40]", 1},
        {"/Rect [0 0 40 40]", "", 1},
        {"/Rect [0 0 1 1] /Rotate 0", "/Rect [0 0 1 1]", 0},
        {"/Rect [0 0 1 1] /Rotate 90", "/Rect [0 0 1 1]", 1},
        {"/Rect [0 0 1 1] /CA 1", "/Rect [0 0 1 1]", 0},
        {"/Rect [0 0 1 1] /CA 0.5", "/Rect [0 0 1 1]", 1},
        {"/Rect [0 0 1 1] /Contents (a\\rb)", "/Rect [0 0 1 1] /Contents (a\\nb)", 0},
        {"/Rect [0 0 1 1] /Contents (a)", "/Rect [0 0 1 1] /Contents (b)", 1},
        {"/Rect [0 0 1 1] /Contents ()", "/Rect [0 0 1 1]", 0},
        // Borders: only the widths of two arrays; the default against nothing.
        {"/Rect [0 0 1 1] /Border [0 0 1]", "/Rect [0 0 1 1]", 0},
        {"/Rect [0 0 1 1] /Border [0 0 2]", "/Rect [0 0 1 1]", 1},
        {"/Rect [0 0 1 1] /Border [0 0 1]", "/Rect [0 0 1 1] /Border [2 2 1]", 0},
        {"/Rect [0 0 1 1] /BS << /W 1 /S /S >>", "/Rect [0 0 1 1]", 0},
        {"/Rect [0 0 1 1] /BS << /W 1 /D [3] >>", "/Rect [0 0 1 1] /BS << /W 1 >>", 0},
        {"/Rect [0 0 1 1] /BS << /W 2 >>", "/Rect [0 0 1 1] /BS << /W 1 >>", 1},
        // Colours: a gray against its RGB; flags of squares count whole.
        {"/Rect [0 0 1 1] /C [0.5]", "/Rect [0 0 1 1] /C [0.5 0.5 0.5]", 0},
        {"/Rect [0 0 1 1] /C [0.5]", "/Rect [0 0 1 1] /C [0.6 0.5 0.5]", 1},
        {"/Rect [0 0 1 1] /C []", "/Rect [0 0 1 1]", 0},
        {"/Rect [0 0 1 1] /F 4", "/Rect [0 0 1 1] /F 6", 1},
        // Keys that take no part.
        {"/Rect [0 0 1 1] /P 3 0 R /QelCustomData (x)", "/Rect [0 0 1 1] /Page 0", 0},
    };
    const AnnotationContext context(3);
    ExpectCounts(context, std::begin(squares), std::end(squares), "/Subtype /Square /NM (a)");

    const CountCase texts[] = {
        // The Invisible, Hidden and Print bits of text annotations take no part.
        {"/Rect [0 0 1 1] /F 0", "/Rect [0 0 1 1] /F 7", 0},
        {"/Rect [0 0 1 1] /F 0", "/Rect [0 0 1 1] /F 8", 1},
    };
    ExpectCounts(context, std::begin(texts), std::end(texts), "/Subtype /Text /NM (a)");

    // Point lists moved with the rectangle are the same; lists of other lengths differ.
    const CountCase lines[] = {
        {"/Rect [0 0 50 50] /L [1 1 40 40]", "/Rect [10 10 60 60] /L [11 11 50 50]", 0},
        {"/Rect [0 0 50 50] /L [1 1 40 40]", "/Rect [0 0 50 50] /L [1 1 40 41]", 1},
        {"/Rect [0 0 50 50] /L [1 1 40 40]", "/Rect [0 0 50 50] /L [1 1 40 40 5 5]", 1},
        {"/Rect [0 0 50 50] /L [1 1 40]", "/Rect [0 0 50 50] /L [1 1 40]", 0},
        {"/Rect [0 0 50 50] /L [1 1 40]", "/Rect [0 0 50 50] /L [1 1 41]", 1},
    };
    ExpectCounts(context, std::begin(lines), std::end(lines), "/Subtype /Line /NM (a)");
    const CountCase polygons[] = {
        {"/Rect [0 0 50 50] /Vertices [0 0 5 5 9 0]",
         "/Rect [10 0 60 50] /Vertices [10 0 15 5 19 0]", 0},
    };
    ExpectCounts(context, std::begin(polygons), std::end(polygons), "/Subtype /Polygon /NM (a)");
    const CountCase inks[] = {
        {"/Rect [0 0 50 50] /InkList [[0 0 5 5] [1 1]]",
         "/Rect [0 10 50 60] /InkList [[0 10 5 15] [1 11]]", 0},
        {"/Rect [0 0 50 50] /InkList [[0 0 5 5] [1 1]]", "/Rect [0 0 50 50] /InkList [[0 0 5 5]]",
         1},
    };
    ExpectCounts(context, std::begin(inks), std::end(inks), "/Subtype /Ink /NM (a)");
}

TEST(AnnotationDifferences, RichTextComparesMarkupNotLayout) {
    const std::string header =
        "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
        "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:APIVersion=\"Acrobat:10.1.3\" "
        "xfa:spec=\"2.0.2\"";
    struct Case {
        std::string doc;
        std::string xfdf;
        bool equal;
    };
    const Case cases[] = {
        {"<body><p>a</p>\n  <p>b</p></body>", "<body><p>a</p><p>b</p></body>", true},
        {"<body><p  style=\"x: 1\">a</p></body>", "<body><p style=\"x:1\">a</p></body>", true},
        {"<body><p></p></body>", "<body><p/></body>", true},
        {"<body><p>&amp;</p></body>", "<body><p>&#38;</p></body>", true},
        {"<body><p style=\"x:1\">a</p></body>", "<body><p style=\"x:2\">a</p></body>", false},
        {"<body><p>a </p></body>", "<body><p>a</p></body>", false},
        // The reader's own header against a body that another producer wrote.
        {"<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xfa:spec=\"2.1\"><p>a</p></body>",
         header + "><p>a</p></body>", true},
    };
    const auto literal = [](const std::string& text) {
        std::string escaped;
        for (const char c : text) {
            if (c == '(' || c == ')' || c == '\\') {
                escaped += '\\';
            }
            escaped += c;
        }
        return "(" + escaped + ")";
    };
    for (const Case& c : cases) {
        Doc doc({{20, "<< /Subtype /Square /NM (a) /RC " + literal(c.doc) + " >>"},
                 {21, "<< /Subtype /Square /NM (a) /RC " + literal(c.xfdf) + " >>"}});
        EXPECT_EQ(c.equal ? 0 : 1,
                  AnnotationContext(3).GetNumAnnotationDifferences(doc.Obj(20), doc.Obj(21)))
            << c.doc << " against " << c.xfdf;
    }
}

TEST(AnnotationDifferences, ThePagesAppearanceAgainstTheRecordsReferences) {
    // A square on the page (20) against records without (21) and with (22) references.
    Doc doc({{20, "<< /Type /Annot /Subtype /Square /NM (a) /Rect [0 0 40 40] /C [1 0 0] >>"},
             {21, "<< /Subtype /Square /NM (a) /Rect [0 0 40 40] /C [1 0 0] >>"},
             {22, "<< /Subtype /Square /NM (a) /Rect [0 0 40 40] /C [1 0 0] /Aprefs [] >>"}});
    const AnnotationContext context(3);
    const auto count = [&](std::uint32_t record) {
        return context.GetNumAnnotationDifferences(doc.Obj(20), doc.Obj(record));
    };
    // Without /AP on the page the comparer is not asked: references alone are no difference.
    EXPECT_EQ(0, count(21));
    EXPECT_EQ(0, count(22));
    // The page's appearance is what the generator draws: equal either way.
    PDF::Annot(doc.Obj(20)).RefreshAppearanceWithDefaults();
    SDF::Obj* normal = PDF::Annot(doc.Obj(20)).GetNormalAppearance();
    ASSERT_TRUE(SDF::ObjIsStream(normal));
    EXPECT_EQ(0, count(21));
    EXPECT_EQ(0, count(22));
    // A drawing the generator does not make cannot be rebuilt from the record.
    const std::string custom = "[3 1] 0 d 0 0 10 10 re S";
    normal->SetStreamData(reinterpret_cast<const std::uint8_t*>(custom.data()), custom.size(),
                          nullptr);
    EXPECT_EQ(1, count(21));
    EXPECT_EQ(0, count(22));
}

TEST(AnnotationDifferences, NamesRepliesAndImportableTypes) {
    // A document annotation without NM goes by its generated name; a reply's target given as
    // a dictionary is compared with the document's parent.
    Doc doc({{20, "<< /Subtype /Square /Rect [0 0 1 1] >>"},
             {22, "<< /Subtype /Text /NM (r) /Rect [0 0 1 1] /IRT 23 0 R >>"},
             {23, "<< /Subtype /Square /NM (p) /Rect [0 0 1 1] >>"},
             {24,
              "<< /Subtype /Text /NM (r) /Rect [0 0 1 1] /IRT << /Subtype /Square /NM (p) "
              "/Rect [5 5 6 6] >> >>"},
             {25, "<< /Subtype /Text /NM (r) /Rect [0 0 1 1] /IRT (q) >>"}});
    SDF::Obj* named = doc.m_doc->AddObj(new SDF::Dict());
    named->PutName("Subtype", "Square");
    named->PutRect("Rect", 0, 0, 1, 1);
    named->PutString("NM", PDF::GenerateName(doc.Obj(20), false).c_str());
    const AnnotationContext context(3);
    EXPECT_EQ(0, context.GetNumAnnotationDifferences(doc.Obj(20), named));
    named->PutString("NM", "other");
    EXPECT_EQ(1, context.GetNumAnnotationDifferences(doc.Obj(20), named));
    EXPECT_EQ(0, context.GetNumAnnotationDifferences(doc.Obj(22), doc.Obj(24)));
    EXPECT_EQ(1, context.GetNumAnnotationDifferences(doc.Obj(22), doc.Obj(25)));

    struct Case {
        const char* annot;
        std::int32_t level;
        bool importable;
    };
    const Case cases[] = {
        {"/Subtype /FileAttachment /Rect [0 0 1 1]", 3, true},
        {"/Subtype /Sound /Rect [0 0 1 1]", 3, false},
        {"/Subtype /Sound /Rect [0 0 1 1]", 4, true},
        {"/Subtype /Popup /Rect [0 0 1 1]", 4, false},
        {"/Subtype /Widget /Rect [0 0 1 1]", 4, false},
        {"/Subtype /Ink /Rect [0 0 1]", 3, false},
        {"/Subtype /Redact /Rect [0 0 1 1]", 1, true},
    };
    for (const Case& c : cases) {
        Doc annots({{20, std::string("<< ") + c.annot + " >>"}});
        EXPECT_EQ(c.importable,
                  AnnotationContext(c.level).ImportSupportsAnnot(PDF::Annot(annots.Obj(20))))
            << c.annot << " at level " << c.level;
    }
}

TEST(WidgetDifferences, CountsFlagsFieldsAndFailures) {
    const CountCase widgets[] = {
        {"/F 4", "/F 68", 0},
        {"/F 4", "/F 6", 1},
        {"/F 4 /Ff 2", "/F 4 /Ff 2", 0},
        {"/F 4 /Ff 2", "/F 4 /Ff 0", 1},
        {"/MK << /BG [1] >>", "/MK << /BG [1 1 1] >>", 0},
        {"/MK << /BG [1] /CA (x) >>", "/MK << /BG [1] /CA (y) >>", 1},
        {"/MK << /BG [1] >>", "", 0},
    };
    const WidgetContext context;
    ExpectCounts(context, std::begin(widgets), std::end(widgets),
                 "/Subtype /Widget /FT /Tx /T (f) /Rect [0 0 10 10]");

    // A field without any "FT" makes the count fail: it is 6, with a warning.
    Doc doc({{20, "<< /Subtype /Widget /T (f) /Rect [0 0 1 1] /MaxLen 5 >>"},
             {21, "<< /Subtype /Widget /T (f) /Rect [0 0 1 1] >>"}});
    TestSupport::WarningRecorder warnings;
    EXPECT_EQ(6, context.GetNumAnnotationDifferences(doc.Obj(20), doc.Obj(21)));
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_EQ("GetNumAnnotationDifferences", warnings.Get()[0].function);
}

TEST(WidgetDifferences, TheDefaultAppearanceFontComesIntoTheFormResources) {
    struct Case {
        const char* da;
        const char* expected_da;
        const char* added_base_font;  // under the DA's font name; none: nothing added
    };
    const Case cases[] = {
        {"/Helv 12 Tf 0 g", "/Helv 12 Tf 0 g", nullptr},
        {"/F1 12 Tf 0 g", "/F5 12 Tf 0 g", nullptr},
        {"/Unknown 9 Tf", "/Unknown 9 Tf", "Helvetica"},
        {"/Courier 9 Tf", "/Courier 9 Tf", "Courier"},
    };
    for (const Case& c : cases) {
        Doc doc({{20, std::string("<< /Subtype /Widget /DA (") + c.da + ") >>"}});
        WidgetContext().FindOrAddFontInDR(doc.Obj(20), *doc.m_doc);
        UString da;
        doc.Obj(20)->FindObj(SDF::Name("DA"))->GetAsPDFText(da);
        EXPECT_EQ(c.expected_da, da.ConvertToUtf8());
        SDF::Obj* fonts = doc.Obj(1)->FindObjWithPath("AcroForm/DR/Font");
        double size = 0;
        const std::string name = ParseDAFontAndSize(doc.Obj(20)->FindObj(SDF::Name("DA")), size);
        if (c.added_base_font == nullptr) {
            EXPECT_EQ(2u, fonts->Size()) << c.da;
            continue;
        }
        SDF::Obj* added = fonts->FindObj(SDF::Name(name.c_str()));
        ASSERT_NE(nullptr, added) << c.da;
        EXPECT_STREQ(c.added_base_font, added->FindObj(SDF::Name("BaseFont"))->GetName());
        EXPECT_STREQ("Type1", added->FindObj(SDF::Name("Subtype"))->GetName());
    }
}

// A resource font that cannot be read is reported and passed over; a DA without a font operand
// adds no font.
TEST(WidgetDifferences, UnreadableResourceFontsAndDAsWithoutFont) {
    Doc doc({{20, "<< /Subtype /Widget /DA (/Helv 12 Tf) >>"},
             {21, "<< /Subtype /Widget /DA (0 g) >>"}});
    SDF::Obj* fonts = doc.Obj(1)->FindObjWithPath("AcroForm/DR/Font");
    fonts->PutNumber("F7", 5);
    TestSupport::WarningRecorder warnings;
    WidgetContext().FindOrAddFontInDR(doc.Obj(20), *doc.m_doc);
    // Reading the fonts that are there may warn too: only the unreadable one is the import's.
    EXPECT_EQ(1, std::count_if(warnings.Get().begin(), warnings.Get().end(),
                               [](const TestSupport::RecordedWarning& warning) {
                                   return warning.function == "FindOrAddFontInDR";
                               }));
    EXPECT_EQ(3u, fonts->Size());
    WidgetContext().FindOrAddFontInDR(doc.Obj(21), *doc.m_doc);
    EXPECT_EQ(3u, fonts->Size());
}

TEST(ActionComparisons, DestinationsActionsAndFieldLists) {
    // Document actions (20-26) against XFDF actions (30-36), whose pages are indices.
    Doc doc({{20, "<< /S /GoTo /D [5 0 R /XYZ 100 700 0] >>"},
             {30, "<< /S /GoTo /D [2 /XYZ 100.004 700 0] >>"},
             {31, "<< /S /GoTo /D [2 /XYZ 100.01 700 0] >>"},
             {21, "<< /S /GoTo /D [7 0 R /XYZ 100 700 0] >>"},
             {32, "<< /S /GoTo /D [4 /XYZ 1 1 3] >>"},
             {22, "<< /S /ResetForm /Flags 1 >>"},
             {33, "<< /S /ResetForm /Flags 3 >>"},
             {34, "<< /S /ResetForm /Flags 2 >>"},
             {23, "<< /S /Launch /F (x) >>"},
             {24, "<< /S /Hide /T [(a) (b)] >>"},
             {35, "<< /S /Hide /T [(a)] >>"},
             {36, "<< /S /Hide /T [(a) (b)] >>"},
             // A chain whose "Next" leads back to itself.
             {25, "<< /S /Launch /Next 25 0 R >>"},
             // A submission without a URL against an empty one: the flags still count.
             {26, "<< /S /SubmitForm /Flags 4 >>"},
             {37, "<< /S /SubmitForm /F << /F () >> /Flags 4 >>"},
             {38, "<< /S /SubmitForm /F << /F () >> /Flags 1 >>"},
             // Page indices below 0 are pages of no document, each its own.
             {27, "[-1 /Fit]"},
             {39, "[-2 /Fit]"},
             {40, "[-1 /Fit]"}});
    struct Case {
        std::uint32_t doc;
        std::uint32_t xfdf;  // 0: none
        bool equal;
    };
    const Case cases[] = {
        {20, 30, true},  {20, 31, false}, {21, 32, true},  {22, 33, true},
        {22, 34, false}, {23, 0, true},   {24, 35, false}, {24, 36, true},
        {25, 0, true},   {26, 37, true},  {26, 38, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal,
                  ActionChainsEqual(doc.Obj(c.doc), c.xfdf == 0 ? nullptr : doc.Obj(c.xfdf), true))
            << c.doc << " against " << c.xfdf;
    }
    EXPECT_FALSE(ExplicitDestinationsEqual(doc.Obj(27), doc.Obj(39), doc.Obj(27)));
    EXPECT_TRUE(ExplicitDestinationsEqual(doc.Obj(27), doc.Obj(40), doc.Obj(27)));
}

// While a download is incomplete, a destination's page that has not arrived is numbered as the
// owner of the download gave it to the document (object 8, no page dictionary yet; object 5,
// given as page 2); a page that has arrived is numbered by the download's pages, which this
// file without linearization data does not give, so it has no number (0) until the download
// is complete; then, and for a document read from complete bytes, the page tree numbers it.
TEST(ActionComparisons, DestinationPagesOfAnIncompleteDownload) {
    const std::map<std::uint32_t, std::string> objects = {
        {8, "<< >>"}, {20, "[8 0 R /Fit]"}, {21, "[4 0 R /Fit]"}, {22, "[5 0 R /Fit]"}};
    Doc download(objects, true);
    EXPECT_EQ(0, GetDestinationPageNumber(download.Obj(22)));
    download.m_doc->SetDownloadMissingPages({{5, 2}, {8, 3}});
    EXPECT_EQ(3, GetDestinationPageNumber(download.Obj(20)));
    EXPECT_EQ(2, GetDestinationPageNumber(download.Obj(22)));
    // Object 4 is no missing page.
    EXPECT_EQ(0, GetDestinationPageNumber(download.Obj(21)));
    download.m_doc->SetDownloadMissingPages({{8, 3}});
    EXPECT_EQ(0, GetDestinationPageNumber(download.Obj(22)));
    download.m_doc->SetDownloadMissingPages({{5, 2}});
    download.m_doc->MarkDownloadComplete();
    EXPECT_EQ(3, GetDestinationPageNumber(download.Obj(22)));

    Doc whole(objects);
    whole.m_doc->SetDownloadMissingPages({{5, 2}});
    EXPECT_EQ(3, GetDestinationPageNumber(whole.Obj(22)));
}

TEST(ActionComparisons, WidgetActions) {
    // A JavaScript action makes a widget differ from one without, an unsupported one does
    // not; a "U" script with neither widget holding "A" is a difference, with one it is not.
    const CountCase widgets[] = {
        {"/A << /S /JavaScript /JS (x) >>", "", 1},
        {"/A << /S /Launch /F (x) >>", "", 0},
        {"/A << /S /JavaScript /JS (x) >>", "/A << /S /JavaScript /JS (x) >>", 0},
        {"/AA << /U << /S /JavaScript /JS (x) >> >>", "", 1},
        {"/AA << /U << /S /JavaScript /JS (x) >> >> /A << /S /Launch /F (x) >>", "", 0},
    };
    ExpectCounts(WidgetContext(), std::begin(widgets), std::end(widgets),
                 "/Subtype /Widget /FT /Tx /T (f) /Rect [0 0 10 10]");
}

}  // namespace
}  // namespace FDF
}  // namespace qel

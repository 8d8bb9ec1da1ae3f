#include <gtest/gtest.h>

#include <string>

#include "PDF/Annots/Annots.h"
#include "PDF/Annots/FreeTextLayout.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Private/FreeTextLayoutFlow.h"
#include "PDF/Runtime/Initialize.h"
#include "PDF/Runtime/LibraryServices.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/FreeTextTestSupport.h"
#include "Tests/PDF/TextLayoutFake.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using testing::MakeAppearanceDoc;
using testing::ObjNum;

// Annotation text is laid out by a fake of the layout library.
class FreeTextLayout : public StandardFontsTest {
    testing::ScopedTextLayoutFake m_layout;
};

// "Hi" in Helvetica at 10 points on the baseline y = 10.
const char* const kText = "BT /F1 10 Tf 1 0 0 1 5 10 Tm (Hi) Tj ET";

TEST_F(FreeTextLayout, TheFirstLineMovesToTheTopOfTheBox) {
    struct Case {
        const char* contents;
        double top;
        const char* moved;
    };
    // The ascent point (0.8 × 10 above the baseline) is above the ink of "Hi" (7.18): it goes
    // to the top; every leading line break lowers the text by a font size more.
    const Case cases[] = {
        {"(Hi)", 50, "1 0 0 1 0 32 cm"},
        {"(\\r\\n\\nHi)", 50, "1 0 0 1 0 2 cm"},
        {"( \\nHi)", 50, "1 0 0 1 0 32 cm"},
        {"(\\nHi)", 30, "1 0 0 1 0 2 cm"},
        {"(Hi)", 12, "1 0 0 1 0 -6 cm"},
        // Shifts within (-1, 1) leave the stream as it is.
        {"(Hi)", 18.5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        auto doc = MakeAppearanceDoc(
            {{4, std::string("<< /Subtype /FreeText /Contents ") + c.contents + " >>"},
             {10, testing::Type1Font("Helvetica")}},
            {{20, {"/BBox [0 0 100 50] /Resources << /Font << /F1 10 0 R >> >>", kText}}});
        SDF::Obj* stream = ObjNum(*doc, 20);
        ElementWriter writer;
        SDF::Obj* result = Annots::AdjustVerticalTextPosition(
            ObjNum(*doc, 4), stream, Rect(0, 0, 100, c.top), writer, 0, 0, -1, false);
        EXPECT_EQ(stream, result);
        const std::string drawn = StreamBytes(result);
        if (c.moved == nullptr) {
            EXPECT_EQ(kText, drawn);
        } else {
            EXPECT_NE(std::string::npos, drawn.find(c.moved)) << drawn;
            EXPECT_NE(std::string::npos, drawn.find("(Hi)")) << drawn;
        }
    }
}

TEST_F(FreeTextLayout, TheTextIsLaidOutInTheInsetBoxTurnedByTheRotation) {
    auto doc = MakeAppearanceDoc(
        {{4, "<< /Subtype /FreeText /Rect [0 0 100 40] /DA (/Helv 10 Tf 0 g) /BS << /W 2 >> >>"},
         {5, "<< /Subtype /FreeText /Rect [0 0 100 40] /DA (/Helv 10 Tf) /Rotate 90 >>"},
         {6, "<< /Subtype /FreeText /Rect [0 0 100 40] /DA (/Helv 10 Tf 0 g 9 Tf) >>"}});
    struct Case {
        std::uint32_t annot;
        const char* placed;
    };
    // The box inset by the border (3 × 2 off width and height) moves the text origin to
    // (3, 3 + 0.2 × 10); a quarter turn puts it at the lower right corner of the box inset by
    // a border of 1, turned to run upwards.
    const Case cases[] = {{4, "1 0 0 1 3 5 cm"}, {5, "0 1 -1 0 98.5 1.5 cm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annot);
        SDF::Obj* annot = ObjNum(*doc, c.annot);
        ElementWriter writer;
        ElementBuilder builder;
        writer.BeginNewStream(*doc, false);
        ColorComponents blue(0, 0, 1, 0);
        SDF::Obj* stream = Annots::GenerateTextAppearance(annot, Rect(0, 0, 100, 40),
                                                          UString(StringRef("Line one\r\nTwo")),
                                                          writer, builder, *doc, {}, blue);
        const std::string drawn = StreamBytes(stream);
        EXPECT_NE(std::string::npos, drawn.find(c.placed)) << drawn;
        EXPECT_NE(std::string::npos, drawn.find("(Line one)")) << drawn;
        EXPECT_NE(std::string::npos, drawn.find("(Two)")) << drawn;
        EXPECT_NE(std::string::npos, drawn.find("0 0 1 rg")) << drawn;
    }
}

// The flow of rich text: the largest size of its runs and the alignment of its first
// paragraph, which the text box's placement reads.
TEST_F(FreeTextLayout, TheFlowGivesItsLargestSizeAndFirstAlignment) {
    struct Case {
        const char* text;
        std::int32_t alignment;
        double largest;
        bool centred;
        bool top;
    };
    const Case cases[] = {
        {"Plain\rtext", 1, 10, false, true},
        {"<body><p style=\"text-align:right\">a<span style=\"font-size:20pt\">b</span></p>"
         "<p>c</p></body>",
         -1, 20, false, true},
        {"<body style=\"text-valign:center\"><p>a<span style=\"font-size:14pt\">b</span></p>"
         "</body>",
         -1, 14, true, false},
        {"<body style=\"text-valign:bottom\"><p>a</p></body>", 2, 10, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Annots::TextAppearanceStyle style;
        style.m_font_size = 10;
        style.m_alignment = c.alignment;
        const auto flow = Annots::MakeTextFlow(nullptr, UString(StringRef(c.text)), style);
        EXPECT_DOUBLE_EQ(c.largest, Annots::LargestFontSize(*flow));
        EXPECT_EQ(c.centred, flow->IsVerticallyCentred());
        EXPECT_EQ(c.top, flow->IsTopAligned());
        const bool right =
            c.alignment == 2 || std::string(c.text).find("right") != std::string::npos;
        EXPECT_EQ(right, Annots::IsParagraphAlignment(*flow, 2));
        EXPECT_EQ(c.alignment == 1, Annots::IsParagraphAlignment(*flow, 3));
    }
}

// The layout gets the inset box as its page (a box lower than two font sizes one half size
// wider), its first-line height moves the text; without the layout the box gets no text.
TEST_F(FreeTextLayout, TheLayoutServiceLaysTheTextOutAndItsAbsenceIsReportedOnce) {
    // A started library, whose missing service is told as a warning (a library that was never
    // started raises: Tests/Setup).
    Initialize();
    auto doc = MakeAppearanceDoc(
        {{4, "<< /Subtype /FreeText /Rect [0 0 100 40] /DA (/Helv 10 Tf 0 g) /BS << /W 2 >> >>"}});
    SDF::Obj* annot = ObjNum(*doc, 4);
    const auto generate = [&] {
        ElementWriter writer;
        ElementBuilder builder;
        writer.BeginNewStream(*doc, false);
        return StreamBytes(Annots::GenerateTextAppearance(annot, Rect(0, 0, 100, 40),
                                                          UString(StringRef("One")), writer,
                                                          builder, *doc, {}, {0, 0, 0, 0}));
    };
    TestSupport::WarningRecorder warnings;
    const std::string laid_out = generate();
    EXPECT_TRUE(warnings.Get().empty());
    EXPECT_EQ(1, testing::LastFakeLayoutPage().m_calls);
    EXPECT_DOUBLE_EQ(94, testing::LastFakeLayoutPage().m_width);
    EXPECT_DOUBLE_EQ(34, testing::LastFakeLayoutPage().m_height);
    EXPECT_NE(std::string::npos, laid_out.find("(One)")) << laid_out;

    LibraryServices none = GetLibraryServices();
    none.m_layout_text_appearance = nullptr;
    InstallLibraryServices(none);
    const std::string empty = generate();
    EXPECT_EQ(1, testing::LastFakeLayoutPage().m_calls);
    EXPECT_NE(std::string::npos, empty.find("1 0 0 1 3 5 cm")) << empty;
    EXPECT_EQ(std::string::npos, empty.find("BT")) << empty;
    // The missing service is reported once per process, naming the call that installs it.
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_NE(std::string::npos, warnings.Get()[0].message.find("Setup::StartLibrary"));
    generate();
    EXPECT_EQ(1u, warnings.Get().size());
    Terminate(0);
}

}  // namespace
}  // namespace PDF
}  // namespace qel

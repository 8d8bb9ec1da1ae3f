// A page with lines of every ending, leader lines and captions, ink smoothed and not,
// polylines, polygons plain and cloudy and the fourteen standard stamps, all without
// appearances: refreshed and saved, it passes qpdf's check and both independent renderers draw
// it without errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PDF/Annots/Annot.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/ImportTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

// The annotation dictionaries of the page, each placed in its own row.
std::vector<std::string> Annotations() {
    std::vector<std::string> annots;
    // Each name is put into both slots of /LE, so both ends of a line show the same ending. The
    // last one, Unknown, is not an ending that PDF defines.
    const char* endings[] = {"Square",      "Circle", "Diamond",    "OpenArrow",
                             "ClosedArrow", "Butt",   "ROpenArrow", "RClosedArrow",
                             "Slash",       "None",   "Unknown"};
    // The eleven lines go down the left column in steps of 30, from y = 760 to y = 460. They end
    // at x = 240, clear of the shapes that start at x = 300, and their lowest /Rect edge, 450, is
    // well above the stamps.
    double y = 760;
    for (const char* ending : endings) {
        // std::to_string writes a double in fixed notation, 760.000000 for instance, never with an
        // exponent, which PDF numbers do not allow. The /Rect reaches 10 units beyond the line on
        // every side to leave room for the endings.
        annots.push_back("<< /Type /Annot /Subtype /Line /Rect [40 " + std::to_string(y - 10) +
                         " 240 " + std::to_string(y + 10) + "] /L [50 " + std::to_string(y) +
                         " 230 " + std::to_string(y) + "] /LE [/" + ending + " /" + ending +
                         "] /C [0 0 1] /IC [1 1 0] /BS << /W 2 >> >>");
        y -= 30;
    }
    // The line runs from x = 310 to x = 550, so its length is the 240 named in the caption. The
    // leader entries add up to 20 + 5 + 10 = 35 units across the line.
    annots.push_back(
        "<< /Type /Annot /Subtype /Line /Rect [300 700 560 760] /L [310 710 550 710]"
        " /LL 20 /LLO 5 /LLE 10 /Cap true /Contents (Measured 240) /C [1 0 0]"
        " /LE [/OpenArrow /OpenArrow] >>");
    // The caption stands above the line (/CP /Top) with an offset from /CO, and it comes both as
    // plain /Contents and as rich text in /RC. The rich text has its own colour, different from
    // the green in /C.
    annots.push_back(
        "<< /Type /Annot /Subtype /Line /Rect [300 620 560 680] /L [310 650 550 650]"
        " /Cap true /CP /Top /CO [0 10] /Contents (Above) /C [0 0.5 0] /LE [/Circle /Square]"
        " /RC (<body style=\"font-size:12pt\"><p style=\"color:#FF00FF\">Above</p></body>) >>");
    // The second stroke of /InkList holds a single point, the edge case of a stroke without any
    // segment.
    annots.push_back(
        "<< /Type /Annot /Subtype /Ink /Rect [300 500 560 600] /C [1 0 0] /BS << /W 3 >>"
        " /InkList [[310 510 350 590 400 520 450 580] [500 550]] >>");
    // Three points that do not lie on one line, so that a smoothed stroke and a straight one would
    // differ; the key in /MK turns smoothing off.
    annots.push_back(
        "<< /Type /Annot /Subtype /Ink /Rect [300 400 560 480] /C [0 0 1] /IT /InkHighlight"
        " /MK << /__smooth_with_bezier_curve false >> /InkList [[310 410 400 470 550 420]] >>");
    annots.push_back(
        "<< /Type /Annot /Subtype /PolyLine /Rect [300 300 560 380] /C [0 0 0] /IC [0 1 0]"
        " /Vertices [310 310 400 370 480 320 550 370] /LE [/ClosedArrow /Diamond] >>");
    annots.push_back(
        "<< /Type /Annot /Subtype /Polygon /Rect [300 200 420 280] /C [0 0 1] /IC [0.8 0.8 1]"
        " /Vertices [310 210 410 210 360 270] >>");
    // /BE with style /C asks for the cloudy border. The vertices stay 10 units inside the /Rect,
    // which gives the bulges some room.
    annots.push_back(
        "<< /Type /Annot /Subtype /Polygon /Rect [440 200 560 280] /C [1 0 0]"
        " /BE << /S /C /I 1 >> /Vertices [450 210 550 210 550 270 450 270] >>");
    // The names go into /Name as they stand, so they must be valid PDF names without spaces. Their
    // number must match the bound of the loop below.
    const char* stamps[] = {"Approved",
                            "Experimental",
                            "NotApproved",
                            "AsIs",
                            "Expired",
                            "NotForPublicRelease",
                            "Confidential",
                            "Final",
                            "Sold",
                            "Departmental",
                            "ForComment",
                            "TopSecret",
                            "ForPublicRelease",
                            "Draft"};
    for (int i = 0; i < 14; ++i) {
        // Seven stamps to a row. Stamp 9 gets x = 40 + 2 * 80 = 200 and sy = 100 - 1 * 50 = 50;
        // the division of integers picks the row. The last column ends at 520 + 75 = 595, inside
        // the page width of 612.
        const double x = 40 + (i % 7) * 80;
        const double sy = 100 - (i / 7) * 50;
        annots.push_back("<< /Type /Annot /Subtype /Stamp /Name /" + std::string(stamps[i]) +
                         " /Rect [" + std::to_string(x) + " " + std::to_string(sy) + " " +
                         std::to_string(x + 75) + " " + std::to_string(sy + 30) + "] /CA 0.8 >>");
    }
    return annots;
}

// Fonts ready as after the library's start: the pre-save pass embeds the fonts made for text.
class DrawnAnnotationsPage : public StandardFontsTest {};

// The external programs qpdf, pdftoppm and mutool must be found by their bare names. The checks
// are EXPECTs, so one failing tool does not keep the others from running.
TEST_F(DrawnAnnotationsPage, RefreshedPageChecksAndRenders) {
    const std::vector<std::string> annots = Annotations();
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    std::string refs;
    // Annotation i becomes object 10 + i, which leaves the low numbers to the catalog, the page
    // tree and the page. The refresh loop relies on the same numbering.
    for (std::size_t i = 0; i < annots.size(); ++i) {
        refs += std::to_string(10 + i) + " 0 R ";
        pdf.AddObject(static_cast<std::uint32_t>(10 + i), annots[i]);
    }
    // The page is added after its annotations because refs is complete only now.
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + refs + "] >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < annots.size(); ++i) {
        const Annot annot(testing::ObjNum(*doc, static_cast<std::uint32_t>(10 + i)));
        annot.RefreshAppearanceWithDefaults();
        // The dictionaries have no /AP, so a normal appearance found here was made by the refresh.
        drawn += annot.GetNormalAppearance() != nullptr ? 1 : 0;
    }
    // Every annotation is drawn, the line of the unknown ending included (without its ending).
    EXPECT_EQ(annots.size(), drawn);

    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("drawn-annotations-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "page.pdf").string();
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before qpdf opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    output.clear();
    // Any output at all fails this check, so a mere warning from pdftoppm counts too. The low
    // resolution of 20 keeps the picture small, 170 pixels wide for the 612 units of the page.
    EXPECT_EQ(0, Testing::RunCommand(
                     "pdftoppm -r 20 -png " + path + " " + (folder / "poppler").string(), output));
    EXPECT_EQ("", output);
    output.clear();
    EXPECT_EQ(0,
              Testing::RunCommand(
                  "mutool draw -r 20 -o " + (folder / "mupdf.png").string() + " " + path, output));
    // Unlike above, other output is tolerated here and only the word "error" fails the test.
    EXPECT_EQ(std::string::npos, output.find("error")) << output;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace PDF
}  // namespace qel

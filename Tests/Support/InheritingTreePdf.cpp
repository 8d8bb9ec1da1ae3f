/*
 * Builds a small PDF from a map of numbered objects, and reads a page of a PDF back through the
 * pdfinfo and pdffonts commands. The page and content objects come from two helpers, so that pages
 * differ only in their parent, their content stream and the label shown. Reading back runs both
 * commands for a single page and boils their tables down to one line of words, each led by one
 * blank, which a test can compare as a string.
 */
#include "Tests/Support/InheritingTreePdf.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>

#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace TestSupport {
namespace {

std::string Content(const std::string& label) {
    // The label goes into the PDF string as it is, so it must hold no backslash or unbalanced
    // parenthesis. For "A1" the text has 32 bytes, which becomes the Length; the line break before
    // "endstream" is not counted.
    const std::string text = "BT /F1 24 Tf 20 20 Td (" + label + ") Tj ET";
    return "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream";
}

std::string Page(std::uint32_t parent, std::uint32_t content) {
    return "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /Contents " +
           std::to_string(content) + " 0 R >>";
}

// The words of the lines of `text` that begin with `prefix`, after the prefix.
std::string WordsAfter(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    std::string words;
    for (std::string line; std::getline(lines, line);) {
        // A line shorter than the prefix compares as unequal, so it is skipped as well.
        if (line.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        std::istringstream rest(line.substr(prefix.size()));
        for (std::string word; rest >> word;) {
            // Reading word by word shrinks the padding between columns: "   0    200" becomes " 0
            // 200".
            words += " " + word;
        }
    }
    return words;
}

// The first words of pdffonts' table rows (the font names), each after a blank.
std::string FontNames(const std::string& table) {
    std::istringstream lines(table);
    std::string names;
    bool in_rows = false;
    for (std::string line; std::getline(lines, line);) {
        if (in_rows) {
            std::istringstream row(line);
            std::string name;
            if (row >> name) {
                names += " " + name;
            }
        }
        // Set only after the row test, so that the line of dashes is not itself taken for a font;
        // from then on it stays set.
        in_rows = in_rows || line.compare(0, 4, "----") == 0;
    }
    return names;
}

}  // namespace

std::string MakeInheritingTreePdf() {
    // Pages 7 and 8 take everything from the root, since node 3 holds nothing to inherit. Pages 9
    // and 10 take MediaBox, Rotate and the font from node 4, but CropBox still from the root,
    // because node 4 has none.
    const std::map<std::uint32_t, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2,
         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 4 /MediaBox [0 0 200 200] "
         "/CropBox [0 0 180 190] /Rotate 180 /Resources << /Font << /F1 5 0 R >> >> >>"},
        {3, "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R 8 0 R] /Count 2 >>"},
        {4,
         "<< /Type /Pages /Parent 2 0 R /Kids [9 0 R 10 0 R] /Count 2 /MediaBox [0 0 500 700] "
         "/Rotate 90 /Resources << /Font << /F1 6 0 R >> >> >>"},
        {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"},
        {7, Page(3, 11)},
        {8, Page(3, 12)},
        {9, Page(4, 13)},
        {10, Page(4, 14)},
        {11, Content("A1")},
        {12, Content("A2")},
        {13, Content("B1")},
        {14, Content("B2")},
    };
    return MakePdf(objects, "/Root 1 0 R");
}

std::string SeenPageAttributes(const std::string& path, int n) {
    const std::string pages =
        " -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + path + "'";
    std::string info;
    std::string fonts;
    // When pdfinfo fails, pdffonts does not run and its text stays empty. The path stands between
    // single quotes, so it may hold blanks but no single quote.
    if (Testing::RunCommand("pdfinfo -box" + pages, info) != 0 ||
        Testing::RunCommand("pdffonts" + pages, fonts) != 0) {
        return info + fonts;
    }
    // pdfinfo writes the page number right-aligned in four places.
    char page[32];
    // For page 3 this gives "Page    3"; with a single blank the prefix would match no line.
    std::snprintf(page, sizeof page, "Page %4d", n);
    const std::string prefix(page);
    return "media" + WordsAfter(info, prefix + " MediaBox:") + " crop" +
           WordsAfter(info, prefix + " CropBox:") + " rot" + WordsAfter(info, prefix + " rot:") +
           " fonts" + FontNames(fonts);
}

}  // namespace TestSupport
}  // namespace qel

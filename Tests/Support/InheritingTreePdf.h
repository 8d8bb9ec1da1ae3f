// A page tree whose nodes pass boxes, rotation and fonts on to their pages, and what the
// independent readers (pdfinfo, pdffonts) show of each page of a file, for the tests of what
// an edit of the tree leaves each page.
#pragma once

#include <string>

namespace qel {
namespace TestSupport {

// A file of four pages that show "A1", "A2", "B1" and "B2", in two nodes of two pages each.
// The root holds /MediaBox [0 0 200 200], /CropBox [0 0 180 190], /Rotate 180 and /Resources
// whose /F1 is Helvetica; the second node holds its own /MediaBox [0 0 500 700], /Rotate 90 and
// /Resources whose /F1 is Courier. No page holds any of these itself.
std::string MakeInheritingTreePdf();

// What pdfinfo and pdffonts show of page `n` of the file:
// "media 0 0 500 700 crop 0 0 180 190 rot 90 fonts Courier"; the readers' messages when they
// fail.
std::string SeenPageAttributes(const std::string& path, int n);

}  // namespace TestSupport
}  // namespace qel

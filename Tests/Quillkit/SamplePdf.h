// Small PDF files for the program's tests: pages that show their own label ("A1", "A2" ...),
// with an outline, a form field, a link and a title when asked for.
#pragma once

#include <string>
#include <vector>

namespace qel {
namespace testing_support {

struct SampleOutlineItem {
    std::string title;
    int page = 1;     // the page the item goes to (1-based)
    int parent = -1;  // index of the parent item in the list; -1 for a top-level item
    // "goto" (an explicit destination), "action" (a GoTo action), "uri" or "javascript"
    std::string kind = "goto";
};

// How the pages hang in the page tree.
enum class SampleTree {
    e_flat,         // every page a kid of the root
    e_unreachable,  // the root's one kid is a node without kids; the counts still promise pages
};

struct SampleSpec {
    std::string label = "P";  // page n shows label + n
    int pages = 1;
    std::vector<SampleOutlineItem> outline;
    bool form_field = false;      // a text field on page 1
    bool link = false;            // a link on page 1 to the last page
    std::string title;            // the information dictionary's "Title" (none when empty)
    std::string xmp;              // the packet of the catalog's "Metadata" (none when empty)
    std::string catalog_entries;  // more entries of the catalog ("/PageMode /UseOutlines")
    int filler_bytes = 0;         // bytes of hard-to-compress filler in each page's content
    SampleTree tree = SampleTree::e_flat;
    // With form_field: the field's appearance is empty, and the form asks readers to rebuild
    // it ("NeedAppearances" true), as LibreOffice and pdflatex forms do.
    bool need_appearances = false;
    // With form_field and not empty: the form also holds XFA datasets that give the field
    // (then named "form1[0].name[0]") this value; the field's own "V" stays "Ada".
    std::string xfa_value;
};

// A plain sample of `count` pages labelled label + number.
SampleSpec Pages(const std::string& label, int count);

// A complete PDF file with a classic cross-reference table.
std::string MakeSamplePdf(const SampleSpec& spec);
void WriteSamplePdf(const std::string& path, const SampleSpec& spec);

}  // namespace testing_support
}  // namespace qel

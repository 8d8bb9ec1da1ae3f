// Two files merged through the library: the pages of the second after those of the first.
#include <cstdio>
#include <vector>

#include "Common/Exception.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "Setup/Start.h"
using namespace qel;
int main(int argc, char** argv) {
    // The program name and three paths make four arguments. A wrong count ends with status 2
    // before the library starts, apart from status 1 for a library error.
    if (argc != 4) {
        std::fprintf(stderr, "usage: merge_files first.pdf second.pdf merged.pdf\n");
        return 2;
    }
    Setup::StartLibrary();
    int status = 0;
    try {
        PDF::PDFDoc first{UString(StringRef(argv[1]))};
        PDF::PDFDoc second{UString(StringRef(argv[2]))};
        std::vector<PDF::Page> pages;
        // Page numbers run from 1 to the page count inclusive.
        for (std::int32_t n = 1; n <= second.GetPageTreeCount(); ++n)
            pages.push_back(second.GetPage(n));
        // The second document's pages are imported in one call, then appended one by one in the
        // order of the returned list.
        for (const PDF::Page& page : first.ImportPagesToList(pages, true))
            first.PagePushBack(page);
        first.Save(UString(StringRef(argv[3])), 0, nullptr);
    } catch (const Common::Exception& error) {
        std::fprintf(stderr, "merge_files: %s\n", error.GetMessage());
        status = 1;
    }
    Setup::StopLibrary();
    return status;
}

// The text-editing engine's write-back, for bench/run-bench.sh: every page of the input read
// into galleys, the first character of each line removed and put back, the page content written
// back through the engine's injector and the document saved. Prints the pages and lines; the
// script times the whole process.
//
//   EngineWriteBack INPUT.pdf OUTPUT.pdf
#include <cstdint>
#include <cstdio>

#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ippagegalleys.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"

using namespace qel;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT.pdf OUTPUT.pdf\n", argv[0]);
        return 2;
    }
    Setup::StartLibrary();
    IPDoc* const engine = ipDocCreate(nullptr);
    // The engine document owns the library document once bound.
    auto* const pdf = new PDF::PDFDoc(UString(StringRef(argv[1])));
    ipBindingCreate(engine, pdf);
    const std::int32_t pages = pdf->CountPages();
    long lines = 0;
    for (std::int32_t number = 0; number < pages; ++number) {
        IPPage* const page = ipPageCreate(engine, number);
        std::int32_t status = 0;
        for (IPVisGroup* g = ipPageMakeGalleys(page, &status); g != nullptr; g = g->nextGalley) {
            for (IPTextLine* line = g->firstLine; line != nullptr; line = line->next) {
                if (line->count > 0) {
                    const std::int32_t first = ipTLGetUnicode(line, 0);
                    ipTLDeleteRange(line, 0, 1);
                    ipTLInsertChar(line, 0, first, nullptr, 0, nullptr, nullptr);
                    ++lines;
                }
            }
        }
        ipPagePrepareInjection(page);
        PDF::RewritePageContent(pdf->GetPage(number + 1), *page->injector);
    }
    pdf->Save(UString(StringRef(argv[2])), 0, nullptr);
    ipDocFree(engine);
    Setup::StopLibrary();
    std::printf("%d pages, %ld lines written back\n", pages, lines);
    return 0;
}

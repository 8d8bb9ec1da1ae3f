// A word of a page replaced through the text-editing engine, "old" by "new", the rest unchanged.
#include <string>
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
int main(int, char** argv) {
    Setup::StartLibrary();
    IPDoc* engine = ipDocCreate(nullptr);
    engine->reflowOnInsert = 1;  // an edit places the rest of its line again
    auto* pdf = new PDF::PDFDoc(UString(StringRef(argv[1])));  // the engine document's, once bound
    ipBindingCreate(engine, pdf);
    IPPage* page = ipPageCreate(engine, 0);
    std::int32_t status = 0;
    for (IPVisGroup* g = ipPageMakeGalleys(page, &status); g; g = g->nextGalley)
        for (IPTextLine* line = g->firstLine; line; line = line->next) {
            std::string text;
            for (std::int32_t i = 0; i < line->count; ++i)
                text += char(ipTLGetUnicode(line, i));
            if (const std::size_t at = text.find("old"); at != std::string::npos) {
                ipTLDeleteRange(line, int(at), 3);    // the old word, the rest closed up
                for (std::int32_t k = 0; k < 3; ++k)  // the new one in its place
                    ipTLInsertChar(line, int(at) + k, "new"[k], nullptr, 0, nullptr, nullptr);
            }
        }
    ipPagePrepareInjection(page);
    PDF::RewritePageContent(pdf->GetPage(1), *page->injector);
    pdf->Save(UString(StringRef(argv[2])), 0, nullptr);
    ipDocFree(engine);
    Setup::StopLibrary();
}

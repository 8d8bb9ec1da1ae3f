// A page written back through the text-editing engine without an edit: its text read into the
// engine's galleys and written again through the library's content rewriter, with the engine's
// start settings, as an editor that saves an untouched page does. The document is then saved
// whole. scripts/write-back-sweep.py runs it over a folder of real files and compares their
// words before and after.
//
//   build/bench/UneditedWriteBack IN.pdf OUT.pdf [PAGE [PASSWORD]]
//
// PAGE is 1-based (1 by default). Exits 0 when the page was written back, 3 when the document
// has no such page, and 2 with the error on the error stream when it could not be written back.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ippagegalleys.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"

namespace qel {
namespace {

// Writes the page back; the engine's status of its last step (0 when it went through).
std::int32_t WriteBack(const char* in, const char* out, std::int32_t number, const char* password) {
    auto* pdf = new PDF::PDFDoc(UString(StringRef(in)));
    if (password && !pdf->InitStdSecurityHandler(UString(StringRef(password)))) {
        delete pdf;
        std::cerr << "the password does not open " << in << std::endl;
        return 2;
    }
    if (number < 1 || number > pdf->CountPages()) {
        delete pdf;
        std::cerr << in << " has no page " << number << std::endl;
        return 3;
    }
    // The engine document owns the library document once bound, and frees it on every way out.
    const std::unique_ptr<IPDoc, void (*)(IPDoc*)> engine(ipDocCreate(nullptr), ipDocFree);
    ipBindingCreate(engine.get(), pdf);
    IPPage* page = ipPageCreate(engine.get(), number - 1);
    std::int32_t status = 0;
    ipPageMakeGalleys(page, &status);
    if (status == 0) {
        status = ipPagePrepareInjection(page);
    }
    if (status == 0) {
        PDF::RewritePageContent(pdf->GetPage(number), *page->injector);
        pdf->Save(UString(StringRef(out)), 0, nullptr);
    } else {
        std::cerr << "the engine gave status " << status << std::endl;
    }
    return status == 0 ? 0 : 2;
}

}  // namespace
}  // namespace qel

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::cerr << "usage: UneditedWriteBack IN.pdf OUT.pdf [PAGE [PASSWORD]]" << std::endl;
        return 1;
    }
    const std::int32_t number = argc > 3 ? std::atoi(argv[3]) : 1;
    std::int32_t result = 2;
    qel::Setup::StartLibrary();
    try {
        result = qel::WriteBack(argv[1], argv[2], number, argc > 4 ? argv[4] : nullptr);
    } catch (const qel::Common::Exception& e) {
        std::cerr << e.GetMessage() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
    }
    qel::Setup::StopLibrary();
    return result;
}

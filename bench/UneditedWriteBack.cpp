// A page written back through the text-editing engine without an edit: its text read into the
// engine's galleys and written again through the library's content rewriter, with the engine's
// start settings, as an editor that saves an untouched page does. The document is then saved
// whole. scripts/write-back-sweep.py runs it over a folder of real files and compares their
// words before and after. With --retype every word of the page is deleted and typed again, with
// the rest of its line placed again (reflowOnInsert), as an editor that replaces each word by
// itself: the page must still read the same words in the same places, but for the kerns inside
// the words, which typed text does not have.
//
//   build/bench/UneditedWriteBack [--retype] IN.pdf OUT.pdf [PAGE [PASSWORD]]
//
// PAGE is 1-based (1 by default). Exits 0 when the page was written back, 3 when the document
// has no such page, and 2 with the error on the error stream when it could not be written back.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Morvat/global/charClass.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ippagegalleys.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"

namespace qel {
namespace {

// Whether the character is not part of a word: a marker, a space, or right-to-left text
// (which the engine types in logical order, not in the line's visual one).
bool OutsideWords(IPTextLine* line, std::int32_t i) {
    const std::int32_t u = ipTLGetUnicode(line, i);
    return ipCharIsMarker(line->chars[i]) || u == ' ' || u == kIPSyntheticSpace ||
           line->chars[i]->rightToLeft || isRightToLeftChar(static_cast<ichar>(u));
}

// Whether the character starts apart from where the one before it ended: a gap made by a TJ
// number or a text move, which ends a word as a space does.
bool StartsApart(const IPTextLine* line, std::int32_t i) {
    const MvtPoint end = line->chars[i - 1]->vis.quad.p[3];
    const MvtPoint start = line->chars[i]->vis.quad.p[0];
    return std::fabs(end.x - start.x) > 0.1f || std::fabs(end.y - start.y) > 0.1f;
}

// Deletes each word of the line (a run of characters between spaces, gaps and markers) and
// types its characters again in its place; the engine's status of the first step that failed
// (0 when all went through).
std::int32_t Retype(IPTextLine* line) {
    for (std::int32_t i = 0; i < line->count;) {
        std::vector<std::int32_t> word;
        for (std::int32_t end = i;
             end < line->count && !OutsideWords(line, end) && (end == i || !StartsApart(line, end));
             ++end) {
            word.push_back(ipTLGetUnicode(line, end));
        }
        if (word.empty()) {
            ++i;
            continue;
        }
        if (const std::int32_t status = ipTLDeleteRange(line, i, std::int32_t(word.size()))) {
            return status;
        }
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (const std::int32_t status = ipTLInsertChar(line, i + std::int32_t(k), word[k],
                                                           nullptr, 0, nullptr, nullptr)) {
                return status;
            }
        }
        i += std::int32_t(word.size());
    }
    return 0;
}

// Writes the page back; the engine's status of its last step (0 when it went through).
std::int32_t WriteBack(const char* in, const char* out, std::int32_t number, const char* password,
                       bool retype) {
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
    engine->reflowOnInsert = retype ? 1 : 0;
    for (IPVisGroup* galley = ipPageMakeGalleys(page, &status); retype && galley && status == 0;
         galley = galley->nextGalley) {
        for (IPTextLine* line = galley->firstLine; line && line->galley == galley && status == 0;
             line = line->next) {
            status = Retype(line);
        }
    }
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
    const bool retype = argc > 1 && std::string(argv[1]) == "--retype";
    if (retype) {
        --argc;
        ++argv;
    }
    if (argc < 3 || argc > 5) {
        std::cerr << "usage: UneditedWriteBack [--retype] IN.pdf OUT.pdf [PAGE [PASSWORD]]"
                  << std::endl;
        return 1;
    }
    const std::int32_t number = argc > 3 ? std::atoi(argv[3]) : 1;
    std::int32_t result = 2;
    qel::Setup::StartLibrary();
    try {
        result = qel::WriteBack(argv[1], argv[2], number, argc > 4 ? argv[4] : nullptr, retype);
    } catch (const qel::Common::Exception& e) {
        std::cerr << e.GetMessage() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
    }
    qel::Setup::StopLibrary();
    return result;
}

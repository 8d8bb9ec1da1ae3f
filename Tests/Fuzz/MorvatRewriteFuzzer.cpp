// Opens the input as a document, binds it to an engine document and reads every page (up to a
// bound), makes the galleys of each page's text and inserts a
// character taken from the input's last bytes, then writes the page back through the engine's
// element injector with the test rewriter and reads the rewritten content again, element by
// element.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Exception.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Support/GalleyLines.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::int32_t kMaxPages = 4;
constexpr std::size_t kEditBytes = 4;
constexpr std::uint32_t kMaxElementsRead = 50000;

// Inserts a character into one line of the page's galley as the edit bytes say.
void Edit(IPPage* page, const std::uint8_t* edits, std::size_t count) {
    if (count < 3) {
        return;
    }
    const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(page);
    if (lines.empty()) {
        return;
    }
    IPTextLine* line = lines[edits[0] % lines.size()];
    const std::int32_t index = edits[1] % (line->count + 1);
    if (ipTLInsertChar(line, index, 0x20 + edits[2] % 0x5F, nullptr, 0, nullptr, nullptr) == 0) {
        ipTLLayout(line);
    }
}

// Reads the page's content again, as far as the bound allows.
void ReadAgain(const PDF::Page& page) {
    PDF::ElementReader reader;
    reader.Begin(page);
    std::uint32_t read = 0;
    for (PDF::Element* element = reader.Next(); element && read < kMaxElementsRead;
         element = reader.Next()) {
        ++read;
    }
    reader.End();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::UseTestingFacesOnce();
    const RefCountedPtr<SDF::SDFDoc> doc = Fuzz::OpenDocument(data, size, true);
    if (!doc || mvdInit() != 0) {
        return 0;
    }
    const std::size_t edit_count = size < kEditBytes ? size : kEditBytes;
    const std::uint8_t* edits = data + size - edit_count;
    // The last byte chooses the large-adjustment switch, the editing view of invisible text
    // (which keeps runs from merging) and whether insertion places the line's characters again.
    const std::uint8_t switches = edit_count > 3 ? edits[3] : 0;
    ipGlobalSetSwitch(IP_SWITCH_LARGE_ADJUST, switches & 1);
    ipGlobalSetShowInvisibleText(switches & 4);
    IPDoc* engine_doc = ipDocCreate(nullptr);
    if (!engine_doc) {
        return 0;
    }
    engine_doc->reflowOnInsert = (switches & 2) ? 1 : 0;
    try {
        auto* library = new PDF::PDFDoc(doc);
        if (ipBindingCreate(engine_doc, library) != 0) {
            delete library;
        } else {
            const std::int32_t pages = library->GetPageTreeCount();
            for (std::int32_t i = 0; i < pages && i < kMaxPages; ++i) {
                IPPage* page = ipPageCreate(engine_doc, i);
                if (!page) {
                    continue;
                }
                Edit(page, edits, edit_count);
                if (ipPagePrepareInjection(page) == 0 && page->injector) {
                    const PDF::Page library_page = library->GetPage(i + 1);
                    PDF::RewritePageContent(library_page, *page->injector);
                    ReadAgain(library_page);
                }
            }
        }
    } catch (const Common::Exception&) {
    }
    ipDocFree(engine_doc);
    ipGlobalSetSwitch(IP_SWITCH_LARGE_ADJUST, 0);
    ipGlobalSetShowInvisibleText(1);
    return 0;
}

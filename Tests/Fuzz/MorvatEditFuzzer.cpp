// Opens the input as a document, binds it to an engine document and reads every page (up to a
// bound), makes the galleys of each page's text, then inserts
// characters and splits runs at positions taken from the input's last bytes, and asks every
// object of the page its optional-content visibility and its edit lock.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Exception.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipoc.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/PDFDoc.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Support/GalleyLines.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::int32_t kMaxPages = 4;
constexpr std::size_t kEditBytes = 16;
constexpr std::uint32_t kMaxObjectsWalked = 20000;

void EditPage(IPPage* page, const std::uint8_t* edits, std::size_t count) {
    const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(page);
    if (!lines.empty()) {
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            IPTextLine* line = lines[edits[i] % lines.size()];
            const std::int32_t index = edits[i + 1] % (line->count + 2) - 1;
            if (edits[i] & 1) {
                ipTLInsertChar(line, index, 0x20 + edits[i + 1] % 0x60, nullptr, 0, nullptr,
                               nullptr);
            } else if (IPVisText* c = line->count > 0 ? ipTLGetChar(line, 0) : nullptr) {
                ipTextSplit(page, c, index);
            }
            const char* mode = nullptr;
            ipTLLeading(line, line->next, &mode);
            ipTLLayout(line);
        }
    }
    std::int32_t status = 0;
    std::uint32_t walked = 0;
    for (IPVis* o = ipPageGetFirstObject(page, &status); o && walked < kMaxObjectsWalked;
         o = ipVisNextInOrder(o), ++walked) {
        ipVisInHiddenOC(page, o);
        ipVisIsEditLocked(o);
        ipVisIsEditable(page, o);
    }
    std::uint8_t locked = 0;
    ipParserMarkedContentOwner(page->parser, &locked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::UseTestingFacesOnce();
    const RefCountedPtr<SDF::SDFDoc> doc = Fuzz::OpenDocument(data, size, true);
    if (!doc || mvdInit() != 0) {
        return 0;
    }
    const std::size_t editCount = size < kEditBytes ? size : kEditBytes;
    const std::uint8_t* edits = data + size - editCount;
    IPDoc* engine_doc = ipDocCreate(nullptr);
    if (!engine_doc) {
        return 0;
    }
    try {
        auto* library = new PDF::PDFDoc(doc);
        if (ipBindingCreate(engine_doc, library) != 0) {
            delete library;
        } else {
            const std::int32_t pages = library->GetPageTreeCount();
            for (std::int32_t i = 0; i < pages && i < kMaxPages; ++i) {
                if (IPPage* page = ipPageCreate(engine_doc, i)) {
                    EditPage(page, edits, editCount);
                }
            }
        }
    } catch (const Common::Exception&) {
    }
    ipDocFree(engine_doc);
    return 0;
}

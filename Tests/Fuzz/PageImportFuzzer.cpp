// The merge of the program on one input: opens it the way the program does (page tree checked),
// imports its pages with their outline, links, fields and structure into a new document and
// appends them, reads every object of the input again (the import gives back what it read only
// to copy it), and saves the new document to memory and reads the result again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Exception.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/PageIterator.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

// Pages imported at most.
constexpr std::size_t kMaxPages = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFLinarDoc> sdf = qel::Fuzz::OpenProgramDocument(data, size);
    if (!sdf) {
        return 0;
    }
    qel::PDF::PDFDoc target;
    try {
        qel::PDF::PDFDoc source(sdf.Get());
        std::vector<qel::PDF::Page> pages;
        for (qel::PDF::PageIterator it = source.PageBegin();
             !it.Equals(source.PageEnd()) && pages.size() < kMaxPages; it.Next()) {
            pages.push_back(it.Current());
        }
        if (pages.empty()) {
            return 0;
        }
        for (const qel::PDF::Page& page : target.ImportPagesToList(pages, true)) {
            target.PagePushBack(page);
        }
    } catch (const qel::Common::Exception&) {
        return 0;
    }
    qel::Fuzz::WalkObjects(*sdf);
    qel::RefCountedPtr<qel::SDF::SDFDoc> saved = qel::Fuzz::SaveAndReopen(target.GetSDFDoc(), 0);
    if (saved) {
        qel::Fuzz::WalkObjects(*saved);
    }
    return 0;
}

// Opens the input as a document the way the program does (page tree checked), copies its pages
// into a new document (the objects they reach, without their parent nodes), appends the copies
// to the new document's page tree, and saves it to memory and reads the result again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Exception.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/PageIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

// Pages copied at most.
constexpr std::size_t kMaxPages = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> sdf = qel::Fuzz::OpenDocument(data, size, true);
    if (!sdf) {
        return 0;
    }
    qel::PDF::PDFDoc target;
    try {
        qel::PDF::PDFDoc source(sdf);
        std::vector<qel::SDF::Obj*> pages;
        qel::SDF::ObjSet parents;
        for (qel::PDF::PageIterator it = source.PageBegin();
             !it.Equals(source.PageEnd()) && pages.size() < kMaxPages; it.Next()) {
            qel::SDF::Obj* page = it.Current().GetSDFObj();
            if (page == nullptr || !page->IsIndirect()) {
                continue;
            }
            pages.push_back(page);
            const qel::SDF::Obj* parent = page->FindObj(qel::SDF::Name("Parent"));
            if (parent != nullptr && parent->IsIndirect()) {
                parents.insert(parent);
            }
        }
        if (pages.empty()) {
            return 0;
        }
        const std::vector<qel::SDF::Obj*> copies = target.GetSDFDoc().ImportObjs(pages, &parents);
        for (qel::SDF::Obj* copy : copies) {
            target.PagePushBack(qel::PDF::Page(copy));
        }
    } catch (const qel::Common::Exception&) {
        return 0;
    }
    qel::RefCountedPtr<qel::SDF::SDFDoc> saved = qel::Fuzz::SaveAndReopen(target.GetSDFDoc(), 0);
    if (saved) {
        qel::Fuzz::WalkObjects(*saved);
    }
    return 0;
}

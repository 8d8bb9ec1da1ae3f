#include "Apps/Quillkit/PageImportStandIn.h"

#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDocImpl.h"

namespace qel {
namespace {

constexpr const char* kInherited[] = {"Resources", "MediaBox", "CropBox", "Rotate"};
// Page trees deeper than this are not followed up.
constexpr int kParentLimit = 64;

}  // namespace

std::vector<PDF::Page> ImportPagesStandIn(PDF::PDFDoc& target,
                                          const std::vector<PDF::Page>& pages) {
    std::vector<PDF::Page> imported;
    if (pages.empty()) {
        return imported;
    }
    // The page-tree nodes are left out of the copy; what a page inherits from them is copied
    // with it.
    SDF::ObjSet tree_nodes;
    std::vector<SDF::Obj*> list;
    for (const PDF::Page& page : pages) {
        SDF::Obj* node = page.GetSDFObj()->FindObj(SDF::Name("Parent"));
        for (int level = 0; node != nullptr && level < kParentLimit; ++level) {
            tree_nodes.insert(node);
            node = node->FindObj(SDF::Name("Parent"));
        }
        list.push_back(page.GetSDFObj());
    }
    // Per page and attribute: the index in `list` of the inherited value, 0 for none.
    std::vector<std::vector<std::size_t>> inherited(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        for (const char* key : kInherited) {
            SDF::Obj* value = PDF::FindInheritedAttribute(pages[i].GetSDFObj(), key);
            if (value != nullptr && pages[i].GetSDFObj()->FindObj(SDF::Name(key)) == nullptr) {
                inherited[i].push_back(list.size());
                list.push_back(value);
            } else {
                inherited[i].push_back(0);
            }
        }
    }
    const std::vector<SDF::Obj*> copies =
        target.GetSDFDoc().GetImpl()->ImportObjs(list, &tree_nodes);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SDF::Obj* copy = copies[i];
        copy->Erase(SDF::Name("Parent"));
        for (std::size_t k = 0; k < inherited[i].size(); ++k) {
            if (inherited[i][k] != 0) {
                copy->Put(SDF::Name(kInherited[k]), copies[inherited[i][k]]);
            }
        }
        imported.emplace_back(copy);
    }
    return imported;
}

}  // namespace qel

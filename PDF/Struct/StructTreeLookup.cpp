/*
 * Wraps the name and number tree searches of SDF::NNTree for the structure code, turning a missing
 * tree or key into null, and adds a helper for new dictionaries.
 */
#include "PDF/Struct/StructTreeLookup.h"

#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/NNTree.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Struct {

SDF::Obj* FindInNumberTree(SDF::Obj* tree, const SDF::Obj& key) {
    // The key is read first, so it must be a number object even without a tree. The negated range
    // test also rejects NaN; a fraction is cut off, so 12.7 finds key 12.
    const double number = key.GetNumber();
    if (tree == nullptr || !(number >= -2147483648.0 && number <= 2147483647.0)) {
        return nullptr;
    }
    SDF::NNTreeIterator pos =
        SDF::NNTree::FindImplByNumber(tree, static_cast<std::int32_t>(number));
    return pos.IsEnd() ? nullptr : pos.Value();
}

SDF::Obj* FindInNameTree(SDF::Obj* tree, const std::string& key) {
    if (tree == nullptr) {
        return nullptr;
    }
    SDF::NNTreeIterator pos =
        SDF::NNTree::FindImplByName(tree, reinterpret_cast<const std::uint8_t*>(key.data()),
                                    static_cast<std::uint32_t>(key.size()));
    return pos.IsEnd() ? nullptr : pos.Value();
}

SDF::Obj* NewIndirectDict(SDF::SDFDoc& doc) {
    SDF::UnplacedObj dict(new SDF::Dict());
    // The wrapper keeps the dictionary until AddObj has returned; release then leaves it to the
    // document.
    SDF::Obj* added = doc.AddObj(dict.get());
    dict.release();
    return added;
}

std::int64_t FindGreatestNumberKey(SDF::Obj* tree) {
    std::int64_t greatest = -1;
    if (tree == nullptr) {
        return greatest;
    }
    SDF::NNTreeIterator pos("Nums");
    SDF::NNTree::VisitedNodes visited;
    // The null key asks for the whole tree, and comparing each key means the result does not rely
    // on their order.
    SDF::NNTree::FindImpl(pos, visited, tree, nullptr);
    for (; !pos.IsEnd(); pos.Next()) {
        const SDF::Obj* key = pos.Key();
        if (key != nullptr && key->IsNumber() && key->GetNumber() > static_cast<double>(greatest)) {
            greatest = static_cast<std::int64_t>(key->GetNumber());
        }
    }
    return greatest;
}

}  // namespace Struct
}  // namespace PDF
}  // namespace qel

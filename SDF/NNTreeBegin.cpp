#include "SDF/NNTreeBegin.h"

#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"

namespace qel {

SDF::NNTreeIterator NNTreeBegin(SDF::Obj* tree, bool is_name_tree) {
    SDF::NNTreeIterator it(is_name_tree ? "Names" : "Nums");
    const SDF::Name kids_key("Kids");
    const SDF::Name leaf_key(it.GetKeyName().c_str());
    // Down the first kids to the first leaf; where that path holds no pair, the iterator's own
    // step finds the next one.
    for (SDF::Obj* node = tree; SDF::ObjIsDict(node);) {
        if (static_cast<std::int32_t>(it.m_pos.size()) + 1 >= SDF::gl_max_levels) {
            break;
        }
        SDF::Obj* kids = node->FindObj(kids_key);
        const bool is_leaf = kids == nullptr;
        SDF::Obj* array = is_leaf ? node->FindObj(leaf_key) : kids;
        if (!SDF::ObjIsArray(array)) {
            break;
        }
        it.m_pos.push_back(0);
        it.m_arr.push_back(array);
        it.m_names.push_back(is_leaf);
        if (is_leaf && array->Size() >= 2) {
            return it;
        }
        if (is_leaf || array->Size() == 0) {
            break;
        }
        node = array->GetAt(0);
        if (!SDF::ObjIsDict(node)) {
            break;
        }
    }
    if (it.m_pos.empty()) {
        return it;
    }
    // Leave the dead end on the top level and step on from there.
    it.Next();
    return it;
}

SDF::NNTreeIterator NameTreeBegin(SDF::Obj* tree) {
    return NNTreeBegin(tree, true);
}

}  // namespace qel

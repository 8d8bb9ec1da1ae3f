#include "Morvat/mvd/ipname.h"

#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/Private/ipGlobal.h"

namespace qel {
namespace {

int CompareNames(const MvtTreeNode* in_tree, const MvtTreeNode* probe) {
    return std::strncmp(reinterpret_cast<const IPName*>(in_tree)->text,
                        reinterpret_cast<const IPName*>(probe)->text, 255);
}

}  // namespace

std::int32_t ipNameTableCreate() {
    IPGlobal* global = ipGlobal();
    if (!global) {
        return MVT_ERR_INTERNAL;
    }
    auto* tree =
        static_cast<MvtTree*>(mvtChainAlloc(global->globalPool, sizeof(MvtTree), "ipname", 24));
    if (!tree) {
        return mvtGetError();
    }
    mvtTreeInit(tree, &CompareNames, 0);
    global->nameTree = tree;
    return 0;
}

}  // namespace qel

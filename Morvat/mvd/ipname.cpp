/*
 * Interns names in a tree that hangs off the engine's global state. Creation has to come first,
 * since find and intern give none while the tree is missing. Both build a probe record from the
 * text and search with it, and intern adds a new record only when that search fails.
 */
#include "Morvat/mvd/ipname.h"

#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/Private/ipGlobal.h"

namespace qel {
namespace {

constexpr std::size_t kMaxName = 255;

// The casts rely on the node being the first member of IPName, so a node's address is also its
// record's address.
int CompareNames(const MvtTreeNode* in_tree, const MvtTreeNode* probe) {
    return std::strncmp(reinterpret_cast<const IPName*>(in_tree)->text,
                        reinterpret_cast<const IPName*>(probe)->text, kMaxName);
}

// The probe record of a text of at most 255 characters.
void MakeProbe(IPName* probe, const char* text, std::size_t length) {
    // The node is cleared because the same function fills new records, whose links must start out
    // empty before the insertion.
    std::memset(&probe->node, 0, sizeof(probe->node));
    std::memcpy(probe->text, text, length);
    probe->text[length] = '\0';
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

IPName* ipNameFind(const char* text) {
    IPGlobal* global = ipGlobal();
    if (!text || !global || !global->nameTree) {
        return nullptr;
    }
    // A text longer than any name has no record, though its first 255 characters may.
    const std::size_t length = strnlen(text, kMaxName + 1);
    // The scan stops at 256 characters, so a text without an early terminator is not read further.
    if (length > kMaxName) {
        return nullptr;
    }
    IPName probe;
    MakeProbe(&probe, text, length);
    return reinterpret_cast<IPName*>(mvtTreeFind(&probe.node, global->nameTree));
}

IPName* ipNameIntern(const char* text) {
    if (!text) {
        return nullptr;
    }
    IPGlobal* global = ipGlobal();
    if (!global || !global->nameTree) {
        return nullptr;
    }
    const std::size_t length = strnlen(text, kMaxName + 1);
    if (length > kMaxName) {
        mvtSetError("ipname", 71, MVT_ERR_TOO_LONG, "Name too long");
        return nullptr;
    }
    if (IPName* found = ipNameFind(text)) {
        return found;
    }
    // The record comes from the global pool and not from a document, so the pointer outlasts the
    // document whose content first used the name.
    auto* name =
        static_cast<IPName*>(mvtChainAlloc(global->globalPool, sizeof(IPName), "ipname", 79));
    if (!name) {
        return nullptr;
    }
    MakeProbe(name, text, length);
    mvtTreeInsert(&name->node, global->nameTree);
    return name;
}

const char* ipNameText(const IPName* name) {
    return name ? name->text : "<NULL>";
}

}  // namespace qel

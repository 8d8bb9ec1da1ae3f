/*
 * Maps interned names to IPFObject values in a tree ordered by the key's text. The tree is made by
 * the first put, and lookups search it with a probe entry that carries only a key. Typed lookups
 * also check the kind of the value, while the enumeration first copies the entry pointers to a
 * list and then calls back.
 */
#include "Morvat/mvd/ipfdict.h"

#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipname.h"

namespace qel {
namespace {

// The casts need the node to be the first member of IPFDictEntry, so that a node's address is also
// its entry's address.
int CompareEntries(const MvtTreeNode* in_tree, const MvtTreeNode* probe) {
    return std::strcmp(reinterpret_cast<const IPFDictEntry*>(in_tree)->key->text,
                       reinterpret_cast<const IPFDictEntry*>(probe)->key->text);
}

MvtChain* DocPool(IPDoc* document) {
    return document ? document->objectPool : nullptr;
}

IPFDictEntry* FindEntry(const IPFDict* dict, IPName* key) {
    if (!dict->entries) {
        return nullptr;
    }
    IPFDictEntry probe{};
    probe.key = key;
    return reinterpret_cast<IPFDictEntry*>(mvtTreeFind(&probe.node, dict->entries));
}

bool IsNumeric(std::uint8_t kind) {
    return kind == IPF_INT || kind == IPF_REAL;
}

}  // namespace

IPFDict* ipDictCreate(IPDoc* document) {
    auto* dict =
        static_cast<IPFDict*>(mvtChainAlloc(DocPool(document), sizeof(IPFDict), "ipfdict", 41));
    if (!dict) {
        return nullptr;
    }
    *dict = IPFDict{document, nullptr, 0, nullptr};
    return dict;
}

std::int32_t ipDictPut(IPFDict* dict, const char* key, const IPFObject* value) {
    if (!dict || !key || !value) {
        return 0;
    }
    IPName* name = ipNameIntern(key);
    if (!name) {
        // Falls back to an internal error code, so that a failed interning cannot return 0 and
        // look like success.
        return mvtGetError() != 0 ? mvtGetError() : MVT_ERR_INTERNAL;
    }
    MvtChain* pool = DocPool(dict->document);
    if (!dict->entries) {
        auto* tree = static_cast<MvtTree*>(mvtChainAlloc(pool, sizeof(MvtTree), "ipfdict", 59));
        if (!tree) {
            return mvtGetError();
        }
        mvtTreeInit(tree, &CompareEntries, 0);
        dict->entries = tree;
    }
    // An existing entry keeps its node and key, and the count stays the same; only the value
    // changes.
    if (IPFDictEntry* found = FindEntry(dict, name)) {
        found->value = *value;
        return 0;
    }
    auto* entry =
        static_cast<IPFDictEntry*>(mvtChainAlloc(pool, sizeof(IPFDictEntry), "ipfdict", 70));
    if (!entry) {
        return mvtGetError();
    }
    // The new node starts with all links cleared; key and value must be set before the insert,
    // since the comparison reads the key.
    std::memset(&entry->node, 0, sizeof(entry->node));
    entry->key = name;
    entry->value = *value;
    mvtTreeInsert(&entry->node, dict->entries);
    ++dict->count;
    return 0;
}

IPFObject* ipDictGetTyped(IPFDict* dict, const char* key, std::uint8_t kind) {
    if (!dict || !key) {
        return nullptr;
    }
    IPName* name = ipNameIntern(key);
    IPFDictEntry* entry = name ? FindEntry(dict, name) : nullptr;
    if (!entry) {
        mvtSetError("ipfdict", 88, 34, "/%s Missing from dictionary", key);
        return nullptr;
    }
    IPFObject* value = &entry->value;
    // When the caller asks for IPF_REF the reference itself is returned. Otherwise it is resolved,
    // which gives none, and the lookup ends without raising an error.
    if (value->kind == IPF_REF && kind != IPF_REF) {
        value = ipObjResolve(value);
        if (!value) {
            return nullptr;
        }
    }
    // A stored integer 5 satisfies a request for a real and the other way round, but the value
    // keeps its own kind; ipObjGetReal reads both.
    if (value->kind == kind || (IsNumeric(value->kind) && IsNumeric(kind))) {
        return value;
    }
    mvtSetError("ipfdict", 101, MVT_ERR_WRONG_TYPE, "/%s", key);
    return nullptr;
}

std::int32_t ipDictEnumContents(IPFDict* dict, IPDictEnumFunction function, void* user) {
    if (!dict || !function || dict->count == 0 || !dict->entries) {
        return mvtClearError();
    }
    auto** list = static_cast<IPFDictEntry**>(
        mvtMalloc(std::size_t(dict->count) * sizeof(IPFDictEntry*), "ipDictEnumContents array"));
    if (!list) {
        return mvtGetError();
    }
    // The list is fixed before the first call, so entries that the function adds are not visited.
    // The bound on n keeps the writes inside the allocated list.
    std::int32_t n = 0;
    for (MvtTreeNode* node = mvtTreeFirst(dict->entries); node && n < dict->count;
         node = mvtTreeNext(node)) {
        list[n++] = reinterpret_cast<IPFDictEntry*>(node);
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t result = function(list[i]->key->text, &list[i]->value, user);
        if (result != 0) {
            std::free(list);
            // The error record is not cleared on this path, so what the function raised stays
            // readable.
            return result;
        }
    }
    std::free(list);
    return mvtClearError();
}

IPFRef* ipDictRefRecord(const IPFDict* dict) {
    return dict ? dict->ref : nullptr;
}

}  // namespace qel

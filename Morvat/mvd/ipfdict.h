// The engine's dictionaries of IPFObject values, keyed by interned name and kept in key order,
// with the typed lookup and the ordered enumeration.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtTree.h"
#include "Morvat/mvd/ipfobject.h"

namespace qel {

struct IPDoc;

struct IPFDictEntry {
    MvtTreeNode node;
    IPName* key;
    IPFObject value;
};

struct IPFDict {
    IPDoc* document;
    MvtTree* entries;  // of IPFDictEntry; none while the dictionary has no entry
    std::int32_t count;
    IPFRef* ref;
};

// Called with the key, the value and the user data; non-zero stops the enumeration.
using IPDictEnumFunction = std::int32_t (*)(const char* key, IPFObject* value, void* user);

// An empty dictionary from the document's object pool (the heap for no document); none when the
// pool is exhausted.
IPFDict* ipDictCreate(IPDoc* document);
// Puts the value under the key, replacing an entry of that key. Gives 0, or the code of the
// failed allocation or of the key's interning.
std::int32_t ipDictPut(IPFDict* dict, const char* key, const IPFObject* value);
// The entry's value when its kind is the wanted one (an integer and a real stand for each
// other); none without raising for no dictionary or key; none after raising 34 "/%s Missing from
// dictionary" or 35 "/%s".
IPFObject* ipDictGetTyped(IPFDict* dict, const char* key, std::uint8_t kind);
// Calls the function for every entry in key order; gives 0, or the first non-zero result, or 4
// "ipDictEnumContents array".
std::int32_t ipDictEnumContents(IPFDict* dict, IPDictEnumFunction function, void* user);
IPFRef* ipDictRefRecord(const IPFDict* dict);

}  // namespace qel

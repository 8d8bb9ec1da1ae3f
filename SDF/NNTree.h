// Lookup and insertion on name trees (string keys under "Names") and number trees (number keys
// under "Nums"), working directly on the tree's dictionaries and arrays. Inserting splits a
// leaf over 20 pairs and an intermediate node over 40 children, growing the tree at the root.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "SDF/NNTreeIterator.h"

namespace qel {
namespace SDF {

class Obj;

namespace NNTree {

// The nodes a lookup has already entered; a node met again answers none (loops in "Kids").
using VisitedNodes = std::set<const Obj*>;

// Negative, 0 or positive for a < b, a = b, a > b: numbers by value; strings bytewise
// (unsigned), a shorter prefix first, the empty string below every other.
int CompareKeys(const Obj& a, const Obj& b);

// Searches the subtree of `node` for `key` (none: the first pair) and gives the value, with
// `it` at its pair; none when absent. The iterator's key name tells the kind of tree.
Obj* FindImpl(NNTreeIterator& it, VisitedNodes& visited, Obj* node, const Obj* key);
// An iterator at the pair of the key, or the end position.
NNTreeIterator FindImplByName(Obj* root, const std::uint8_t* key, std::uint32_t length);
NNTreeIterator FindImplByNumber(Obj* root, std::int32_t key);
bool ContainsName(Obj* root, const std::uint8_t* key, std::uint32_t length);

// Puts the pair into the tree (replacing the value of an equal key). The key is copied; the
// value is stored as given; a direct value is disposed of when the pair cannot be placed.
void PutNode(Obj* root, const std::uint8_t* key, std::uint32_t length, Obj* value);
void PutNumberNode(Obj* root, std::int32_t key, Obj* value);

// After the keys from the iterator's pair onward were shifted by `d`: shifts the "Limits" of
// the nodes the iterator's path leaves at their first child, bottom up, stopping below the
// root. The stacks are shortened on the way.
void ShiftLimitsAlongPath(std::int32_t d, std::vector<Obj*>& arr, std::vector<std::int32_t>& pos);
// Adds the amounts to the two numbers of a [low high] "Limits" array; nothing for any other
// object or none.
void ShiftLimits(Obj* limits, std::int32_t low, std::int32_t high);

}  // namespace NNTree
}  // namespace SDF
}  // namespace qel

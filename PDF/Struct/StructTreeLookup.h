// Lookups in the name and number trees of the logical structure (parent tree, ID tree).
#pragma once

#include <cstdint>
#include <string>

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {
namespace Struct {

// The value under the number `key` (a number object) of a number tree; none when `key` is not
// within the 32-bit key range, or is absent, or there is no tree.
SDF::Obj* FindInNumberTree(SDF::Obj* tree, const SDF::Obj& key);
// The value under the byte string `key` of a name tree; none when absent or without a tree.
SDF::Obj* FindInNameTree(SDF::Obj* tree, const std::string& key);
// A new empty dictionary added to `doc` as an indirect object.
SDF::Obj* NewIndirectDict(SDF::SDFDoc& doc);
// The greatest key of a number tree; -1 for an empty tree or none.
std::int64_t FindGreatestNumberKey(SDF::Obj* tree);

}  // namespace Struct
}  // namespace PDF
}  // namespace qel

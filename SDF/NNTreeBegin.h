// The first entry of a name tree ("Names" leaves) or a number tree ("Nums" leaves).
#pragma once

#include "SDF/NNTreeIterator.h"

namespace qel {

namespace SDF {
class Obj;
}

// An iterator on the first key and value pair of the tree under `tree`, leaves without pairs
// and unusable nodes passed over; the end position when the tree holds no pair.
SDF::NNTreeIterator NNTreeBegin(SDF::Obj* tree, bool is_name_tree);
SDF::NNTreeIterator NameTreeBegin(SDF::Obj* tree);

}  // namespace qel

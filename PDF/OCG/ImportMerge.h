// Merging the optional-content groups and the default configuration that imported pages bring
// along into the target document's "OCProperties".
#pragma once

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {
namespace OCG {

// Appends the copied groups `groups` (the imported "OCGs" array) to the target's "OCGs" and
// carries the copied default configuration `config` into the target's "D": "Order" entries
// that name groups, the initial states of the new groups, "RBGroups", "Locked" and "AS".
// Missing target entries are made as direct objects. The target's own groups keep their states,
// except that a target without "ON" and "OFF" switches to base state "OFF" when the imported
// configuration starts its groups off.
void MergeImportedOCProperties(SDF::SDFDoc& target, SDF::Obj& config, SDF::Obj& groups);

}  // namespace OCG
}  // namespace PDF
}  // namespace qel

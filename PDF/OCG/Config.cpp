/*
 * Reads and writes the state entries of a configuration dictionary straight through the handle's
 * pointer, keeping no copy, so two handles on one dictionary see each other's changes.
 */
#include "PDF/OCG/Config.h"

#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace OCG {

namespace {

// Null covers both a missing entry and one of another type, so callers need a single test.
SDF::Obj* FindArray(SDF::Obj* dict, const char* key) {
    SDF::Obj* value = dict->FindObj(SDF::Name(key));
    return SDF::ObjIsArray(value) ? value : nullptr;
}

}  // namespace

std::string Config::GetInitBaseState() const {
    SDF::Obj* state = mp_dict->FindObj(SDF::Name("BaseState"));
    return SDF::ObjIsName(state) ? std::string(state->GetName()) : std::string("ON");
}

SDF::Obj* Config::GetInitOnStates() const {
    return FindArray(mp_dict, "ON");
}

SDF::Obj* Config::GetInitOffStates() const {
    return FindArray(mp_dict, "OFF");
}

void Config::SetInitOnStates(SDF::Obj* states) {
    mp_dict->Put(SDF::Name("ON"), states);
}

void Config::SetInitOffStates(SDF::Obj* states) {
    mp_dict->Put(SDF::Name("OFF"), states);
}

}  // namespace OCG
}  // namespace PDF
}  // namespace qel

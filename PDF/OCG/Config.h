// The initial states of an optional-content configuration dictionary ("D" of "OCProperties",
// or an element of its "Configs"): the base state and the groups listed as on and off.
#pragma once

#include <string>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {
namespace OCG {

class Config {
public:
    // A handle on the configuration dictionary; the document owns it.
    explicit Config(SDF::Obj* dict) : mp_dict(dict) {}

    SDF::Obj* GetSDFObj() const { return mp_dict; }

    // "BaseState" as text; "ON" when it is absent or not a name.
    std::string GetInitBaseState() const;
    // The "ON" and "OFF" arrays, or none when absent or not arrays.
    SDF::Obj* GetInitOnStates() const;
    SDF::Obj* GetInitOffStates() const;
    // Puts `states` as "ON" or "OFF".
    void SetInitOnStates(SDF::Obj* states);
    void SetInitOffStates(SDF::Obj* states);

private:
    SDF::Obj* mp_dict;
};

}  // namespace OCG
}  // namespace PDF
}  // namespace qel

// The document's listener for changes of its indirect objects: every marked change and every
// object that is unloaded or destroyed is reported here, so that results cached from objects can
// be found out of date. No cached result registers with it yet, so a report changes nothing.
#pragma once

namespace qel {
namespace SDF {

class Indirect;
class Obj;

class CacheInvalidator {
public:
    // `changed` (a direct object inside `obj`, or none) changed.
    void RecordChange(Indirect& obj, Obj* changed);
    // `obj` (an indirect object being destroyed, or a value being unloaded) goes away.
    void DropObject(Obj& obj);
};

}  // namespace SDF
}  // namespace qel

// Companion objects: for an object of a document, one indirect object of the same document that
// callers keep data of their own in (a font descriptor made for a font dictionary without one)
// without changing the object itself. A companion lives as long as its document.
#pragma once

namespace qel {
namespace SDF {

class Obj;
class SDFDoc;

// The companion of the object, made with the next free object number on the first request for
// its place: an indirect object, or a direct one by its indirect holder and the keys and indices
// down to it. Raises as FindDirectPath for a direct object that its holder does not hold.
Obj* GetCompanionObject(SDFDoc& doc, Obj& object);
// The companion, given an empty dictionary as its value when it holds none yet.
Obj* GetCompanionDict(SDFDoc& doc, Obj& object);

}  // namespace SDF
}  // namespace qel

// Companion objects by the place of the object they go with.
#include "SDF/CompanionObjects.h"

#include <mutex>
#include <string>

#include "SDF/Dict.h"
#include "SDF/DirectPath.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {
namespace {

// The place of the object as text: the holder's number and generation, then one step a key
// ("/" and the key) or an index ("[" and the index).
std::string PlaceOf(Obj& object) {
    Indirect* const holder = object.GetIndirectObj();
    std::string place;
    if (holder == nullptr) {
        return place;
    }
    place = std::to_string(holder->GetObjNum()) + " " + std::to_string(holder->GetGenNum());
    if (&object == holder) {
        return place;
    }
    DirectPath::Steps steps;
    FindDirectPath(*holder, object, steps);
    for (const DirectPath::Step& step : steps) {
        place +=
            step.m_kind == Obj::e_array ? "[" + std::to_string(step.m_index) : "/" + step.m_key;
    }
    return place;
}

}  // namespace

Obj* GetCompanionObject(SDFDoc& doc, Obj& object) {
    const std::string place = PlaceOf(object);
    const std::lock_guard<std::mutex> lock(doc.GetCompanionMutex());
    std::map<std::string, std::uint32_t>& companions = doc.GetCompanions();
    const auto found = companions.find(place);
    if (found != companions.end()) {
        if (Indirect* const entry = doc.GetEntryOrNull(found->second)) {
            return entry;
        }
    }
    Indirect* const companion = doc.AddObj(nullptr);
    companions[place] = companion->GetObjNum();
    return companion;
}

Obj* GetCompanionDict(SDFDoc& doc, Obj& object) {
    Obj* const companion = GetCompanionObject(doc, object);
    // Companions live only in memory: a new one has no object yet, and none is ever in the file.
    const Obj* const value = companion->GetDirectObj(false);
    if (value == nullptr || !value->IsDict()) {
        doc.AssocObjWithEntry(*companion->GetIndirectObj(), new Dict());
    }
    return companion;
}

}  // namespace SDF
}  // namespace qel

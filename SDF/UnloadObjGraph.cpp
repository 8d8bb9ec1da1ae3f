// Unloading the indirect objects reachable from an object, depth first.
#include <cstdint>

#include "Common/Exception.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Parser.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

namespace {

void UnloadFrom(Obj* obj, std::set<Obj*>& visited, std::int32_t depth) {
    if (obj == nullptr || !visited.insert(obj).second) {
        return;
    }
    if (obj->IsIndirect() && obj->IsFree()) {
        return;
    }
    if (depth >= gl_max_levels) {
        throw Common::FormatException("depth < max_levels", 24, "SDF/UnloadObjGraph",
                                      "UnloadObjGraph", "Exceeds maximum nesting level");
    }
    if (obj->IsDict() || obj->IsStream()) {
        for (DictIterator pos = obj->DictBegin(); pos.HasNext(); pos.Next()) {
            UnloadFrom(pos.Value(), visited, depth + 1);
        }
    } else if (obj->IsArray()) {
        for (std::uint32_t i = 0; i < obj->Size(); ++i) {
            UnloadFrom(obj->GetAt(i), visited, depth + 1);
        }
    } else {
        return;
    }
    if (obj->IsIndirect()) {
        static_cast<Indirect*>(obj)->Unload();
    }
}

}  // namespace

void UnloadObjGraph(Obj* obj, std::set<Obj*>& visited) {
    UnloadFrom(obj, visited, 0);
}

void Stream::UnloadIndirectLength() {
    Obj* length = GetStreamDict().FindObj(Name(e_Length));
    if (length != nullptr && length->IsIndirect()) {
        std::set<Obj*> visited;
        UnloadObjGraph(length, visited);
        // The walk leaves simple values loaded; the length itself must be read again.
        static_cast<Indirect*>(length)->Unload();
    }
}

}  // namespace SDF
}  // namespace qel

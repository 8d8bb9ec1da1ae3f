#include "SDF/Private/TransientStreams.h"

#include <cstring>

#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/PredefinedNameId.h"
#include "SDF/Private/DocImpl.h"

namespace qel {
namespace SDF {

TransientStreams::TransientStreams(DocImpl& doc) : m_kept(doc.LoadedObjects()) {}

void TransientStreams::Release(Indirect& entry) const {
    const std::uint32_t number = entry.GetObjNum();
    // Entries made during the save are its own objects, never read from the input.
    if (number == 0 || number >= m_kept.size() || m_kept[number] || !entry.IsLoaded() ||
        entry.IsDirty()) {
        return;
    }
    Obj* const value = entry.GetRefObj();
    if (!value->IsStream()) {
        return;
    }
    // The file's object streams and cross-reference streams are handled by the save itself.
    Obj* const type = value->FindObj(Name(e_Type));
    if (type != nullptr && type->IsName() &&
        (std::strcmp(type->GetName(), "ObjStm") == 0 ||
         std::strcmp(type->GetName(), "XRef") == 0)) {
        return;
    }
    entry.Unload();
}

}  // namespace SDF
}  // namespace qel

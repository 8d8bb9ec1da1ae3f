// The action or destination of a Link annotation.
#include "PDF/Annots/Annots.h"
#include "PDF/Navigation/Action.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

Action Link::GetAction() const {
    CheckValid("GetAction");
    if (SDF::Obj* dest = mp_obj->FindObj(SDF::Name("Dest"))) {
        return Action(dest);
    }
    return Action(mp_obj->FindObj(SDF::Name("A")));
}

void Link::SetAction(const Action& action) const {
    CheckValid("SetAction");
    SDF::Obj* value = action.GetSDFObj();
    const bool is_dict = SDF::ObjIsDict(value);
    const char* key = is_dict ? "A" : "Dest";
    const char* other = is_dict ? "Dest" : "A";
    if (value != nullptr && mp_obj->FindObj(SDF::Name(other)) == value) {
        // The other entry's own value moves: putting it twice would give it two owners.
        mp_obj->Erase(SDF::Name(key));
        mp_obj->Rename(other, key);
        return;
    }
    mp_obj->Put(SDF::Name(key), value);
    mp_obj->Erase(SDF::Name(other));
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel

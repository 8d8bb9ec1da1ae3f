#include "PDF/Forms/NeedAppearances.h"

#include <utility>
#include <vector>

#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Forms/PDFAcroFormsImpl.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// The catalog's interactive form when it is a dictionary, seen without raising.
SDF::Obj* FindForm(SDF::SDFDoc& doc) {
    SDF::Obj* trailer = doc.GetTrailer();
    SDF::Obj* catalog = trailer != nullptr ? trailer->FindObj(SDF::Name(SDF::e_Root)) : nullptr;
    SDF::Obj* form =
        SDF::ObjIsDict(catalog) ? catalog->FindObj(SDF::Name(SDF::e_AcroForm)) : nullptr;
    return SDF::ObjIsDict(form) ? form : nullptr;
}

// Regenerates the appearances with the appearances of every field's widgets out of the way;
// they come back when the refresh fails.
bool RefreshWithoutAppearances(SDF::SDFDoc& doc) {
    const SDF::Name ap_key(SDF::e_AP);
    std::vector<std::pair<SDF::Obj*, SDF::UnplacedObj>> hidden;
    for (FieldTreeIterator it = FieldTreeIterator::Begin(doc); !it.IsEnd(); it.Next()) {
        for (SDF::Obj* widget : it.Current().GetWidgets()) {
            if (SDF::Obj* appearance = widget->FindObj(ap_key)) {
                hidden.emplace_back(widget, SDF::UnplacedObj(appearance->Clone()));
                widget->Erase(ap_key);
            }
        }
    }
    try {
        IMPL_QEL_PDFDocRefreshFieldAppearances(doc);
        return true;
    } catch (...) {
        for (auto& [widget, appearance] : hidden) {
            widget->Put(ap_key, appearance.release());
        }
        return false;
    }
}

}  // namespace

void RefreshNeedAppearances(SDF::SDFDoc& doc) {
    // The form of a document still being downloaded may not be whole: it is left for later.
    SDF::Obj* form = doc.IsDownloadIncomplete() ? nullptr : FindForm(doc);
    if (form == nullptr) {
        return;
    }
    SDF::Obj* need_appearances = form->FindObj(SDF::Name(SDF::e_NeedAppearances));
    if (need_appearances == nullptr || !need_appearances->IsBool() ||
        !need_appearances->GetBool()) {
        return;
    }
    bool refreshed = false;
    try {
        IMPL_QEL_PDFDocRefreshFieldAppearances(doc);
        refreshed = true;
    } catch (...) {
        try {
            refreshed = RefreshWithoutAppearances(doc);
        } catch (...) {
            // The second attempt never fails the unlock.
        }
    }
    if (refreshed) {
        form->PutBoolForKeyId(SDF::e_NeedAppearances, false);
    }
}

}  // namespace PDF
}  // namespace qel

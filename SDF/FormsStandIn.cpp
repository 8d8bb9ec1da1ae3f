/*
 * Keeps XFA dataset packets as raw bytes, refuses to regenerate field appearances by raising an
 * exception, and walks a form's field tree to hand each dictionary with an appearance to a
 * callback. The walk shares one set of visited dictionaries over all its levels.
 */
#include "SDF/FormsStandIn.h"

#include <cstdint>
#include <set>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"
#include "SDF/XFADataStore.h"

namespace qel {

namespace PDF {

void ReadXFADatasets(SDF::SDFDoc&, Filters::FilterReader& packet, SDF::XFADataStore& store) {
    std::string bytes;
    char block[4096];
    for (std::uint32_t read = packet.Read(block, sizeof(block)); read > 0;
         read = packet.Read(block, sizeof(block))) {
        bytes.append(block, read);
    }
    // One packet makes one entry; an empty packet still adds an empty string.
    store.m_datasets_packets.push_back(std::move(bytes));
}

}  // namespace PDF

void IMPL_QEL_PDFDocRefreshFieldAppearances(SDF::SDFDoc&) {
    throw Common::FormatException("false", 30, "PDF/FieldAppearances", "RefreshFieldAppearances",
                                  "Field appearances cannot be regenerated");
}

namespace SDF {

namespace {

void VisitFields(Obj& fields, std::int32_t depth, std::set<const Obj*>& visited,
                 const std::function<void(Obj& widget)>& visit) {
    // Fields nested too deeply are passed over without an error.
    if (depth >= gl_max_levels) {
        return;
    }
    for (std::uint32_t i = 0; i < fields.Size(); ++i) {
        Obj* field = fields.GetAt(i);
        // The set holds resolved dictionaries, so two references to one field count once and a
        // Kids entry leading back to an ancestor ends there.
        if (!ObjIsDict(field) || !visited.insert(field->GetDirectObj(true)).second) {
            continue;
        }
        if (field->FindObj(Name(e_AP)) != nullptr) {
            visit(*field);
        }
        // Kids is looked up after the visit, so the walk follows whatever the callback left there.
        Obj* kids = field->FindObj(Name(e_Kids));
        if (ObjIsArray(kids)) {
            VisitFields(*kids, depth + 1, visited, visit);
        }
    }
}

}  // namespace

void ForEachFieldWidgetWithAppearance(Obj& form, const std::function<void(Obj& widget)>& visit) {
    Obj* fields = form.FindObj(Name(e_Fields));
    if (ObjIsArray(fields)) {
        std::set<const Obj*> visited;
        VisitFields(*fields, 0, visited, visit);
    }
}

}  // namespace SDF
}  // namespace qel

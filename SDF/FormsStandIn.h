// Stand-ins for what unlocking needs of the forms subsystem until it exists: the XFA datasets
// reader, the field-appearance refresh and the walk over the widgets of the form's fields.
#pragma once

#include <functional>

namespace qel {
namespace Filters {
class FilterReader;
}

namespace SDF {
class Obj;
class SDFDoc;
struct XFADataStore;
}  // namespace SDF

namespace PDF {

// Reads one "datasets" packet into the store: its bytes are kept as they are.
void ReadXFADatasets(SDF::SDFDoc& doc, Filters::FilterReader& packet, SDF::XFADataStore& store);

}  // namespace PDF

// Regenerates the appearance streams of all form fields. Nothing can regenerate them yet: it
// raises "Field appearances cannot be regenerated", which leaves the form as the file had it.
void IMPL_QEL_PDFDocRefreshFieldAppearances(SDF::SDFDoc& doc);

namespace SDF {

// Calls `visit` for every dictionary with an "AP" entry that the form's "Fields" and their
// "Kids" reach, depth first, each once; free and non-dictionary entries are passed over.
void ForEachFieldWidgetWithAppearance(Obj& form, const std::function<void(Obj& widget)>& visit);

}  // namespace SDF
}  // namespace qel

// Stand-in for the XFA datasets reader of the forms (FDF) until it exists: what the low-level
// document hands it of a form's XFA data when the document is opened or unlocked.
#pragma once

namespace qel {
namespace Filters {
class FilterReader;
}

namespace SDF {
class SDFDoc;
struct XFADataStore;
}  // namespace SDF

namespace PDF {

// Reads one "datasets" packet into the store: its bytes are kept as they are.
void ReadXFADatasets(SDF::SDFDoc& doc, Filters::FilterReader& packet, SDF::XFADataStore& store);

}  // namespace PDF
}  // namespace qel

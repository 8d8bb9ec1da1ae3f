// The refresh of the field appearances that a form asks for ("NeedAppearances" true), run once
// at each successful unlock of a document.
#pragma once

namespace qel {
namespace SDF {
class SDFDoc;
}

namespace PDF {

// When the catalog's interactive form is a dictionary whose "NeedAppearances" is the boolean
// true: regenerates the appearances of all fields and sets the flag false. When that fails, the
// widgets' appearances are taken out of the way and the refresh runs again; when it fails once
// more, the appearances come back and the flag stays, so that a viewer still regenerates them.
// Never raises for a failed refresh. Nothing while a progressive download is incomplete.
void RefreshNeedAppearances(SDF::SDFDoc& doc);

}  // namespace PDF
}  // namespace qel

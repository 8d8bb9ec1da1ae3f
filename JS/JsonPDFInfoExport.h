// The document information JSON that form scripts read: every field with its name, value,
// type, options, flags and scripts, the check-box and radio-button widgets with their
// appearance states, and the form's calculation order. Nothing here changes the document.
#pragma once

#include <set>
#include <string>

namespace qel {

class JsonSerializer;

namespace SDF {
class SDFDoc;
}

namespace JS {

// The full names (UTF-8) of the fields written so far in one build of the information.
using WrittenFieldNames = std::set<std::string>;

// Each writes one member of the top-level object the serializer is in. WriteFields writes
// "fields": one object per distinct full name, those of the field tree first, then those only
// a page's widget reaches. WriteWidgets writes "widgets": one object per check-box or
// radio-button widget of the pages. WriteCalculationOrder writes "calculationOrder": the full
// names of the fields the form's "CO" lists. A field or widget whose writing raises is reported
// as a warning (and may stay half written); errors of the page walk pass.
void WriteFields(WrittenFieldNames& written, JsonSerializer& out, SDF::SDFDoc& doc);
void WriteWidgets(WrittenFieldNames& written, JsonSerializer& out, SDF::SDFDoc& doc);
void WriteCalculationOrder(WrittenFieldNames& written, JsonSerializer& out, SDF::SDFDoc& doc);

// The whole information as pretty JSON text, as the script engine hands it to the script.
std::string BuildDocumentInfo(SDF::SDFDoc& doc);

}  // namespace JS
}  // namespace qel

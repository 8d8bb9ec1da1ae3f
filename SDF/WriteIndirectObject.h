// The output of one indirect object as it stands in a file, for every writer of whole files.
#pragma once

namespace qel {

namespace Filters {
class FilterWriter;
}

namespace SDF {

class Indirect;
struct ObjWriteContext;

// Writes one indirect object: "<num> <gen> obj" CR, the value (or "null" without one; with
// `load` a value not in memory is loaded first), CR, "endobj", CR.
void WriteIndirectObject(Filters::FilterWriter& writer, Indirect& entry, bool load,
                         const ObjWriteContext* context);

}  // namespace SDF
}  // namespace qel

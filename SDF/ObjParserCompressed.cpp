// Loading an entry that lies in an object stream.
#include "Common/Exception.h"
#include "SDF/Indirect.h"
#include "SDF/ObjParser.h"

namespace qel {
namespace SDF {

void ObjParser::LoadCompressedObject(Indirect& entry, Indirect&) {
    // Object streams cannot be read yet, so nothing binds the entry.
    if (!entry.IsLoaded()) {
        throw Common::FormatException("indirect_obj.IsLoaded()", 17, "SDF/ObjParser",
                                      "LoadCompressedObject", "Bad obj stream");
    }
}

}  // namespace SDF
}  // namespace qel

// Loading an entry that lies in an object stream.
#include "Common/Exception.h"
#include "SDF/Indirect.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/ObjParser.h"
#include "SDF/Private/ObjStmParser.h"

namespace qel {
namespace SDF {

void ObjParser::LoadCompressedObject(Indirect& entry, Indirect& obj_stm) {
    // Every object of the stream that is not loaded yet is loaded in one pass.
    LoadCompressedObjects(*mp_doc, obj_stm);
    if (!entry.IsLoaded()) {
        throw Common::FormatException("indirect_obj.IsLoaded()", 17, "SDF/ObjParser",
                                      "LoadCompressedObject", "Bad obj stream");
    }
}

}  // namespace SDF
}  // namespace qel

// Loading an entry that lies in an object stream.
#include "Common/Exception.h"
#include "SDF/Indirect.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/ObjParser.h"
#include "SDF/Private/ObjStmParser.h"

namespace qel {
namespace SDF {

void ObjParser::LoadCompressedObject(Indirect& entry, Indirect& obj_stm) {
    // Every object of the stream that is not loaded yet is loaded in one pass, which stops at
    // the first that cannot be read. That one fails its own load, not the load of an entry
    // the pass bound before it: otherwise the entry's first read would fail and every later one
    // give its value. An entry the pass did not reach is read alone, so that it fails only
    // for damage of its own.
    try {
        LoadCompressedObjects(*mp_doc, obj_stm);
    } catch (const Common::Exception&) {
        if (!entry.IsLoaded()) {
            ObjStmParser parser(obj_stm, *mp_doc, false);
            LoadOneCompressedObject(parser, *mp_doc, entry);
            entry.SetGenField(0);
        }
    }
    if (!entry.IsLoaded()) {
        throw Common::FormatException("indirect_obj.IsLoaded()", 17, "SDF/ObjParser",
                                      "LoadCompressedObject", "Bad obj stream");
    }
}

}  // namespace SDF
}  // namespace qel

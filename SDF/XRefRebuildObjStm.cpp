// The rebuild's unpacking of object streams: every object an object stream lists takes over
// its number from what was scanned before, and is loaded at once.
#include "Common/Exception.h"
#include "Common/Warning.h"
#include "SDF/Indirect.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/ObjStmParser.h"
#include "SDF/Private/XRefRebuilder.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/XRefRebuilder";

}  // namespace

bool XRefRebuilderImpl::UnpackObjStreams(ObjStmSet& obj_streams, const char* function) {
    for (Obj* obj_stream : obj_streams) {
        try {
            UnpackObjStream(*obj_stream);
        } catch (const Common::Exception& e) {
            Common::ReportWarning("false", 30, kFile, function, e.GetMessage());
            return false;
        }
    }
    return true;
}

void XRefRebuilderImpl::UnpackObjStream(Obj& obj_stream) {
    ObjStmParser parser(obj_stream, m_doc, true);
    const std::uint32_t stream_num = obj_stream.GetObjNum();
    for (std::uint32_t i = 0; i < parser.GetPairCount(); ++i) {
        parser.SetPairIndex(i);
        const std::uint32_t obj_num = parser.GetPairObjNum(i);
        // An object stream cannot hold itself.
        if (obj_num == 0 || obj_num == stream_num) {
            continue;
        }
        // Object numbers that an object stream lists are placed as the scan places numbers.
        if (obj_num > kMaxObjNum) {
            Common::ReportWarning("obj_num <= 8388607", 50, kFile, "UnpackObjStream",
                                  "Bad obj num");
            continue;
        }
        Indirect*& slot = SlotOf(obj_num);
        if (slot == nullptr) {
            slot = new Indirect(&m_doc, nullptr, stream_num, obj_num, static_cast<std::uint16_t>(i),
                                Indirect::e_compressed);
        } else {
            slot->SetState(Indirect::e_compressed);
            slot->SetOffset(stream_num);
        }
        Indirect& entry = *slot;
        if (entry.IsLoaded()) {
            continue;
        }
        Obj* value = parser.GetNextObj();
        if (value == nullptr) {
            parser.RestartAtPair(obj_stream, i);
            value = parser.GetNextObj();
        }
        if (value != nullptr) {
            m_doc.AssocObjWithEntry(entry, value);
        } else {
            entry.SetState(Indirect::e_free);
        }
        entry.SetGenField(0);
    }
}

}  // namespace SDF
}  // namespace qel

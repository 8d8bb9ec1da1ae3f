// Test support for page import: documents written as PDF text and opened, objects by number,
// and the PDF syntax an object writes (references as "n 0 R").
#pragma once

#include <cstdint>
#include <string>

#include "Common/RefCountedPtr.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace PDF {
namespace testing {

// The PDF syntax of `obj` (an indirect object writes its reference).
inline std::string Written(SDF::Obj& obj) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    obj.Write(writer, nullptr);
    writer.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

// The value of a written object, or "none".
inline std::string WrittenValue(SDF::Obj* obj) {
    return obj == nullptr ? "none" : Written(*obj->GetDirectObj(true));
}

// Object `obj_num` of the document.
inline SDF::Obj* ObjNum(SDF::SDFDoc& doc, std::uint32_t obj_num) {
    return doc.GetXRef().GetEntry(obj_num);
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel

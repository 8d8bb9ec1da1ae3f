/*
 * Measures how many bytes an indirect object takes when written, by writing it to a filter and
 * reading the writer's position.
 */
#include "PDF/Private/LinearizationLengths.h"

#include <string>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/CountFilter.h"
#include "Filters/FilterWriter.h"
#include "SDF/FileStream.h"
#include "SDF/Indirect.h"
#include "SDF/WriteIndirectObject.h"
#include "SDF/XRefWriter.h"

namespace qel {
namespace PDF {

std::uint32_t GetObjLength(SDF::Indirect& obj, bool load, Filters::Filter& filter) {
    try {
        Filters::FilterWriter writer(&filter);
        // With `load` false, an object not yet in memory is not fetched here and goes to the
        // general writer below.
        SDF::Obj* const value = load || obj.IsLoaded() ? obj.GetRefObj() : nullptr;
        SDF::FileStream* const stream = dynamic_cast<SDF::FileStream*>(value);
        if (stream == nullptr) {
            SDF::WriteIndirectObject(writer, obj, load, nullptr);
        } else {
            // A stream is measured without its data, which are counted, not read, and it goes on
            // referring to them.
            writer.WriteUInt(obj.GetObjNum());
            // For object 12, generation 0, the opening takes 9 bytes and the closing 8, so 17 are
            // added to what WriteSized accounts for.
            writer.WriteUChar(' ');
            writer.WriteUInt(obj.GetGenNum());
            writer.WriteString(" obj\r");
            stream->WriteSized(writer, nullptr);
            writer.WriteString("\rendobj\r");
        }
        return static_cast<std::uint32_t>(SDF::GetWriterPosition(writer));
    } catch (const Common::Exception& e) {
        // A failure becomes a warning and length 0, so one unreadable object does not stop the
        // caller.
        Common::ReportWarning("false", 0, "SDF/SDFLinarDoc", "GetObjLength", e.what());
        return 0;
    }
}

// Loads the object if needed and uses a fresh counter, so the position starts from zero for each
// object.
std::uint32_t ObjLength(SDF::Indirect& obj) {
    Filters::CountFilter counter;
    return GetObjLength(obj, true, counter);
}

}  // namespace PDF
}  // namespace qel

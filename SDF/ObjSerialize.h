// The settings of the two keyed forms of objects: the walk of Obj::Serialize into a keyed
// serializer, and the options of Obj::SerializeKeyed, Obj::Deserialize and Obj::FromWorkerVar.
#pragma once

#include <cstdint>
#include <map>

namespace qel {
namespace SDF {

class SDFDoc;

// One walk of Obj::Serialize.
struct ObjSerializeContext {
    // Bit 0: references are written as true instead of their object numbers.
    static constexpr std::uint32_t kReferencesAsTrue = 1;

    std::uint32_t flags = 0;
    // 0: references are never expanded.
    std::int32_t depth_limit = 0;
    std::int32_t current_depth = 0;
    // Object number to the expansions of it under way.
    std::map<std::uint32_t, std::int32_t> in_progress;
};

struct ObjVarOptions {
    // The object is a dictionary key: a name is written as its bare text.
    bool key = false;
    // References carry their entry type, offset and generation.
    bool full_reference = false;
    // References carry the value they refer to (one level).
    bool expand = false;
    // The document whose objects references read back to (not owned); none: the document of
    // the object being filled.
    SDFDoc* doc = nullptr;
};

}  // namespace SDF
}  // namespace qel

/*
 * Looks for a direct object inside the value of one indirect object by comparing addresses, and
 * replays the recorded way from another starting object. The search works on the caller's vector
 * as its stack: a step is pushed before a child is entered and popped when that child leads
 * nowhere, so on success the vector holds exactly the way down. Following needs nothing but those
 * steps, since each one owns its key or index.
 */
#include "SDF/DirectPath.h"

#include "Common/Exception.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/DirectPath";

bool IsFreeReference(const Obj& obj) {
    return obj.IsIndirect() && obj.IsFree();
}

// Depth first in container order, with the path as the stack of the steps taken.
class DirectPathSearch {
public:
    DirectPathSearch(const Obj& target, DirectPath::Steps& path) : m_target(target), m_path(path) {}

    bool Search(const Obj& obj) {
        // This test comes before the identity test, so an indirect target is not matched, and
        // cycles made of references cannot trap the search.
        if (obj.IsIndirect()) {
            return false;
        }
        // When the target is the value itself, the path stays empty, and following it gives back
        // the start.
        if (&obj == &m_target) {
            return true;
        }
        // The number of steps is the current depth, so no separate counter is passed down.
        if (m_path.size() >= static_cast<std::size_t>(gl_max_levels)) {
            throw Common::FormatException("depth < gl_max_levels", 33, kFile, "FindDirectPath",
                                          "Exceeds maximum nesting level");
        }
        if (obj.IsDict() || obj.IsStream()) {
            for (DictIterator pos = obj.DictBegin(); pos.HasNext(); pos.Next()) {
                m_path.push_back({Obj::e_dict, pos.Key()->GetName(), 0});
                if (Search(*pos.Value())) {
                    return true;
                }
                m_path.pop_back();
            }
        } else if (obj.IsArray()) {
            for (std::uint32_t i = 0; i < obj.Size(); ++i) {
                m_path.push_back({Obj::e_array, std::string(), static_cast<std::int32_t>(i)});
                if (Search(*obj.GetAt(i))) {
                    return true;
                }
                m_path.pop_back();
            }
        }
        return false;
    }

private:
    const Obj& m_target;
    DirectPath::Steps& m_path;
};

}  // namespace

void FindDirectPath(Obj& holder, const Obj& target, DirectPath::Steps& path) {
    // An indirect holder has to be replaced by its value here, since Search turns away whatever is
    // indirect.
    const Obj* value = holder.IsIndirect() ? holder.GetDirectObj(true) : &holder;
    path.clear();
    DirectPathSearch search(target, path);
    if (!search.Search(*value)) {
        throw Common::FormatException("v.m_done", 68, kFile, "FindDirectPath",
                                      "Could not locate the object within its parent indirect "
                                      "object");
    }
}

Obj* DirectPath::Follow(const Steps& path, Obj* start) {
    Obj* current = start;
    for (const Step& step : path) {
        // Checked before each step but not after the last, so the result itself may be a reference
        // to a free object.
        if (current == nullptr || IsFreeReference(*current)) {
            return nullptr;
        }
        if (step.m_kind == Obj::e_array) {
            if (!current->IsArray()) {
                return nullptr;
            }
            current = current->GetAt(static_cast<std::uint32_t>(step.m_index));
        } else {
            if (!current->IsDict() && !current->IsStream()) {
                return nullptr;
            }
            current = current->FindObj(Name(StringRef(step.m_key)));
        }
    }
    return current;
}

}  // namespace SDF
}  // namespace qel

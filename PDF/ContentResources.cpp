/*
 * Resolves resource names through a stack of dictionaries, so an entry of nested content hides one
 * of the same name further out. Each Push needs its Pop when the content ends, since the depth
 * that Lookup reports is an index into this stack.
 */
#include "PDF/ContentResources.h"

#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// The resource `name` of `category` in one resource dictionary, or none; references on the way
// are followed.
SDF::Obj* FindIn(const SDF::Obj* resources, const char* category, const char* name) {
    // A level pushed without resources ends here, and Lookup goes on to the next one out.
    if (!SDF::ObjIsDict(resources)) {
        return nullptr;
    }
    const SDF::Obj* const values = resources->FindObj(SDF::Name(category));
    if (!SDF::ObjIsDict(values)) {
        return nullptr;
    }
    return values->FindObj(SDF::Name(name));
}

}  // namespace

void ContentResources::Pop() {
    if (!m_dicts.empty()) {
        m_dicts.pop_back();
    }
}

SDF::Obj* ContentResources::Lookup(const char* category, const char* name,
                                   std::int32_t* depth) const {
    if (depth != nullptr) {
        *depth = -1;
    }
    // The test decrements the unsigned index before the body uses it: two levels visit 1, then 0,
    // and an empty stack visits none.
    for (std::size_t i = m_dicts.size(); i-- > 0;) {
        SDF::Obj* const found = FindIn(m_dicts[i], category, name);
        if (found != nullptr) {
            if (depth != nullptr) {
                *depth = static_cast<std::int32_t>(i);
            }
            return found;
        }
    }
    return nullptr;
}

SDF::Obj* ContentResources::LookupInnermost(const char* category, const char* name) const {
    return m_dicts.empty() ? nullptr : FindIn(m_dicts.back(), category, name);
}

}  // namespace PDF
}  // namespace qel

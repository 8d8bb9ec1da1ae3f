/*
 * Finds named resources through a stack of dictionaries, so that nested content can hide or
 * inherit the names of the content around it. Lookup does the plain search; GetResource,
 * LookupResource and GetFont build on it and differ in what follows a miss: an exception, null or
 * a replacement font. Before that, they report the miss through RecordMissing, which needs a
 * document from SetDocument and a stream that the caller has put into GetContentStreams.
 */
#include "PDF/Content/Resources.h"

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/ContentResources";

// The resource `name` of `category` in one resource dictionary, or none; references on the way
// are followed.
SDF::Obj* FindIn(const SDF::Obj* resources, const char* category, const char* name) {
    // Content without resources pushes null, which counts as a miss here, so Lookup goes on to the
    // next dictionary outward.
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
    // Calling pop_back on an empty vector is undefined, so a surplus Pop has to be caught here.
    if (!m_dicts.empty()) {
        m_dicts.pop_back();
    }
}

SDF::Obj* ContentResources::Lookup(const char* category, const char* name,
                                   std::int32_t* depth) const {
    if (depth != nullptr) {
        *depth = -1;
    }
    // The test comes before the decrement, so the unsigned index never wraps: three dictionaries
    // are tried as 2, 1, 0, and an empty stack skips the loop.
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

void ContentResources::RecordMissing() {
    if (mp_doc == nullptr || m_streams.empty()) {
        return;
    }
    const std::int32_t level = mp_doc->GetConformanceLevel();
    // At other levels a miss leaves no record, but the callers still handle it in their own way.
    if (level >= 9 && level <= 11) {
        mp_doc->RecordConformanceIssue(46223, m_streams.back());
    }
}

SDF::Obj* ContentResources::GetResource(const char* category, const char* name,
                                        std::int32_t* depth) {
    SDF::Obj* const res = Lookup(category, name, depth);
    if (res == nullptr) {
        // Recorded first, because the throw below leaves the method.
        RecordMissing();
        throw Common::FormatException("res", 0, kFile, "GetResource", "Missing resource");
    }
    return res;
}

SDF::Obj* ContentResources::LookupResource(const char* category, const char* name,
                                           std::int32_t* depth) {
    SDF::Obj* const res = Lookup(category, name, depth);
    if (res == nullptr) {
        RecordMissing();
    }
    return res;
}

SDF::Obj* ContentResources::GetFont(const char* name) {
    SDF::Obj* const font = Lookup("Font", name);
    if (font != nullptr) {
        return font;
    }
    RecordMissing();
    Common::ReportWarning("false", 0, kFile, "GetFont", "Font reference not found");
    // The replacement font comes from the document, so without one a miss ends in an exception,
    // after the warning has been reported.
    if (mp_doc == nullptr) {
        throw Common::FormatException("font", 0, kFile, "GetFont", "Missing resource");
    }
    return GetDefaultFont(*mp_doc);
}

SDF::Obj* ContentResources::GetDefaultFont(SDF::SDFDoc& doc) {
    return doc.GetReplacementFontDict();
}

}  // namespace PDF
}  // namespace qel

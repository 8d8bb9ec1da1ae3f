// The resource dictionaries of content being read: the page's at the bottom (depth 0) and one
// more for each form, pattern or glyph procedure entered, the innermost last, and the lookup of
// a named resource through them.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class ContentResources {
public:
    // Enters nested content with its resource dictionary, which may be none (content without
    // resources of its own); the dictionary stays with its document.
    void Push(SDF::Obj* resources) { m_dicts.push_back(resources); }
    // Leaves the innermost content; nothing when none is entered.
    void Pop();
    // The number of dictionaries entered, the page's included.
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_dicts.size()); }

    // The resource `name` of the category `category` ("ColorSpace", "Font", "XObject", ...),
    // searched from the innermost dictionary down to the page's; `depth`, when given, gets the
    // depth of the dictionary that holds it (0 for the page's), or -1 when none does. None
    // when no dictionary has it; a missing entry never raises. A category value that is no
    // dictionary is passed over.
    SDF::Obj* Lookup(const char* category, const char* name, std::int32_t* depth = nullptr) const;
    // As Lookup, in the innermost dictionary only: none for no dictionaries or a missing
    // innermost one.
    SDF::Obj* LookupInnermost(const char* category, const char* name) const;

    // The innermost dictionary, or none (no dictionaries, or content without resources).
    SDF::Obj* GetTop() const { return m_dicts.empty() ? nullptr : m_dicts.back(); }
    // Leaves every dictionary.
    void Clear() { m_dicts.clear(); }

    // The document of the content (none: no conformance issues are recorded, no default
    // font) and the content streams being read, innermost last (not owned).
    void SetDocument(SDF::SDFDoc* doc) { mp_doc = doc; }
    SDF::SDFDoc* GetDocument() const { return mp_doc; }
    std::vector<SDF::Obj*>& GetContentStreams() { return m_streams; }

    // As Lookup, for a resource that must exist: raises "Missing resource" when none holds
    // it, after recording issue 46223 with the innermost content stream while a check of
    // levels 9 to 11 runs.
    SDF::Obj* GetResource(const char* category, const char* name, std::int32_t* depth = nullptr);
    // As Lookup, recording issue 46223 as GetResource does when nothing is found.
    SDF::Obj* LookupResource(const char* category, const char* name, std::int32_t* depth = nullptr);
    // The font dictionary of `name`; a name found nowhere warns "Font reference not found"
    // (after recording 46223 as above) and gives the document's default font. Raises "Missing
    // resource" without a document.
    SDF::Obj* GetFont(const char* name);
    // The document's default font: one indirect Helvetica dictionary with WinAnsiEncoding,
    // made once; making it leaves the document unmodified.
    static SDF::Obj* GetDefaultFont(SDF::SDFDoc& doc);

private:
    void RecordMissing();

    std::vector<SDF::Obj*> m_dicts;
    SDF::SDFDoc* mp_doc = nullptr;
    std::vector<SDF::Obj*> m_streams;
};

}  // namespace PDF
}  // namespace qel

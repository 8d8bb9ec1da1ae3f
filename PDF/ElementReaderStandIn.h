// Stand-in for what other parts need of the content reader until it exists: the reader handle
// over its implementation, the list of resource dictionaries the reader searches, and leaving
// nested content.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

class ElementReaderImpl {
public:
    // The resource dictionaries searched for named resources, in order.
    std::vector<SDF::Obj*> m_resource_dicts;
    // The nested contents (forms, patterns, soft masks, glyphs) entered and not yet left.
    std::int32_t m_nesting = 0;

    // Ends the current nested content and resumes its parent.
    void FormEnd();
};

class ElementReader {
public:
    // Over `impl` (not owned), which may be none.
    explicit ElementReader(ElementReaderImpl* impl = nullptr) : mp_impl(impl) {}

    // Appends the dictionary to the implementation's resource dictionaries; nothing without an
    // implementation or a dictionary (ElementReaderResources.cpp).
    void AddResourceDict(SDF::Obj* dict);

    ElementReaderImpl* GetImpl() const { return mp_impl; }

private:
    ElementReaderImpl* mp_impl;
};

}  // namespace PDF
}  // namespace qel

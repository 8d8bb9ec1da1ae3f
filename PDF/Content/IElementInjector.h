// The interface through which a content rewriter takes edits back into content: walking the
// content with the content reader, it asks an injector at each content position whether the
// element read there is dropped and which new elements go in at that position. The injector
// builds each new element in the rewriter's element builder, one per call, and the rewriter
// writes it.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {

class ElementBuilder;

class IElementInjector {
public:
    IElementInjector() = default;
    IElementInjector(const IElementInjector&) = delete;
    IElementInjector& operator=(const IElementInjector&) = delete;
    virtual ~IElementInjector() = default;

    // Whether the element read at the content position is dropped. Positions are asked in
    // ascending order; an answer never looks back.
    virtual bool IsRemoved(std::int32_t position) = 0;
    // Builds the next element that goes in at the position into the builder: true when it built
    // one (the caller writes it and asks again), false when no more go in there.
    virtual bool Inject(std::int32_t position, ElementBuilder& builder) = 0;
    // Starts the answers again from the first position, for a new pass over the content.
    virtual void Rewind() = 0;
};

}  // namespace PDF
}  // namespace qel

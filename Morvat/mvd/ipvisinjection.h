// Content write-back: the page's element injector, which a content rewriter asks position by
// position whether the element read there is dropped and which new elements go in there; the
// sorted list of removed positions it answers from; its injection groups (the visual objects to
// write at an anchor position, one kind to a group) and the emitters that turn each kind of
// object into element-builder calls; and the colours of a library graphics state from engine
// colour records.
#pragma once

#include <cstdint>

#include "Morvat/global/geometry.h"
#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtChainBuff.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/IElementInjector.h"

namespace qel {
namespace PDF {
class ElementBuilder;
class GState;
}  // namespace PDF

struct IPColour;
struct IPPage;
struct IPVis;

struct IPInjectionGroup {
    IPVis** objects;  // in the injector's pool; all of the first object's kind
    std::int32_t objectCount;
    std::int32_t anchor;  // the content position the elements go in at
    std::uint8_t textOpen;
    std::int32_t cursor;  // the next object to emit
    std::uint8_t textClosePending;
    std::uint8_t arrayPending;  // the builder's TJ array may have runs left to give
    std::uint8_t highlightPending;
    std::uint8_t reopenPending;  // the text object closed for a highlight opens again
    std::uint8_t highlightFamily;
    std::uint8_t highlightCount;
    float highlightColour[3];  // RGB
    MvtQuad highlightQuad;     // in the space of the builder's transformation
    IPPage* page;
};

class ElementInjector : public PDF::IElementInjector {
public:
    explicit ElementInjector(IPPage* page);
    ~ElementInjector() override;

    bool IsRemoved(std::int32_t position) override;
    bool Inject(std::int32_t position, PDF::ElementBuilder& builder) override;
    void Rewind() override;

    std::uint8_t highlightFields = 0;  // a form field's text runs get a highlight rectangle
    MvtChain* pool = nullptr;          // 512-byte blocks: the groups and their object lists
    MvtBuffer* removed = nullptr;      // sorted distinct 32-bit positions
    std::int32_t removedCursor = 0;
    std::int32_t groupCursor = 0;
    IPInjectionGroup* groups = nullptr;  // in the pool, sorted by anchor
    std::int32_t groupCount = 0;
    IPPage* page = nullptr;

    std::int32_t RemovedCount() const;
    const std::int32_t* Removed() const;
};

// Reads the page, makes its injector when it has none, then rebuilds its removed positions (the
// text of every galley outside an unchanged form with every element of the text objects it came
// from, the edited paths and images, the positions the page noted as removed; sorted, without
// repeats) and its groups: each galley's text in runs (the placeholder font's controls left
// out), each at the position its first character read from the content came from, else at the
// position of the run before it, or of the galley's first text object; each edited path or
// image at its own, and the whole content of a form whose position goes out at the form's,
// between a save and a restore. A rewriter
// prepares the page before each pass, so that the groups hold the objects as they are then.
// Gives 0 or an error code.
std::int32_t ipPagePrepareInjection(IPPage* page);
// Appends to the buffer the source position of every path or image that must be written again
// (an unchanged form's contents are passed over). Gives 0 or an error code.
std::int32_t ipPageCollectEdited(IPPage* page, MvtBuffer* buffer);
// Whether an object from first to last in document order changed; a form group first is then
// marked changed (unless the switch against it is on).
std::int32_t ipContentChanged(IPVis* first, IPVis* last);
// Frees the page's injector and what it owns, and clears the page's reference.
void ipPageFreeInjector(IPPage* page);
// Replaces the injector's groups by a copy of the group records (their object arrays copied
// too) sorted by anchor. Gives 0 or an error code.
std::int32_t ipInjectorSetGroups(ElementInjector* injector, const IPInjectionGroup* groups,
                                 std::int32_t count);

// The emitters of a group, each producing at most one element into the builder: 1 when one was
// produced, 0 when the group is exhausted. The library's errors pass.
std::int32_t ipEmitText(IPInjectionGroup* group, PDF::ElementBuilder& builder,
                        std::int32_t highlight);
std::int32_t ipEmitPath(IPInjectionGroup* group, PDF::ElementBuilder& builder);
std::int32_t ipEmitImage(IPInjectionGroup* group, PDF::ElementBuilder& builder);
std::int32_t ipEmitMarkedBegin(IPInjectionGroup* group, PDF::ElementBuilder& builder);
std::int32_t ipEmitMarkedPoint(IPInjectionGroup* group, PDF::ElementBuilder& builder);
std::int32_t ipEmitMarkedEnd(IPInjectionGroup* group, PDF::ElementBuilder& builder);
std::int32_t ipEmitSave(IPInjectionGroup* group, PDF::ElementBuilder& builder);
std::int32_t ipEmitRestore(IPInjectionGroup* group, PDF::ElementBuilder& builder);
// Dispatches by the kind of the group's first object; nothing when its kind has no emitter.
std::int32_t ipEmitNext(IPInjectionGroup* group, PDF::ElementBuilder& builder,
                        std::int32_t highlight);

// Sets the fill and stroke colour spaces and colours of the state from the records (none leaves
// a side as it is).
void ipApplyColours(PDF::GState& state, const IPColour* fill, const IPColour* stroke);
// The library colour space of the record: of its colour-space object, else of its device space;
// an empty handle otherwise.
PDF::ColorSpace ipColourSpaceOf(const IPColour* colour);

}  // namespace qel

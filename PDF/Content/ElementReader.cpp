// The content reader handle: forwards to the reader and, in shadow mode, hands out one overlay
// over the reader's element.
#include "PDF/Content/ElementReader.h"

#include "PDF/Page.h"
#include "PDF/Private/ElementReaderImpl.h"

namespace qel {
namespace PDF {

ElementReader::ElementReader(bool shadow)
    : mp_impl(std::make_unique<ElementReaderImpl>()), m_shadow_mode(shadow) {}

// Defined here because the header just declares ElementReaderImpl, and the unique_ptr needs the
// complete type to destroy it.
ElementReader::~ElementReader() = default;

// Null passes through unwrapped, so a loop on Next still sees the end of the level. Otherwise the
// one overlay is pointed at the new element and its address returned: in shadow mode a pointer
// kept from an earlier Next shows the latest element, not the one it was obtained for.
Element* ElementReader::Shadowed(Element* element) {
    if (!m_shadow_mode || element == nullptr) {
        return element;
    }
    m_shadow.SetBase(element);
    return &m_shadow;
}

void ElementReader::Begin(const Page& page, OCG::Context* ocg) {
    mp_impl->Begin(page, ocg);
}

void ElementReader::Begin(SDF::Obj* content_stream, SDF::Obj* resources, OCG::Context* ocg,
                          bool reset_ctm_tfm) {
    mp_impl->Begin(content_stream, resources, ocg, reset_ctm_tfm);
}

Element* ElementReader::Next() {
    return Shadowed(mp_impl->Next());
}

// Goes through the same overlay as Next, so in shadow mode both give the same address.
Element* ElementReader::Current() {
    return Shadowed(mp_impl->Current());
}

void ElementReader::FormBegin() {
    mp_impl->FormBegin();
}

void ElementReader::GroupBegin() {
    mp_impl->GroupBegin();
}

void ElementReader::SoftMaskBegin(bool reset) {
    mp_impl->SoftMaskBegin(reset);
}

void ElementReader::PatternBegin(const GState* gs, bool fill, bool reset) {
    mp_impl->PatternBegin(gs, fill, reset);
}

void ElementReader::Type3FontBegin(const Type3GlyphData& glyph, SDF::Obj* resources) {
    mp_impl->Type3FontBegin(glyph, resources);
}

bool ElementReader::End() {
    return mp_impl->End();
}

bool ElementReader::IsFormEmpty() {
    return mp_impl->IsFormEmpty();
}

// Comes from the reader itself in shadow mode too, so it is the state of the underlying element
// and not of the overlay.
GState& ElementReader::GetCurrentGState() {
    return mp_impl->GetCurrentGState();
}

std::int32_t ElementReader::GetOperatorCount() const {
    return mp_impl->GetOperatorCount();
}

SDF::Obj* ElementReader::GetCurrentResources() const {
    return mp_impl->GetCurrentResources();
}

Matrix2D ElementReader::GetPatternBaseMatrix(const GState& gs, bool fill) const {
    return mp_impl->GetPatternBaseMatrix(gs, fill);
}

// The change list, like the state, belongs to the reader's element and bypasses the overlay.
ElementReader::ChangeIterator ElementReader::ChangesBegin() {
    return mp_impl->ChangesBegin();
}

ElementReader::ChangeIterator ElementReader::ChangesEnd() {
    return mp_impl->ChangesEnd();
}

bool ElementReader::IsChanged(std::int32_t code) {
    return mp_impl->IsChanged(code);
}

void ElementReader::ClearChangeList() {
    mp_impl->ClearChangeList();
}

const std::set<std::int32_t>& ElementReader::GetDeviceFamiliesUsed() const {
    return mp_impl->GetDeviceFamiliesUsed();
}

const std::set<const SDF::Obj*>& ElementReader::GetColorSpacesUsed() const {
    return mp_impl->GetColorSpacesUsed();
}

void ElementReader::AddResourceDict(SDF::Obj* resources) {
    // A missing dictionary is ignored, so callers can pass an optional one without testing it, and
    // no null entry gets into the resource stack.
    if (resources != nullptr) {
        mp_impl->GetResources().Push(resources);
    }
}

bool ElementReader::SetReaderFlag(bool flag) {
    return mp_impl->SetReaderFlag(flag);
}

}  // namespace PDF
}  // namespace qel

// The content reader handle: forwards to the reader and, in shadow mode, hands out one overlay
// over the reader's element.
#include "PDF/ElementReader.h"

#include "PDF/Page.h"
#include "PDF/Private/ElementReaderImpl.h"

namespace qel {
namespace PDF {

// Leaves the content that the Scoped call entered, dropping the result of End. End is not told
// which content to leave, so nested scopes must be destroyed innermost first, and all of them
// before the reader.
ElementReader::Scope::~Scope() {
    m_reader.End();
}

ElementReader::ElementReader(bool shadow)
    : mp_impl(std::make_unique<ElementReaderImpl>()), m_shadow_mode(shadow) {}

// Defined here, where ElementReaderImpl is a complete type, because the unique_ptr needs that to
// delete it.
ElementReader::~ElementReader() = default;

// In shadow mode every non-null element is handed out as the same overlay object, set to the
// newest base. A pointer kept from an earlier Next therefore shows the later element after the
// following call. Null passes through unchanged, so a loop that reads until null ends in both
// modes.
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

// Goes through the overlay as Next does, so in shadow mode both return the same address.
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

void ElementReader::Type3FontBegin(std::uint32_t char_code, double x, double y,
                                   SDF::Obj* resources) {
    mp_impl->Type3FontBegin(char_code, x, y, resources);
}

bool ElementReader::End() {
    return mp_impl->End();
}

// The scope is made before Begin, so a failed allocation happens while no content has been entered
// yet, and End also runs during unwinding if Begin raises. The other Scoped calls keep this order.
std::unique_ptr<ElementReader::Scope> ElementReader::ScopedBegin(const Page& page,
                                                                 OCG::Context* ocg) {
    auto scope = std::make_unique<Scope>(*this);
    Begin(page, ocg);
    return scope;
}

std::unique_ptr<ElementReader::Scope> ElementReader::ScopedBeginStream(SDF::Obj* content_stream,
                                                                       SDF::Obj* resources,
                                                                       OCG::Context* ocg,
                                                                       bool reset_ctm_tfm) {
    auto scope = std::make_unique<Scope>(*this);
    Begin(content_stream, resources, ocg, reset_ctm_tfm);
    return scope;
}

// The caller must hold the returned scope while it reads the form; discarding it calls End at
// once.
std::unique_ptr<ElementReader::Scope> ElementReader::ScopedFormBegin() {
    auto scope = std::make_unique<Scope>(*this);
    FormBegin();
    return scope;
}

std::unique_ptr<ElementReader::Scope> ElementReader::ScopedGroupBegin() {
    auto scope = std::make_unique<Scope>(*this);
    GroupBegin();
    return scope;
}

std::unique_ptr<ElementReader::Scope> ElementReader::ScopedSoftMaskBegin(bool reset) {
    auto scope = std::make_unique<Scope>(*this);
    SoftMaskBegin(reset);
    return scope;
}

std::unique_ptr<ElementReader::Scope> ElementReader::ScopedPatternBegin(const GState* gs, bool fill,
                                                                        bool reset) {
    auto scope = std::make_unique<Scope>(*this);
    PatternBegin(gs, fill, reset);
    return scope;
}

std::unique_ptr<ElementReader::Scope> ElementReader::ScopedType3FontBegin(std::uint32_t char_code,
                                                                          double x, double y,
                                                                          SDF::Obj* resources) {
    auto scope = std::make_unique<Scope>(*this);
    Type3FontBegin(char_code, x, y, resources);
    return scope;
}

bool ElementReader::IsFormEmpty() {
    return mp_impl->IsFormEmpty();
}

// Gives the state of the reader's own element, bypassing the overlay even in shadow mode.
GState& ElementReader::GetCurrentGState() {
    return mp_impl->RequireElement().GetGStateImpl();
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

// The iterator holds a pointer to the current element's graphics state, so it must not be used
// once that state is gone. Take it and ChangesEnd for the same element, without a Next in between,
// or the two refer to different positions of the reader.
ElementReader::ChangeIterator ElementReader::ChangesBegin() {
    const GStateImpl& gs = mp_impl->RequireElement().GetGStateImpl();
    return {&gs, gs.FirstChange()};
}

ElementReader::ChangeIterator ElementReader::ChangesEnd() {
    // The end is the fixed code 37 over the same state, so a walk from FirstChange finishes when
    // its code reaches 37.
    return {&mp_impl->RequireElement().GetGStateImpl(), 37};
}

bool ElementReader::IsChanged(std::int32_t code) {
    return mp_impl->RequireElement().GetGStateImpl().IsChanged(code);
}

// Clears the list in the same state that ChangesBegin and IsChanged consult, so call it after the
// changes have been handled.
void ElementReader::ClearChangeList() {
    mp_impl->RequireElement().GetGStateImpl().ClearChangeList();
}

void ElementReader::AddResourceDict(SDF::Obj* resources) {
    // A null dictionary is ignored, which lets callers pass the result of a lookup without testing
    // it first.
    if (resources != nullptr) {
        mp_impl->GetResources().Push(resources);
    }
}

bool ElementReader::SetReaderFlag(bool flag) {
    return mp_impl->SetReaderFlag(flag);
}

}  // namespace PDF
}  // namespace qel

// The writer handle: each operation forwards to the implementation it owns.
#include "PDF/Content/ElementWriter.h"

#include "PDF/Private/ElementWriterImpl.h"

namespace qel {
namespace PDF {

// The handle owns the implementation from here to the destructor; the deleted copy operations keep
// two handles from freeing the same one.
ElementWriter::ElementWriter() : mp_impl(new ElementWriterImpl()) {}

ElementWriter::~ElementWriter() {
    delete mp_impl;
}

void ElementWriter::Begin(SDF::Obj* page, WriteMode placement, bool page_coordinates, bool compress,
                          SDF::Obj* resources) {
    mp_impl->Begin(page, placement, page_coordinates, compress, resources);
}

void ElementWriter::Begin(SDF::Obj* page, bool page_coordinates, SDF::Obj* resources) {
    mp_impl->Begin(page, e_in_front, page_coordinates, true, resources);
}

void ElementWriter::BeginOnStream(SDF::Obj* stream, SDF::Obj* resources) {
    mp_impl->BeginOnStream(stream, resources);
}

void ElementWriter::BeginNewStream(SDF::SDFDoc& doc, bool compress, WriteMode placement) {
    mp_impl->BeginNewStream(doc, compress, placement);
}

void ElementWriter::WriteElement(Element& element) {
    // The element is not const because writing its state changes can restart the transform pending
    // in that state.
    mp_impl->WriteElement(element);
}

void ElementWriter::WriteIsolatedElement(Element& element) {
    mp_impl->WriteIsolatedElement(element);
}

void ElementWriter::WriteBuilderGState(Element& element) {
    mp_impl->WriteBuilderGState(element);
}

void ElementWriter::WriteRawContent(const char* bytes) {
    // No length goes along with the pointer, so the end of the content has to be told from the
    // bytes themselves.
    mp_impl->WriteRawContent(bytes);
}

void ElementWriter::SetFullTransformations(bool on) {
    mp_impl->SetFullTransformations(on);
}

void ElementWriter::SetKeptNumbers(bool on) {
    mp_impl->SetKeptNumbers(on);
}

SDF::Obj* ElementWriter::End() {
    // The handle keeps nothing of its own about the target, so the order of Begin, writes and End
    // matters to the implementation alone.
    return mp_impl->End();
}

}  // namespace PDF
}  // namespace qel

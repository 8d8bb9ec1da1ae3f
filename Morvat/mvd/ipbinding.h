// The binding of an engine document to its library document: the record through which the
// engine reaches the library document, registered in the engine's document registry, with the
// binding's identifier of its pointer strings.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {
class PDFDoc;
}

struct IPDoc;

constexpr std::int32_t kIPBindingIdLength = 19;

// Binds the engine document to the library document, which it then owns: registers it and
// makes the binding's identifier. Gives 0, or 3 for a document already bound.
std::int32_t ipBindingCreate(IPDoc* document, PDF::PDFDoc* libraryDoc);
// The bound library document; none for an unbound document.
PDF::PDFDoc* ipBindingDoc(const IPDoc* document);
// Unbinds: takes the document out of the registry, frees the library document and clears the
// link. Nothing for an unbound document.
void ipBindingFree(IPDoc* document);

}  // namespace qel

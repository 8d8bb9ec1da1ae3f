// Page content input: a page's content read once, through the library's content reader, into
// visual objects: paths, text runs with one glyph per code, images and form groups, each with
// the content position of its operator; the engine's own marked-content points become pending
// attributes of the next text run.
#pragma once

#include <cstdint>

#include "Morvat/global/geometry.h"
#include "Morvat/mvd/ipcolor.h"
#include "Morvat/mvd/ipmatrix.h"

namespace qel {
class ColorComponents;
class Matrix2D;
namespace SDF {
class Obj;
}
namespace PDF {
class ColorSpace;
class Element;
class ElementReader;
class GState;
class Rect;
}  // namespace PDF

struct IPDoc;
struct IPGState;
struct IPPage;
struct IPVisImage;

// Reads the content of the page of a bound document once. Gives 0, or 1 after a library
// exception (its message on the error stream; the objects read so far stay).
std::int32_t ipPageLoadContent(IPPage* page);
// The element walk of the page (insideForm 0) or of a form XObject (1); the library's errors
// pass.
void ipReadContentElements(IPPage* page, PDF::ElementReader& reader, std::int32_t insideForm);
// The path object of a path element. Gives 0 or an engine error code; raises "Corrupted path
// data." for numbers that run short.
std::int32_t ProcessPath(IPPage* page, PDF::Element& element);
// The image object of an image element (appended with insert); none when it cannot be made.
IPVisImage* ipImageFromElement(IPPage* page, PDF::Element& element, std::int32_t insert);
// Copies the library's graphics state of the element into the engine's state.
void ipGStateFromElement(IPGState* state, const PDF::GState& library, const PDF::Element& element);
// An engine colour of a library colour space and colour, with the pattern of a pattern space.
void ipColourFromLibrary(IPColour* colour, const PDF::ColorSpace& space,
                         const ColorComponents& components, SDF::Obj* pattern);
// Whether the engine's marked-content point with a property dictionary was taken.
bool ipReadMarkedObject(IPPage* page, const char* tag, SDF::Obj* properties);
// Interprets a marked-content point without properties.
void ipReadMarkedPoint(IPPage* page, const char* tag);
// The begin position of the last text object met, 0 for none.
std::int32_t ipPageTextObjectStart(const IPPage* page);
// The page's 0-based index in its document.
std::int32_t ipPageIndex(const IPPage* page);
MvtRect ipBoxFromRect(const PDF::Rect& rect);
IPMatrix ipMatrixFromLibrary(const Matrix2D& m);
Matrix2D ipMatrixToLibrary(const IPMatrix& m);
// The entry of the category's sub-dictionary of the page's resources; none when missing.
SDF::Obj* ipPageResource(const IPPage* page, const char* category, const char* name);

}  // namespace qel

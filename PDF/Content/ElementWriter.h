// The element writer: turns content elements back into content-stream operators written into a
// page's content (behind, in front of or in place of it), into an existing stream such as an
// appearance, or into a new stream of a document.
#pragma once

#include <cstdint>

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Element;
class ElementWriterImpl;

class ElementWriter {
public:
    // Where page content goes.
    enum WriteMode : std::int32_t {
        // Before the existing content: painted first, underneath.
        e_behind = 0,
        // After the existing content, which is wrapped so that its state does not leak.
        e_in_front = 1,
        // The only content; the page also gets the writer's resources.
        e_replace = 2,
    };

    ElementWriter();
    ElementWriter(const ElementWriter&) = delete;
    ElementWriter& operator=(const ElementWriter&) = delete;
    ~ElementWriter();

    // Starts writing content of `page` (a page dictionary) with the placement; with
    // `page_coordinates` the content is written in the upright crop-box space of the page. The
    // names the content uses go into `resources` (none: the page's). Raises when `page` is
    // none.
    void Begin(SDF::Obj* page, WriteMode placement, bool page_coordinates, bool compress,
               SDF::Obj* resources);
    // In front, compressed.
    void Begin(SDF::Obj* page, bool page_coordinates, SDF::Obj* resources);
    // Starts writing the data of an existing stream (an appearance); compressed. Without
    // `resources` the stream gets a new dictionary of what is written.
    void BeginOnStream(SDF::Obj* stream, SDF::Obj* resources);
    // Starts writing a new stream of `doc`; the placement has no effect on streams.
    void BeginNewStream(SDF::SDFDoc& doc, bool compress = true, WriteMode placement = e_in_front);

    // Writes the element's graphics-state changes and its operators; a text run is queued and
    // shown with the runs that follow it.
    void WriteElement(Element& element);
    // The element between "q" and "Q".
    void WriteIsolatedElement(Element& element);
    // Only the element's graphics-state changes; its pending transform then counts as written.
    void WriteBuilderGState(Element& element);
    // While on, an element's transformation is written as the step from the transformation
    // that the written content has to the element's CTM, instead of as the change the element
    // made itself: a copy of content that leaves elements out then loses no "cm" that a left-out
    // element carried. The transformation of the content is the identity at Begin (after the
    // page-coordinates matrix); raw content is not counted. Off by default.
    void SetFullTransformations(bool on);
    // While on, a real number is written with the digits that the content reader reads back as
    // the same value (FormatRealKept) instead of six significant digits, so that a copy of
    // content moves nothing. Off by default.
    void SetKeptNumbers(bool on);
    // Shows the queued text runs, then appends the content bytes as they are.
    void WriteRawContent(const char* bytes);
    // Finishes the target and gives the stream written.
    SDF::Obj* End();

    ElementWriterImpl& GetImpl() const { return *mp_impl; }

private:
    ElementWriterImpl* mp_impl;
};

}  // namespace PDF
}  // namespace qel

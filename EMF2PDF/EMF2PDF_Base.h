// The base of the metafile converters: the picture held in memory with the cursor over it and
// its WMF header, and the conversion of an EMF picture into a form XObject of a document (drawn
// in a box, cached per picture, or placed on a page).
#pragma once

#include <cstddef>
#include <cstdint>

#include "EMF2PDF/EMF_ConvertOptions.h"
#include "EMF2PDF/WMFHeader.h"
#include "Filters/BufferCursors.h"
#include "PDF/Content/ElementWriter.h"

namespace qel {

namespace Filters {
class Filter;
}  // namespace Filters

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class ElementBuilder;

namespace EMF {

class EMF2PDF_Base {
public:
    // A converter into objects of `doc`, which must outlive it.
    explicit EMF2PDF_Base(SDF::SDFDoc& doc);
    // A reader of the caller's bytes, which must outlive it.
    EMF2PDF_Base(const std::uint8_t* data, std::size_t length);
    EMF2PDF_Base(const EMF2PDF_Base&) = delete;
    EMF2PDF_Base& operator=(const EMF2PDF_Base&) = delete;
    virtual ~EMF2PDF_Base();

    // Gives `builder` holding a form element of the picture's form (an EMF, or a WMF
    // translated into EMF records first), drawn in the unit square; the caller places it and sets
    // its opacity. The form is converted once per cache slot (`cache` is none until then and keeps
    // the form after). Errors of the conversion pass.
    static ElementBuilder& CreateFor(ElementBuilder& builder, SDF::SDFDoc& doc, SDF::Obj* page,
                                     const std::uint8_t* data, std::size_t size, SDF::Obj*& cache,
                                     double opacity);

    // The form XObject of the picture (an indirect stream of the document): its content draws
    // the records fitted into the options' target box (normalised first), its BBox is
    // [0 0 width height] of that box. The page dictionary, when given, gets the transparency
    // group the form is drawn in, unless it has a group of its own. Raises "EMF file is
    // invalid!" for no data or data that does not begin with a header; the header's errors
    // pass.
    virtual SDF::Obj* Convert(SDF::Obj* page, const std::uint8_t* data, std::size_t size,
                              EMF_ConvertOptions& options);
    // Converts the filter's bytes (an EMF, or a WMF translated first) and draws the form onto
    // the page at the first corner of the
    // options' target box, between "q" and "Q"; gives the form.
    virtual SDF::Obj* ConvertOntoPage(SDF::Obj* page, Filters::Filter& input,
                                      EMF_ConvertOptions& options);

    // Reads the WMF header at the cursor and makes the result the valid flag: false for fewer
    // than 4 bytes, for a placeable header cut before its standard header's size, and for a
    // standard header whose size is not 9 words. The checksum is not verified, and the fields
    // after the size are read without testing their results.
    bool ReadWMFHeader();

    const WMFHeader& GetWMFHeader() const { return m_wmf_header; }
    bool IsValid() const { return m_valid; }

private:
    // Convert, a WMF translated into EMF records first (the options then say so); the
    // translator's errors pass.
    SDF::Obj* ConvertPicture(SDF::Obj* page, const std::uint8_t* data, std::size_t size,
                             EMF_ConvertOptions& options);
    // ConvertPicture, then the form drawn onto the page.
    SDF::Obj* PlaceForm(SDF::Obj* page, const std::uint8_t* data, std::size_t size,
                        EMF_ConvertOptions& options);

    SDF::SDFDoc* mp_doc = nullptr;
    ElementWriter m_writer;
    const std::uint8_t* m_data = nullptr;
    Filters::BufferReader m_reader;
    WMFHeader m_wmf_header;
    bool m_valid = false;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel

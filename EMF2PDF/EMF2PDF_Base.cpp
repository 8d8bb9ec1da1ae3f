// The conversion of an EMF picture (or a WMF picture translated into EMF records) into a form
// XObject, and the WMF header reader.
#include "EMF2PDF/EMF2PDF_Base.h"

#include <vector>

#include "EMF2PDF/EMF_ConvertBase.h"
#include "EMF2PDF/WMF2EMF.h"
#include "EMF2PDF/WindowsMetafile.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Content/ElementBuilder.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

// Little-endian values; false when the input ends first.
bool Read16(Filters::BufferReader& reader, std::uint16_t& value) {
    std::uint8_t bytes[2];
    // A short read returns before value is assigned, so value keeps what it held.
    if (reader.Read(bytes, 2) != 2) {
        return false;
    }
    value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

// Goes through the unsigned overload and keeps the bit pattern, so 0xFFFF becomes -1. Unlike that
// overload, it stores 0 when the read fails.
bool Read16(Filters::BufferReader& reader, std::int16_t& value) {
    std::uint16_t raw = 0;
    const bool read = Read16(reader, raw);
    value = static_cast<std::int16_t>(raw);
    return read;
}

bool Read32(Filters::BufferReader& reader, std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (reader.Read(bytes, 4) != 4) {
        return false;
    }
    // Each byte is widened before its shift, since a top byte of 0x80 or more would otherwise
    // reach the sign bit of an int. Bytes 01 00 09 00 give 0x00090001.
    value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
            (static_cast<std::uint32_t>(bytes[2]) << 16) |
            (static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

}  // namespace

EMF2PDF_Base::EMF2PDF_Base(SDF::SDFDoc& doc) : mp_doc(&doc) {}

// Sets up the object for ReadWMFHeader, which takes its input from m_reader; the conversions take
// their bytes as arguments and need the document of the other constructor instead.
EMF2PDF_Base::EMF2PDF_Base(const std::uint8_t* data, std::size_t length) : m_data(data) {
    m_reader.Init(&m_data, length);
}

EMF2PDF_Base::~EMF2PDF_Base() = default;

ElementBuilder& EMF2PDF_Base::CreateFor(ElementBuilder& builder, SDF::SDFDoc& doc, SDF::Obj* page,
                                        const std::uint8_t* data, std::size_t size,
                                        SDF::Obj*& cache, double opacity) {
    // Only a call with an empty cache converts. Once cache holds a form, page, data, size and
    // opacity are ignored, so another picture or opacity needs a cache of its own.
    if (cache == nullptr) {
        EMF2PDF_Base converter(doc);
        EMF_ConvertOptions options;
        options.m_keep_aspect_ratio = false;
        // Convert turns this box into a BBox of 0 0 1 1, so the element's transform alone decides
        // how large the picture appears.
        options.m_target_box = Rect(0, 0, 1, 1);
        options.m_resolution = 0;
        options.m_embedded_page_opacity = opacity;
        cache = converter.ConvertPicture(page, data, size, options);
    }
    ElementBuilderImpl& element = builder.GetImpl();
    element.PrepareNewElement();
    element.InitXObject(cache);
    return builder;
}

SDF::Obj* EMF2PDF_Base::Convert(SDF::Obj* page, const std::uint8_t* data, std::size_t size,
                                EMF_ConvertOptions& options) {
    // Normalized in the caller's options, not in a copy: the width and height below must not be
    // negative, and PlaceForm later reads the lower left corner from the same box.
    options.m_target_box.Normalize();
    SDF::SDFDoc& doc = *mp_doc;
    SDF::Obj* form = nullptr;
    {
        EMF_ConvertBase converter(doc, m_writer, options);
        m_writer.BeginNewStream(doc, true);
        converter.EnumEMF(data, size);
        // A walk that ended early leaves no group open.
        converter.CloseOpenGroups();
        form = m_writer.End();
    }
    // A page that already has a Group entry keeps it, and a null page skips this step.
    if (page != nullptr && page->FindObj(SDF::Name("Group")) == nullptr) {
        SDF::Obj* const group = doc.AddObj(new SDF::Dict());
        group->PutName("Type", "Group");
        group->PutName("S", "Transparency");
        group->PutName("CS", "DeviceRGB");
        group->PutBool("I", false);
        group->PutBool("K", false);
        page->Put(SDF::Name("Group"), group);
    }
    form->PutName("Subtype", "Form");
    // The form starts at its own origin and leaves the position to whoever places it. A target box
    // of (100, 200, 300, 500) gives the BBox 0 0 200 300, and PlaceForm then shifts it by (100,
    // 200).
    form->PutRect("BBox", 0, 0, options.m_target_box.Width(), options.m_target_box.Height());
    return form;
}

SDF::Obj* EMF2PDF_Base::ConvertOntoPage(SDF::Obj* page, Filters::Filter& input,
                                        EMF_ConvertOptions& options) {
    // The whole input is gathered first, because telling WMF from EMF and walking the records both
    // work on one contiguous buffer with a known size.
    std::vector<std::uint8_t> bytes;
    Filters::FilterReader reader(&input);
    std::uint8_t buffer[8192];
    for (std::uint32_t count = reader.Read(buffer, sizeof buffer); count > 0;
         count = reader.Read(buffer, sizeof buffer)) {
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    return PlaceForm(page, bytes.data(), bytes.size(), options);
}

SDF::Obj* EMF2PDF_Base::ConvertPicture(SDF::Obj* page, const std::uint8_t* data, std::size_t size,
                                       EMF_ConvertOptions& options) {
    // Null data skips the WMF test and takes the EMF path.
    if (data == nullptr || !IsWindowsMetafile(data, size)) {
        return Convert(page, data, size, options);
    }
    // The translated records live while the converter reads them.
    WMF2EMF translator(data, size);
    const EMFBytes records = translator.ConvertToEMF();
    options.m_translated_from_wmf = true;
    return Convert(page, records.Data(), records.Size(), options);
}

SDF::Obj* EMF2PDF_Base::PlaceForm(SDF::Obj* page, const std::uint8_t* data, std::size_t size,
                                  EMF_ConvertOptions& options) {
    // This must finish before m_writer.Begin below: Convert writes the form's stream with the same
    // m_writer, and the call also normalizes the target box whose corner is used for the
    // transform.
    SDF::Obj* const form = ConvertPicture(page, data, size, options);
    ElementBuilder builder;
    ElementBuilderImpl& element = builder.GetImpl();
    element.PrepareNewElement();
    element.InitXObject(form);
    element.GetGState()->SetTransform(1, 0, 0, 1, options.m_target_box.m_x1,
                                      options.m_target_box.m_y1);
    m_writer.Begin(page, ElementWriter::e_in_front, false, true, nullptr);
    m_writer.WriteIsolatedElement(element);
    m_writer.End();
    return form;
}

bool EMF2PDF_Base::ReadWMFHeader() {
    // Cleared first so that an early return cannot leave a true value from a previous call.
    m_valid = false;
    WMFHeader& h = m_wmf_header;
    if (!Read32(m_reader, h.key)) {
        return false;
    }
    if (h.key == WMFHeader::kPlaceableKey) {
        h.placeable = true;
        Read16(m_reader, h.handle);
        Read16(m_reader, h.left);
        Read16(m_reader, h.top);
        Read16(m_reader, h.right);
        Read16(m_reader, h.bottom);
        Read16(m_reader, h.units_per_inch);
        Read32(m_reader, h.reserved);
        Read16(m_reader, h.checksum);
        Read16(m_reader, h.type);
        if (!Read16(m_reader, h.header_size)) {
            return false;
        }
        h.box_left = h.left;
        h.box_top = h.top;
        h.box_right = h.right;
        h.box_bottom = h.bottom;
    } else {
        // Without the placeable key, the four bytes already read are the start of the standard
        // header, so its first two fields are split out of them. A key of 0x00090001 gives type 1
        // and header_size 9.
        h.type = static_cast<std::uint16_t>(h.key & 0xFFFFu);
        h.header_size = static_cast<std::uint16_t>(h.key >> 16);
        h.placeable = false;
        h.handle = 0;
        h.left = h.top = h.right = h.bottom = 0;
        h.units_per_inch = 0;
        h.reserved = 0;
        h.checksum = 0;
    }
    // The size counts 16-bit words: type, header_size and the five fields read below take 18
    // bytes, which is 9 words. Both kinds of header meet here with the reader just past
    // header_size.
    if (h.header_size != 9) {
        return false;
    }
    Read16(m_reader, h.version);
    Read32(m_reader, h.file_size);
    Read16(m_reader, h.number_of_objects);
    Read32(m_reader, h.largest_record);
    Read16(m_reader, h.number_of_members);
    m_valid = true;
    return true;
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel

// The record converter's walk over the records, its dispatch, the save-state groups of the
// content, the end record and the comments (a one-page PDF among them replaces the picture).
#include "EMF2PDF/EMF_ConvertBase.h"

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/Warning.h"
#include "EMF2PDF/Private/EmfRecord.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

constexpr const char* kFile = "EMF2PDF/EMF_ConvertBase";

// The types that no handler draws: counted when the options ask.
bool IsUnhandledType(std::uint32_t type) {
    // This set has to stay the complement of the cases in ProcessRecord's switch: a type moved
    // into a handler there is to be taken out here. The last test has no upper bound, so the
    // caller checks the type's range itself before using it as an index.
    return type == 16 || type == 23 || (type >= 48 && type <= 53) || type == 65 || type == 66 ||
           type == 69 || type == 73 || (type >= 98 && type <= 105) || type == 107 ||
           (type >= 109 && type <= 113) || type == 115 || type >= 117;
}

// The record at `offset` of the data, when its type lies in 1 to 122 and its size is at least
// 8, a multiple of 4 and inside the data; false otherwise.
bool RecordAt(const std::uint8_t* data, std::uint64_t size, std::uint64_t offset,
              const std::uint8_t*& start, std::uint32_t& record_size) {
    // The offset is compared first because the subtraction is unsigned and would wrap for an
    // offset past the end. Eight bytes are the type and size fields that the next reads need.
    if (offset > size || size - offset < 8) {
        return false;
    }
    const EmfRecord head(data + offset, 8);
    const std::uint32_t type = head.U32(0);
    const std::uint32_t n = head.U32(4);
    // A size of at least 8 makes every step of a walk move forward, so a size of 0 cannot hold it
    // in place. The size is compared with the bytes left rather than added to the offset: with 100
    // bytes of data and offset 88, a size of 16 is refused because 12 bytes are left.
    if (type < 1 || type > kEmrLastType || n < 8 || n % 4 != 0 || n > size - offset) {
        return false;
    }
    // The two outputs are written on success alone; after a refusal they still hold the values of
    // an earlier record.
    start = data + offset;
    record_size = n;
    return true;
}

// What keeps the walk from the record at `offset`, which RecordAt refused: the record's
// offset, its type and the fault, for the warning that the picture ends there.
std::string DamageAt(const std::uint8_t* data, std::uint64_t size, std::uint64_t offset) {
    // The tests follow those of RecordAt, so a change to its rules needs the same change here, or
    // the warning will name the wrong fault.
    const std::string at = "The metafile record at offset " + std::to_string(offset);
    if (offset >= size) {
        return "The metafile ends at offset " + std::to_string(offset) +
               " without its end record: the picture may be cut short";
    }
    if (size - offset < 8) {
        return at + " has " + std::to_string(size - offset) +
               " bytes, too few for a record: the picture ends there";
    }
    const EmfRecord head(data + offset, 8);
    const std::uint32_t type = head.U32(0);
    const std::uint32_t n = head.U32(4);
    const std::string record = at + " (type " + std::to_string(type) + ")";
    if (type < 1 || type > kEmrLastType) {
        return record + " is of no known type: the picture ends there";
    }
    if (n > size - offset) {
        return record + " runs past the end of the data (size " + std::to_string(n) + ", " +
               std::to_string(size - offset) + " bytes left): the picture ends there";
    }
    // What remains here is a size below 8 or one that is not a multiple of 4, such as 10.
    return record + " has the size " + std::to_string(n) +
           ", which is no record size: the picture ends there";
}

void ReportDamage(const std::string& message) {
    Common::ReportWarning("RecordAt(data, size, offset)", 1213, kFile, "EnumEMF", message.c_str());
}

}  // namespace

// The bounding box starts inverted, its minimums at DBL_MAX and its maximums at -DBL_MAX, so that
// the first point merged by minimum and maximum sets all four sides.
EMF_ConvertBase::EMF_ConvertBase(SDF::SDFDoc& doc, ElementWriter& writer,
                                 EMF_ConvertOptions& options)
    : m_doc(doc),
      m_options(options),
      m_writer(writer),
      m_bbox(DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX) {
    m_builder.Reset();
    // Builds the array [/Pattern /DeviceRGB] once per converter, as an indirect object that
    // patterns can share. The second argument of each push is the length of the name, 7 and 9
    // characters.
    m_patternColorSpace = doc.CreateIndirectArray();
    m_patternColorSpace->PushBackName("Pattern", 7);
    m_patternColorSpace->PushBackName("DeviceRGB", 9);
}

EMF_ConvertBase::~EMF_ConvertBase() = default;

bool EMF_ConvertBase::EnumEMF(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* start = nullptr;
    std::uint32_t record_size = 0;
    // Bytes that begin with no record (a picture of another kind, text) hold no metafile, as
    // no bytes do.
    if (data == nullptr || !RecordAt(data, size, 0, start, record_size)) {
        throw SDF::ParseException("in_emfBuf", 1187, kFile, "EnumEMF", "EMF file is invalid!");
    }
    // ProcessFollowingRecords works out from these two how many bytes lie behind a record, so they
    // must be set before the first dispatch.
    m_data_start = data;
    m_metafileSize = size;
    bool result = true;
    std::uint64_t offset = 0;
    bool first = true;
    while (RecordAt(data, size, offset, start, record_size)) {
        const EmfRecord record(start, record_size);
        const std::uint32_t type = record.Type();
        if (first && type != kEmrHeader) {
            throw SDF::ParseException("emr->iType == EMR_HEADER", 1203, kFile, "EnumEMF",
                                      "EMF file is invalid!");
        }
        first = false;
        // A false result takes effect here, one record late: the record after the refusing one has
        // been checked for form and, if it is a comment, tried as an embedded PDF, but it is not
        // dispatched.
        if (!result) {
            return false;
        }
        if (offset != 0 && type == kEmrHeader) {
            // A second header belongs to another picture or to damaged data: setting the
            // mapping and the initial state up again would draw the rest over what came
            // before, and its checks would refuse the whole picture.
            ReportDamage("The metafile record at offset " + std::to_string(offset) +
                         " (type 1) is a second header: the picture ends there");
            return false;
        }
        bool skipped = false;
        // A raising handler leaves `result` as it was, so the walk goes on with the next record. A
        // header that raises ends the conversion, because without it there is no device context or
        // mapping to draw with, and an end record that raises still ends the walk.
        try {
            result = ProcessRecord(record);
        } catch (const Common::Exception&) {
            if (type == kEmrHeader) {
                throw;
            }
            if (type == kEmrEof) {
                return result;
            }
            skipped = true;
        }
        if (type == kEmrEof) {
            return result;
        }
        // For this type a refusal ends the walk at once, before the look at the next record, so a
        // PDF comment that follows it is not tried.
        if (!result && type == kEmrStretchDIBits) {
            return false;
        }
        offset += record_size;
        // Looks one record ahead for a comment that carries a PDF; after a record whose handler
        // raised, the look is left out. When the PDF is placed, the end record is never
        // dispatched, so groups still open at this point remain for CloseOpenGroups. The call
        // overwrites `start` and `record_size`, which the loop condition then sets again.
        if (!skipped && RecordAt(data, size, offset, start, record_size)) {
            const EmfRecord next(start, record_size);
            if (next.Type() == kEmrComment && PlaceEmbeddedPDF(next)) {
                return true;
            }
        }
    }
    // The walk did not reach the end record: what was drawn stays, and the warning names the
    // record that stopped it.
    ReportDamage(DamageAt(data, size, offset));
    return result;
}

std::uint32_t EMF_ConvertBase::ProcessFollowingRecords(const EmfRecord& record, std::uint32_t count,
                                                       std::uint32_t stop_type) {
    // The records after `record` up to the end of the picture's data, which holds it.
    const std::uint8_t* const data = record.Data();
    // A record that does not lie in the picture being walked, for instance one built in another
    // buffer, has no followers here. Without this test the size below would be worked out from
    // unrelated pointers.
    if (m_data_start == nullptr || data < m_data_start ||
        static_cast<std::uint64_t>(data - m_data_start) >= m_metafileSize) {
        return 0;
    }
    // From here on offsets count from `record`, not from the start of the picture: for a record at
    // 200 in 1000 bytes the size is 800, and the first follower lies at the record's own size.
    const std::uint64_t size = m_metafileSize - static_cast<std::uint64_t>(data - m_data_start);
    std::uint64_t offset = record.Size();
    std::uint32_t done = 0;
    const std::uint8_t* start = nullptr;
    std::uint32_t record_size = 0;
    while (done < count && RecordAt(data, size, offset, start, record_size)) {
        const EmfRecord next(start, record_size);
        // A header is never a following record: the walk stops at it.
        if (next.Type() == stop_type || next.Type() == kEmrHeader) {
            break;
        }
        // The handler's result is dropped, and an exception passes to the caller. The walk in
        // EnumEMF does not move on with this loop, so the same records come up there again;
        // m_skipRecords is what lets them pass undispatched.
        ProcessRecord(next);
        ++done;
        offset += record_size;
    }
    return done;
}

bool EMF_ConvertBase::ProcessRecord(const EmfRecord& record) {
    ++m_recordIndex;
    // A record passed over does not count: the index raised above is lowered again, and the caller
    // sees success.
    if (m_skipRecords > 0) {
        --m_skipRecords;
        --m_recordIndex;
        return true;
    }
    const std::uint32_t type = record.Type();
    // Every handler but the header's stands on the mapping, the device context and the object
    // table that only the header makes.
    if (!HasHeader() && type != kEmrHeader) {
        throw SDF::ParseException("m_dc != nullptr", 1262, kFile, "ProcessRecord",
                                  "EMF file is invalid!");
    }
    // The one-field state records.
    if (type == 18 || type == 19 || type == 20 || type == 21 || type == 57 || type == 58) {
        // A record too short for its value changes nothing and does not stop the walk.
        if (!record.Has(8, 4)) {
            return true;
        }
        const std::uint32_t value = record.U32(8);
        switch (type) {
            case 18:
                m_dc->m_bkMode = static_cast<std::int32_t>(value);
                break;
            case 19:
                m_dc->m_polyFillMode = static_cast<std::int32_t>(value);
                break;
            case 20:
                // The blend mode is set anew along with the operation, so that none carried over
                // from an earlier operation remains.
                m_dc->m_blendMode = 1;
                m_dc->m_rop2 = static_cast<std::int32_t>(value);
                break;
            case 21:
                // The value is checked but not stored. 1 to 4 go on, while 0 or 5 gives false,
                // which ends the walk in EnumEMF.
                return value >= 1 && value <= 4;
            case 57:
                m_dc->m_arcDirection = static_cast<std::int32_t>(value);
                break;
            // Type 58 is the one left of the six tested above; a type added to that test needs its
            // own case, or it will set the miter limit.
            default:
                m_dc->m_miterLimit = value;
                break;
        }
        return true;
    }
    // Types that share a handler reach it with the record as the only argument, so the handler has
    // to read the type from the record where they differ.
    switch (type) {
        case kEmrHeader:
            return Process_EMR_HEADER(record);
        case 2:
        case 5:
            return Process_EMR_POLYBEZIER(record);
        case 3:
        case 4:
        case 6:
            return Process_EMR_POLYLINE(record);
        case 7:
        case 8:
            return Process_EMR_POLYPOLYLINE(record);
        case 9:
            return Process_EMR_SETWINDOWEXTEX(record);
        case 10:
            return Process_EMR_SETWINDOWORGEX(record);
        case 11:
            return Process_EMR_SETVIEWPORTEXTEX(record);
        case 12:
            return Process_EMR_SETVIEWPORTORGEX(record);
        case 13:
            return Process_EMR_SETBRUSHORGEX(record);
        case kEmrEof:
            return Process_EMR_EOF(record);
        case 15:
            return Process_EMR_SETPIXELV(record);
        case 17:
            return Process_EMR_SETMAPMODE(record);
        case 22:
            return Process_EMR_SETTEXTALIGN(record);
        case 24:
            return Process_EMR_SETTEXTCOLOR(record);
        case 25:
            return Process_EMR_SETBKCOLOR(record);
        case 26:
            return Process_EMR_OFFSETCLIPRGN(record);
        case 27:
            return Process_EMR_MOVETOEX(record);
        case 28:
            return Process_EMR_SETMETARGN(record);
        case 29:
        case 30:
            return Process_EMR_CLIPRECT(record);
        case 31:
            return Process_EMR_SCALEVIEWPORTEXTEX(record);
        case 32:
            return Process_EMR_SCALEWINDOWEXTEX(record);
        case 33:
            return Process_EMR_SAVEDC(record);
        case 34:
            return Process_EMR_RESTOREDC(record);
        case 35:
            return Process_EMR_SETWORLDTRANSFORM(record);
        case 36:
            return Process_EMR_MODIFYWORLDTRANSFORM(record);
        case 37:
            return Process_EMR_SELECTOBJECT(record);
        case 38:
            return Process_EMR_CREATEPEN(record);
        case 39:
            return Process_EMR_CREATEBRUSHINDIRECT(record);
        case 40:
            return Process_EMR_DELETEOBJECT(record);
        case 41:
            return Process_EMR_ANGLEARC(record);
        case 42:
            return Process_EMR_ELLIPSE(record);
        case 43:
            return Process_EMR_RECTANGLE(record);
        case 44:
            return Process_EMR_ROUNDRECT(record);
        case 45:
            return Process_EMR_ARC(record);
        case 46:
            return Process_EMR_CHORD(record);
        case 47:
            return Process_EMR_PIE(record);
        case 54:
            return Process_EMR_LINETO(record);
        case 55:
            return Process_EMR_ARCTO(record);
        case 56:
        case kEmrPolyDraw16:
            return Process_EMR_POLYDRAW(record);
        case 59:
            return Process_EMR_BEGINPATH(record);
        case 60:
            return Process_EMR_ENDPATH(record);
        case 61:
            return Process_EMR_CLOSEFIGURE(record);
        case 62:
            return Process_EMR_FILLPATH(record);
        case 63:
            return Process_EMR_STROKEANDFILLPATH(record);
        case 64:
            return Process_EMR_STROKEPATH(record);
        case 67:
            return Process_EMR_SELECTCLIPPATH(record);
        case 68:
            return Process_EMR_ABORTPATH(record);
        case 71:
        case 74:
            return Process_EMR_FILLRGN_PAINTRGN(record);
        case 72:
            return Process_EMR_FRAMERGN(record);
        case 75:
            return Process_EMR_EXTSELECTCLIPRGN(record);
        case 76:
            return Process_EMR_BITBLT(record);
        case 77:
            return Process_EMR_STRETCHBLT(record);
        case 78:
            return Process_EMR_MASKBLT(record);
        case 79:
            return Process_EMR_PLGBLT(record);
        case 80:
            return Process_EMR_SETDIBITSTODEVICE(record);
        case kEmrStretchDIBits:
            return Process_EMR_STRETCHDIBITS(record);
        case 82:
            return Process_EMR_EXTCREATEFONTINDIRECTW(record);
        case 83:
        case 84:
            return Process_EMR_EXTTEXTOUT(record);
        case 96:
        case 97:
            return Process_EMR_POLYTEXTOUT(record);
        case 108:
            return Process_EMR_SMALLTEXTOUT(record);
        case 114:
            return Process_EMR_ALPHABLEND(record);
        case 116:
            return Process_EMR_TRANSPARENTBLT(record);
        case kEmrComment:
        case 106:
            return Process_EMR_COMMENT(record);
        case kEmrPolyBezier16:
        case kEmrPolyBezierTo16:
            return Process_EMR_POLYBEZIER16(record);
        case kEmrPolygon16:
        case kEmrPolyline16:
        case kEmrPolylineTo16:
            return Process_EMR_POLYLINE16(record);
        case kEmrPolyPolyline16:
        case kEmrPolyPolygon16:
            return Process_EMR_POLYPOLYLINE16(record);
        case kEmrCreateMonoBrush:
            return Process_EMR_CREATEMONOBRUSH(record);
        case 94:
            return Process_EMR_CREATEDIBPATTERNBRUSHPT(record);
        case 95:
            return Process_EMR_EXTCREATEPEN(record);
        default:
            break;
    }
    // The counters are indexed from 0, so type 16 is counted in slot 15. The range test keeps the
    // index inside the known types.
    if (IsUnhandledType(type) && m_options.m_count_unhandled && type >= 1 && type <= kEmrLastType) {
        ++m_options.m_record_counts[type - 1];
    }
    return true;
}

// Two counters move here: the depth follows the groups as the records nest them, and m_openGroups,
// raised in WriteSave, follows the operators written to the content.
ElementBuilder& EMF_ConvertBase::BeginGroup() {
    ++m_DebugGroupDepth;
    WriteSave();
    return m_builder;
}

void EMF_ConvertBase::EndGroup() {
    // The depth falls even when no "q" is open and WriteRestore writes nothing, so it can drop
    // below zero and differ from m_openGroups.
    --m_DebugGroupDepth;
    WriteRestore();
}

void EMF_ConvertBase::WriteSave() {
    ElementBuilderImpl& element = m_builder.GetImpl();
    // The "q" goes through the builder's own element rather than straight to the writer, so the
    // builder's graphics state is pushed together with the one in the content. WriteRestore pops
    // both in the same way.
    element.PrepareNewElement();
    element.PushGState();
    m_writer.WriteElement(element);
    ++m_openGroups;
}

void EMF_ConvertBase::WriteRestore() {
    // A "Q" without its "q" would make the content stream invalid, so surplus calls write nothing.
    // Callers such as the end record rely on this and need not count first.
    if (m_openGroups <= 0) {
        return;
    }
    ElementBuilderImpl& element = m_builder.GetImpl();
    element.PrepareNewElement();
    element.PopGState();
    m_writer.WriteElement(element);
    --m_openGroups;
}

void EMF_ConvertBase::CloseOpenGroups() {
    // Ends because each call lowers the count by one. The group depth is not touched.
    while (m_openGroups > 0) {
        WriteRestore();
    }
}

EMF_GdiObject& EMF_ConvertBase::CurrentFontEntry() {
    // A font index of 0, one outside the table, or one naming another kind of object falls back to
    // the default font. The reference points into the m_objects vector and holds only until that
    // vector grows.
    EMF_GdiObject* const selected = SelectedEntry(m_dc->m_font);
    if (selected != nullptr && selected->m_kind == EMF_GdiObject::e_Font) {
        return *selected;
    }
    return m_objects[m_defaultFont];
}

EMF_GdiObject* EMF_ConvertBase::MetafileEntry(std::uint32_t index) {
    // Table entries from m_handles on are out of the metafile's reach: with 5 handles, index 4 is
    // accepted and 5 is not. The index is widened because m_handles is signed; compared as
    // unsigned, a negative count would turn into a huge limit. The last test covers a table
    // shorter than the count.
    if (index < 1 || static_cast<std::int64_t>(index) >= m_handles || index >= m_objects.size()) {
        return nullptr;
    }
    return &m_objects[index];
}

EMF_GdiObject* EMF_ConvertBase::SelectedEntry(std::uint32_t index) {
    // Unlike MetafileEntry this does not stop at m_handles, so it also reaches the stock entries
    // that the device context may have selected.
    return index != 0 && index < m_objects.size() ? &m_objects[index] : nullptr;
}

bool EMF_ConvertBase::Process_EMR_EOF(const EmfRecord&) {
    // The open path is painted first, while the groups and the clip it belongs to are still in
    // force.
    FinishPath(false);
    --m_DebugGroupDepth;
    // Two "Q" are asked for while the depth falls by one; the depth and the written operators are
    // counted apart.
    WriteRestore();
    WriteRestore();
    EMF_ClipState* const clip = m_dc->m_clipState;
    if (clip != nullptr && clip->m_groupOpen) {
        --m_DebugGroupDepth;
        WriteRestore();
        // Cleared so that the same clip group is not closed a second time through this state.
        clip->m_groupOpen = false;
    }
    if (m_DebugGroupDepth != 0) {
        const std::string message =
            "There are beginGroups that have not been closed -- these may be due to clipping "
            "paths. " +
            m_options.m_label;
        Common::ReportWarning("m_DebugGroupDepth == 0", 1442, kFile, "Process_EMR_EOF",
                              message.c_str());
        if (m_DebugGroupDepth > 1) {
            m_DebugGroupDepth = 1;
        }
    }
    // The content ends balanced, whatever the records left open.
    CloseOpenGroups();
    return true;
}

bool EMF_ConvertBase::Process_EMR_COMMENT(const EmfRecord&) {
    // Nothing is drawn for a comment here. A PDF inside one is found by the look ahead in EnumEMF,
    // before the comment would be dispatched.
    return true;
}

bool EMF_ConvertBase::PlaceEmbeddedPDF(const EmfRecord& record) {
    // "PDF" within the 60 bytes from the comment's identifier on, inside the record.
    const std::uint32_t end = record.Size() < 72 ? record.Size() : 72;
    const std::uint8_t* const bytes = record.Data();
    bool found = false;
    // The identifier begins at 12, after the type, the record size and the data size of 4 bytes
    // each, and 12 + 60 gives the limit of 72. In a record of 20 bytes the last position tried is
    // 17.
    for (std::uint32_t i = 12; i + 3 <= end && !found; ++i) {
        found = bytes[i] == 'P' && bytes[i + 1] == 'D' && bytes[i + 2] == 'F';
    }
    if (!found) {
        return false;
    }
    // Any library error here means that the comment is no usable PDF: false is given and the walk
    // goes on drawing the picture's own records.
    try {
        // The buffer handed over begins at the record itself, not at the "PDF" found above, so the
        // record's first fields stand before the embedded file.
        RefCountedPtr<SDF::SDFDoc> embedded =
            SDF::SDFDoc::SDFDocFromBuffer(bytes, record.Size(), false);
        const PDFDoc pdf(embedded);
        if (pdf.GetPageTreeCount() != 1) {
            return false;
        }
        const Page page = pdf.GetPageChecked();
        const double width = page.GetPageWidth();
        const double height = page.GetPageHeight();
        // Written as a negated comparison so that NaN is refused as well as zero and negative
        // sizes; both values are divisors below.
        if (!(width > 0) || !(height > 0)) {
            return false;
        }
        const std::vector<Page> imported =
            PDFDoc::ImportPages(m_doc, {page}, PDFDoc::e_none, 2147483647);
        if (imported.size() != 1) {
            return false;
        }
        // The page stays out of the page tree, so no insertion takes the import's marker away.
        imported.front().GetSDFObj()->Erase(SDF::Name("__vortiq_tag"));
        ElementBuilder builder;
        Element* const form =
            builder.CreateForm(imported.front(), m_options.m_embedded_page_opacity);
        // Scales the page to the unit square: for a page of 612 by 792 the factors are 1/612 and
        // 1/792, and its corner (612, 792) lands on (1, 1).
        form->GetGState()->SetTransform(1 / width, 0, 0, 1 / height, 0, 0);
        // Writing comes last, so every refusal above leaves the picture's content as it was.
        m_writer.WriteIsolatedElement(*form);
        return true;
    } catch (const Common::Exception&) {
        return false;
    }
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel

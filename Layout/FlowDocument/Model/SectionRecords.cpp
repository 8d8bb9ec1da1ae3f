/*
 * Copies, writes and sets by property id the records behind a section's columns, line numbering
 * and notes. The serializers may leave out a value equal to its default, so a reader has to start
 * from a freshly made record, whose initial values are those same defaults; flag 0x1 writes
 * everything. SetProperty takes the same ids back and answers false just for an id the record does
 * not have. The line numbering's style is a nested record: SetProperty empties its handle, while
 * GetSubProperties gives access to the style it resolves to.
 */
#include "Layout/FlowDocument/Model/SectionRecords.h"

#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

void Column::CopyFrom(const Column& other) {
    m_percentage_width = other.GetPercentageWidth();
    m_width = other.GetWidth();
    m_separator = other.GetSeparator();
    m_space_after = other.GetSpaceAfter();
}

void Column::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    // Comparisons written as !(x == 0) so that a NaN is written.
    if (!(m_percentage_width == 0) || all) {
        serializer.PutDoubleAt(kPropPercentageWidth, m_percentage_width);
    }
    if (!(m_width == 0) || all) {
        serializer.PutDoubleAt(kPropWidth, m_width);
    }
    if (m_separator || all) {
        serializer.PutBoolAt(kPropSeparator, m_separator);
    }
    if (!(m_space_after == 0) || all) {
        serializer.PutDoubleAt(kPropSpaceAfter, m_space_after);
    }
}

// True means that the id belongs to a column, not that the value had the expected type.
bool Column::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropWidth:
            m_width = value.NumberOr0();
            return true;
        case kPropPercentageWidth:
            m_percentage_width = value.NumberOr0();
            return true;
        case kPropSpaceAfter:
            m_space_after = value.NumberOr0();
            return true;
        case kPropSeparator:
            m_separator = value.BoolOrFalse();
            return true;
        default:
            return false;
    }
}

// Works through the virtual accessors, so any iLineNumbering can be the source. The start crosses
// over zero-based: a stored 5 is read as 4 and stored again as 5.
void LineNumbering::CopyFrom(const iLineNumbering& other) {
    SetStart(other.GetStart());
    SetIndent(other.GetIndent());
    SetCountBy(other.GetCountBy());
    SetStyleHandle(other.GetStyleHandle());
    SetMode(other.GetMode());
    SetFormat(other.GetFormat());
}

void LineNumbering::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    // Written one-based as stored, unlike the result of GetStart; SetProperty stores it back
    // without an offset.
    if (m_numbering_start != 1 || all) {
        serializer.PutInt32At(kPropNumberingStart, m_numbering_start);
    }
    if (m_count_by != 1 || all) {
        serializer.PutInt32At(kPropCountBy, m_count_by);
    }
    if (m_indent != 720 || all) {
        serializer.PutInt32At(kPropIndent, m_indent);
    }
    if (m_mode != 0 || all) {
        serializer.PutInt32At(kPropLineNumberingMode, m_mode);
    }
    if (m_format != "{{#}}:" || all) {
        serializer.PutStringAt(kPropFormat, m_format);
    }
    // The style has no default to compare with, so it is written whenever the handle resolves. The
    // flags are passed down, so 0x1 asks the style for all its values too.
    if (const iParagraphStyle* style = m_style.Resolve()) {
        serializer.BeginPropertyNode("PStyle", kPropStyle);
        style->SerializeProperties(serializer, flags);
        serializer.EndNode();
    } else if (all) {
        serializer.PutNullAt(kPropStyle);
    }
}

bool LineNumbering::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropStyle:
            m_style.Reset();
            return true;
        case kPropNumberingStart:
            m_numbering_start = value.Int32OrZero();
            return true;
        case kPropFormat:
            m_format = value.StringOrEmpty().ToString();
            return true;
        case kPropIndent:
            m_indent = value.Int32OrZero();
            return true;
        case kPropLineNumberingMode:
            // The unsigned result is reinterpreted as signed, so 4294967295 is stored as -1; the
            // count-by value below behaves the same way.
            m_mode = static_cast<std::int32_t>(value.UInt32OrZero());
            return true;
        case kPropCountBy:
            m_count_by = static_cast<std::int32_t>(value.UInt32OrZero());
            return true;
        default:
            return false;
    }
}

iSettableProperties* LineNumbering::GetSubProperties(std::uint16_t id, std::int32_t) {
    return id == kPropStyle ? m_style.Resolve() : nullptr;
}

// The kind picks two defaults: format 1 and position 2 for footnotes, format 2 and position 1 for
// endnotes. SerializeProperties repeats the position defaults, so both places must change
// together.
FootnoteEndnoteProperties::FootnoteEndnoteProperties(bool endnote)
    : m_endnote(endnote), m_number_format(endnote ? 2 : 1), m_note_position(endnote ? 1 : 2) {}

// Since the kind stays, an endnote record filled from a footnote one can hold position 2, which
// differs from its own default of 1 and is therefore written.
void FootnoteEndnoteProperties::CopyFrom(const iFootnoteEndnoteProperties& other) {
    m_numbering_start = other.GetNumberingStart();
    m_number_format = other.GetNumberFormat();
    m_restart_mode = other.GetRestartMode();
    m_note_position = other.GetNotePosition();
}

void FootnoteEndnoteProperties::SerializeProperties(iTreeSerializer& serializer,
                                                    std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    if (m_numbering_start != 1 || all) {
        serializer.PutInt32At(kPropNumberingStart, m_numbering_start);
    }
    // Written even at the default, so the output states the format without relying on the kind.
    serializer.PutInt32At(kPropNumberFormat, m_number_format);
    if (m_restart_mode != 0 || all) {
        serializer.PutInt32At(kPropLineNumberingMode, m_restart_mode);
    }
    if (m_note_position != (m_endnote ? 1 : 2) || all) {
        serializer.PutInt32At(kPropNotePosition, m_note_position);
    }
}

bool FootnoteEndnoteProperties::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropNumberFormat:
            // The cast keeps the low 8 bits: 258 is stored as 2.
            m_number_format = static_cast<std::uint8_t>(value.UInt32OrZero());
            return true;
        case kPropNumberingStart:
            m_numbering_start = value.Int32OrZero();
            return true;
        // The restart mode shares its id with the mode of the line numbering; the record being
        // filled tells them apart.
        case kPropLineNumberingMode:
            m_restart_mode = static_cast<std::int32_t>(value.UInt32OrZero());
            return true;
        case kPropNotePosition:
            m_note_position = static_cast<std::int32_t>(value.UInt32OrZero());
            return true;
        default:
            return false;
    }
}

}  // namespace Layout
}  // namespace qel

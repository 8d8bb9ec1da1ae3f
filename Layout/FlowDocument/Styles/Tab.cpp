/*
 * Copies, compares, writes and reads back one tab stop, using the same property ids for writing
 * and reading.
 */
#include "Layout/FlowDocument/Styles/Tab.h"

#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

void Tab::CopyFrom(const Tab& other) {
    m_fill = other.m_fill;
    m_position = other.m_position;
    m_alignment = other.m_alignment;
    m_list_indent = other.m_list_indent;
    m_extra = other.m_extra;
}

bool Tab::Equals(const Tab& other) const {
    return m_fill == other.m_fill && m_alignment == other.m_alignment &&
           m_position == other.m_position && m_list_indent == other.m_list_indent;
}

void Tab::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    // Bit 0x1 is kSerializeAll of the style writers, which pass their flags down to here; the
    // hashing bit has no effect on a tab.
    const bool all = (flags & 1) != 0;
    if (!m_fill.empty() || all) {
        serializer.PutStringAt(kPropFillString, m_fill);
    }
    serializer.PutInt32At(kPropPosition, m_position);
    // The value 1 is kLeft, which is also the member's default, so a left stop read into a new Tab
    // needs no entry.
    if (m_alignment != 1 || all) {
        serializer.PutInt32At(kPropAlignment, m_alignment);
    }
    if (m_list_indent || all) {
        serializer.PutBoolAt(kPropIsListIndentTab, m_list_indent);
    }
}

bool Tab::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropFillString:
            m_fill = value.StringOrEmpty().ToString();
            return true;
        case kPropPosition:
            m_position = value.Int32OrZero();
            return true;
        case kPropAlignment:
            m_alignment = static_cast<std::int32_t>(value.UInt32OrZero());
            return true;
        case kPropIsListIndentTab:
            m_list_indent = value.BoolOrFalse();
            return true;
        default:
            // An id the tab does not know changes nothing, and the result tells the caller so.
            return false;
    }
}

}  // namespace Layout
}  // namespace qel

// The tab stop of a paragraph style, a property receiver.
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

class iTreeSerializer;

// A tab stop of a paragraph style. The tab keeps its own copy of the fill text, so that a fill
// set from a property value outlives the reader's bytes.
class Tab : public iSettableProperties {
public:
    // Alignments of a stop.
    static constexpr std::int32_t kLeft = 1;
    static constexpr std::int32_t kRight = 2;
    static constexpr std::int32_t kCenter = 3;
    static constexpr std::int32_t kDecimal = 4;

    explicit Tab(std::int32_t position) : m_position(position) {}

    // Copies fill, position, alignment, list-indent flag and the extra flag.
    void CopyFrom(const Tab& other);
    // Whether fill bytes, alignment, position and list-indent flag are equal (the extra flag is
    // not compared).
    bool Equals(const Tab& other) const;
    // The fill when not empty, the position always, the alignment when not 1, the list-indent
    // flag when true (all with flag 0x1).
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const;
    // 108 fill, 109 position, 110 alignment, 111 list-indent flag.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;

    StringRef GetFillString() const { return m_fill; }
    void SetFillString(StringRef fill) { m_fill = fill.ToString(); }
    std::int32_t GetPosition() const { return m_position; }
    void SetPosition(std::int32_t units) { m_position = units; }
    std::int32_t GetAlignment() const { return m_alignment; }
    void SetAlignment(std::int32_t alignment) { m_alignment = alignment; }
    bool GetIsListIndentTab() const { return m_list_indent; }
    void SetIsListIndentTab(bool value) { m_list_indent = value; }
    std::uint8_t GetExtraFlag() const { return m_extra; }
    void SetExtraFlag(std::uint8_t value) { m_extra = value; }

private:
    std::string m_fill;
    std::int32_t m_alignment = 1;
    std::int32_t m_position;
    bool m_list_indent = false;
    std::uint8_t m_extra = 0;
};

}  // namespace Layout
}  // namespace qel

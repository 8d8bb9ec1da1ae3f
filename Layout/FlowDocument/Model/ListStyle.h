// List styles: their levels, each with the format of its number, where numbering starts and
// restarts, the text after the number, the bullet and the paragraph style it lends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Layout/FlowDocument/SettableProperties.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"

namespace qel {
namespace Layout {

class iConstElement;
class iTreeSerializer;

// A piece of a number format: the current number of a level (none for -1), then a text.
struct FormatSegment {
    std::int32_t m_level;
    std::string m_text;
};

// Space and indent of the legacy list layout, in points.
struct LegacySpacingInfo : public iSettableProperties {
    bool m_present = false;
    double m_space = 0;
    double m_indent = 0;

    // 140 the space, 141 the indent, from layout units truncated to integers.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
};

class SimpleListStyleLevel : public iSettableProperties {
public:
    // A level of the index: numbering from 1, restarting after the level above, decimal,
    // unordered, a tab after the number.
    explicit SimpleListStyleLevel(std::int32_t index)
        : m_index(index), m_restart_level(index - 1) {}

    bool IsOrdered() const { return m_ordered; }
    void SetOrdered(bool ordered) { m_ordered = ordered; }
    std::uint8_t GetNumberFormat() const { return m_number_format; }
    void SetNumberFormat(std::uint8_t format) { m_number_format = format; }
    bool GetLegalNumFormat() const { return m_legal; }
    void SetLegalNumFormat(bool legal) { m_legal = legal; }
    std::uint32_t GetNumberingStart() const { return m_start; }
    void SetNumberingStart(std::uint32_t start) { m_start = start; }
    std::int32_t GetRestartLevel() const { return m_restart_level; }
    void SetRestartLevel(std::int32_t level) { m_restart_level = level; }
    std::uint8_t GetJustification() const { return m_justification; }
    void SetJustification(std::uint8_t justification) { m_justification = justification; }
    void AddFormatSegment(std::int32_t level, StringRef text);
    void ClearFormatSegments() { m_segments.clear(); }
    const std::vector<FormatSegment>& GetFormatSegments() const { return m_segments; }
    // Not owned: the bullet element is shared by copies of the level.
    iConstElement* GetBullet() const { return m_bullet; }
    void SetBullet(iConstElement* bullet) { m_bullet = bullet; }
    const StyleHandle& GetParagraphStyle() const { return m_paragraph_style; }
    StyleHandle& GetParagraphStyle() { return m_paragraph_style; }
    void SetParagraphStyle(const StyleHandle& style) { m_paragraph_style = style; }
    UString GetSeparator() const { return UString(StringRef(m_separator)); }
    const std::string& GetSeparatorUtf8() const { return m_separator; }
    void SetSeparator(StringRef separator) { m_separator = separator.ToString(); }
    // Appends the segments of a format: the text before the first "{" as plain text, then for
    // each "{n}" the level n with the text up to the next "{"; parsing stops at a placeholder
    // that is no decimal number.
    void SetFormat(StringRef format);
    // "{n}" for each segment of a level, then its text.
    UString GetFormat() const;
    std::string GetFormatUtf8() const;
    void SetLegacySpacing(const LegacySpacingInfo& info);
    const LegacySpacingInfo& GetLegacySpacing() const { return m_legacy; }
    LegacySpacingInfo& GetLegacySpacing() { return m_legacy; }
    std::int32_t GetLevelIndex() const { return m_index; }

    // Writes the level's settings, each that differs from its default (all with flag 0x1); the
    // format always. With flag 0x8 the bullet goes by reference: the id under which its
    // document registered it as a content root, which a bullet that is no registered root
    // lacks.
    void Serialize(iTreeSerializer& serializer, std::uint32_t flags) const;
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 139 the legacy spacing.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

private:
    std::vector<FormatSegment> m_segments;
    std::string m_separator = "\t";
    iConstElement* m_bullet = nullptr;
    StyleHandle m_paragraph_style;
    LegacySpacingInfo m_legacy;
    std::int32_t m_index;
    std::uint32_t m_start = 1;
    std::int32_t m_restart_level;
    std::uint8_t m_number_format = 1;
    std::uint8_t m_justification = 1;
    bool m_ordered = false;
    bool m_legal = false;
};

// The most levels a list style may have; property input and list items beyond it get none.
constexpr std::int32_t kMaxListLevels = 1000;

class SimpleListStyle : public iSettableProperties {
public:
    std::int32_t GetLevelCount() const { return static_cast<std::int32_t>(m_levels.size()); }
    // The level of the index, the levels up to it made with their defaults when missing; a
    // negative index gives level 0.
    SimpleListStyleLevel& GetOrCreateLevel(std::int32_t index);
    // The level of an index below the count.
    SimpleListStyleLevel& GetLevel(std::int32_t index) { return m_levels.at(index); }
    const SimpleListStyleLevel& GetLevel(std::int32_t index) const { return m_levels.at(index); }
    // The levels become copies of the other's.
    SimpleListStyle& AssignLevels(const SimpleListStyle& other);
    // Makes the levels up to `highest` (a level 0 with defaults when there is none): each new
    // level copies whether it is ordered, its start and number format from a template (the last
    // level while there are fewer than three, else level i mod 3), restarts after the level
    // before, refers to itself where the format it copies refers to the level before, and
    // takes a copy of the template's paragraph style indented 36 points past the level before
    // (no paragraph style when either has none). Nothing for `highest` at or above
    // kMaxListLevels.
    void DeriveLevels(std::int32_t highest);
    // An array under 128 of one object per level.
    void Serialize(iTreeSerializer& serializer, std::uint32_t flags) const;
    // 128 the level of the array index, made when missing.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

private:
    std::vector<SimpleListStyleLevel> m_levels;
};

// A counted reference to a list style; the style lives while a list or list item refers to it.
using ListStyleHandle = std::shared_ptr<SimpleListStyle>;

}  // namespace Layout
}  // namespace qel

// The value records of sections and paragraph styles read and written by property id: a column
// of a section, the line numbering, the footnote and endnote properties, and a tab stop.
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/SettableProperties.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"

namespace qel {
namespace Layout {

class iTreeSerializer;

// One column: a relative share of the width, an absolute width and the space after it (points),
// and whether a separator line is drawn.
class Column : public iSettableProperties {
public:
    void CopyFrom(const Column& other);
    // Each value when not 0 (a NaN counts as not 0) or with flag 0x1.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const;
    // 36 "Width", 38 "PercentageWidth", 67 "SpaceAfter" (numbers), 138 "Separator" (boolean).
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;

    double GetPercentageWidth() const { return m_percentage_width; }
    void SetPercentageWidth(double value) { m_percentage_width = value; }
    double GetWidth() const { return m_width; }
    void SetWidth(double value) { m_width = value; }
    bool GetSeparator() const { return m_separator; }
    void SetSeparator(bool value) { m_separator = value; }
    double GetSpaceAfter() const { return m_space_after; }
    void SetSpaceAfter(double value) { m_space_after = value; }

private:
    double m_percentage_width = 0;
    double m_width = 0;
    bool m_separator = false;
    double m_space_after = 0;
};

// The line numbering of a section: its style, count-by value, first number, indent (layout
// units), mode and format text.
class iLineNumbering : public iSettableProperties {
public:
    // The zero-based start: NumberingStart - 1.
    virtual void SetStart(std::int32_t zero_based) = 0;
    virtual std::int32_t GetStart() const = 0;
    virtual void SetIndent(std::int32_t units) = 0;
    virtual std::int32_t GetIndent() const = 0;
    virtual void SetCountBy(std::int32_t count) = 0;
    virtual std::int32_t GetCountBy() const = 0;
    virtual void SetStyleHandle(const StyleHandle& style) = 0;
    virtual const iParagraphStyle* GetStyle() const = 0;
    virtual StyleHandle GetStyleHandle() const = 0;
    virtual void SetMode(std::int32_t mode) = 0;
    virtual std::int32_t GetMode() const = 0;
    virtual void SetFormat(StringRef format) = 0;
    virtual StringRef GetFormat() const = 0;
};

class LineNumbering final : public iLineNumbering {
public:
    void SetStart(std::int32_t zero_based) override { m_numbering_start = zero_based + 1; }
    std::int32_t GetStart() const override { return m_numbering_start - 1; }
    void SetIndent(std::int32_t units) override { m_indent = units; }
    std::int32_t GetIndent() const override { return m_indent; }
    void SetCountBy(std::int32_t count) override { m_count_by = count; }
    std::int32_t GetCountBy() const override { return m_count_by; }
    void SetStyleHandle(const StyleHandle& style) override { m_style = style; }
    const iParagraphStyle* GetStyle() const override { return m_style.Resolve(); }
    StyleHandle GetStyleHandle() const override { return m_style; }
    void SetMode(std::int32_t mode) override { m_mode = mode; }
    std::int32_t GetMode() const override { return m_mode; }
    void SetFormat(StringRef format) override { m_format = format.ToString(); }
    StringRef GetFormat() const override { return m_format; }

    // Copies start, indent, count-by, style handle (the same style), mode and format.
    void CopyFrom(const iLineNumbering& other);
    // Values that differ from 1, 1, 720, 0 and "{{#}}:" (all with flag 0x1), then the style as a
    // node "PStyle" under 3 (a null with flag 0x1 when empty).
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const;
    // 3 empties the style handle; 131, 134, 141, 172 and 181 set their values.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 3: the style of the handle, filled in place (none when empty).
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

private:
    StyleHandle m_style;
    std::int32_t m_count_by = 1;
    std::int32_t m_numbering_start = 1;
    std::int32_t m_indent = 720;
    std::int32_t m_mode = 0;
    std::string m_format = "{{#}}:";
};

// How a section's footnotes or endnotes are numbered and placed.
class iFootnoteEndnoteProperties : public iSettableProperties {
public:
    virtual bool IsEndnote() const = 0;
    virtual void SetNumberingStart(std::int32_t value) = 0;
    virtual std::int32_t GetNumberingStart() const = 0;
    virtual void SetNumberFormat(std::uint8_t code) = 0;
    virtual std::uint8_t GetNumberFormat() const = 0;
    virtual void SetRestartMode(std::int32_t mode) = 0;
    virtual std::int32_t GetRestartMode() const = 0;
    virtual void SetNotePosition(std::int32_t position) = 0;
    virtual std::int32_t GetNotePosition() const = 0;
};

class FootnoteEndnoteProperties final : public iFootnoteEndnoteProperties {
public:
    // Footnotes: decimal numbers, position 2; endnotes: lower-case roman numbers, position 1.
    explicit FootnoteEndnoteProperties(bool endnote);

    bool IsEndnote() const override { return m_endnote; }
    void SetNumberingStart(std::int32_t value) override { m_numbering_start = value; }
    std::int32_t GetNumberingStart() const override { return m_numbering_start; }
    void SetNumberFormat(std::uint8_t code) override { m_number_format = code; }
    std::uint8_t GetNumberFormat() const override { return m_number_format; }
    void SetRestartMode(std::int32_t mode) override { m_restart_mode = mode; }
    std::int32_t GetRestartMode() const override { return m_restart_mode; }
    void SetNotePosition(std::int32_t position) override { m_note_position = position; }
    std::int32_t GetNotePosition() const override { return m_note_position; }

    // Copies start, format, restart mode and position, never the kind.
    void CopyFrom(const iFootnoteEndnoteProperties& other);
    // NumberingStart when not 1, NumberFormat always, the restart mode when not 0, the position
    // when not the kind's default (all with flag 0x1).
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const;
    // 130 (low 8 bits), 131, 172 and 182.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;

private:
    bool m_endnote;
    std::int32_t m_numbering_start = 1;
    std::uint8_t m_number_format;
    std::int32_t m_restart_mode = 0;
    std::int32_t m_note_position;
};

}  // namespace Layout
}  // namespace qel

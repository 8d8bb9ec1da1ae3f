// The plain table style: each setting with its set flag, the outer edges in a box border made on
// first need, and an optional parent (not owned) that answers unset settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/Styles/TableStyle.h"

namespace qel {
namespace Layout {

class SimpleTableStyle final : public iTableStyle {
public:
    SimpleTableStyle();
    SimpleTableStyle(const SimpleTableStyle&) = delete;
    SimpleTableStyle& operator=(const SimpleTableStyle&) = delete;
    ~SimpleTableStyle() override;

    // The style that answers unset settings; none for none. It must outlive this style.
    void SetParent(const iTableStyle* parent) { m_parent = parent; }
    // Every setting unset; the base name stays.
    void Reset();

    iBoxBorder& MutableBoxBorder() override;
    const iBoxBorder* GetBoxBorder() const override { return m_box.get(); }
    const iBorder* GetBorder(std::uint8_t direction) const override;
    iBorder& MutableBorder(std::uint8_t direction) override;
    void ClearBorder(std::uint8_t direction) override { m_set &= ~EdgeBit(direction); }
    bool HasBorder(std::uint8_t direction) const override {
        return (m_set & EdgeBit(direction)) != 0;
    }
    const iBorder* GetInsideBorder(std::int32_t index) const override;
    iBorder& MutableInsideBorder(std::int32_t index) override;
    void ClearInsideBorder(std::int32_t index) override { m_set &= ~InsideBit(index); }
    bool HasInsideBorder(std::int32_t index) const override {
        return (m_set & InsideBit(index)) != 0;
    }

    StringRef GetBaseName() const override { return m_base_name; }
    void SetBaseName(StringRef name) override { m_base_name = name.ToString(); }
    double GetCellSpacing() const override;
    void SetCellSpacing(double points) override;
    void ClearCellSpacing() override { m_set &= ~kCellSpacingSet; }
    bool HasCellSpacing() const override { return (m_set & kCellSpacingSet) != 0; }
    double GetIndent() const override;
    void SetIndent(double points) override;
    void ClearIndent() override { m_set &= ~kIndentSet; }
    bool HasIndent() const override { return (m_set & kIndentSet) != 0; }
    std::uint8_t GetHorizontalJustification() const override;
    void SetHorizontalJustification(std::uint8_t justification) override;
    void ClearHorizontalJustification() override { m_set &= ~kJustificationSet; }
    bool HasHorizontalJustification() const override { return (m_set & kJustificationSet) != 0; }

private:
    static constexpr std::uint32_t kInsideHorizontalSet = 1u << 4;
    static constexpr std::uint32_t kInsideVerticalSet = 1u << 5;
    static constexpr std::uint32_t kCellSpacingSet = 1u << 6;
    static constexpr std::uint32_t kIndentSet = 1u << 7;
    static constexpr std::uint32_t kJustificationSet = 1u << 8;

    // Left bit 0, right 1, up 2, down 3; a direction above 3 takes the left bit.
    static std::uint32_t EdgeBit(std::uint8_t direction);
    static std::uint32_t InsideBit(std::int32_t index) {
        return index == 1 ? kInsideVerticalSet : kInsideHorizontalSet;
    }

    const iTableStyle* m_parent = nullptr;
    std::string m_base_name;
    std::uint32_t m_set = 0;
    std::unique_ptr<SimpleBoxBorder> m_box;
    SimpleBorder m_inside[2];
    double m_cell_spacing = 0;
    double m_indent = 0;
    std::uint8_t m_justification = 0;
};

}  // namespace Layout
}  // namespace qel

// The page geometry of one section of a flow document: page size, margins, header and footer
// distances, the first page number, the chapter style of page numbers and the like.
#pragma once

#include <cstdint>

#include "Common/KeyValueSerializerBase.h"
#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

// A section's page description. Lengths go in and out in points; a description keeps them in
// layout units (LayoutUnits.h), so a length set in points is stored as round(40 x points).
class iSectionDescription : public iSettableProperties {
public:
    // Content width: (page width - left - right margins), content height: (page height - top -
    // bottom margins), in points.
    virtual double GetContentWidth() const = 0;
    virtual double GetContentHeight() const = 0;
    virtual void SetMargins(double left, double top, double right, double bottom) = 0;
    virtual void SetPageSize(double width, double height) = 0;
    // Takes every property of `other` through its getters and this description's setters, in
    // the order: left, right, top and bottom margins, header margin, footer margin, page width,
    // page height, first page number, chapter style, page-number format, padding, transform,
    // flag, grid character space.
    virtual void CopyFrom(const iSectionDescription& other) = 0;
    // Writes the properties that differ from the defaults (all of them when `write_all`) into the
    // serializer's current object, by property id: "Margin" (an object with "Left", "Up",
    // "Right", "Down"), "HeaderMargin", "FooterMargin", "PageWidth", "PageHeight",
    // "FirstPageNumber", "ChapterStyle", "GridCharSpace", lengths in units. The page-number
    // format, padding, transform and flag are not written.
    virtual void Serialize(KeyValueSerializerBase& serializer, bool write_all) const = 0;

    virtual double GetLeftMargin() const = 0;
    virtual void SetLeftMargin(double points) = 0;
    virtual double GetRightMargin() const = 0;
    virtual void SetRightMargin(double points) = 0;
    virtual double GetTopMargin() const = 0;
    virtual void SetTopMargin(double points) = 0;
    virtual double GetBottomMargin() const = 0;
    virtual void SetBottomMargin(double points) = 0;
    // The distance from the top edge at which a header starts.
    virtual double GetHeaderMargin() const = 0;
    virtual void SetHeaderMargin(double points) = 0;
    // The distance from the bottom edge at which a footer ends.
    virtual double GetFooterMargin() const = 0;
    virtual void SetFooterMargin(double points) = 0;
    virtual double GetPageWidth() const = 0;
    virtual void SetPageWidth(double points) = 0;
    virtual double GetPageHeight() const = 0;
    virtual void SetPageHeight(double points) = 0;
    // INT32_MIN when not set.
    virtual std::int32_t GetFirstPageNumber() const = 0;
    virtual void SetFirstPageNumber(std::int32_t number) = 0;
    // The heading level whose numbering text page-number fields put in front of the page
    // number, -1 when not set. The setter ignores values outside 0 to 9.
    virtual std::int32_t GetChapterStyle() const = 0;
    virtual void SetChapterStyle(std::int32_t level) = 0;
    // A number-format code of the list-number formatter, used by page-count fields.
    virtual std::uint8_t GetPageNumberFormat() const = 0;
    virtual void SetPageNumberFormat(std::uint8_t format) = 0;
    virtual const PaddingX4& GetPadding() const = 0;
    virtual void SetPadding(const PaddingX4& padding) = 0;
    virtual const Matrix2D& GetTransform() const = 0;
    virtual void SetTransform(const Matrix2D& transform) = 0;
    virtual double GetGridCharSpace() const = 0;
    virtual void SetGridCharSpace(double points) = 0;
    virtual std::uint8_t GetFlag() const = 0;
    virtual void SetFlag(std::uint8_t flag) = 0;
    // The four margins in units (left, top = up, right, bottom = down).
    virtual PaddingX4& Margins() = 0;
    virtual const PaddingX4& Margins() const = 0;
};

// The section description of the layout engine. Defaults: margins 0, header and footer margins
// 0, page 24480 x 31680 units (612 x 792 points), first page number and chapter style not set,
// page-number format 1, padding 0, identity transform, grid character space 0, flag 0.
class SimpleSectionDescription final : public iSectionDescription {
public:
    static constexpr std::int32_t kDefaultPageWidth = 24480;
    static constexpr std::int32_t kDefaultPageHeight = 31680;
    static constexpr std::int32_t kFirstPageNumberNotSet = -2147483647 - 1;
    static constexpr std::int32_t kChapterStyleNotSet = -1;

    SimpleSectionDescription() = default;
    // The defaults, then every property of `other` as CopyFrom takes it.
    explicit SimpleSectionDescription(const iSectionDescription& other);
    SimpleSectionDescription(const SimpleSectionDescription& other) = default;
    SimpleSectionDescription& operator=(const SimpleSectionDescription& other) = default;

    // By property id, each number truncated to an integer (IntegerPart: NaN 0, beyond the
    // signed 32-bit range its nearest end; a value that is no number counts as 0):
    // "HeaderMargin", "FooterMargin", "PageWidth", "PageHeight" and "GridCharSpace" in units,
    // "FirstPageNumber" and "ChapterStyle" as they are. Other ids answer false.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // The margins for "Margin"; none otherwise.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

    double GetContentWidth() const override;
    double GetContentHeight() const override;
    void SetMargins(double left, double top, double right, double bottom) override;
    void SetPageSize(double width, double height) override;
    void CopyFrom(const iSectionDescription& other) override;
    void Serialize(KeyValueSerializerBase& serializer, bool write_all) const override;

    double GetLeftMargin() const override;
    void SetLeftMargin(double points) override;
    double GetRightMargin() const override;
    void SetRightMargin(double points) override;
    double GetTopMargin() const override;
    void SetTopMargin(double points) override;
    double GetBottomMargin() const override;
    void SetBottomMargin(double points) override;
    double GetHeaderMargin() const override;
    void SetHeaderMargin(double points) override;
    double GetFooterMargin() const override;
    void SetFooterMargin(double points) override;
    double GetPageWidth() const override;
    void SetPageWidth(double points) override;
    double GetPageHeight() const override;
    void SetPageHeight(double points) override;
    std::int32_t GetFirstPageNumber() const override { return m_first_page_number; }
    void SetFirstPageNumber(std::int32_t number) override { m_first_page_number = number; }
    std::int32_t GetChapterStyle() const override { return m_chapter_style; }
    void SetChapterStyle(std::int32_t level) override;
    std::uint8_t GetPageNumberFormat() const override { return m_page_number_format; }
    void SetPageNumberFormat(std::uint8_t format) override { m_page_number_format = format; }
    const PaddingX4& GetPadding() const override { return m_padding; }
    void SetPadding(const PaddingX4& padding) override { m_padding = padding; }
    const Matrix2D& GetTransform() const override { return m_transform; }
    void SetTransform(const Matrix2D& transform) override { m_transform = transform; }
    double GetGridCharSpace() const override;
    void SetGridCharSpace(double points) override;
    std::uint8_t GetFlag() const override { return m_flag; }
    void SetFlag(std::uint8_t flag) override { m_flag = flag; }
    PaddingX4& Margins() override { return m_margins; }
    const PaddingX4& Margins() const override { return m_margins; }

private:
    PaddingX4 m_margins;
    std::int32_t m_header_margin = 0;
    std::int32_t m_footer_margin = 0;
    std::int32_t m_page_width = kDefaultPageWidth;
    std::int32_t m_page_height = kDefaultPageHeight;
    std::int32_t m_first_page_number = kFirstPageNumberNotSet;
    std::int32_t m_chapter_style = kChapterStyleNotSet;
    std::uint8_t m_page_number_format = 1;
    PaddingX4 m_padding;
    Matrix2D m_transform;
    std::int32_t m_grid_char_space = 0;
    std::uint8_t m_flag = 0;
};

}  // namespace Layout
}  // namespace qel

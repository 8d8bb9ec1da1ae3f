// The section: a node of the body whose children are its content, with the page-level settings
// of its stretch of the document (how it starts, columns, line numbering, note numbering, six
// header and footer slots, name, border and direction values). Headers and footers are sections
// too, marked with their kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/SectionRecords.h"

namespace qel {
namespace Layout {

class DocumentSection;
struct ContentRoot;
struct PaginationState;
class SimpleFlowDocument;

// The columns of a section: the first column (none without columns) and their count.
struct ColumnsView {
    const Column* m_first = nullptr;
    std::size_t m_count = 0;
};

// The slots of a section's headers and footers (iSection::GetOrAddHeaderFooter): the kind of
// the slot and the pages it serves.
enum HeaderFooterKind : std::int32_t {
    kSectionHeader = 1,
    kSectionFooter = 2,
};
enum HeaderFooterPages : std::int32_t {
    kFirstPageSlot = 1,
    kEvenPagesSlot = 2,
    kOddPagesSlot = 3,
};

class iSection : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = iContentNode::kTypeMask | TypeBit::kSection;

    // 0 body section, 1 header, 2 footer.
    virtual std::int32_t GetHeaderFooterKind() const = 0;
    // The header (kind 1) or footer (kind 2) of a page kind (1 first, 2 even, 3 odd; the names
    // are HeaderFooterKind and HeaderFooterPages), made and registered with the document when
    // the slot is empty; none for a kind or page outside those.
    virtual DocumentSection* GetOrAddHeaderFooter(std::int32_t kind, std::int32_t page) = 0;
    // The section of the slot, or none when it is empty or holds no section.
    virtual DocumentSection* GetHeaderFooter(std::int32_t kind, std::int32_t page) const = 0;
    virtual std::shared_ptr<ContentRoot> GetHeaderFooterShared(std::int32_t kind,
                                                               std::int32_t page) const = 0;
    // Stores the entry in the slot; an entry whose section leads back to this section through
    // header and footer slots is refused, so that no section contains itself.
    virtual void SetHeaderFooter(std::int32_t kind, std::int32_t page,
                                 std::shared_ptr<ContentRoot> entry) = 0;
    virtual void ResetHeaderFooter(std::int32_t kind, std::int32_t page) = 0;
    virtual DocumentSection& AsDocumentSection() = 0;
    virtual const DocumentSection& AsDocumentSection() const = 0;

protected:
    using iContentNode::iContentNode;
};

// The (kind, page) of a header or footer property id 175 to 180; other ids give page 1, kind 2
// for 178 to 180 and kind 1 for the rest.
void HeaderFooterSlotOf(std::uint16_t id, std::int32_t& kind, std::int32_t& page);

// The number of the first page of a section that starts with `page_break_type`, after page
// `state.m_last_page`: 1 the next page (keeping the parity of `first_page_number` when
// `keep_parity` is set and a first page number is given), 2 the next odd page, 3 the next even
// page, 4 and 5 the same page (1 before the first). Raises Layout::LayoutAssertException
// "(!\"Unexpected unhandled case\")" for another type.
std::int32_t NextPageNumber(std::int32_t page_break_type, std::int32_t first_page_number,
                            bool keep_parity, PaginationState& state);

class DocumentSection final : public iSection {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kDocumentSection;

    // A body section made in `parent`.
    explicit DocumentSection(iContentNodeBase& parent);
    // A section without parent (a header or footer) over the document.
    explicit DocumentSection(iResourceProvider& provider);
    ~DocumentSection() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    StringRef GetStructureType() const override { return "Section"; }
    bool IsLeaf() const override { return false; }
    // A null element when skipped, else the layout-time section over the section's description.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // A header or footer gives itself; a body section a copy made in `target` with its settings
    // (CopyFrom) and, unless option 0x2, its children.
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;
    // A property or a part of the section's settings (its description, columns, headers and
    // footers, borders and the rest) set or handed out for writing through the property
    // interface is told to the document's listeners as a change of the section.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // Flag 0x1 writes every value, flag 0x8 headers and footers by their content-root id.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;

    std::int32_t GetHeaderFooterKind() const override { return m_header_footer_kind; }
    void SetHeaderFooterKind(std::int32_t kind) { m_header_footer_kind = kind; }
    // The section that made this header or footer while it lives; none for a body section.
    const DocumentSection* GetParentSection() const { return m_parent_section; }
    DocumentSection* GetOrAddHeaderFooter(std::int32_t kind, std::int32_t page) override;
    DocumentSection* GetHeaderFooter(std::int32_t kind, std::int32_t page) const override;
    std::shared_ptr<ContentRoot> GetHeaderFooterShared(std::int32_t kind,
                                                       std::int32_t page) const override;
    void SetHeaderFooter(std::int32_t kind, std::int32_t page,
                         std::shared_ptr<ContentRoot> entry) override;
    void ResetHeaderFooter(std::int32_t kind, std::int32_t page) override;
    DocumentSection& AsDocumentSection() override { return *this; }
    const DocumentSection& AsDocumentSection() const override { return *this; }

    // The section, then each existing header and footer, headers first, pages first, odd, even.
    void CollectSectionParts(std::vector<DocumentSection*>& parts);
    // Takes the flag word, the header and footer slots (unless this is a header or footer), the
    // owned records' values, and the settings of `other`.
    void CopyFrom(const DocumentSection& other);

    // The line numbering, made when absent on the section's style with start 1, count-by 1,
    // indent 720, mode 0 and the format "{{#}}".
    LineNumbering& GetOrCreateLineNumbering();
    void RemoveLineNumbering() { m_line_numbering.reset(); }
    LineNumbering* GetLineNumbering() const { return m_line_numbering.get(); }
    FootnoteEndnoteProperties& GetOrCreateFootnoteProperties();
    void RemoveFootnoteProperties() { m_footnotes.reset(); }
    FootnoteEndnoteProperties* GetFootnoteProperties() const { return m_footnotes.get(); }
    FootnoteEndnoteProperties& GetOrCreateEndnoteProperties();
    void RemoveEndnoteProperties() { m_endnotes.reset(); }
    FootnoteEndnoteProperties* GetEndnoteProperties() const { return m_endnotes.get(); }

    std::int32_t GetPageBreakType() const { return m_page_break_type; }
    void SetPageBreakType(std::int32_t type) { m_page_break_type = type; }
    std::int32_t GetBorderArea() const { return m_border_area; }
    void SetBorderArea(std::int32_t value) { m_border_area = value; }
    ColumnsView GetColumns() const;
    // Destroys every column, then appends copies of the view's columns.
    void SetColumns(ColumnsView view);
    // Appends a zero column and gives it.
    Column& AddColumn();
    void AddPercentageColumn(double percentage, bool separator, double space_after);
    void AddAbsoluteColumn(double width, bool separator, double space_after);
    std::int32_t GetBorderRule() const { return m_border_rule; }
    void SetBorderRule(std::int32_t value) { m_border_rule = value; }
    bool GetDisplayRtl() const { return m_display_rtl; }
    void SetDisplayRtl(bool value) { m_display_rtl = value; }
    std::uint8_t GetVerticalJustification() const { return m_vertical_justification; }
    void SetVerticalJustification(std::uint8_t value) { m_vertical_justification = value; }
    StringRef GetName() const { return m_name; }
    void SetName(StringRef name) { m_name = name.ToString(); }
    const DocumentSection* GetCloneSource() const { return m_clone_source; }

private:
    bool SetSectionProperty(std::uint16_t id, const PropertyValue& value);
    iSettableProperties* SectionSubProperties(std::uint16_t id, std::int32_t index);
    // The slot index of (kind, page), -1 outside kinds 1, 2 and pages 1 to 3.
    static int SlotIndex(std::int32_t kind, std::int32_t page);
    // Whether `section` is this section or reaches it through header and footer slots.
    bool LeadsHere(const DocumentSection* section) const;

    std::int32_t m_header_footer_kind = 0;
    DocumentSection* m_parent_section = nullptr;
    // The headers and footers this section made that are alive.
    std::vector<DocumentSection*> m_parts_made;
    std::shared_ptr<ContentRoot> m_slots[6];
    std::int32_t m_page_break_type = 1;
    std::int32_t m_border_area = 0;
    SimpleFlowDocument& m_document;
    std::vector<Column> m_columns;
    std::int32_t m_border_rule = 3;
    std::unique_ptr<LineNumbering> m_line_numbering;
    std::unique_ptr<FootnoteEndnoteProperties> m_footnotes;
    std::unique_ptr<FootnoteEndnoteProperties> m_endnotes;
    bool m_display_rtl = false;
    std::uint8_t m_vertical_justification = 1;
    std::string m_name;
    const DocumentSection* m_clone_source = nullptr;
};

}  // namespace Layout
}  // namespace qel

/*
 * Holds a section's page settings and its six header and footer slots, and moves them in and out
 * through property ids. Writes enter through SetProperty or GetSubProperties, which pass them to
 * private switches and tell the resource provider; SerializeProperties writes the same settings
 * back. Header and footer ids turn into a kind and page, then into a slot index. Slots share their
 * entries between sections, while a header and its maker know each other by plain pointers that
 * the destructor must clear. NextPageNumber stands apart and works on the pagination state alone.
 */
#include "Layout/FlowDocument/Model/DocumentSection.h"

#include <algorithm>
#include <set>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/PaginationState.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {
constexpr const char* kFile = "Layout/FlowDocument/impl/DocumentSection";

// The slot ids in the order they are written: first, even and odd page, headers first.
constexpr std::uint16_t kWrittenSlotIds[6] = {175, 177, 176, 178, 180, 179};
}  // namespace

void HeaderFooterSlotOf(std::uint16_t id, std::int32_t& kind, std::int32_t& page) {
    // The range test relies on the three footer ids being consecutive, first page lowest and even
    // page highest. Id 180 gives kind 2 and page 2, which SlotIndex turns into slot 4.
    kind = (id >= kPropFooterFirstPage && id <= kPropFooterEvenPage) ? 2 : 1;
    switch (id) {
        case kPropHeaderOddPage:
        case kPropFooterOddPage:
            page = 3;
            break;
        case kPropHeaderEvenPage:
        case kPropFooterEvenPage:
            page = 2;
            break;
        default:
            page = 1;
            break;
    }
}

std::int32_t NextPageNumber(std::int32_t page_break_type, std::int32_t first_page_number,
                            bool keep_parity, PaginationState& state) {
    const std::int64_t n = state.m_last_page;
    std::int64_t result = 0;
    switch (page_break_type) {
        case 1:
            result = n + 1;
            // The smallest 32-bit value stands for "no first page number given", so parity is left
            // alone then.
            if (keep_parity && first_page_number != -2147483647 - 1) {
                const bool same = ((first_page_number & 1) == 0) == (((n + 1) & 1) == 0);
                const std::uint8_t t = same ? 1 : 0;
                // With the flag at 0 a page is skipped when the parities differ: after page 4, a
                // first page number of 2 wants an even page, 5 is odd, so the result is 6. With
                // the flag at 1 the test is reversed: after page 3, a first page number of 4
                // matches the parity of 4 and the result is 5.
                if (t == state.m_parity_flag) {
                    // Nothing can be skipped before the first page, so it stays page 1 and the
                    // flag records that page positions and wanted numbers now differ in parity.
                    // Later calls with the same state depend on this, so sections must be numbered
                    // in document order.
                    if (n == 0) {
                        state.m_parity_flag = 1;
                        result = 1;
                    } else {
                        result = n + 2;
                    }
                }
            }
            break;
        case 2:
            // After page 4 this gives 5 + 0 = 5, after page 5 it gives 6 + 1 = 7.
            result = n + 1 + (n % 2);
            break;
        case 3:
            // After page 4 this gives 5 + 1 = 6, after page 5 it gives 6 + 0 = 6. With no page yet
            // it gives 2, so page 1 is passed over.
            result = n + 1 + (1 - n % 2);
            break;
        case 4:
        case 5:
            result = n == 0 ? 1 : n;
            break;
        default:
            throw LayoutAssertException("(!\"Unexpected unhandled case\")", 203, kFile,
                                        "GetNextPageNum", "!\"Unexpected unhandled case\"");
    }
    return static_cast<std::int32_t>(result);
}

DocumentSection::DocumentSection(iContentNodeBase& parent)
    : iSection(parent), m_document(parent.GetResourceProvider().GetDocument()) {}

DocumentSection::DocumentSection(iResourceProvider& provider)
    : iSection(provider), m_document(provider.GetDocument()) {}

DocumentSection::~DocumentSection() {
    // Slots are released before the walk over m_parts_made. A header that dies here runs this same
    // destructor and erases itself from that list, so the loop below meets the survivors alone.
    for (int i = 5; i >= 0; --i) {
        m_slots[i].reset();
    }
    // A header or footer that another section still shares outlives its parent, and a parent
    // its header or footer: each side forgets the other.
    for (DocumentSection* part : m_parts_made) {
        part->m_parent_section = nullptr;
    }
    // This is the other direction: a header or footer that goes first must leave its maker's list,
    // or the maker would later write through a dead pointer.
    if (m_parent_section != nullptr) {
        std::vector<DocumentSection*>& siblings = m_parent_section->m_parts_made;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Section descriptions are looked up by section pointer, so the entry must go before the
    // address can be reused. The resource provider must therefore still be alive when a section is
    // destroyed.
    GetResourceProvider().GetPaginationDescription().ForgetSection(this);
}

int DocumentSection::SlotIndex(std::int32_t kind, std::int32_t page) {
    if (kind < 1 || kind > 2 || page < 1 || page > 3) {
        return -1;
    }
    // Headers take slots 0 to 2 and footers 3 to 5, each in the order first, even, odd. The
    // odd-page footer (2, 3) gives 3 + 2 = 5.
    return (kind - 1) * 3 + (page - 1);
}

iContentElement* DocumentSection::CloneInto(iContentNode& target, std::uint32_t options,
                                            ChildPosition position) const {
    // Headers and footers are shared rather than duplicated, in line with CopyFrom, which copies
    // the slot pointers. `target`, `options` and `position` play no part here, and the caller must
    // not take the result for a new element.
    if (m_header_footer_kind == 1 || m_header_footer_kind == 2) {
        return const_cast<DocumentSection*>(this);
    }
    DocumentSection* copy = target.Create<DocumentSection>(position);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->CopyFrom(*this);
    // A plain pointer back to the source, which does not keep the source alive.
    copy->m_clone_source = this;
    FinishCopy(*copy, options);
    return copy;
}

bool DocumentSection::SetProperty(std::uint16_t id, const PropertyValue& value) {
    if (!SetSectionProperty(id, value)) {
        return false;
    }
    // Listeners are told after the value is stored, so they can read the new one. They are told
    // even when the value did not change.
    GetResourceProvider().OnElementChanged(this);
    return true;
}

iSettableProperties* DocumentSection::GetSubProperties(std::uint16_t id, std::int32_t index) {
    iSettableProperties* properties = SectionSubProperties(id, index);
    if (properties != nullptr) {
        // Told before the caller writes them: what listeners do with the change reads the
        // settings later.
        GetResourceProvider().OnElementChanged(this);
    }
    return properties;
}

bool DocumentSection::SetSectionProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropName:
            SetName(value.StringOrEmpty());
            return true;
        case kPropVerticalJustification:
            // The value is cut to its low eight bits, so 257 is stored as 1.
            SetVerticalJustification(static_cast<std::uint8_t>(value.UInt32OrZero()));
            return true;
        case kPropDisplayRtl:
            SetDisplayRtl(value.BoolOrFalse());
            return true;
        case kPropPageBreakType:
            SetPageBreakType(static_cast<std::int32_t>(value.UInt32OrZero()));
            return true;
        case kPropBorderArea:
            SetBorderArea(static_cast<std::int32_t>(value.UInt32OrZero()));
            return true;
        case kPropBorderRule:
            SetBorderRule(static_cast<std::int32_t>(value.UInt32OrZero()));
            return true;
        // For columns, line numbering and notes a plain value of whatever kind means removal;
        // their contents come in through GetSubProperties. This fits SerializeProperties, which
        // writes null for an absent one.
        case kPropColumns:
            SetColumns(ColumnsView());
            return true;
        case kPropLineNumbering:
            RemoveLineNumbering();
            return true;
        case kPropFootnoteProperties:
            RemoveFootnoteProperties();
            return true;
        case kPropEndnoteProperties:
            RemoveEndnoteProperties();
            return true;
        case kPropHeaderFirstPage:
        case kPropHeaderOddPage:
        case kPropHeaderEvenPage:
        case kPropFooterFirstPage:
        case kPropFooterOddPage:
        case kPropFooterEvenPage: {
            std::int32_t kind = 0;
            std::int32_t page = 0;
            HeaderFooterSlotOf(id, kind, page);
            // An empty value clears the slot, and another value is read as a content-root id, the
            // form written under flag 0x8. An id that finds no entry leaves the slot as it was,
            // yet the result is still true and listeners are told.
            if (value.m_tag == PropertyValue::kEmpty) {
                ResetHeaderFooter(kind, page);
            } else if (std::shared_ptr<ContentRoot> entry = GetResourceProvider().FindById(
                           static_cast<std::int32_t>(value.UInt32OrZero()))) {
                SetHeaderFooter(kind, page, std::move(entry));
            }
            return true;
        }
        default:
            return iContentElement::SetProperty(id, value);
    }
}

iSettableProperties* DocumentSection::SectionSubProperties(std::uint16_t id, std::int32_t index) {
    switch (id) {
        case kPropBorders:
            return OptionalElementBorders::GetBorders();
        case kPropColumns:
            // The first element of a columns array replaces the columns; a column object read
            // on its own adds one.
            if (index == 0) {
                SetColumns(ColumnsView());
            }
            // The pointer goes into the column vector, and adding another column can move its
            // elements. A caller must finish writing one column before it asks for the next.
            return &AddColumn();
        case kPropLineNumbering:
            // Asking for these settings creates them when absent, so a caller that just wants to
            // look should use the plain getters.
            return &GetOrCreateLineNumbering();
        case kPropFootnoteProperties:
            return &GetOrCreateFootnoteProperties();
        case kPropEndnoteProperties:
            return &GetOrCreateEndnoteProperties();
        case kPropHeaderFirstPage:
        case kPropHeaderOddPage:
        case kPropHeaderEvenPage:
        case kPropFooterFirstPage:
        case kPropFooterOddPage:
        case kPropFooterEvenPage: {
            std::int32_t kind = 0;
            std::int32_t page = 0;
            HeaderFooterSlotOf(id, kind, page);
            // The slot is emptied first so that the caller fills a new section instead of adding
            // to the old content. Another section that shares the old entry keeps it.
            ResetHeaderFooter(kind, page);
            return GetOrAddHeaderFooter(kind, page);
        }
        case kPropSectionDescription:
            return &GetResourceProvider().GetPaginationDescription().SectionDescriptionFor(this);
        default:
            return iContentNode::GetSubProperties(id, index);
    }
}

void DocumentSection::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    const bool by_reference = (flags & 8) != 0;
    if (!m_name.empty() || all) {
        serializer.PutStringAt(kPropName, m_name);
    }
    if (!m_columns.empty()) {
        serializer.BeginArrayAt(kPropColumns);
        for (const Column& column : m_columns) {
            serializer.BeginObject(StringRef());
            // Columns get flags 0 whatever the caller passed, so a request for every value does
            // not reach inside them.
            column.SerializeProperties(serializer, 0);
            serializer.EndObject();
        }
        serializer.EndArray();
    } else if (all) {
        serializer.PutNullAt(kPropColumns);
    }
    // Without flag 0x1 a value equal to its default is left out. The literals tested here and
    // below (1, 0, 3, 1, false) must match the member initialisers in the header, or an omitted
    // value would read back as a different one.
    if (m_page_break_type != 1 || all) {
        serializer.PutInt32At(kPropPageBreakType, m_page_break_type);
    }
    if (m_border_area != 0 || all) {
        serializer.PutInt32At(kPropBorderArea, m_border_area);
    }
    if (m_border_rule != 3 || all) {
        serializer.PutInt32At(kPropBorderRule, m_border_rule);
    }
    if (m_vertical_justification != 1 || all) {
        serializer.PutInt32At(kPropVerticalJustification, m_vertical_justification);
    }
    if (m_display_rtl || all) {
        serializer.PutBoolAt(kPropDisplayRtl, m_display_rtl);
    }
    for (std::uint16_t id : kWrittenSlotIds) {
        std::int32_t kind = 0;
        std::int32_t page = 0;
        HeaderFooterSlotOf(id, kind, page);
        // The index needs no check, because HeaderFooterSlotOf gives kinds 1 and 2 and pages 1 to
        // 3 for whatever id it gets.
        const std::shared_ptr<ContentRoot>& slot = m_slots[SlotIndex(kind, page)];
        if (by_reference) {
            if (slot) {
                // By reference, an entry is written even when it holds no section. By content,
                // such an entry counts as absent, since GetHeaderFooter gives none for it.
                serializer.PutUInt32At(id, static_cast<std::uint32_t>(slot->m_id));
            } else if (all) {
                serializer.PutNullAt(id);
            }
            continue;
        }
        if (const DocumentSection* section = GetHeaderFooter(kind, page)) {
            serializer.BeginPropertyNode(kind == 1 ? "Header" : "Footer", id);
            // The header or footer writes itself through this same method, its own slots included.
            // The recursion ends because SetHeaderFooter refuses entries that lead back to the
            // section.
            section->SerializeProperties(serializer, flags);
            serializer.EndNode();
        } else if (all) {
            serializer.PutNullAt(id);
        }
    }
    if (m_line_numbering) {
        serializer.BeginObjectAt(kPropLineNumbering);
        m_line_numbering->SerializeProperties(serializer, flags);
        serializer.EndObject();
    } else if (all) {
        serializer.PutNullAt(kPropLineNumbering);
    }
    const std::pair<std::uint16_t, const FootnoteEndnoteProperties*> notes[2] = {
        {kPropFootnoteProperties, m_footnotes.get()}, {kPropEndnoteProperties, m_endnotes.get()}};
    for (const auto& [id, record] : notes) {
        if (record != nullptr) {
            serializer.BeginObjectAt(id);
            record->SerializeProperties(serializer, flags);
            serializer.EndObject();
        } else if (all) {
            serializer.PutNullAt(id);
        }
    }
    // The description is kept by the document's pagination description and not by the section, so
    // it is fetched by this section's pointer.
    const iSectionDescription* description = const_cast<DocumentSection*>(this)
                                                 ->GetResourceProvider()
                                                 .GetPaginationDescription()
                                                 .OwnSectionDescription(this);
    if (description != nullptr) {
        serializer.BeginPropertyNode("SStyle", kPropSectionDescription);
        description->Serialize(serializer, all);
        serializer.EndNode();
    } else if (all) {
        serializer.PutNullAt(kPropSectionDescription);
    }
    SerializeNodeProperties(serializer, flags);
}

DocumentSection* DocumentSection::GetOrAddHeaderFooter(std::int32_t kind, std::int32_t page) {
    const int index = SlotIndex(kind, page);
    if (index < 0) {
        return nullptr;
    }
    // An entry without a section counts as empty here, so it is replaced below.
    if (DocumentSection* existing = GetHeaderFooter(kind, page)) {
        return existing;
    }
    iResourceProvider& provider = GetResourceProvider();
    DocumentSection* section = MakeRootElement<DocumentSection>(provider.GetAllocator(), provider);
    section->SetHeaderFooterKind(kind);
    // The parent link and the list entry are set together because each side's destructor relies on
    // the other. An entry stored through SetHeaderFooter gets neither and keeps the section that
    // made it as its parent.
    section->m_parent_section = this;
    m_parts_made.push_back(section);
    m_slots[index] = provider.GetRootEntry(section);
    return section;
}

DocumentSection* DocumentSection::GetHeaderFooter(std::int32_t kind, std::int32_t page) const {
    const int index = SlotIndex(kind, page);
    if (index < 0 || !m_slots[index] || m_slots[index]->m_node == nullptr) {
        return nullptr;
    }
    return m_slots[index]->m_node->As<DocumentSection>();
}

std::shared_ptr<ContentRoot> DocumentSection::GetHeaderFooterShared(std::int32_t kind,
                                                                    std::int32_t page) const {
    const int index = SlotIndex(kind, page);
    return index < 0 ? nullptr : m_slots[index];
}

// Walks the slots depth first with its own stack. If A holds B as a header and A is offered to B,
// the walk starts at A, pushes B, finds B is this section and gives true.
bool DocumentSection::LeadsHere(const DocumentSection* section) const {
    std::set<const DocumentSection*> visited;
    std::vector<const DocumentSection*> pending{section};
    while (!pending.empty()) {
        const DocumentSection* current = pending.back();
        pending.pop_back();
        // The visited set keeps a header shared by several slots from being walked again and
        // guarantees an end even if the slots form a loop.
        if (current == nullptr || !visited.insert(current).second) {
            continue;
        }
        if (current == this) {
            return true;
        }
        for (const std::shared_ptr<ContentRoot>& slot : current->m_slots) {
            if (slot && slot->m_node != nullptr) {
                pending.push_back(slot->m_node->As<DocumentSection>());
            }
        }
    }
    return false;
}

void DocumentSection::SetHeaderFooter(std::int32_t kind, std::int32_t page,
                                      std::shared_ptr<ContentRoot> entry) {
    const int index = SlotIndex(kind, page);
    if (index < 0) {
        return;
    }
    // The refusal is silent: the slot keeps its former entry and the caller gets no sign of it. A
    // null entry passes the test and clears the slot.
    if (entry && entry->m_node != nullptr && LeadsHere(entry->m_node->As<DocumentSection>())) {
        return;
    }
    m_slots[index] = std::move(entry);
}

void DocumentSection::ResetHeaderFooter(std::int32_t kind, std::int32_t page) {
    const int index = SlotIndex(kind, page);
    if (index >= 0) {
        m_slots[index].reset();
    }
}

// Parts are appended to whatever `parts` already holds. The slots of the headers and footers
// themselves are not followed, and a section that fills two slots is listed twice.
void DocumentSection::CollectSectionParts(std::vector<DocumentSection*>& parts) {
    parts.push_back(this);
    for (std::int32_t kind = 1; kind <= 2; ++kind) {
        for (std::int32_t page : {1, 3, 2}) {
            if (DocumentSection* section = GetHeaderFooter(kind, page)) {
                parts.push_back(section);
            }
        }
    }
}

void DocumentSection::CopyFrom(const DocumentSection& other) {
    AssignFlags(other.GetFlags());
    // The kind tested is that of the receiving section, and it is not copied. A body section takes
    // all six slots, so an empty slot in `other` empties the one here.
    if (m_header_footer_kind == 0) {
        for (std::int32_t page = 1; page <= 3; ++page) {
            // Both sections then share one entry, so a change to the header's content shows in
            // both. The header's parent remains the section that made it.
            m_slots[SlotIndex(1, page)] = other.m_slots[SlotIndex(1, page)];
            m_slots[SlotIndex(2, page)] = other.m_slots[SlotIndex(2, page)];
        }
    }
    // A record that `other` lacks leaves this section's own record in place; a freshly made copy
    // has none.
    if (other.m_line_numbering) {
        GetOrCreateLineNumbering().CopyFrom(*other.m_line_numbering);
    }
    if (other.m_footnotes) {
        GetOrCreateFootnoteProperties().CopyFrom(*other.m_footnotes);
    }
    if (other.m_endnotes) {
        GetOrCreateEndnoteProperties().CopyFrom(*other.m_endnotes);
    }
    m_page_break_type = other.m_page_break_type;
    m_border_area = other.m_border_area;
    if (&other != this) {
        SetColumns(other.GetColumns());
    }
    m_border_rule = other.m_border_rule;
    m_display_rtl = other.m_display_rtl;
    m_vertical_justification = other.m_vertical_justification;
    m_name = other.m_name;
}

LineNumbering& DocumentSection::GetOrCreateLineNumbering() {
    if (!m_line_numbering) {
        auto numbering = std::make_unique<LineNumbering>();
        // The numbering uses the section's own style when it has one, else a newly created
        // paragraph style. The object is stored in the member after all its values are set, so an
        // exception on the way leaves no half-filled record behind.
        numbering->SetStyleHandle(GetStyleHandle().IsEmpty()
                                      ? GetStyleManager().CreateParagraphStyle()
                                      : GetStyleHandle());
        numbering->SetStart(0);
        numbering->SetCountBy(1);
        numbering->SetIndent(720);
        numbering->SetMode(0);
        numbering->SetFormat("{{#}}");
        m_line_numbering = std::move(numbering);
    }
    return *m_line_numbering;
}

FootnoteEndnoteProperties& DocumentSection::GetOrCreateFootnoteProperties() {
    if (!m_footnotes) {
        m_footnotes = std::make_unique<FootnoteEndnoteProperties>(false);
    }
    return *m_footnotes;
}

FootnoteEndnoteProperties& DocumentSection::GetOrCreateEndnoteProperties() {
    if (!m_endnotes) {
        // The argument is what sets the two kinds of note record apart: true here, false for
        // footnotes.
        m_endnotes = std::make_unique<FootnoteEndnoteProperties>(true);
    }
    return *m_endnotes;
}

ColumnsView DocumentSection::GetColumns() const {
    // The view points into the vector, so it is good until columns are next added or replaced.
    return ColumnsView{m_columns.empty() ? nullptr : m_columns.data(), m_columns.size()};
}

void DocumentSection::SetColumns(ColumnsView view) {
    // Copies are taken before anything is destroyed, because the view may come from this section's
    // own GetColumns. An empty view gives an empty range and simply clears the columns.
    std::vector<Column> copies(view.m_first, view.m_first + view.m_count);
    while (!m_columns.empty()) {
        m_columns.pop_back();
    }
    for (const Column& column : copies) {
        m_columns.emplace_back();
        m_columns.back().CopyFrom(column);
    }
}

Column& DocumentSection::AddColumn() {
    m_columns.emplace_back();
    return m_columns.back();
}

void DocumentSection::AddPercentageColumn(double percentage, bool separator, double space_after) {
    Column& column = AddColumn();
    column.SetPercentageWidth(percentage);
    // One of the two widths is set to zero in each of these methods, so a column carries either a
    // percentage or an absolute width. With 50 percent the column holds 50 and 0;
    // AddAbsoluteColumn does the reverse.
    column.SetWidth(0);
    column.SetSeparator(separator);
    column.SetSpaceAfter(space_after);
}

void DocumentSection::AddAbsoluteColumn(double width, bool separator, double space_after) {
    Column& column = AddColumn();
    column.SetPercentageWidth(0);
    column.SetWidth(width);
    column.SetSeparator(separator);
    column.SetSpaceAfter(space_after);
}

}  // namespace Layout
}  // namespace qel

/*
 * Turns footnote references into layout-time elements and places them in a box as one chain.
 * FindFootnotes pairs the ids found with references in the document, AppendFootnoteBodies makes
 * the bodies of those references into siblings, and PlaceFootnoteChain puts a separator or
 * continued notes before them and places the result through a group. Content that does not fit is
 * left on the box as out-of-band overstack, a form that PlaceFootnoteChain can take back as its
 * continued chain. AcceptFootnoteAttempt moves the outcome of a separate attempt box into the box
 * that keeps it.
 */
#include "Layout/FlowDocument/Pagination/Private/FootnoteBodies.h"

#include <map>
#include <memory>

#include "Layout/FlowDocument/Blocks/Private/MutableCallbackElement.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/Private/ElementWalk.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

// Extends the chain held by head and tail, first with leading, then with the body of each note in
// list order. Both ends are updated in place: head is set only while it is null, so a caller's
// existing start is kept, and tail ends on the last element added. With no leading chain and no
// bodies, both stay as they were.
void AppendFootnoteBodies(PlacementContext& context, iMutableElement* leading,
                          const FootnoteList& notes, iMutableElement*& head,
                          iMutableElement*& tail) {
    if (leading != nullptr) {
        if (head == nullptr) {
            head = leading;
        }
        if (tail != nullptr) {
            tail->SetSibling(leading);
        }
        tail = leading;
        // Leading may be a whole chain, so tail must reach its last element before a body is
        // appended after it.
        while (iMutableElement* next = tail->SourceMutable(context)) {
            tail = next;
        }
    }
    for (const auto& [reference, number] : notes) {
        // One callback for the whole body: its clones share it.
        const auto callback = std::make_shared<FootnoteStartCallback>(number);
        bool numbered = false;
        SimpleGroup& body = const_cast<SimpleGroup&>(reference->GetTarget());
        for (iContentElement* child = body.FirstChild(); child != nullptr; child = child->Next()) {
            iMutableElement* made = nullptr;
            // Only the first paragraph among a body's direct children gets the number callback.
            // With a table, a paragraph and another paragraph, the callback precedes the content
            // of the second child, and the other two are made by AsMutable.
            SimpleParagraph* paragraph = numbered ? nullptr : child->As<SimpleParagraph>();
            if (paragraph != nullptr) {
                numbered = true;
                MutableCallbackElement* start =
                    context.GetPools().Make<MutableCallbackElement>(context, callback);
                start->SetSibling(paragraph->MakeLayoutContent(context));
                made = context.GetPools().Make<MutableParagraph>(context, *paragraph, start, tail);
            } else {
                made = child->AsMutable(tail, &context);
            }
            // A child that yields no element is skipped with tail unchanged, so the next child
            // still links to the last real element.
            if (made == nullptr) {
                continue;
            }
            tail = made;
            if (head == nullptr) {
                head = made;
            }
        }
    }
}

// Results keep the order and numbers of found, whatever the order in the document. Ids without a
// reference in the sections from first through last are dropped: for (7, 1) and (3, 2) with only
// id 3 present, the result is that reference with number 2. A null last limits the search to
// first.
FootnoteList FindFootnotes(const std::vector<std::pair<std::int32_t, std::int32_t>>& found,
                           const DocumentSection& first, const DocumentSection* last) {
    FootnoteList notes;
    if (found.empty()) {
        return notes;
    }
    std::map<std::int32_t, const SimpleReference*> by_id;
    const iContentElement* section = &first;
    const iContentElement* end = last != nullptr ? last : &first;
    for (; section != nullptr; section = section->NextElement()) {
        ForEachPreorder(*section, [&](const iContentElement& element, std::int32_t) {
            if (const SimpleReference* reference = element.AsConst<SimpleReference>()) {
                // When an id occurs twice, the reference met later in the walk wins.
                by_id[static_cast<std::int32_t>(reference->GetId())] = reference;
            }
            return true;
        });
        // The test follows the walk, so the end section is searched too.
        if (section == end) {
            break;
        }
    }
    for (const auto& [id, number] : found) {
        const auto it = by_id.find(id);
        if (it != by_id.end()) {
            notes.emplace_back(it->second, number);
        }
    }
    return notes;
}

namespace {

// The section whose columns the notes of a page take: the footnote section (else `own`), when
// it has two columns or more and the document does not place notes at the foot of each column.
const DocumentSection* FootnoteColumns(PaginationContext& pc, const DocumentSection& own) {
    const SimpleFlowDocument& document = pc.GetDocument();
    const DocumentSection* section =
        pc.m_footnote_section != nullptr ? pc.m_footnote_section : &own;
    // In layout mode 1, version 14 gives null even for two columns, while version 15 gives the
    // section.
    if ((document.GetLayoutMode() == 1 && document.GetEmulationVersion() < 15) ||
        section->GetColumns().m_count < 2) {
        return nullptr;
    }
    return section;
}

}  // namespace

// Returns the vertical extent of the box's block after placement, or 0 when there is nothing to
// place. Continued notes take the place of the separator, which is built only when continued is
// null.
std::int32_t PlaceFootnoteChain(PlacementContext& context, ResultBox& box,
                                const iConstElement* continued, const FootnoteList& notes,
                                const DocumentSection& section) {
    PaginationContext& pc = context.GetPaginationContext();
    const SimpleFlowDocument& document = pc.GetDocument();
    // The separator's chain, ended by an empty element, or the notes continued.
    iMutableElement* separator = nullptr;
    iMutableElement* separator_end = nullptr;
    iMutableElement* leading = nullptr;
    if (continued != nullptr) {
        leading = MutableOf(CloneList(continued, context));
        if (leading == nullptr) {
            return 0;
        }
    } else if (const SimpleGroup* content = document.GetSpecialFootnoteContent(0)) {
        for (const iContentElement* e = content->FirstChild(); e != nullptr; e = e->NextElement()) {
            iMutableElement* made =
                const_cast<iContentElement&>(*e).AsMutable(separator_end, &context);
            if (made == nullptr) {
                continue;
            }
            if (separator == nullptr) {
                separator = made;
            }
            separator_end = made;
        }
        if (separator_end != nullptr) {
            separator_end = NullElement::Make(context, separator_end, nullptr);
        }
    }
    const DocumentSection* columns = FootnoteColumns(pc, section);
    // In columns the notes start a chain of their own, because the separator stays outside the
    // section that holds them.
    iMutableElement* head = columns != nullptr ? nullptr : separator;
    iMutableElement* tail = columns != nullptr ? nullptr : separator_end;
    AppendFootnoteBodies(context, leading, notes, head, tail);
    // In columns a separator without notes ends here and is not placed; without columns the
    // separator alone is enough to go on.
    if (head == nullptr) {
        return 0;
    }
    tail->SetSibling(nullptr);
    // In columns, the notes are the body of a section of the footnote section's columns, which
    // follows the separator and spans the area's width.
    MutableSection* area = nullptr;
    if (columns != nullptr) {
        area = context.GetPools().Make<MutableSection>(context, *columns, head, separator_end);
        area->m_footnote_area = true;
        area->SetSibling(nullptr);
        head = separator != nullptr ? separator : area;
    }
    MutableElementGroup* group = context.GetPools().Make<MutableElementGroup>(
        context, MutableElementGroup::Wrapper{}, eSeriesPlacementStart, eSeriesPlacementNextTo,
        head);
    PlaceOrSkip(*group, context, box);
    if (box.HasOverstackNext()) {
        // What goes on is the notes themselves: in columns, what the area's body has left.
        group->FlushPage();
        // Once the area has placed a page, only its body is handed on, since a later call with it
        // as continued wraps it in a new section. Before that, the whole group goes on, separator
        // included.
        const bool area_goes_on = area != nullptr && area->m_pages_placed > 0;
        box.m_overstack_next = area_goes_on ? static_cast<iConstElement*>(area->GetBody())
                                            : static_cast<iConstElement*>(group);
        box.m_flags |= ResultBox::kOOBContent;
    }
    return box.Block().VerticalExtent();
}

// Flags are merged, so those already set on the box survive; the overstack, the next and last
// elements and the extents are overwritten. The extents are read while the attempt still has its
// block, which is released only after the attempt is attached.
void AcceptFootnoteAttempt(ResultBox& box, ResultBox& attempt) {
    box.m_overstack_next = attempt.m_overstack_next;
    box.m_flags |= attempt.m_flags;
    box.m_next_element = attempt.m_next_element;
    box.m_last_element = attempt.m_last_element;
    box.Block().m_extents = attempt.Block().m_extents;
    box.Block().m_padding_extents = attempt.Block().m_padding_extents;
    attempt.FinalizeContent(false);
    box.AttachChild(attempt);
    attempt.ReleaseBlock();
}

}  // namespace Layout
}  // namespace qel

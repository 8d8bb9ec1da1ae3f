/*
 * Builds one linked run of layout elements from leading content and footnote bodies. The caller's
 * head and tail are updated as it grows, and each new element is made with the current tail as its
 * predecessor, so the order of the calls is the order of the chain.
 */
#include "Layout/FlowDocument/impl/FootnoteBodies.h"

#include <memory>

#include "Layout/FlowDocument/impl/MutableCallbackElement.h"
#include "Layout/FlowDocument/impl/MutableParagraph.h"
#include "Layout/FlowDocument/impl/PlacementContext.h"
#include "Layout/FlowDocument/impl/SimpleGroup.h"
#include "Layout/FlowDocument/impl/SimpleParagraph.h"
#include "Layout/FlowDocument/impl/SimpleReference.h"

namespace qel {
namespace Layout {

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
        // Moves tail past everything that follows from `leading`; otherwise the first body would
        // be attached in the middle of that run.
        while (iMutableElement* next = tail->SourceMutable(context)) {
            tail = next;
        }
    }
    for (const auto& [reference, number] : notes) {
        // One callback for the whole body: its clones share it.
        const auto callback = std::make_shared<FootnoteStartCallback>(number);
        // Reset for each note. With children table, paragraph, paragraph, only the second gets the
        // callback; a body without a SimpleParagraph gets none.
        bool numbered = false;
        SimpleGroup& body = const_cast<SimpleGroup&>(reference->GetTarget());
        for (iContentElement* child = body.FirstChild(); child != nullptr; child = child->Next()) {
            iMutableElement* made = nullptr;
            SimpleParagraph* paragraph = numbered ? nullptr : child->As<SimpleParagraph>();
            if (paragraph != nullptr) {
                numbered = true;
                MutableCallbackElement* start =
                    context.GetPools().Make<MutableCallbackElement>(context, callback);
                // The callback precedes the paragraph's content, so m_current_footnote is already
                // set when that content is placed.
                start->SetSibling(paragraph->MakeLayoutContent(context));
                made = context.GetPools().Make<MutableParagraph>(context, *paragraph, start, tail);
            } else {
                made = child->AsMutable(tail, &context);
            }
            // A child that yields no element leaves tail alone, so the next child follows the same
            // predecessor.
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

}  // namespace Layout
}  // namespace qel

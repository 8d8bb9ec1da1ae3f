// The flow output's links: at each page end of document mode the link areas become Link
// annotations, external ones opening their URI, internal ones jumping to their bookmark entry or
// else to where the paragraph of their number began, which may be on a later page (the link
// waits until then).
#include <string>
#include <utility>
#include <vector>

#include "Common/UString.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/Navigation/Action.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Rect.h"
#include "PDF/Struct/SElement.h"
#include "PDF/Struct/StructTreeImport.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

// Places the collected link rectangles as annotations on their pages. WriteLinks first goes
// through the waiting links and writes those whose number JumpTarget now finds, then writes the
// rectangles of the current list. WriteLinkAnnotation files a rectangle whose number is still
// unknown in m_pending_links, under that number, for a later call. Since a rectangle carries its
// own page number, LinkPage can put a late link on the page where it was drawn.
SDF::Obj* FlowToPDFStream::LinkPage(std::int32_t number) {
    // The range and the validity of the page dictionary are tested first; a number that fails
    // either is looked up in the document, with 0 read as page 1.
    if (number >= 0 && static_cast<std::size_t>(number) < m_pages.size() &&
        Page::IsValidDict(m_pages[static_cast<std::size_t>(number)])) {
        return m_pages[static_cast<std::size_t>(number)];
    }
    return mp_doc->GetPage(number == 0 ? 1 : number).GetSDFObj();
}

// A bookmark entry wins over a paragraph start of the same number; null means the target has not
// been reached yet.
const BookmarkEntry* FlowToPDFStream::JumpTarget(std::int32_t number) const {
    auto found = m_bookmarks.find(number);
    if (found == m_bookmarks.end()) {
        found = m_jump_targets.find(number);
        if (found == m_jump_targets.end()) {
            return nullptr;
        }
    }
    return &found->second;
}

void FlowToPDFStream::WriteLinks() {
    for (auto pending = m_pending_links.begin(); pending != m_pending_links.end();) {
        if (JumpTarget(pending->first) == nullptr) {
            ++pending;
            continue;
        }
        // The list is moved out before its map entry is erased, since erasing destroys the vector;
        // erase also gives the iterator to go on with.
        const std::vector<LinkRect> rects = std::move(pending->second);
        pending = m_pending_links.erase(pending);
        for (const LinkRect& rect : rects) {
            WriteLinkAnnotation(rect);
        }
    }
    for (const LinkRect& rect : m_link_rects) {
        WriteLinkAnnotation(rect);
    }
    m_link_rects.clear();
}

void FlowToPDFStream::WriteLinkAnnotation(const LinkRect& rect) {
    SDF::SDFDoc& doc = mp_doc->GetSDFDoc();
    const Rect area(rect.m_left, rect.m_bottom, rect.m_left + rect.m_width,
                    rect.m_bottom + rect.m_height);
    Annot annot;
    if (rect.m_target_number != 0) {
        const BookmarkEntry* entry = JumpTarget(rect.m_target_number);
        if (entry == nullptr) {
            // The copy is kept before any annotation is created, so a waiting link leaves nothing
            // behind in the document.
            m_pending_links[rect.m_target_number].push_back(rect);
            return;
        }
        annot = Annot::Create(doc, Annot::e_link, area);
        Annots::Link(annot.GetSDFObj()).SetAction(Action(CreateEntryAction(*entry, true)));
    } else {
        annot = Annot::Create(doc, Annot::e_link, area);
        SDF::Obj* const action = doc.AddObj(new SDF::Dict());
        action->PutName("S", "URI");
        action->PutBytes("URI", reinterpret_cast<const std::uint8_t*>(rect.m_target.data()),
                         static_cast<std::uint32_t>(rect.m_target.size()));
        Annots::Link(annot.GetSDFObj()).SetAction(Action(action));
        if (rect.m_uri_as_contents) {
            annot.SetContents(UString(rect.m_target, e_ascii_bytes));
        }
    }
    if (!annot.IsValid()) {
        return;
    }
    if (Struct::IsStructElem(rect.mp_element) && mp_struct_tree != nullptr) {
        // The annotation is a kid of its Link element.
        Struct::AddAnnotToElement(*mp_struct_tree, *rect.mp_element, *annot.GetSDFObj(),
                                  LinkPage(rect.m_page));
    }
    // PDF draws a border one unit wide when none is given, so the width is set to 0 explicitly.
    Annot::BorderStyle border = annot.GetBorderStyle();
    border.m_width = 0;
    annot.SetBorderStyle(border);
    const Page page(LinkPage(rect.m_page));
    page.AnnotInsert(page.GetNumAnnots(), annot, true);
}

}  // namespace PDF
}  // namespace qel

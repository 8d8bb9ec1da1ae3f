// The flow output's outline: at the end of a document the bookmark entries become outline items
// nested by their heading levels, level-less ones under one "Bookmarks" item, each jumping to
// where its tag began.
#include <map>
#include <vector>

#include "Common/UString.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/Navigation/Action.h"
#include "PDF/Navigation/Bookmark.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// A new indirect outline item holding only its title.
SDF::Obj* CreateOutlineItem(SDF::SDFDoc& doc, const UString& title) {
    SDF::Obj* const item = doc.AddObj(new SDF::Dict());
    item->PutText("Title", title);
    return item;
}

UString TitleOf(const BookmarkEntry& entry) {
    return UString(entry.m_title.AsStringRef());
}

}  // namespace

// A link is written while pages may still be in work, so it finds its page through LinkPage;
// outline items ask the document itself. The zoom of 0 leaves the reader's zoom unchanged.
SDF::Obj* FlowToPDFStream::CreateEntryAction(const BookmarkEntry& entry, bool for_link) {
    SDF::Obj* const page =
        for_link ? LinkPage(entry.m_page) : mp_doc->GetPage(entry.m_page).GetSDFObj();
    const Destination destination = IMPL_QEL_DestinationCreateXYZ(page, entry.m_x, entry.m_y, 0);
    return Action::CreateGotoExplicit(destination.GetSDFObj());
}

void FlowToPDFStream::BuildOutline() {
    SDF::SDFDoc& doc = mp_doc->GetSDFDoc();
    std::int32_t previous_level = -1;
    SDF::Obj* last_item = nullptr;
    // The latest item of each heading level, to which a later heading of that level is attached.
    std::map<std::int32_t, SDF::Obj*> levels;
    std::vector<BookmarkEntry> gathered;
    // A new item after the document's other top-level items.
    const auto top_level = [&doc](const UString& title) {
        SDF::Obj* const item = CreateOutlineItem(doc, title);
        PDFDoc::AppendOutlineRoot(doc, item, false);
        return item;
    };
    for (const auto& pair : m_bookmarks) {
        const BookmarkEntry& entry = pair.second;
        // An entry without a title gets no item and leaves the nesting as it was; it can still
        // serve as a link target.
        if (entry.m_title.IsEmpty()) {
            continue;
        }
        const UString title = TitleOf(entry);
        const std::int32_t level = entry.m_level;
        SDF::Obj* item = nullptr;
        if (level > 0) {
            // A deeper level becomes a child of the item before it, even if levels are skipped: 3
            // after 1 goes right under 1.
            if (previous_level >= 0 && level > previous_level) {
                item = IMPL_QEL_BookmarkAddChild(last_item, title);
            } else if (previous_level >= 0 && level == previous_level) {
                item = Bookmark(last_item).AddNewNext(title).GetSDFObj();
            } else if (previous_level >= 0 && levels.count(level) != 0) {
                item = Bookmark(levels[level]).AddNewNext(title).GetSDFObj();
            } else {
                // The first heading, or a return to a level not met yet, such as 1 after an
                // opening 2, starts at the top.
                item = top_level(title);
            }
            levels[level] = item;
        } else if (entry.m_level_less != 0) {
            // Leaving the loop step here keeps last_item and previous_level, so a gathered entry
            // between two headings does not disturb their nesting.
            gathered.push_back(entry);
            continue;
        } else {
            item = top_level(title);
            if (!levels.empty()) {
                // Forgets the earlier headings, so that later ones cannot be attached to items
                // before this one. Since previous_level becomes 0, the next heading nests under
                // this item.
                levels = {{0, item}};
            }
        }
        last_item = item;
        IMPL_QEL_BookmarkSetAction(item, CreateEntryAction(entry, false));
        previous_level = level;
    }
    // Without the group setting the gathered entries get no outline items.
    if (m_bookmark_group && !gathered.empty()) {
        AddBookmarkGroup(gathered);
    }
}

void FlowToPDFStream::AddBookmarkGroup(const std::vector<BookmarkEntry>& entries) {
    SDF::SDFDoc& doc = mp_doc->GetSDFDoc();
    SDF::Obj* const group = CreateOutlineItem(doc, UString(StringRef("Bookmarks")));
    PDFDoc::AppendOutlineRoot(doc, group, false);
    SDF::Obj* previous = nullptr;
    for (const BookmarkEntry& entry : entries) {
        const UString title = TitleOf(entry);
        // The first entry opens the child list and the others follow one another, keeping their
        // order.
        SDF::Obj* const item = previous == nullptr
                                   ? IMPL_QEL_BookmarkAddChild(group, title)
                                   : Bookmark(previous).AddNewNext(title).GetSDFObj();
        IMPL_QEL_BookmarkSetAction(item, CreateEntryAction(entry, false));
        previous = item;
    }
}

}  // namespace PDF
}  // namespace qel

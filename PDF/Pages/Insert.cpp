#include "PDF/Pages/Insert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/PDFDoc.h"
#include "PDF/PageIterator.h"
#include "PDF/PageIteratorImpl.h"
#include "PDF/Pages/Create.h"
#include "PDF/Pages/Import.h"
#include "PDF/Pages/ImportFixAnnots.h"
#include "PDF/Pages/Remove.h"
#include "PDF/Rect.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/PredefinedNameId.h"
#include "SDF/PredefinedNames.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/PageInsert";

// The inheritable page attributes, in the order the push-down and the split use them.
constexpr SDF::PredefinedNameId kInheritedKeys[] = {SDF::e_MediaBox, SDF::e_CropBox,
                                                    SDF::e_Resources, SDF::e_Rotate};
constexpr SDF::PredefinedNameId kSplitKeys[] = {SDF::e_MediaBox, SDF::e_Resources, SDF::e_CropBox,
                                                SDF::e_Rotate};
constexpr SDF::PredefinedNameId kCopyKeys[] = {SDF::e_MediaBox, SDF::e_Resources, SDF::e_Rotate,
                                               SDF::e_CropBox};

// A "Kids" array is split when it holds more than this many entries; the first kKeptKids stay.
constexpr std::uint32_t kMaxKids = 10;
constexpr std::uint32_t kKeptKids = 5;

bool IsUsableDict(const SDF::Obj* obj) {
    return obj != nullptr && !obj->IsFree() && obj->IsDict();
}

// The nodes from `node` up its "Parent" chain, `node` first; a chain that comes back to a node
// it passed ends there.
std::vector<SDF::Obj*> ParentChain(SDF::Obj* node) {
    std::vector<SDF::Obj*> chain;
    std::unordered_set<const SDF::Obj*> seen;
    const SDF::Name parent_key(SDF::e_Parent);
    while (IsUsableDict(node) && seen.insert(node).second) {
        chain.push_back(node);
        node = node->FindObj(parent_key);
    }
    return chain;
}

std::int32_t IntegerOf(const SDF::Obj* number) {
    return number != nullptr && number->IsNumber() ? static_cast<std::int32_t>(number->GetNumber())
                                                   : 0;
}

bool HasInheritableAttribute(const SDF::Obj* node) {
    for (const SDF::PredefinedNameId key : kInheritedKeys) {
        if (node->FindObj(SDF::Name(key)) != nullptr) {
            return true;
        }
    }
    return false;
}

// Takes the inheritable attributes off every node from the top of `parent`'s chain down to
// `parent`, one level at a time: a node gives its own copy of each attribute it holds to each of
// its kids (node or page) that lacks it, and then loses the attribute, before the kid on the
// chain gives on what it holds in turn. Every page below keeps what it inherited, also below a
// node that holds a value of its own. A kid that cannot be read (the dummy page stands for it)
// and a node of the chain above (a "Kids" that closes a loop) receive nothing.
void PushDownAttributes(SDF::Obj* parent) {
    std::vector<SDF::Obj*> chain = ParentChain(parent);
    std::reverse(chain.begin(), chain.end());
    std::unordered_set<const SDF::Obj*> passed;
    PageIteratorImpl reader;
    const SDF::Name kids_key(SDF::e_Kids);
    for (SDF::Obj* node : chain) {
        passed.insert(node);
        if (!HasInheritableAttribute(node)) {
            continue;
        }
        SDF::Obj* kids = node->FindObj(kids_key);
        const std::uint32_t size = SDF::ObjIsArray(kids) ? kids->Size() : 0;
        for (std::uint32_t i = 0; i < size; ++i) {
            SDF::Obj* kid = reader.GetKid(i, *node, *kids);
            if (kid == nullptr || kid->IsDummyPage() || passed.count(kid) != 0) {
                continue;
            }
            for (const SDF::PredefinedNameId key : kInheritedKeys) {
                const SDF::Obj* value = node->FindObj(SDF::Name(key));
                if (value != nullptr && kid->FindObj(SDF::Name(key)) == nullptr) {
                    kid->PutCopyForKeyId(key, *value);
                }
            }
        }
        for (const SDF::PredefinedNameId key : kInheritedKeys) {
            node->Erase(SDF::Name(key));
        }
    }
}

bool IsPagesNode(const SDF::Obj* node) {
    const SDF::Obj* type = node->FindObj(SDF::Name(SDF::e_Type));
    return SDF::ObjIsName(type) && std::strcmp(type->GetName(), "Pages") == 0;
}

// The pages below a node whose "Count" cannot be trusted, counted leaf by leaf.
std::int32_t CountPagesBelow(SDF::Obj* node) {
    std::int32_t pages = 0;
    std::vector<SDF::Obj*> pending{node};
    std::unordered_set<const SDF::Obj*> seen;
    const SDF::Name kids_key(SDF::e_Kids);
    while (!pending.empty()) {
        SDF::Obj* current = pending.back();
        pending.pop_back();
        if (!IsUsableDict(current) || !seen.insert(current).second) {
            continue;
        }
        const SDF::Obj* kids = current->FindObj(kids_key);
        if (!SDF::ObjIsArray(kids)) {
            pages += IsPageDict(*current) ? 1 : 0;
            continue;
        }
        for (std::uint32_t i = 0; i < kids->Size(); ++i) {
            pending.push_back(kids->GetAt(i));
        }
    }
    return pages;
}

// How many pages a kid that moves to a new node takes along.
std::int32_t PagesOfKid(SDF::Obj* kid) {
    if (!IsUsableDict(kid)) {
        return 1;
    }
    const SDF::Obj* count = kid->FindObj(SDF::Name(SDF::e_Count));
    if (IsPagesNode(kid) && count != nullptr && count->IsNumber()) {
        return IntegerOf(count);
    }
    if (IsPagesNode(kid) || kid->FindObj(SDF::Name(SDF::e_Kids)) != nullptr) {
        return CountPagesBelow(kid);
    }
    return 1;
}

// Moves every kid of `node` after the first five into `sibling`, with the attributes they
// inherited; gives the number of pages moved.
std::int32_t MoveLaterKids(SDF::Obj* node, SDF::Obj* sibling) {
    SDF::Obj* kids = node->FindObj(SDF::Name(SDF::e_Kids));
    SDF::Obj* new_kids = sibling->FindObj(SDF::Name(SDF::e_Kids));
    std::int32_t moved = 0;
    const std::uint32_t total = kids->Size();
    for (std::uint32_t i = kKeptKids; i < total; ++i) {
        SDF::Obj* entry = kids->GetAt(i);
        if (IsUsableDict(entry)) {
            for (const SDF::PredefinedNameId key : kSplitKeys) {
                if (entry->FindObj(SDF::Name(key)) != nullptr) {
                    continue;
                }
                for (const SDF::Obj* ancestor : ParentChain(entry)) {
                    if (const SDF::Obj* value = ancestor->FindObj(SDF::Name(key))) {
                        entry->PutCopyForKeyId(key, *value);
                        break;
                    }
                }
            }
        }
        moved += PagesOfKid(entry);
        SDF::Obj* placed = new_kids->PushBack(entry->IsIndirect() ? entry : entry->Clone());
        if (IsUsableDict(placed)) {
            placed->Put(SDF::Name(SDF::e_Parent), sibling);
        }
    }
    // Erased from the back, so that a long array is not shifted once per moved kid.
    for (std::uint32_t i = total; i-- > kKeptKids;) {
        kids->EraseAt(i);
    }
    return moved;
}

// Where `node` sits in `parent`'s "Kids": the recorded index when it still holds, else found by
// identity; -1 when it is not there.
std::int32_t KidIndexOf(SDF::Obj* parent, SDF::Obj* node, std::int32_t recorded) {
    const SDF::Obj* kids = parent->FindObj(SDF::Name(SDF::e_Kids));
    if (!SDF::ObjIsArray(kids)) {
        return -1;
    }
    if (recorded >= 0 && static_cast<std::uint32_t>(recorded) < kids->Size() &&
        kids->GetAt(static_cast<std::uint32_t>(recorded)) == node) {
        return recorded;
    }
    const std::uint32_t found = kids->GetObjIndex(node);
    return found == SDF::Obj::kNotFound ? -1 : static_cast<std::int32_t>(found);
}

// Splits `node` at `level` of the path to the insertion point, and its ancestors in turn, while
// their "Kids" hold more than ten entries. `path_kids` holds the kid index the path takes at each
// level, from the root; an index that does not hold is looked up.
void SplitKids(SDF::SDFDoc& doc, const std::vector<std::int32_t>& path_kids, SDF::Obj* node,
               std::int32_t level) {
    const SDF::Name kids_key(SDF::e_Kids);
    const SDF::Name parent_key(SDF::e_Parent);
    const SDF::Name count_key(SDF::e_Count);
    std::set<const SDF::Obj*> split;
    while (IsUsableDict(node) && split.insert(node).second &&
           SDF::ObjIsArray(node->FindObj(kids_key)) && node->FindObj(kids_key)->Size() > kMaxKids) {
        SDF::Obj* sibling = doc.AddObj(new SDF::Dict());
        sibling->PutArray("Kids");
        sibling->PutName("Type", "Pages");
        const std::int32_t moved = MoveLaterKids(node, sibling);

        const std::int32_t count = IntegerOf(node->FindObj(count_key));
        if (count - moved < static_cast<std::int32_t>(kKeptKids)) {
            Common::ReportWarning("count_num - new_kids_arr_page_count >= int(split_size)", 171,
                                  kFile, "IMPL_QEL_PDFDocPageInsert",
                                  "Page tree Count entry is incorrect.");
        }
        node->PutNumberForKeyId(SDF::e_Count, count - moved);

        SDF::Obj* parent = nullptr;
        std::int32_t index = 0;
        if (level <= 0) {
            parent = doc.AddObj(new SDF::Dict());
            parent->PutArray("Kids")->PushBack(node);
            parent->PutNumber("Count", count);
            parent->PutName("Type", "Pages");
            doc.GetRoot()->Put(SDF::Name(SDF::e_Pages), parent);
            node->Put(parent_key, parent);
            index = 1;
        } else {
            parent = node->FindObj(parent_key);
            if (!IsUsableDict(parent)) {
                break;
            }
            const std::int32_t recorded =
                static_cast<std::size_t>(level - 1) < path_kids.size() ? path_kids[level - 1] : -1;
            const std::int32_t at = KidIndexOf(parent, node, recorded);
            index = at >= 0 ? at + 1 : -1;
            --level;
        }
        SDF::Obj* parent_kids = parent->FindObj(kids_key);
        if (index >= 0 && static_cast<std::uint32_t>(index) <= parent_kids->Size()) {
            parent_kids->Insert(static_cast<std::uint32_t>(index), sibling);
        } else {
            parent_kids->PushBack(sibling);
        }
        sibling->PutNumber("Count", moved);
        sibling->Put(parent_key, parent);
        node = parent;
    }
}

// The node that receives a page and where in its "Kids": at the end for an append, else at
// kid_index, as page `position`. `level` is the node's place on the path from the root, and
// `path_kids` the kid index the path takes at each level above the page.
struct Placement {
    SDF::Obj* parent = nullptr;
    bool append = true;
    std::int32_t kid_index = 0;
    std::int32_t position = std::numeric_limits<std::int32_t>::max();
    std::int32_t level = 0;
    std::vector<std::int32_t> path_kids;
};

// The placement of a page inserted before `where`, or appended when `where` is past the end
// (`where` then ends on the former last page).
Placement PlacementBefore(SDF::SDFDoc& doc, PageIterator& where) {
    const SDF::Name parent_key(SDF::e_Parent);
    Placement place;
    const std::int32_t n = where.GetImpl().GetPageNumber();
    if (n >= 1) {
        where.GetImpl().FixParents();
        place.parent = where.Current().GetSDFObj()->FindObj(parent_key);
        place.level = where.GetImpl().GetDepth() - 1;
        if (place.parent == nullptr || place.level < 0) {
            // A tree whose root is the page itself has no node to insert into.
            throw Common::FormatException("insert_at_pd != NULL", 264, kFile,
                                          "IMPL_QEL_PDFDocPageInsert", "invalid iterator");
        }
        place.append = false;
        place.kid_index = where.GetImpl().GetKidsIndex(place.level);
        place.position = n;
    } else {
        SDF::Obj* root = GetPagesDict(doc);
        const std::int32_t count = GetPageTreeCount(doc);
        if (count != 0) {
            where.Assign(MakePageIterator(root, count));
        }
        if (count != 0 && where.GetImpl().GetPageNumber() >= 1 && where.GetImpl().GetDepth() >= 1) {
            place.parent = where.Current().GetSDFObj()->FindObj(parent_key);
            place.level = where.GetImpl().GetDepth() - 1;
        }
        if (!IsUsableDict(place.parent)) {
            // An empty tree, or a count that finds no last page: the root receives the page.
            place.parent = root;
            place.level = 0;
        }
    }
    if (!IsUsableDict(place.parent)) {
        throw Common::FormatException("insert_at_pd != NULL", 287, kFile,
                                      "IMPL_QEL_PDFDocPageInsert", "invalid iterator");
    }
    for (std::int32_t i = 0; i < where.GetImpl().GetDepth(); ++i) {
        place.path_kids.push_back(where.GetImpl().GetKidsIndex(i));
    }
    return place;
}

// Where the last append put its page, so that the next one need not walk the tree to its last
// page: the nodes from the root down to the page's parent, each with the "Count" and the "Kids"
// size it had then, and the page, all by object number. It holds while the root is still the
// catalog's, every node still has that count and size and ends its "Kids" with the next node
// (the last one with the page), and the page is a page that names the last node as its parent:
// the page is then the tree's last, and any other change on the path (an insert or a removal
// anywhere counts on the root, a caller's own edit of a "Kids") shows.
struct AppendPlace : SDF::SDFDoc::PageCache {
    struct Level {
        std::uint32_t node;
        double count;
        std::uint32_t kids;
    };
    std::vector<Level> levels;
    std::uint32_t page = 0;
};

// The deepest path an append place is kept for.
constexpr std::size_t kMaxRememberedDepth = 64;

bool IsIndirectNumber(const SDF::Obj* obj, std::uint32_t obj_num) {
    return obj != nullptr && obj->IsIndirect() && obj->GetObjNum() == obj_num;
}

// The placement of an append at the remembered place, when that still holds.
bool RememberedPlacement(SDF::SDFDoc& doc, Placement& place) {
    const auto* remembered = static_cast<const AppendPlace*>(doc.GetAppendPlace().get());
    if (remembered == nullptr || remembered->levels.empty()) {
        return false;
    }
    const SDF::Name kids_key(SDF::e_Kids);
    const SDF::Name count_key(SDF::e_Count);
    SDF::Obj* node = GetPagesDict(doc);
    SDF::Obj* parent = nullptr;
    std::vector<std::int32_t> path_kids;
    for (const AppendPlace::Level& level : remembered->levels) {
        if (!IsIndirectNumber(node, level.node) || !IsUsableDict(node)) {
            return false;
        }
        const SDF::Obj* kids = node->FindObj(kids_key);
        const SDF::Obj* count = node->FindObj(count_key);
        if (!SDF::ObjIsArray(kids) || kids->Size() != level.kids || !SDF::ObjIsNumber(count) ||
            count->GetNumber() != level.count) {
            return false;
        }
        path_kids.push_back(static_cast<std::int32_t>(level.kids - 1));
        parent = node;
        node = kids->GetAt(level.kids - 1);
    }
    if (!IsIndirectNumber(node, remembered->page) || !IsUsableDict(node) || !IsPageDict(*node) ||
        !IsIndirectNumber(node->FindObj(SDF::Name(SDF::e_Parent)),
                          remembered->levels.back().node)) {
        return false;
    }
    place.parent = parent;
    place.level = static_cast<std::int32_t>(remembered->levels.size()) - 1;
    place.path_kids = std::move(path_kids);
    return true;
}

// Remembers `page`, just appended, as the place of the next append, when the path to it is one
// of indirect nodes each ending its "Kids" with the next, from the root down; else forgets the
// place.
void RememberAppend(SDF::SDFDoc& doc, SDF::Obj* page) {
    std::unique_ptr<SDF::SDFDoc::PageCache>& slot = doc.GetAppendPlace();
    slot.reset();
    const SDF::Obj* root = GetPagesDict(doc);
    if (root == nullptr || !root->IsIndirect() || !page->IsIndirect()) {
        return;
    }
    auto place = std::make_unique<AppendPlace>();
    place->page = page->GetObjNum();
    const SDF::Name parent_key(SDF::e_Parent);
    const SDF::Name kids_key(SDF::e_Kids);
    const SDF::Name count_key(SDF::e_Count);
    const SDF::Obj* child = page;
    SDF::Obj* node = page->FindObj(parent_key);
    for (;;) {
        if (!IsUsableDict(node) || !node->IsIndirect() ||
            place->levels.size() == kMaxRememberedDepth) {
            return;
        }
        const SDF::Obj* kids = node->FindObj(kids_key);
        const SDF::Obj* count = node->FindObj(count_key);
        if (!SDF::ObjIsArray(kids) || kids->Size() == 0 || kids->GetAt(kids->Size() - 1) != child ||
            !SDF::ObjIsNumber(count)) {
            return;
        }
        place->levels.push_back({node->GetObjNum(), count->GetNumber(), kids->Size()});
        if (node == root) {
            break;
        }
        child = node;
        node = node->FindObj(parent_key);
    }
    std::reverse(place->levels.begin(), place->levels.end());
    slot = std::move(place);
}

// The page that goes into the tree for a page of this document: a copy with copied annotations
// when the page is in the tree already, else the page itself marked as fixed.
SDF::Obj* PreparePageOfDocument(SDF::SDFDoc& doc, SDF::Obj* page) {
    SDF::Obj* prepared = page;
    if (page->FindObj(SDF::Name(SDF::e_Parent)) != nullptr) {
        prepared = doc.AddObj(page->GetDirectObj(true)->Clone());
        if (prepared->FindObj(SDF::Name(SDF::e_Annots)) != nullptr) {
            SDF::ObjSet pages;
            const PageIterator end = PageEnd(doc);
            for (PageIterator it = PageBegin(doc); !it.Equals(end); it.Next()) {
                pages.insert(it.Current().GetSDFObj());
            }
            const std::vector<SDF::Obj*> copies =
                doc.ImportObjs({prepared->FindObj(SDF::Name(SDF::e_Annots))}, &pages);
            prepared->Put(SDF::Name(SDF::e_Annots), copies.front());
        }
    } else {
        prepared->PutBool(kImportedPageTag, true);
    }
    for (const SDF::PredefinedNameId key : kCopyKeys) {
        if (prepared->FindObj(SDF::Name(key)) != nullptr) {
            continue;
        }
        if (const SDF::Obj* value =
                FindInheritedAttribute(page, SDF::PredefinedNameTable::GetText(key))) {
            prepared->PutCopyForKeyId(key, *value);
        }
    }
    if (prepared->FindObj(SDF::Name(SDF::e_Resources)) == nullptr) {
        prepared->PutDict("Resources");
    }
    return prepared;
}

// Puts `page_dict` into the tree at `place` (see IMPL_QEL_PDFDocPageInsert).
void InsertAt(SDF::SDFDoc& doc, const Placement& place, SDF::Obj* page_dict,
              SDF::ImportObjClonerMap& cloner) {
    const SDF::Name parent_key(SDF::e_Parent);
    const SDF::Name kids_key(SDF::e_Kids);
    SDF::Obj* parent = place.parent;
    // No ancestor of the insertion point may pass attributes on to the new page.
    PushDownAttributes(parent);

    SDF::Obj* page = nullptr;
    if (page_dict->GetDoc() != &doc) {
        const std::vector<Page> imported =
            IMPL_QEL_PDFDocImportPages(doc, {Page(page_dict)}, cloner, 0, place.position);
        if (imported.size() != 1) {
            throw Common::FormatException("pl.size() == 1", 305, kFile, "IMPL_QEL_PDFDocPageInsert",
                                          "An error occurred during Page import");
        }
        page = imported.front().GetSDFObj();
    } else {
        page = PreparePageOfDocument(doc, page_dict);
    }

    const SDF::Name tag_key(kImportedPageTag);
    if (page->FindObj(tag_key) != nullptr) {
        page->Erase(tag_key);
    } else {
        try {
            const PageStructProcessor::ObjMap no_structure;
            bool skip_structure = true;
            ImportStateNameCounts state_counts;
            IMPL_QEL_PDFDocFixAnnots(doc, page, page_dict, nullptr, nullptr, 0, no_structure,
                                     skip_structure, state_counts);
        } catch (...) {
            Common::ReportWarning("false", 322, kFile, "IMPL_QEL_PDFDocPageInsert",
                                  "An exception occurred in FixAnnots");
        }
    }

    page->Put(parent_key, parent);
    SDF::Obj* kids = parent->FindObj(kids_key);
    if (kids == nullptr) {
        kids = parent->PutArray("Kids");
    }
    if (place.append || place.kid_index < 0 ||
        static_cast<std::uint32_t>(place.kid_index) > kids->Size()) {
        kids->PushBack(page);
    } else {
        kids->Insert(static_cast<std::uint32_t>(place.kid_index), page);
    }
    for (SDF::Obj* node : ParentChain(parent)) {
        node->PutNumberForKeyId(SDF::e_Count,
                                IntegerOf(node->FindObj(SDF::Name(SDF::e_Count))) + 1);
    }
    SplitKids(doc, place.path_kids, parent, place.level);
    if (place.append) {
        RememberAppend(doc, page);
    }
}

}  // namespace

void IMPL_QEL_PDFDocPageInsert(SDF::SDFDoc& doc, PageIterator& where, SDF::Obj* page_dict,
                               SDF::ImportObjClonerMap& cloner) {
    if (page_dict == nullptr) {
        throw Common::FormatException("page_dict", 243, kFile, "IMPL_QEL_PDFDocPageInsert",
                                      "NULL page can't be added to the document");
    }
    const SDF::Obj* insert_at_pd = where.HasImpl() ? where.Current().GetSDFObj() : nullptr;
    if (insert_at_pd == nullptr) {
        throw Common::FormatException("insert_at_pd != NULL", 248, kFile,
                                      "IMPL_QEL_PDFDocPageInsert", "invalid iterator");
    }
    InsertAt(doc, PlacementBefore(doc, where), page_dict, cloner);
}

void PageInsert(SDF::SDFDoc& doc, PageIterator& where, const Page& page) {
    SDF::ImportObjClonerMap cloner(doc.GetImpl());
    IMPL_QEL_PDFDocPageInsert(doc, where, page.GetSDFObj(), cloner);
}

void PagePushBack(SDF::SDFDoc& doc, const Page& page) {
    SDF::ImportObjClonerMap cloner(doc.GetImpl());
    Placement place;
    if (page.GetSDFObj() != nullptr && RememberedPlacement(doc, place)) {
        InsertAt(doc, place, page.GetSDFObj(), cloner);
        return;
    }
    PageIterator end = PageEnd(doc);
    IMPL_QEL_PDFDocPageInsert(doc, end, page.GetSDFObj(), cloner);
}

SDF::Obj* ReplaceDummyPage(SDF::SDFDoc& doc, std::int32_t n) {
    PageIterator it = GetPageIterator(doc, n);
    if (it.GetImpl().GetPageNumber() == 0) {
        return nullptr;
    }
    SDF::Obj* page = it.Current().GetSDFObj();
    if (!page->IsDummyPage()) {
        return page;
    }
    SDF::Obj* blank = PageCreate(doc, Rect(0, 0, 612, 792));
    IMPL_QEL_PDFDocPageRemove(it);
    it = GetPageIterator(doc, n);
    PageInsert(doc, it, Page(blank));
    return blank;
}

void PDFDoc::PageInsert(PageIterator& where, const Page& page) {
    PDF::PageInsert(*mp_sdf_doc, where, page);
}

void PDFDoc::PagePushBack(const Page& page) {
    PDF::PagePushBack(*mp_sdf_doc, page);
}

}  // namespace PDF
}  // namespace qel

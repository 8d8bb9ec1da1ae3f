#include "PDF/Pages/Insert.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <unordered_set>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/PDFDoc.h"
#include "PDF/PageIterator.h"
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
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/PageInsert";

// The inheritable page attributes, in the order the push-down and the split use them.
constexpr const char* kInheritedKeys[] = {"MediaBox", "CropBox", "Resources", "Rotate"};
constexpr const char* kSplitKeys[] = {"MediaBox", "Resources", "CropBox", "Rotate"};
constexpr const char* kCopyKeys[] = {"MediaBox", "Resources", "Rotate", "CropBox"};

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
    const SDF::Name parent_key("Parent");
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

// Gives every page below `node` its own copy of each inheritable attribute that `node` holds
// and the page lacks, then takes the attributes off `node`.
void PushDownAttributes(SDF::Obj* node) {
    const PageIterator end = MakePageEndIterator(node);
    for (PageIterator it = MakePageIterator(node, 1); !it.Equals(end); it.Next()) {
        SDF::Obj* page = it.Current().GetSDFObj();
        if (page == nullptr || page->IsDummyPage()) {
            continue;
        }
        for (const char* key : kInheritedKeys) {
            const SDF::Obj* value = node->FindObj(SDF::Name(key));
            if (value != nullptr && page->FindObj(SDF::Name(key)) == nullptr) {
                page->PutCopy(key, *value);
            }
        }
    }
    for (const char* key : kInheritedKeys) {
        node->Erase(SDF::Name(key));
    }
}

bool HasInheritableAttribute(const SDF::Obj* node) {
    for (const char* key : kInheritedKeys) {
        if (node->FindObj(SDF::Name(key)) != nullptr) {
            return true;
        }
    }
    return false;
}

bool IsPagesNode(const SDF::Obj* node) {
    const SDF::Obj* type = node->FindObj(SDF::Name("Type"));
    return SDF::ObjIsName(type) && std::strcmp(type->GetName(), "Pages") == 0;
}

// The pages below a node whose "Count" cannot be trusted, counted leaf by leaf.
std::int32_t CountPagesBelow(SDF::Obj* node) {
    std::int32_t pages = 0;
    std::vector<SDF::Obj*> pending{node};
    std::unordered_set<const SDF::Obj*> seen;
    const SDF::Name kids_key("Kids");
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
    const SDF::Obj* count = kid->FindObj(SDF::Name("Count"));
    if (IsPagesNode(kid) && count != nullptr && count->IsNumber()) {
        return IntegerOf(count);
    }
    if (IsPagesNode(kid) || kid->FindObj(SDF::Name("Kids")) != nullptr) {
        return CountPagesBelow(kid);
    }
    return 1;
}

// Moves every kid of `node` after the first five into `sibling`, with the attributes they
// inherited; gives the number of pages moved.
std::int32_t MoveLaterKids(SDF::Obj* node, SDF::Obj* sibling) {
    SDF::Obj* kids = node->FindObj(SDF::Name("Kids"));
    SDF::Obj* new_kids = sibling->FindObj(SDF::Name("Kids"));
    std::int32_t moved = 0;
    const std::uint32_t total = kids->Size();
    for (std::uint32_t i = kKeptKids; i < total; ++i) {
        SDF::Obj* entry = kids->GetAt(i);
        if (IsUsableDict(entry)) {
            for (const char* key : kSplitKeys) {
                if (entry->FindObj(SDF::Name(key)) != nullptr) {
                    continue;
                }
                for (const SDF::Obj* ancestor : ParentChain(entry)) {
                    if (const SDF::Obj* value = ancestor->FindObj(SDF::Name(key))) {
                        entry->PutCopy(key, *value);
                        break;
                    }
                }
            }
        }
        moved += PagesOfKid(entry);
        SDF::Obj* placed = new_kids->PushBack(entry->IsIndirect() ? entry : entry->Clone());
        if (IsUsableDict(placed)) {
            placed->Put(SDF::Name("Parent"), sibling);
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
    const SDF::Obj* kids = parent->FindObj(SDF::Name("Kids"));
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

// Splits `node` at `level` of the iterator's parent chain, and its ancestors in turn, while
// their "Kids" hold more than ten entries.
void SplitKids(SDF::SDFDoc& doc, const iPageIteratorImpl& path, SDF::Obj* node,
               std::int32_t level) {
    const SDF::Name kids_key("Kids");
    const SDF::Name parent_key("Parent");
    const SDF::Name count_key("Count");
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
        node->PutNumber("Count", count - moved);

        SDF::Obj* parent = nullptr;
        std::int32_t index = 0;
        if (level <= 0) {
            parent = doc.AddObj(new SDF::Dict());
            parent->PutArray("Kids")->PushBack(node);
            parent->PutNumber("Count", count);
            parent->PutName("Type", "Pages");
            doc.GetRoot()->Put(SDF::Name("Pages"), parent);
            node->Put(parent_key, parent);
            index = 1;
        } else {
            parent = node->FindObj(parent_key);
            if (!IsUsableDict(parent)) {
                break;
            }
            const std::int32_t at = KidIndexOf(parent, node, path.GetKidsIndex(level - 1));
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

// The page that goes into the tree for a page of this document: a copy with copied annotations
// when the page is in the tree already, else the page itself marked as fixed.
SDF::Obj* PreparePageOfDocument(SDF::SDFDoc& doc, SDF::Obj* page) {
    SDF::Obj* prepared = page;
    if (page->FindObj(SDF::Name("Parent")) != nullptr) {
        prepared = doc.AddObj(page->GetDirectObj(true)->Clone());
        if (prepared->FindObj(SDF::Name("Annots")) != nullptr) {
            SDF::ObjSet pages;
            const PageIterator end = PageEnd(doc);
            for (PageIterator it = PageBegin(doc); !it.Equals(end); it.Next()) {
                pages.insert(it.Current().GetSDFObj());
            }
            const std::vector<SDF::Obj*> copies =
                doc.ImportObjs({prepared->FindObj(SDF::Name("Annots"))}, &pages);
            prepared->Put(SDF::Name("Annots"), copies.front());
        }
    } else {
        prepared->PutBool(kImportedPageTag, true);
    }
    for (const char* key : kCopyKeys) {
        if (prepared->FindObj(SDF::Name(key)) != nullptr) {
            continue;
        }
        if (const SDF::Obj* value = FindInheritedAttribute(page, key)) {
            prepared->PutCopy(key, *value);
        }
    }
    if (prepared->FindObj(SDF::Name("Resources")) == nullptr) {
        prepared->PutDict("Resources");
    }
    return prepared;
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

    // The node that receives the page, and where in its "Kids".
    const SDF::Name parent_key("Parent");
    const SDF::Name kids_key("Kids");
    SDF::Obj* parent = nullptr;
    bool append = true;
    std::int32_t kid_index = 0;
    std::int32_t position = std::numeric_limits<std::int32_t>::max();
    std::int32_t level = 0;
    const std::int32_t n = where.GetImpl().GetPageNumber();
    if (n >= 1) {
        where.GetImpl().FixParents();
        parent = where.Current().GetSDFObj()->FindObj(parent_key);
        level = where.GetImpl().GetDepth() - 1;
        if (parent == nullptr || level < 0) {
            // A tree whose root is the page itself has no node to insert into.
            throw Common::FormatException("insert_at_pd != NULL", 264, kFile,
                                          "IMPL_QEL_PDFDocPageInsert", "invalid iterator");
        }
        append = false;
        kid_index = where.GetImpl().GetKidsIndex(level);
        position = n;
    } else {
        SDF::Obj* root = GetPagesDict(doc);
        const std::int32_t count = GetPageTreeCount(doc);
        if (count != 0) {
            where.Assign(MakePageIterator(root, count));
        }
        if (count != 0 && where.GetImpl().GetPageNumber() >= 1 && where.GetImpl().GetDepth() >= 1) {
            parent = where.Current().GetSDFObj()->FindObj(parent_key);
            level = where.GetImpl().GetDepth() - 1;
        }
        if (!IsUsableDict(parent)) {
            // An empty tree, or a count that finds no last page: the root receives the page.
            parent = root;
            level = 0;
        }
    }
    if (!IsUsableDict(parent)) {
        throw Common::FormatException("insert_at_pd != NULL", 287, kFile,
                                      "IMPL_QEL_PDFDocPageInsert", "invalid iterator");
    }

    // No ancestor of the insertion point may pass attributes on to the new page.
    for (SDF::Obj* node : ParentChain(parent)) {
        if (HasInheritableAttribute(node)) {
            PushDownAttributes(node);
        }
    }

    SDF::Obj* page = nullptr;
    if (page_dict->GetDoc() != &doc) {
        const std::vector<Page> imported =
            IMPL_QEL_PDFDocImportPages(doc, {Page(page_dict)}, cloner, 0, position);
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
    if (append || kid_index < 0 || static_cast<std::uint32_t>(kid_index) > kids->Size()) {
        kids->PushBack(page);
    } else {
        kids->Insert(static_cast<std::uint32_t>(kid_index), page);
    }
    for (SDF::Obj* node : ParentChain(parent)) {
        node->PutNumber("Count", IntegerOf(node->FindObj(SDF::Name("Count"))) + 1);
    }
    SplitKids(doc, where.GetImpl(), parent, level);
}

void PageInsert(SDF::SDFDoc& doc, PageIterator& where, const Page& page) {
    SDF::ImportObjClonerMap cloner(doc.GetImpl());
    IMPL_QEL_PDFDocPageInsert(doc, where, page.GetSDFObj(), cloner);
}

void PagePushBack(SDF::SDFDoc& doc, const Page& page) {
    PageIterator end = PageEnd(doc);
    PageInsert(doc, end, page);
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

/*
 * Merges document-level data from a source document into a target that has already received the
 * copied pages. The form steps start from the target's existing form and do nothing without one;
 * the calculation order also looks fields up by name, so the fields have to be in the target by
 * then. Outline items go through a recursive importer that builds detached copies, translating
 * source pages to new ones through the page map, and the first copy kept is attached to the
 * target's outline with the later ones chained behind it. The calculation order and JavaScript
 * steps turn library exceptions into warnings, while the other steps let them through.
 */
#include "PDF/Pages/ImportDocumentMerges.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Navigation/Action.h"
#include "PDF/Navigation/Bookmark.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "PDF/Private/NamedDestinations.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/NNTree.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Outline items nested deeper than this (only a damaged or hostile file has them) are not
// imported.
constexpr std::uint32_t kMaxOutlineDepth = 1000;

// Accepts a null dictionary, so lookups can be chained, as in Lookup(FormOf(source), "CO"), with
// one null test at the end.
SDF::Obj* Lookup(SDF::Obj* dict, const char* key) {
    return dict != nullptr ? dict->FindObj(SDF::Name(key)) : nullptr;
}

// A form entry that is not a dictionary counts as no form.
SDF::Obj* FormOf(SDF::SDFDoc& doc) {
    SDF::Obj* form = Lookup(doc.GetRoot(), "AcroForm");
    return SDF::ObjIsDict(form) ? form : nullptr;
}

void ReportStepFailure(const char* function, const char* text) {
    Common::ReportWarning("false", 0, "PDF/PDFDoc", function, text);
}

// The outline import of one source item and its subtree.
class OutlineImport {
public:
    // Destinations are looked up through `names` when given.
    OutlineImport(const ImportPageMap& page_map, SDF::SDFDoc& target, std::uint32_t flags,
                  NamedDestinations* names)
        : m_page_map(page_map), m_target(target), m_flags(flags), m_names(names) {}

    // Gives a detached copy that the caller must link in, or null when neither the item nor a
    // descendant is worth keeping. Depth is 0 for the item the import starts from.
    SDF::Obj* Import(SDF::Obj* item, std::uint32_t depth);

private:
    // The empty title guarantees the key exists even when the source title is later rejected.
    SDF::Obj* NewItem() {
        SDF::Obj* item = m_target.AddObj(new SDF::Dict());
        item->PutEmptyString("Title");
        return item;
    }
    // The go-to action for the new page of a go-to item, or none when its page is not
    // imported or the rebuilt destination is not valid; `leads_to_page` tells the first case
    // apart.
    SDF::Obj* RebuildGotoAction(SDF::Obj* action, bool& leads_to_page);

    const ImportPageMap& m_page_map;
    SDF::SDFDoc& m_target;
    std::uint32_t m_flags;
    // May be null; destinations are then resolved by the action itself instead of through a shared
    // name lookup.
    NamedDestinations* m_names;
    // Source items already entered. An item reached a second time, through a damaged tree, yields
    // no second copy.
    std::set<const SDF::Obj*> m_entered;
};

SDF::Obj* OutlineImport::RebuildGotoAction(SDF::Obj* action, bool& leads_to_page) {
    leads_to_page = false;
    SDF::Obj* const named = m_names != nullptr ? Action::GetDestObj(action) : nullptr;
    Destination dest = m_names == nullptr
                           ? Action(action).GetDest()
                           : Destination(named != nullptr ? m_names->Resolve(named) : nullptr);
    if (!dest.IsValid()) {
        return nullptr;
    }
    SDF::Obj* page = nullptr;
    // A destination whose page cannot be read is treated like one that leads to a page outside the
    // import.
    try {
        page = dest.GetExplicitDestPage();
    } catch (const Common::Exception&) {
        page = nullptr;
    }
    const auto found = page != nullptr ? m_page_map.find(page) : m_page_map.end();
    if (found == m_page_map.end()) {
        return nullptr;
    }
    // Set before the rebuild, so that an item whose page is imported keeps its place and title
    // even if the new destination turns out invalid.
    leads_to_page = true;
    // The action may be a bare destination, which is then itself the raw form. The raw form
    // matters because a name or string can stay a named destination in the target, while an
    // explicit array is rebuilt as an array.
    SDF::Obj* raw = action->IsDict() ? Lookup(action, "D") : action;
    SDF::Obj* new_dest = PDFDoc::RebuildDestination(
        m_target, raw, IMPL_QEL_DestinationGetExplicitDestObj(dest.GetSDFObj()), found->second,
        m_flags | PDFDoc::e_keep_dest_names, m_names);
    // The rebuilt destination can be a name or string key rather than an array, so it is resolved
    // before its validity is tested.
    if (!Destination(Destination::ResolveNamed(new_dest)).IsValid()) {
        return nullptr;
    }
    return Action::CreateGoto(new_dest);
}

SDF::Obj* OutlineImport::Import(SDF::Obj* item, std::uint32_t depth) {
    // Depths 0 to 1000 pass, 1001 is refused. The depth test comes first, so an item refused for
    // its depth is not recorded as entered.
    if (depth > kMaxOutlineDepth || !m_entered.insert(item).second) {
        return nullptr;
    }
    SDF::Obj* copy = nullptr;
    // Children come first: a kept child forces its parent to exist, even when the parent's own
    // action leads nowhere. The copy is created only when something needs it, so rejected branches
    // add no items to the target.
    if (IMPL_QEL_BookmarkHasChildren(item)) {
        for (SDF::Obj* child = IMPL_QEL_BookmarkGetFirstChild(item); Bookmark(child).IsValid();
             child = IMPL_QEL_BookmarkGetNext(child)) {
            SDF::Obj* child_copy = Import(child, depth + 1);
            if (child_copy == nullptr) {
                continue;
            }
            if (copy == nullptr) {
                copy = NewItem();
            }
            IMPL_QEL_BookmarkAddChild(copy, child_copy);
        }
    }
    SDF::Obj* action = IMPL_QEL_BookmarkGetAction(item);
    if (action != nullptr && IMPL_QEL_ActionGetType(action) != Action::e_GoTo) {
        // Actions other than go-to keep an item only when this flag is clear. With the flag set
        // the action is dropped, and the item survives only as the parent of a kept child.
        if ((m_flags & PDFDoc::e_insert_goto_bookmark) == 0) {
            if (copy == nullptr) {
                copy = NewItem();
            }
            IMPL_QEL_BookmarkSetAction(copy, m_target.ImportObj(action));
        }
    } else if (action != nullptr) {
        bool leads_to_page = false;
        SDF::Obj* goto_action = RebuildGotoAction(action, leads_to_page);
        if (leads_to_page && copy == nullptr) {
            copy = NewItem();
        }
        // An action is returned only after leads_to_page was set, so the copy exists here.
        if (goto_action != nullptr) {
            IMPL_QEL_BookmarkSetAction(copy, goto_action);
        }
    }
    if (copy == nullptr) {
        return nullptr;
    }
    // A title is a text string. Anything else (a damaged item's dictionary or page) keeps the
    // new item's empty title: its copy would hold references into the source document.
    SDF::Obj* title = Lookup(item, "Title");
    if (title != nullptr && title->IsString()) {
        copy->Put(SDF::Name("Title"), title->GetDirectObj(true)->Clone());
    }
    // Colour and flags are written only when the source has the key, so an item without them does
    // not gain explicit defaults.
    if (item->HasKey("C")) {
        double red = 0;
        double green = 0;
        double blue = 0;
        IMPL_QEL_BookmarkGetColor(item, red, green, blue);
        IMPL_QEL_BookmarkSetColor(copy, red, green, blue);
    }
    if (item->HasKey("F")) {
        IMPL_QEL_BookmarkSetFlags(copy, IMPL_QEL_BookmarkGetFlags(item));
    }
    return copy;
}

}  // namespace

void MergeImportedFormResources(SDF::SDFDoc& target, SDF::SDFDoc& source) {
    SDF::Obj* target_form = FormOf(target);
    SDF::Obj* source_form = FormOf(source);
    SDF::Obj* source_resources = Lookup(source_form, "DR");
    if (target_form == nullptr || !SDF::ObjIsDict(source_resources)) {
        return;
    }
    SDF::Obj* target_resources = Lookup(target_form, "DR");
    // A "DR" that is missing or no dictionary is replaced by a new one; the same goes for the
    // categories below.
    if (!SDF::ObjIsDict(target_resources)) {
        target_resources = target_form->PutDict("DR");
    }
    for (SDF::DictIterator category = source_resources->DictBegin(); category.HasNext();
         category.Next()) {
        SDF::Obj* entries = category.Value();
        // Skips categories that are not dictionaries, such as "ProcSet", which is an array.
        if (!SDF::ObjIsDict(entries)) {
            continue;
        }
        SDF::Obj* target_category = target_resources->FindObj(*category.Key());
        if (!SDF::ObjIsDict(target_category)) {
            target_category = target_resources->PutDict(category.Key()->GetName());
        }
        // Parallel lists: entry i of one belongs to entry i of the other. Null values are left out
        // of both, so the copies, imported in one call per category, still match their keys by
        // index.
        std::vector<SDF::Name*> keys;
        std::vector<SDF::Obj*> values;
        for (SDF::DictIterator entry = entries->DictBegin(); entry.HasNext(); entry.Next()) {
            if (entry.Value() != nullptr) {
                keys.push_back(entry.Key());
                values.push_back(entry.Value());
            }
        }
        const std::vector<SDF::Obj*> copies = target.ImportObjs(values, nullptr);
        for (std::size_t i = 0; i < copies.size(); ++i) {
            target_category->Put(*keys[i], copies[i]);
        }
    }
}

void MergeImportedCalculationOrder(SDF::SDFDoc& target, SDF::SDFDoc& source) {
    SDF::Obj* target_form = FormOf(target);
    SDF::Obj* order = Lookup(FormOf(source), "CO");
    if (target_form == nullptr || !SDF::ObjIsArray(order)) {
        return;
    }
    // There is no rollback: fields appended before a failure stay in the target's list.
    try {
        SDF::Obj* target_order = Lookup(target_form, "CO");
        if (target_order == nullptr) {
            target_order = target_form->PutArray("CO");
        }
        for (std::uint32_t i = 0; i < order->Size(); ++i) {
            // The source list refers to source fields, so its entries are not copied; the full
            // name leads to the matching field in the target.
            const FieldTreeIterator field =
                FindFieldByFullName(target, Field(order->GetAt(i)).GetFullyQualifiedName());
            SDF::Obj* node = field.IsEnd() ? nullptr : field.Current().GetActualField().GetSDFObj();
            // The calculation order holds references, so a field that was not found or is a direct
            // object cannot be listed.
            if (node == nullptr || !node->IsIndirect()) {
                continue;
            }
            SDF::Obj* actions = Lookup(node, "AA");
            // The target's own node must have the calculate action. A field that merely shares the
            // name is not added.
            if (SDF::ObjIsDict(actions) && actions->HasKey("C")) {
                target_order->PushBack(node);
            }
        }
    } catch (const Common::Exception& e) {
        ReportStepFailure("MergeCalculationOrder", e.what());
    }
}

void MergeImportedJavaScript(SDF::SDFDoc& target, SDF::SDFDoc& source) {
    SDF::Obj* scripts = source.GetNamesEntry("JavaScript");
    if (!SDF::ObjIsDict(scripts)) {
        return;
    }
    try {
        // Reached only when the source has scripts, so a target without a script tree does not get
        // an empty one for nothing.
        SDF::Obj* target_scripts = PDFDoc::GetOrCreateNameTree(target, "JavaScript");
        SDF::NNTreeIterator it;
        SDF::NNTree::VisitedNodes visited;
        SDF::NNTree::FindImpl(it, visited, scripts, nullptr);
        for (; !it.IsEnd(); it.Next()) {
            SDF::Obj* key = it.Key();
            SDF::Obj* copy = target.ImportObj(it.Value());
            // The key goes over as bytes with an explicit length, because a UTF-16 name contains
            // zero bytes.
            SDF::NNTree::PutNode(target_scripts, key->GetBuffer(), key->Size(), copy);
        }
    } catch (const Common::Exception& e) {
        ReportStepFailure("MergeJavaScript", e.what());
    }
}

void MergeImportedNeedAppearances(SDF::SDFDoc& target, SDF::SDFDoc& source,
                                  const std::vector<SDF::Obj*>& new_pages) {
    SDF::Obj* target_form = FormOf(target);
    const SDF::Obj* flag = Lookup(FormOf(source), "NeedAppearances");
    // Only a true value is carried over; a false or missing one leaves the target's own setting
    // alone.
    if (target_form == nullptr || flag == nullptr || !flag->IsBool() || !flag->GetBool()) {
        return;
    }
    for (SDF::Obj* page : new_pages) {
        SDF::Obj* annots = Lookup(page, "Annots");
        const std::uint32_t count = SDF::ObjIsArray(annots) ? annots->Size() : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            SDF::Obj* annot = annots->GetAt(i);
            const SDF::Obj* subtype = SDF::ObjIsDict(annot) ? Lookup(annot, "Subtype") : nullptr;
            if (SDF::ObjIsName(subtype) && std::strcmp(subtype->GetName(), "Widget") == 0) {
                // One widget is enough, so the search ends here.
                target_form->PutBool("NeedAppearances", true);
                return;
            }
        }
    }
}

void MergeImportedOutline(SDF::SDFDoc& target, SDF::SDFDoc& source, const ImportPageMap& page_map,
                          NamedDestinations& names, std::uint32_t flags, std::int32_t insert_pos) {
    SDF::Obj* previous = nullptr;
    // Ends the walk when the top-level items link back to one already visited.
    std::set<const SDF::Obj*> walked;
    PDFDoc source_doc(&source);
    for (Bookmark item = source_doc.GetFirstBookmark();
         item.IsValid() && walked.insert(item.GetSDFObj()).second; item = item.GetNext()) {
        SDF::Obj* copy = OutlineImport(page_map, target, flags | PDFDoc::e_keep_dest_names, &names)
                             .Import(item.GetSDFObj(), 0);
        if (!Bookmark(copy).IsValid()) {
            continue;
        }
        // Only the first kept copy is placed by position; later ones follow it, which preserves
        // source order in both cases. With X, Y in the target and A, B imported, insert_pos 1
        // gives A, B, X, Y and insert_pos 5 gives X, Y, A, B.
        if (previous == nullptr) {
            PDFDoc::AppendOutlineRoot(target, copy, insert_pos < 2);
        } else {
            IMPL_QEL_BookmarkAddNext(previous, copy);
        }
        previous = copy;
    }
}

// Works without a shared name lookup and returns the copied subtree unattached, or null when
// nothing in it is kept.
SDF::Obj* PDFDoc::ImportBookmarks(SDF::Obj* item, const ImportPageMap& page_map,
                                  SDF::SDFDoc& target, std::uint32_t flags) {
    return OutlineImport(page_map, target, flags, nullptr).Import(item, 0);
}

void PDFDoc::AppendOutlineRoot(SDF::SDFDoc& target, SDF::Obj* item, bool as_first) {
    SDF::Obj* catalog = target.GetRoot();
    SDF::Obj* outline = Lookup(catalog, "Outlines");
    if (SDF::ObjIsDict(outline)) {
        SDF::Obj* end = Lookup(outline, as_first ? "First" : "Last");
        // An outline dictionary without the wanted end item falls through and is filled as if it
        // were new.
        if (end != nullptr) {
            if (as_first) {
                IMPL_QEL_BookmarkAddPrev(end, item);
            } else {
                IMPL_QEL_BookmarkAddNext(end, item);
            }
            return;
        }
    } else {
        outline = target.AddObj(new SDF::Dict());
        catalog->Put(SDF::Name("Outlines"), outline);
    }
    outline->Put(SDF::Name("First"), item);
    outline->Put(SDF::Name("Last"), item);
    item->Put(SDF::Name("Parent"), outline);
    // The root's count covers the visible items: the item itself plus its open descendants. An
    // open count of 3 gives 4; a closed item with -2 gives 1, since its descendants are hidden.
    const std::int32_t open_count = IMPL_QEL_BookmarkGetOpenCount(item);
    outline->PutNumber("Count", open_count < 0 ? 1 : open_count + 1);
}

SDF::Obj* PDFDoc::GetOrCreateNameTree(SDF::SDFDoc& doc, const char* name) {
    SDF::Obj* catalog = doc.GetRoot();
    SDF::Obj* names = Lookup(catalog, "Names");
    // A missing or malformed "Names" entry is replaced, so the caller gets a usable dictionary.
    if (!SDF::ObjIsDict(names)) {
        names = doc.AddObj(new SDF::Dict());
        catalog->Put(SDF::Name("Names"), names);
    }
    SDF::Obj* tree = Lookup(names, name);
    if (!SDF::ObjIsDict(tree)) {
        tree = doc.AddObj(new SDF::Dict());
        // A new tree starts as a single root node with an empty entry list, the form a name tree
        // without "Kids" takes.
        tree->PutArray("Names");
        names->Put(SDF::Name(name), tree);
    }
    return tree;
}

}  // namespace PDF
}  // namespace qel

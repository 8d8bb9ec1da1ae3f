/*
 * Copies pages of one low-level document into another and returns the copies in the order of the
 * request. The preparation collects the pages with their inherited attributes in an import list
 * and fills skip lists, which keep the copy from spreading over the source through parents,
 * destinations and actions. One cloner then copies the list, and the later steps read the copies
 * back by position, mend annotations and merge document-wide data such as form resources and
 * outlines. Structure processing can drop out after a failure to set it up; the pages are still
 * copied.
 */
#include "PDF/Pages/Import.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Forms/DigitalSignatureField.h"
#include "PDF/Forms/Field.h"
#include "PDF/Navigation/Action.h"
#include "PDF/OCG/ImportMerge.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/PageIterator.h"
#include "PDF/Pages/ImportDocumentMerges.h"
#include "PDF/Pages/ImportFixAnnots.h"
#include "PDF/Private/NamedDestinations.h"
#include "PDF/RefCountingVisitor.h"
#include "PDF/Struct/PageStructProcessor.h"
#include "SDF/Bool.h"
#include "SDF/Dict.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"

namespace qel {

namespace {

constexpr const char* kFile = "PDF/PDFDoc";

// The page keys that a copied page keeps.
const std::set<std::string> kCopiedPageKeys = {
    "Type",      "Contents",     "Resources",    "MediaBox", "CropBox", "Rotate",
    "Thumb",     "BleedBox",     "TrimBox",      "ArtBox",   "Group",   "Annots",
    "PZ",        "LastModified", "BoxColorInfo", "Dur",      "Trans",   "Metadata",
    "PieceInfo", "Tabs",         "UserUnit",     "VP",       "AA",      "TemplateInstantiated"};
// The inheritable attributes a copied page gets as its own entries, in this order.
const char* const kInheritedKeys[] = {"MediaBox", "Resources", "Rotate", "CropBox"};

SDF::Obj* Lookup(SDF::Obj* dict, const char* key) {
    return dict != nullptr ? dict->FindObj(SDF::Name(key)) : nullptr;
}

// Whether the action is one the copy leaves out: a go-to (also a bare destination) or a
// rendition, which lead into the source document.
bool IsSourceBoundAction(SDF::Obj* action) {
    if (action == nullptr || action->IsFree()) {
        return false;
    }
    const auto type = PDF::IMPL_QEL_ActionGetType(action);
    return type == PDF::Action::e_GoTo || type == PDF::Action::e_Rendition;
}

// The cloner's skip lists and source release, set for the copy and taken back on every exit.
class CopySettings {
public:
    CopySettings(SDF::ImportObjClonerMap& cloner, const SDF::ObjSkipMap& skip_map,
                 const SDF::ObjSet& skip_set, SDF::DocImpl* source, const std::vector<bool>& kept)
        : m_cloner(cloner) {
        m_cloner.SetSkipMap(&skip_map);
        m_cloner.SetSkipSet(&skip_set);
        m_cloner.SetSourceRelease(source, &kept);
    }
    // The cloner belongs to the caller and outlives the import, so no pointer to the import's own
    // sets may stay in it, also when the copy raises.
    ~CopySettings() {
        m_cloner.SetSkipMap(nullptr);
        m_cloner.SetSkipSet(nullptr);
        m_cloner.SetSourceRelease(nullptr, nullptr);
    }
    CopySettings(const CopySettings&) = delete;
    CopySettings& operator=(const CopySettings&) = delete;

private:
    SDF::ImportObjClonerMap& m_cloner;
};

}  // namespace

void PDF::CollectRemappableAction(SDF::Obj* widget, SDF::ObjSet& actions) {
    SDF::Obj* action = Lookup(widget, "A");
    if (IsSourceBoundAction(action)) {
        actions.insert(action);
    }
}

namespace {

// One import run. Its lists build up during Run and are rewritten by it, so an object serves for a
// single call; it refers to the caller's page vector and cloner, which must stay alive meanwhile.
class PageImport {
public:
    PageImport(SDF::SDFDoc& target, const std::vector<PDF::Page>& pages,
               SDF::ImportObjClonerMap& cloner, std::uint32_t flags, std::int32_t insert_pos)
        : m_target(target),
          m_pages(pages),
          m_cloner(cloner),
          m_flags(flags),
          m_insert_pos(insert_pos),
          m_struct_skip((flags & PDF::PDFDoc::e_no_struct_tree) != 0) {}

    std::vector<SDF::Obj*> Run();

private:
    // The skip set of a container: values reached from it are not copied. Containers are
    // keyed by their direct value, which is what the copy passes as the parent.
    SDF::ObjSet& SkipSetOf(SDF::Obj* container) {
        return m_skip_map[container->GetDirectObj(true)];
    }
    void SkipSourceBoundActions(SDF::Obj* actions);
    // Copies no action of the annotation's "A" that leads into the source document.
    void SkipAction(SDF::Obj* annot);
    void PrepareAnnotations(SDF::Obj* page);
    void WalkAnnotForGroups(PDF::Annot& annot);
    void PreparePage(SDF::Obj* page, std::vector<const char*>& inherited_keys);
    void SkipPagesNotImported();
    void CopyAll();
    std::vector<SDF::Obj*> CollectResults();
    void FixPages(const std::vector<SDF::Obj*>& results);

    SDF::SDFDoc& m_target;
    SDF::SDFDoc* m_source = nullptr;
    const std::vector<PDF::Page>& m_pages;
    SDF::ImportObjClonerMap& m_cloner;
    std::uint32_t m_flags;
    std::int32_t m_insert_pos;

    // Source objects before CopyAll, their copies in the same order after it. Each page is
    // followed by its inherited values, and the optional content configuration and groups come
    // last: [p1, p2, box2, rotate2, config, groups] when p2 inherits two attributes and p1 none.
    std::vector<SDF::Obj*> m_import_list;
    std::vector<std::vector<const char*>> m_records;
    // Applies to values met from one container, while m_global_skip holds objects that are left
    // out wherever they are met.
    SDF::ObjSkipMap m_skip_map;
    SDF::ObjSet m_global_skip;

    PDF::RefCountingVisitor::Counts m_group_counts;
    std::unique_ptr<PDF::RefCountingVisitor> m_group_visitor;
    SDF::Obj* m_oc_config = nullptr;
    SDF::Obj* m_oc_groups = nullptr;

    std::unique_ptr<PageStructProcessor> m_struct;
    // True when structure is not wanted or has failed. m_struct may then be null, so each use of
    // it stands behind this flag.
    bool m_struct_skip;
    std::vector<SDF::Obj*> m_root_kids;
    std::vector<SDF::Obj*> m_used_classes;
    // Keyed by copied widgets with copied elements as values, unlike the map of the same name in
    // m_struct, which refers to source objects.
    PageStructProcessor::ObjMap m_annot_elems;
    PDF::ImportStateNameCounts m_state_counts;
};

void PageImport::SkipSourceBoundActions(SDF::Obj* actions) {
    if (!SDF::ObjIsDict(actions)) {
        return;
    }
    SDF::ObjSet& skip = SkipSetOf(actions);
    // Only the entries that lead into the source are left out: with "E" a go-to and "X" a
    // JavaScript action, just the value of "E" is skipped.
    for (SDF::DictIterator pos = actions->DictBegin(); pos.HasNext(); pos.Next()) {
        if (IsSourceBoundAction(pos.Value())) {
            skip.insert(pos.Value());
        }
    }
}

namespace {

// The field node of a widget: the widget itself when it carries the field keys ("T" or "FT"),
// else its "Parent" dictionary (the widget when it has none).
SDF::Obj* WidgetFieldNode(SDF::Obj* widget) {
    if (widget->HasKey("T") || widget->HasKey("FT")) {
        return widget;
    }
    SDF::Obj* parent = widget->FindObj(SDF::Name("Parent"));
    return SDF::ObjIsDict(parent) ? parent : widget;
}

}  // namespace

void PageImport::SkipAction(SDF::Obj* annot) {
    SDF::ObjSet actions;
    PDF::CollectRemappableAction(annot, actions);
    if (!actions.empty()) {
        SkipSetOf(annot).insert(actions.begin(), actions.end());
    }
}

void PageImport::WalkAnnotForGroups(PDF::Annot& annot) {
    if (SDF::Obj* membership = annot.GetOptionalContent()) {
        m_group_visitor->Walk(*membership);
        return;
    }
    SDF::Obj* appearances = Lookup(annot.GetSDFObj(), "AP");
    if (!SDF::ObjIsDict(appearances)) {
        return;
    }
    for (const char* kind : {"N", "R", "D"}) {
        SDF::Obj* appearance = Lookup(appearances, kind);
        if (appearance == nullptr) {
            continue;
        }
        try {
            m_group_visitor->Walk(*appearance);
        } catch (const Common::Exception& e) {
            Common::ReportWarning("false", 0, kFile, "FindOCGsFromAnnotAppearance", e.what());
        }
    }
}

void PageImport::PrepareAnnotations(SDF::Obj* page) {
    PDF::Page handle(page);
    for (std::uint32_t i = 0; i < handle.GetNumAnnots(); ++i) {
        PDF::Annot annot(handle.GetAnnot(i));
        if (!annot.IsValid()) {
            continue;
        }
        SDF::Obj* dict = annot.GetSDFObj();
        SDF::Obj* owner_page = Lookup(dict, "P");
        // An annotation may name a page other than the one that lists it, which could draw that
        // page and what it reaches into the copy. Object numbers tell the two apart.
        if (owner_page != nullptr && owner_page->IsIndirect() &&
            owner_page->GetObjNum() != page->GetObjNum()) {
            SkipSetOf(dict).insert(owner_page);
        }
        if (m_group_visitor != nullptr) {
            WalkAnnotForGroups(annot);
        }
        const std::int32_t type = annot.GetType();
        if (type == PDF::Annot::e_widget) {
            // A signed signature field arrives unsigned; the source keeps its signature.
            try {
                PDF::Field field(WidgetFieldNode(dict));
                // The type is looked up first, as a field node need not have one. The last test
                // limits this to a widget that is its own field; for a separate field node, an
                // indirect "Parent" is skipped below and the value with it.
                if (PDF::Field::FindInheritableFT(field.GetSDFObj()) &&
                    field.GetType() == PDF::Field::e_signature &&
                    PDF::DigitalSignatureField(field).HasCryptographicSignature() &&
                    field.GetSDFObj()->GetDirectObj(true) == dict->GetDirectObj(true)) {
                    SkipSetOf(dict).insert(Lookup(dict, "V"));
                }
            } catch (const Common::Exception& e) {
                Common::ReportWarning("false", 0, kFile, "ImportPages", e.what());
            }
            SDF::Obj* parent = Lookup(dict, "Parent");
            // The field above the widget leads to its other widgets, which may lie on pages that
            // are not imported; "Kids" can lead there in the same way.
            if (parent != nullptr && parent->IsIndirect()) {
                SkipSetOf(dict).insert(parent);
            }
            if (SDF::Obj* kids = Lookup(dict, "Kids")) {
                SkipSetOf(dict).insert(kids);
            }
            SkipAction(dict);
            SkipSourceBoundActions(Lookup(dict, "AA"));
        } else if (type == PDF::Annot::e_link) {
            // A destination can refer to a page of the source. FixPages later passes on the source
            // page along with the copy, so what is left out here can still be read there.
            if (SDF::Obj* dest = Lookup(dict, "Dest")) {
                SkipSetOf(dict).insert(dest);
            }
            SkipAction(dict);
        } else if (type == PDF::Annot::e_screen) {
            SkipAction(dict);
            SkipSourceBoundActions(Lookup(dict, "AA"));
        }
    }
}

void PageImport::PreparePage(SDF::Obj* page, std::vector<const char*>& inherited_keys) {
    // A page must be an indirect object, since the import tells pages apart as objects:
    // PrepareAnnotations by object number, the skip lists by address.
    if (page == nullptr || !page->IsIndirect()) {
        throw Common::FormatException("page_dict && page_dict->IsIndirect()", 0, kFile,
                                      "ImportPages", "Page dictionary must be indirect object");
    }
    SkipSourceBoundActions(Lookup(page, "AA"));
    if (m_group_visitor != nullptr) {
        m_group_visitor->MarkVisited(*page->GetIndirectObj());
    }
    PrepareAnnotations(page);
    // The page goes in before its inherited values; CollectResults relies on that order.
    m_import_list.push_back(page);
    for (const char* key : kInheritedKeys) {
        if (page->HasKey(key)) {
            continue;
        }
        // Skipping "Parent" below cuts the copy off from the tree it inherits from, so the values
        // have to be gathered here. An attribute found nowhere leaves no record.
        if (SDF::Obj* value = PDF::FindInheritedAttribute(page, key)) {
            inherited_keys.push_back(key);
            m_import_list.push_back(value);
        }
    }
    if (m_group_visitor != nullptr) {
        if (SDF::Obj* resources = PDF::FindInheritedAttribute(page, "Resources")) {
            m_group_visitor->Walk(*resources);
        }
    }
    SDF::ObjSet& skip = SkipSetOf(page);
    for (SDF::DictIterator pos = page->DictBegin(); pos.HasNext(); pos.Next()) {
        // What is stored under a key outside the kept ones is skipped by value, "Parent" among
        // them; following that would lead into the source's page tree.
        if (kCopiedPageKeys.count(pos.Key()->GetName()) == 0 && pos.Value() != nullptr) {
            skip.insert(pos.Value());
        }
    }
    PDF::TryIfNotSkipAndSetSkipOnCatch(m_struct_skip, [&] { m_struct->ProcessPage(page); });
}

void PageImport::SkipPagesNotImported() {
    std::set<const SDF::Obj*> imported;
    if (!m_struct_skip) {
        imported.insert(m_struct->m_pages.begin(), m_struct->m_pages.end());
    } else {
        for (const PDF::Page& page : m_pages) {
            imported.insert(page.GetSDFObj());
        }
    }
    const PDF::PageIterator end = PDF::PageEnd(*m_source);
    // Links to a page can start from any container, so the pages left behind go into the global
    // set: importing pages 2 and 5 of 6 puts 1, 3, 4 and 6 there.
    for (PDF::PageIterator it = PDF::PageBegin(*m_source); !it.Equals(end); it.Next()) {
        SDF::Obj* page = it.Current().GetSDFObj();
        if (imported.count(page) == 0) {
            m_global_skip.insert(page);
        }
    }
}

void PageImport::CopyAll() {
    // What the preparation read is pointed into by the import's records and later steps; what
    // the copy reads besides is given back as soon as it is copied, so that the source's objects
    // and all their copies are not in memory at once.
    const std::vector<bool> prepared = m_source->LoadedObjects();
    // Declared after `prepared`, whose address the cloner is given, and so destroyed before it;
    // the settings hold for the three calls below and end when this function is left.
    const CopySettings settings(m_cloner, m_skip_map, m_global_skip, m_source->GetImpl(), prepared);
    try {
        SDF::SDFDoc& target = m_target;
        // The list is replaced by its copies. All three calls share the cloner, which later tells
        // through GetImportedObj what became of a source object.
        m_import_list = target.ImportObjHelper(m_import_list, m_cloner, m_source);
        m_root_kids = target.ImportObjHelper(m_root_kids, m_cloner, m_source);
        m_used_classes = target.ImportObjHelper(m_used_classes, m_cloner, m_source);
    } catch (const Common::Exception& e) {
        // The cause's whole text form follows, its message among its labelled items.
        throw Common::FormatException("false", 0, kFile, "ImportPages",
                                      "An error occurred during page import: %s", e.what());
    } catch (...) {
        throw Common::FormatException("false", 0, kFile, "ImportPages",
                                      "An unknown error occurred during page import");
    }
}

std::vector<SDF::Obj*> PageImport::CollectResults() {
    std::vector<SDF::Obj*> results;
    std::set<const SDF::Obj*> listed;
    auto next = m_import_list.begin();
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (next == m_import_list.end()) {
            throw Common::FormatException("result_itr!=in_list.end()", 0, kFile, "ImportPages",
                                          "Bad import list");
        }
        // Reads the list in the layout that PreparePage gave it: with records {} and {MediaBox,
        // Rotate}, page 0 takes entry 0, page 1 takes entry 1, and entries 2 and 3 become its own
        // "MediaBox" and "Rotate".
        SDF::Obj* new_page = *next++;
        for (const char* key : m_records[i]) {
            if (next == m_import_list.end()) {
                throw Common::FormatException("result_itr!=in_list.end()", 0, kFile, "ImportPages",
                                              "Bad import list");
            }
            new_page->Put(SDF::Name(key), *next++);
        }
        if (!listed.insert(new_page).second && new_page->HasKey("Parent")) {
            new_page = m_target.AddObj(new_page->GetDirectObj(true)->Clone());
        }
        results.push_back(new_page);
    }
    return results;
}

void PageImport::FixPages(const std::vector<SDF::Obj*>& results) {
    PDF::ImportPageMap page_map;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // The whole map is built before any page is mended, since a link may lead to a later page.
        // emplace keeps the first entry, so a source page given twice leads to its first copy.
        page_map.emplace(m_pages[i].GetSDFObj(), results[i]);
    }
    PDF::NamedDestinations names(*m_source);
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        results[i]->PutBool("__vortiq_tag", true);
        // A page whose annotations cannot be mended stays in the result as far as it got; the
        // other pages still have their turn.
        try {
            // e_keep_dest_names is set here whatever the caller passed; the outline merge below
            // gets the caller's flags unchanged.
            IMPL_QEL_PDFDocFixAnnots(m_target, results[i], m_pages[i].GetSDFObj(), &page_map,
                                     &names, m_flags | PDF::PDFDoc::e_keep_dest_names,
                                     m_annot_elems, m_struct_skip, m_state_counts);
        } catch (...) {
            Common::ReportWarning("false", 0, kFile, "ImportPages",
                                  "An exception occurred in FixAnnots");
        }
    }
    PDF::MergeImportedFormResources(m_target, *m_source);
    PDF::MergeImportedCalculationOrder(m_target, *m_source);
    PDF::MergeImportedJavaScript(m_target, *m_source);
    PDF::MergeImportedNeedAppearances(m_target, *m_source, results);
    if ((m_flags & (PDF::PDFDoc::e_insert_bookmark | PDF::PDFDoc::e_insert_goto_bookmark)) != 0) {
        PDF::MergeImportedOutline(m_target, *m_source, page_map, names, m_flags, m_insert_pos);
    }
}

std::vector<SDF::Obj*> PageImport::Run() {
    if (m_pages.empty()) {
        return {};
    }
    // The first page decides the source document, so the pages have to come from one document.
    SDF::Obj* const first = m_pages.front().GetSDFObj();
    m_source = first != nullptr ? first->GetDoc() : nullptr;
    if (m_source == nullptr) {
        // No page, or a dictionary of no document: there is no source to copy from.
        throw Common::FormatException("page_dict && page_dict->IsIndirect()", 0, kFile,
                                      "ImportPages", "Page dictionary must be indirect object");
    }
    if (m_source == &m_target) {
        throw Common::FormatException("mp_sdf_doc != src_doc", 0, kFile, "ImportPages", "Same doc");
    }
    // The source's fonts are brought to their final form first, so the copies are complete.
    m_source->FinalizeFonts();
    m_oc_config = SDF::SDFDoc::GetDefaultOCConfig(*m_source);
    m_oc_groups = SDF::SDFDoc::GetOCGs(*m_source);
    if (SDF::ObjIsDict(m_oc_config) && SDF::ObjIsArray(m_oc_groups)) {
        m_group_visitor = std::make_unique<PDF::RefCountingVisitor>(m_group_counts);
        for (std::uint32_t i = 0; i < m_oc_groups->Size(); ++i) {
            SDF::Obj* group = m_oc_groups->GetAt(i);
            if (group != nullptr && group->IsIndirect()) {
                // Each group starts at 0, so one that no walk meets still has an entry and can be
                // picked out later.
                m_group_counts.emplace(group->GetIndirectObj(), 0);
            }
        }
    }
    if (!m_struct_skip) {
        try {
            m_struct = std::make_unique<PageStructProcessor>(*m_source);
        } catch (const Common::Exception& e) {
            const std::string message =
                std::string("An error occurred during creation of struct_processor\n") + e.what();
            Common::ReportWarning("false", 0, kFile, "ImportPages", message.c_str());
            m_struct_skip = true;
        } catch (...) {
            Common::ReportWarning(
                "false", 0, kFile, "ImportPages",
                "An unknown error occurred during creation of struct_processor\n");
            m_struct_skip = true;
        }
    }
    for (const PDF::Page& page : m_pages) {
        m_records.emplace_back();
        PreparePage(page.GetSDFObj(), m_records.back());
    }
    PDF::TryIfNotSkipAndSetSkipOnCatch(m_struct_skip, [&] { m_struct->CollectRootKids(); });
    // Comes after the structure processor has seen the pages and collected its root kids, because
    // its list of pages is read here.
    SkipPagesNotImported();
    if (m_group_visitor != nullptr) {
        // These two must stay the last entries: they are read back from the end after the copy,
        // and CollectResults stops before them.
        m_import_list.push_back(m_oc_config);
        m_import_list.push_back(m_oc_groups);
        for (const auto& [group, count] : m_group_counts) {
            // A count of 0 means that no walk from the imported pages met the group: with counts
            // 2, 0 and 1, only the second is skipped.
            if (count == 0) {
                m_global_skip.insert(group);
            }
        }
    }
    PDF::TryIfNotSkipAndSetSkipOnCatch(m_struct_skip, [&] {
        m_global_skip.insert(m_struct->m_skip_objs.begin(), m_struct->m_skip_objs.end());
        m_root_kids.assign(m_struct->m_root_kids.begin(), m_struct->m_root_kids.end());
        for (const auto& used : m_struct->m_used_classes) {
            m_used_classes.push_back(used.second);
        }
    });
    // Up to here the steps only filled lists for the copy; this is the first change to the target.
    // The skip lists have to be complete by now.
    CopyAll();
    PDF::TryIfNotSkipAndSetSkipOnCatch(m_struct_skip, [&] {
        PDF::PDFDoc target(&m_target);
        PDF::PDFDoc::ImportStructTree(target, *m_struct, m_cloner, m_insert_pos, m_used_classes);
    });
    if (m_group_visitor != nullptr) {
        SDF::Obj* groups = m_import_list.back();
        SDF::Obj* config = m_import_list[m_import_list.size() - 2];
        PDF::OCG::MergeImportedOCProperties(m_target, *config, *groups);
    }
    const std::vector<SDF::Obj*> results = CollectResults();
    PDF::TryIfNotSkipAndSetSkipOnCatch(m_struct_skip, [&] {
        // Turns the processor's pairs of source objects into pairs of copies for FixPages; a pair
        // with either half not copied is dropped.
        for (const auto& [widget, element] : m_struct->m_annot_elems) {
            SDF::Obj* widget_copy = m_cloner.GetImportedObj(widget);
            SDF::Obj* element_copy = m_cloner.GetImportedObj(element);
            if (widget_copy != nullptr && element_copy != nullptr) {
                m_annot_elems.emplace(widget_copy, element_copy);
            }
        }
    });
    FixPages(results);
    return results;
}

}  // namespace

std::vector<PDF::Page> IMPL_QEL_PDFDocImportPages(SDF::SDFDoc& target,
                                                  const std::vector<PDF::Page>& pages,
                                                  SDF::ImportObjClonerMap& cloner,
                                                  std::uint32_t flags, std::int32_t insert_pos) {
    // Result i is the copy of pages[i], and no pages give an empty result. The cloner stays with
    // the caller, its skip settings cleared.
    const std::vector<SDF::Obj*> imported =
        PageImport(target, pages, cloner, flags, insert_pos).Run();
    return std::vector<PDF::Page>(imported.begin(), imported.end());
}

}  // namespace qel

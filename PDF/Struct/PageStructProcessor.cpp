/*
 * Works out which structure elements belong to a set of pages and what a copy of them needs.
 * ProcessPage comes first, once per page: it follows the parent-tree keys of the page, its
 * annotations and its XObjects, and marks the elements found there. CollectRootKids then walks the
 * structure tree from the root, keeps the top-level elements that belong, and fills the set of
 * objects to leave out. Answers are remembered per element, so an element asked about before the
 * last page is recorded keeps an answer that ignores the later pages.
 */
#include "PDF/Struct/PageStructProcessor.h"

#include <cstring>
#include <mutex>

#include "Common/Warning.h"
#include "PDF/Page.h"
#include "PDF/Struct/SElement.h"
#include "PDF/Struct/StructTreeLookup.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace {

constexpr const char* kFile = "PDF/Struct/PageStructProcessor";

// Streams are accepted as well as dictionaries, because form XObjects and appearance streams carry
// their structure keys in the stream's dictionary.
SDF::Obj* FindEntry(const SDF::Obj* dict, const char* key) {
    return SDF::ObjIsDict(dict) || SDF::ObjIsStream(dict) ? dict->FindObj(SDF::Name(key)) : nullptr;
}

bool IsFreeObj(const SDF::Obj* obj) {
    return obj->IsIndirect() && obj->IsFree();
}

// A dictionary entry that is present, not a free object, and of the wanted kind.
SDF::Obj* FindDict(const SDF::Obj* dict, const char* key) {
    SDF::Obj* value = FindEntry(dict, key);
    return SDF::ObjIsDict(value) ? value : nullptr;
}

// The length is taken from the object, so an identifier with zero bytes inside is kept whole.
std::string StringBytes(const SDF::Obj& str) {
    return std::string(reinterpret_cast<const char*>(str.GetBuffer()), str.Size());
}

void Warn(std::int32_t line, const char* function, const char* message) {
    Common::ReportWarning("false", line, kFile, function, message);
}

}  // namespace

// Direct objects and null count as number 0 and sort before the indirect ones. Object 7 comes
// before object 12 wherever they lie in memory; the address decides only between equal numbers,
// which keeps two direct objects apart in a set.
bool PageStructProcessor::ObjLess::operator()(const SDF::Obj* a, const SDF::Obj* b) const {
    const std::uint32_t a_num = a != nullptr && a->IsIndirect() ? a->GetObjNum() : 0;
    const std::uint32_t b_num = b != nullptr && b->IsIndirect() ? b->GetObjNum() : 0;
    if (a_num != b_num) {
        return a_num < b_num;
    }
    return std::less<const SDF::Obj*>()(a, b);
}

bool PageStructProcessor::IsStandardStructType(const std::string& type) {
    static const std::set<std::string>* types = nullptr;
    static std::once_flag once;
    // call_once lets several threads ask at the same time while one builds the set. It is not
    // deleted, so it can still be used while static objects are destroyed at exit.
    std::call_once(once, [] {
        types = new std::set<std::string>{
            "Document",  "Part",      "Art",     "Sect", "Div",   "BlockQuote", "TOC",   "TOCI",
            "Index",     "NonStruct", "Private", "P",    "H1",    "H2",         "H3",    "H4",
            "H5",        "H6",        "H",       "Sub",  "Lbl",   "Span",       "Quote", "Note",
            "Reference", "BibEntry",  "Code",    "Link", "Annot", "Form",       "Ruby",  "RB",
            "RT",        "RP",        "Warichu", "WT",   "WP",    "L",          "LI",    "LBody",
            "Table",     "TR",        "TH",      "TD",   "THead", "TBody",      "TFoot", "Caption",
            "Figure",    "Formula"};
    });
    return types->count(type) != 0;
}

PageStructProcessor::PageStructProcessor(SDF::SDFDoc& src_doc) : m_src_doc(&src_doc) {
    m_src_struct_root = FindDict(src_doc.GetRoot(), "StructTreeRoot");
    m_src_parent_tree = FindDict(m_src_struct_root, "ParentTree");
    m_src_role_map = FindDict(m_src_struct_root, "RoleMap");
    m_src_class_map = FindDict(m_src_struct_root, "ClassMap");
    m_src_id_tree = FindDict(m_src_struct_root, "IDTree");
}

void PageStructProcessor::ProcessStructParent(SDF::Obj& obj, bool is_widget) {
    if (m_content_objs.count(&obj) != 0) {
        return;
    }
    const SDF::Obj* key = FindEntry(&obj, "StructParent");
    if (key == nullptr || IsFreeObj(key) || !key->IsNumber()) {
        return;
    }
    // A "StructParent" key leads to one element, whereas a "StructParents" key leads to an array
    // of them. The object is recorded only when that element is an indirect dictionary, so a later
    // object-reference test against m_content_objs fails for an object whose key led nowhere.
    SDF::Obj* element = PDF::Struct::FindInNumberTree(m_src_parent_tree, *key);
    if (element == nullptr || !element->IsIndirect() || !SDF::ObjIsDict(element)) {
        return;
    }
    m_marked_elems.insert(element);
    m_content_objs.insert(&obj);
    if (is_widget) {
        m_annot_elems.emplace(&obj, element);
    }
}

void PageStructProcessor::ProcessStructParents(SDF::Obj& container) {
    if (m_content_containers.count(&container) != 0) {
        return;
    }
    const SDF::Obj* key = FindEntry(&container, "StructParents");
    if (key == nullptr || IsFreeObj(key) || !key->IsNumber()) {
        return;
    }
    SDF::Obj* elements = PDF::Struct::FindInNumberTree(m_src_parent_tree, *key);
    if (!SDF::ObjIsArray(elements)) {
        return;
    }
    // The array has one place per marked-content identifier, and the same element may stand in
    // several of them; the set keeps it once. Places that hold no dictionary are passed over.
    for (std::uint32_t i = 0; i < elements->Size(); ++i) {
        SDF::Obj* element = elements->GetAt(i);
        if (SDF::ObjIsDict(element)) {
            m_marked_elems.insert(element);
        }
    }
    m_content_containers.insert(&container);
}

void PageStructProcessor::ProcessPage(SDF::Obj* page) {
    if (page == nullptr || page->GetDoc() != m_src_doc || m_pages.count(page) != 0) {
        return;
    }
    // Recorded even when there is no parent tree: the page then counts as imported, though nothing
    // can be marked through it.
    m_pages.insert(page);
    if (m_src_parent_tree == nullptr) {
        return;
    }
    ProcessStructParents(*page);
    m_visited.insert(page);
    ProcessPageAnnotations(*page);
    // "Resources" may stand on a node above the page in the page tree, so it is looked up with
    // inheritance.
    SDF::Obj* resources = PDF::FindInheritedAttribute(page, "Resources");
    SDF::Obj* xobjects = FindDict(resources, "XObject");
    if (xobjects == nullptr) {
        return;
    }
    for (SDF::DictIterator pos = xobjects->DictBegin(); pos.HasNext(); pos.Next()) {
        ProcessXObject(pos.Value());
    }
}

void PageStructProcessor::ProcessPageAnnotations(SDF::Obj& page) {
    SDF::Obj* annots = FindEntry(&page, "Annots");
    if (!SDF::ObjIsArray(annots)) {
        return;
    }
    for (std::uint32_t i = 0; i < annots->Size(); ++i) {
        SDF::Obj* annot = annots->GetAt(i);
        // m_visited is shared by pages, annotations and XObjects and lasts across pages, so an
        // annotation listed on two pages is handled for the first one only.
        if (m_visited.count(annot) != 0) {
            Warn(196, "ProcessPageAnnotations",
                 "Unexpected revisiting Annotation during struct processing, skipping");
            continue;
        }
        const char* subtype = PDF::Struct::GetNameValue(annot, "Subtype");
        ProcessStructParent(*annot, subtype != nullptr && std::strcmp(subtype, "Widget") == 0);
        m_visited.insert(annot);

        SDF::Obj* appearances = FindDict(annot, "AP");
        if (appearances == nullptr) {
            continue;
        }
        std::vector<SDF::Obj*> streams;
        // Each kind holds either one stream or a dictionary with a stream per state. An "N" with
        // the states "On" and "Off" adds two streams to the list; a value of another kind is
        // reported and passed over.
        for (const char* kind : {"N", "R", "D"}) {
            SDF::Obj* entry = FindEntry(appearances, kind);
            if (entry == nullptr) {
                continue;
            }
            if (SDF::ObjIsStream(entry)) {
                streams.push_back(entry);
            } else if (SDF::ObjIsDict(entry)) {
                for (SDF::DictIterator pos = entry->DictBegin(); pos.HasNext(); pos.Next()) {
                    if (SDF::ObjIsStream(pos.Value())) {
                        streams.push_back(pos.Value());
                    } else {
                        Warn(221, "ProcessPageAnnotations",
                             "Appearance Sub-Dictionary must only contain Streams!");
                    }
                }
            } else {
                Warn(226, "ProcessPageAnnotations",
                     "Appearance Streams must be either Stream or Dict of Streams!");
            }
        }
        for (SDF::Obj* stream : streams) {
            ProcessXObject(stream);
        }
    }
}

void PageStructProcessor::ProcessXObject(SDF::Obj* xobject) {
    // The work list keeps nested form XObjects off the stack.
    std::vector<SDF::Obj*> pending{xobject};
    while (!pending.empty()) {
        SDF::Obj* x = pending.back();
        pending.pop_back();
        // The visited test also ends cycles: a form whose resources name itself is put on the list
        // again but dropped here.
        if (x == nullptr || m_visited.count(x) != 0 || !SDF::ObjIsStream(x)) {
            continue;
        }
        ProcessStructParent(*x, false);
        ProcessStructParents(*x);
        m_visited.insert(x);
        SDF::Obj* xobjects = x->FindObjWithPath("Resources/XObject");
        if (!SDF::ObjIsDict(xobjects)) {
            continue;
        }
        // Pushed in reverse so that they are taken in key order.
        std::vector<SDF::Obj*> values;
        for (SDF::DictIterator pos = xobjects->DictBegin(); pos.HasNext(); pos.Next()) {
            values.push_back(pos.Value());
        }
        pending.insert(pending.end(), values.rbegin(), values.rend());
    }
}

void PageStructProcessor::CollectRootKids() {
    // Without a marked element nothing can belong, so the results stay empty and the skip set is
    // not filled either.
    if (!SDF::ObjIsDict(m_src_struct_root) || m_marked_elems.empty()) {
        return;
    }
    const SElement root(m_src_struct_root);
    for (std::uint32_t i = 0; i < root.GetNumKids(); ++i) {
        const SElement kid = root.GetAsStructElem(i);
        if (ProcessElement(kid)) {
            m_root_kids.push_back(kid.GetSDFObj());
        }
    }
    // Top-level elements point back to the root through "P"; a copy that followed it would reach
    // the whole source tree.
    m_skip_objs.insert(m_src_struct_root);
    // The key values are numbers into the source's parent tree and mean nothing in another
    // document, so the value objects are left out of the copy.
    const auto skip_entry = [this](SDF::Obj* owner, const char* key) {
        if (SDF::Obj* value = FindEntry(owner, key)) {
            m_skip_objs.insert(value);
        }
    };
    for (SDF::Obj* obj : m_content_objs) {
        skip_entry(obj, "StructParent");
    }
    for (SDF::Obj* container : m_content_containers) {
        skip_entry(container, "StructParents");
    }
}

bool PageStructProcessor::ProcessElement(const SElement& element) {
    ObjSet path;
    return ProcessElementOnPath(element, path);
}

// The kids are answered before the element itself, because it belongs in one of two ways: it is
// marked and has at least one content item, or one of its element kids belongs. The path holds the
// elements from the starting one down to this one; m_answers outlives the call.
bool PageStructProcessor::ProcessElementOnPath(const SElement& element, ObjSet& path) {
    SDF::Obj* obj = element.GetSDFObj();
    if (!SDF::ObjIsDict(obj)) {
        return false;
    }
    // An element reached again through another parent keeps its answer; one met again on its
    // own path (a "K" cycle) is not entered again, nor is a tree nested beyond the limit.
    const ObjMap::const_iterator known = m_answers.find(obj);
    if (known != m_answers.end()) {
        return known->second != nullptr;
    }
    if (path.size() >= static_cast<std::size_t>(SDF::gl_max_levels)) {
        Warn(250, "ProcessElement", "Structure tree exceeds maximum nesting level");
        return false;
    }
    // The false given for a repeat is not stored in m_answers, since the outer visit to the same
    // element is still to decide.
    if (!path.insert(obj).second) {
        return false;
    }
    bool belongs = false;
    std::vector<SDF::Obj*> left_out;
    // The loop goes on after `belongs` turns true: each element kid needs its own answer, and each
    // content item must be tested for leaving out. With only page A imported, a marked element
    // with one item on A and one on page B belongs, and the item on B goes to `left_out`.
    for (std::uint32_t i = 0; i < element.GetNumKids(); ++i) {
        if (element.IsContentItem(i)) {
            if (!belongs) {
                belongs = m_marked_elems.count(obj) != 0;
            }
            const ContentItem item = element.GetAsContentItem(i);
            if (m_pages.count(item.GetPage()) == 0) {
                left_out.push_back(item.GetSDFObj());
            }
            // An object reference is left out too when its object was not recorded, even if its
            // page is imported. An item that fails both tests is listed twice, which the skip set
            // absorbs.
            if (item.GetType() == ContentItem::e_OBJR &&
                m_content_objs.count(item.GetRefObj()) == 0) {
                left_out.push_back(item.GetSDFObj());
            }
        } else if (ProcessElementOnPath(element.GetAsStructElem(i), path)) {
            belongs = true;
        }
    }
    path.erase(obj);
    // Stored as null when the element does not belong, so that a later lookup tells "answered no"
    // from "not yet answered".
    m_answers.emplace(obj, belongs ? obj : nullptr);
    if (!belongs) {
        m_skip_objs.insert(obj);
        return false;
    }
    RecordClasses(*obj);
    const SDF::Obj* id = FindEntry(obj, "ID");
    if (SDF::ObjIsString(id)) {
        const std::string bytes = StringBytes(*id);
        if (m_src_id_tree != nullptr) {
            // m_ids takes only identifiers that the source's ID tree knows, while m_id_elems takes
            // each belonging element whose "ID" is a string.
            if (SDF::Obj* value = PDF::Struct::FindInNameTree(m_src_id_tree, bytes)) {
                m_ids.emplace(bytes, value);
            }
        }
        m_id_elems.insert(obj);
    }
    RecordRoles(*obj);
    // Done only for an element that belongs; one that does not is in the skip set as a whole.
    m_skip_objs.insert(left_out.begin(), left_out.end());
    return true;
}

void PageStructProcessor::RecordClasses(SDF::Obj& element) {
    SDF::Obj* classes = FindEntry(&element, "C");
    if (classes == nullptr) {
        return;
    }
    if (m_src_class_map != nullptr) {
        // "C" may be one name or an array in which revision numbers stand between the names;
        // whatever is not a name is ignored.
        const auto record = [this](const SDF::Obj* name) {
            if (!SDF::ObjIsName(name)) {
                return;
            }
            if (SDF::Obj* value = m_src_class_map->FindObj(SDF::Name(name->GetName()))) {
                m_used_classes.emplace(name->GetName(), value);
            }
        };
        if (SDF::ObjIsArray(classes)) {
            for (std::uint32_t i = 0; i < classes->Size(); ++i) {
                record(classes->GetAt(i));
            }
        } else {
            record(classes);
        }
    }
    // Recorded for any "C" that is present, also when the class map is missing or lacks the name.
    m_class_elems.insert(&element);
}

void PageStructProcessor::RecordRoles(SDF::Obj& element) {
    const char* type = PDF::Struct::GetNameValue(&element, "S");
    if (type == nullptr || IsStandardStructType(type)) {
        return;
    }
    // A type whose chain an earlier element recorded is mapped as well: its element is renamed
    // with the others.
    bool mapped = m_role_chain.count(type) != 0;
    std::string from = type;
    // With a role map of "Chap" to "Sec1" and "Sec1" to "Sect", an element of type "Chap" records
    // both links, puts "Chap" and "Sec1" among the custom types and "Sect" among the standard
    // targets. The loop condition also ends a circular map: with A to B and B to A, the second
    // arrival at A finds it recorded.
    while (m_role_chain.count(from) == 0) {
        const char* to = PDF::Struct::GetNameValue(m_src_role_map, from.c_str());
        if (to == nullptr) {
            break;
        }
        const std::string target = to;
        m_role_chain.emplace(from, target);
        m_role_reverse[target].push_back(from);
        m_custom_types.insert(from);
        mapped = true;
        if (IsStandardStructType(target)) {
            m_std_targets.insert(target);
            break;
        }
        // The target counts as a custom type even if the role map has no entry for it and the
        // chain ends there.
        m_custom_types.insert(target);
        from = target;
    }
    if (mapped) {
        m_role_elems.insert(&element);
    }
}

void PageStructProcessor::FixAnnotObjRef(const ObjMap& annot_map, SDF::Obj* annot,
                                         SDF::Obj* replacement) {
    const ObjMap::const_iterator pos = annot_map.find(annot);
    if (pos == annot_map.end()) {
        return;
    }
    const SElement element(pos->second);
    for (std::uint32_t i = 0; i < element.GetNumKids(); ++i) {
        SDF::Obj* kid = element.GetKid(i);
        const ContentItem item(kid, pos->second);
        // The type test comes first, so only a dictionary is written to below. The match is by
        // object identity, and the first one ends the search.
        if (item.GetType() == ContentItem::e_OBJR && item.GetRefObj() == annot) {
            kid->Put(SDF::Name("Obj"), replacement);
            return;
        }
    }
}

}  // namespace qel

// The flow output's structure tree in document mode: at each page end the page's structure tags
// become tagged-PDF structure elements under one "Document" element, with the role map, the
// page's parent-tree entry, /MarkInfo and /Lang, and the optional report of the tag boxes.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/KeyValueSerializerBase.h"
#include "Common/UString.h"
#include "Layout/FlowDocument/StructAttrReader.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Rect.h"
#include "PDF/Struct/StructTreeImport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// The structure types the role map gives a standard role, in the order written.
constexpr const char* kRoleMap[][2] = {
    {"Annotation", "Sect"},
    {"Artifact", "Sect"},
    {"Chart", "Sect"},
    {"Chartsheet", "Part"},
    {"Diagram", "Figure"},
    {"DialogSheet", "Part"},
    {"EndNote", "Note"},
    {"Footer", "Sect"},
    {"Footnote", "Note"},
    {"Header", "Sect"},
    {"InlineShape", "Sect"},
    {"Macrosheet", "Part"},
    {"Slide", "Part"},
    {"Textbox", "Sect"},
    {"Workbook", "Document"},
    {"Worksheet", "Part"},
    {"UL", "L"},
    {"OL", "L"},
};

std::string Text(StringRef text) {
    return std::string(text.DataOrEmpty(), text.Length());
}

void PutUtf8Text(SDF::Obj& dict, const char* key, StringRef utf8) {
    dict.PutText(key, UString(utf8));
}

// One user property << /N name /V value >>.
void PushUserProperty(SDF::Obj& properties, const char* name, StringRef value) {
    SDF::Obj* const property = properties.PushBackDict();
    PutUtf8Text(*property, "N", StringRef(name));
    PutUtf8Text(*property, "V", value);
}

// A frame of the tag walk: the tag, the next kid to visit and the element its kids go under.
struct WalkFrame {
    StructTag* mp_tag;
    std::size_t m_next;
    SDF::Obj* mp_element;
    // Whether the element was written before this tag (the ids drawn here name this page).
    bool m_continued;
    // The tag's ids already given to the element.
    std::size_t m_ids_written = 0;
};

using FlowElements = std::map<std::string, SDF::Obj*>;

bool IsList(StringRef type) {
    return type == "UL" || type == "OL";
}

// Whether the tag is the part of a list that a page break goes through with the item: an item,
// its body, or a list nested in a list (whose detail is empty).
bool IsListPart(const StructTag& tag) {
    const StringRef type = tag.GetTypeText();
    return type == "LI" || type == "LBody" || (IsList(type) && tag.GetDetail().IsEmpty());
}

// The key under which a later tag continues the element of a paragraph or heading (its type and
// paragraph id) or of a list (its list id); empty for any other tag.
std::string ContinuationKey(const StructTag& tag) {
    const StringRef detail = tag.GetDetail();
    if (tag.IsParagraphOrHeading() && !detail.IsEmpty()) {
        return Text(tag.GetTypeText()) + ":" + Text(detail);
    }
    if (IsList(tag.GetTypeText())) {
        const std::string text = Text(detail);
        const std::size_t id = text.find('_');
        if (id != std::string::npos && id + 1 < text.size()) {
            return "list:" + text.substr(id + 1);
        }
    }
    return std::string();
}

SDF::Obj* ParentOf(const SDF::Obj* element) {
    return element != nullptr ? element->FindObj(SDF::Name("P")) : nullptr;
}

bool HasType(const SDF::Obj* element, StringRef type) {
    const char* const name = Struct::GetNameValue(element, "S");
    return name != nullptr && type == StringRef(name);
}

// The element written for `key` on this page (`written`), else on the last page (`earlier`),
// when it is a kid of `parent`; or none.
SDF::Obj* FindKeyed(const std::string& key, SDF::Obj* parent, const FlowElements& written,
                    const FlowElements& earlier) {
    if (key.empty()) {
        return nullptr;
    }
    for (const FlowElements* map : {&written, &earlier}) {
        const auto found = map->find(key);
        if (found != map->end() && ParentOf(found->second) == parent) {
            return found->second;
        }
    }
    return nullptr;
}

// The element written earlier that the paragraph, heading, list or list part `tag`, kid
// `position` of its tag, continues under `parent`; none when it starts a new element. A list
// part continues when the item paragraph it leads to continues inside the same parts; a nested
// list that starts its list's kids also continues the list nested last in the parent.
SDF::Obj* FindContinuedFlowElement(const StructTag& tag, std::size_t position, SDF::Obj* parent,
                                   const FlowElements& written, const FlowElements& earlier) {
    if (!IsListPart(tag)) {
        return FindKeyed(ContinuationKey(tag), parent, written, earlier);
    }
    // The first-kid path down to the item paragraph, through list parts only.
    std::vector<const StructTag*> path{&tag};
    while (IsListPart(*path.back()) && !path.back()->Kids().empty() &&
           path.back()->Kids().front() != nullptr) {
        path.push_back(path.back()->Kids().front());
    }
    const std::string key = ContinuationKey(*path.back());
    if (!key.empty() && !IsListPart(*path.back())) {
        for (const FlowElements* map : {&written, &earlier}) {
            const auto found = map->find(key);
            if (found == map->end()) {
                continue;
            }
            // Up from the paragraph's element through the same parts.
            SDF::Obj* element = found->second;
            for (std::size_t i = path.size() - 1; i > 0 && element != nullptr; --i) {
                element = ParentOf(element);
                if (!Struct::IsStructElem(element) ||
                    !HasType(element, path[i - 1]->GetTypeText())) {
                    element = nullptr;
                }
            }
            if (element != nullptr && ParentOf(element) == parent) {
                return element;
            }
        }
    }
    if (IsList(tag.GetTypeText()) && position == 0 && Struct::IsStructElem(parent)) {
        const std::uint32_t count = Struct::GetNumKids(parent);
        SDF::Obj* const last = count != 0 ? Struct::GetKid(parent, count - 1) : nullptr;
        if (Struct::IsStructElem(last) && HasType(parent, tag.GetTypeText()) &&
            HasType(last, tag.GetTypeText())) {
            return last;
        }
    }
    return nullptr;
}

}  // namespace

void FlowToPDFStream::SetDocumentStructRoot() {
    if (SDF::ObjIsDict(mp_struct_tree)) {
        return;
    }
    SDF::SDFDoc& doc = mp_doc->GetSDFDoc();
    mp_struct_tree = Struct::GetStructTreeRoot(doc, false);
    SElement document = CreateStructElement(doc, "Document");
    SElement root(mp_struct_tree);
    root.InsertKid(document, root.GetNumKids());
    mp_document_element = document.GetSDFObj();
    doc.GetRoot()->PutDict("MarkInfo")->PutBool("Marked", true);
}

void FlowToPDFStream::WriteRoleMap() {
    SDF::Obj* const role_map = Struct::GetOrCreateRoleMap(*mp_struct_tree);
    if (!SDF::ObjIsDict(role_map)) {
        return;
    }
    for (const auto& entry : kRoleMap) {
        role_map->PutName(entry[0], entry[1]);
    }
}

SElement FlowToPDFStream::WriteStructElem(const StructTag& tag, SElement& parent) {
    SDF::SDFDoc& doc = mp_doc->GetSDFDoc();
    const std::string type = Text(tag.GetTypeText());
    SElement element = CreateStructElement(doc, type.c_str());
    SElement fresh_parent(parent.GetSDFObj());
    fresh_parent.InsertKid(element, fresh_parent.GetNumKids());
    parent = fresh_parent;
    SDF::Obj& dict = *element.GetSDFObj();
    const StringRef detail = tag.GetDetail();
    if (type == "Figure" || (type == "P" && detail.Length() >= 4)) {
        PutUtf8Text(dict, "Alt", detail);
    }
    if (tag.IsTableCell() && !tag.GetExtra().IsEmpty()) {
        SDF::Obj* const attributes = dict.PutDict("A");
        attributes->PutName("O", "Table");
        for (Layout::StructAttrReader reader(tag.GetExtra()); !reader.AtEnd(); reader.Next()) {
            std::uint32_t value = 0;
            if (!reader.Value().ParseUInt32(value)) {
                continue;
            }
            if (reader.Key() == "rs") {
                attributes->PutNumber("RowSpan", value);
            } else if (reader.Key() == "cs") {
                attributes->PutNumber("ColSpan", value);
            }
        }
    }
    if (type == "NonStruct") {
        SDF::Obj* const attributes = dict.PutDict("A");
        attributes->PutName("O", "UserProperties");
        SDF::Obj* const properties = attributes->PutArray("P");
        PushUserProperty(*properties, "id", detail);
        PushUserProperty(*properties, "alias", tag.GetExtra());
    }
    if (tag.IsLink()) {
        bool linked = false;
        for (LinkRect& rect : m_link_rects) {
            if (rect.mp_tag == &tag) {
                rect.mp_element = element.GetSDFObj();
                linked = true;
            }
        }
        if (linked) {
            element.SetID("Link" + Text(detail));
        }
    }
    return element;
}

void FlowToPDFStream::WriteStructureTree() {
    std::vector<StructTag*>& root_kids = m_struct_tags.Root().Kids();
    if (root_kids.empty() || root_kids.back() == nullptr) {
        return;
    }
    SDF::SDFDoc& doc = mp_doc->GetSDFDoc();
    SDF::Obj* page = nullptr;
    if (static_cast<std::size_t>(m_page_count) < m_pages.size() &&
        Page::IsValidDict(m_pages[static_cast<std::size_t>(m_page_count)])) {
        page = m_pages[static_cast<std::size_t>(m_page_count)];
    } else {
        page = mp_doc->GetPage(m_page_count).GetSDFObj();
    }
    SDF::Obj* const parent_tree_array = doc.CreateIndirectArray();
    Struct::TableStructMap tables;
    FlowElements flows;

    // Records that element `element` owns marked-content id `id` of this page.
    const auto enter = [&](std::int32_t id, SDF::Obj* element) {
        if (id < 0) {
            return;
        }
        while (parent_tree_array->Size() <= static_cast<std::uint32_t>(id)) {
            parent_tree_array->PushBackNull();
        }
        parent_tree_array->Replace(static_cast<std::uint32_t>(id), element);
    };
    // Appends the tag's ids from index `from` up to `to` to the element's kids: numbers for an
    // element of this page, marked-content references naming this page for an element written
    // before.
    const auto append_ids = [&](const StructTag& tag, SDF::Obj* element, bool continued,
                                std::size_t from, std::size_t to) {
        const std::vector<std::int32_t>& ids = tag.MarkedContentIds();
        if (from >= to) {
            return;
        }
        if (!continued) {
            SElement handle(element);
            Struct::AppendMarkedContentIds(
                handle, std::vector<std::uint32_t>(ids.begin() + std::ptrdiff_t(from),
                                                   ids.begin() + std::ptrdiff_t(to)));
            return;
        }
        SDF::Obj* const kids = Struct::GetKidsAsArray(*element);
        for (std::size_t i = from; i < to; ++i) {
            SDF::Obj* const reference = kids->PushBackDict();
            reference->PutName("Type", "MCR");
            if (page != nullptr) {
                reference->Put(SDF::Name("Pg"), page);
            }
            reference->PutNumber("MCID", ids[i]);
            enter(ids[i], element);
        }
    };
    // Gives the element of the frame's tag the ids drawn before kid `slot`; a table and its
    // rows keep their ids after their kids, since the next page finds rows and cells by their
    // place among the kids.
    const auto append_ids_before = [&](WalkFrame& frame, std::size_t slot) {
        const StructTag& tag = *frame.mp_tag;
        if (tag.IsTable() || tag.IsTableRow()) {
            return;
        }
        const std::vector<std::size_t>& slots = tag.MarkedContentSlots();
        std::size_t end = frame.m_ids_written;
        while (end < slots.size() && slots[end] <= slot) {
            ++end;
        }
        append_ids(tag, frame.mp_element, frame.m_continued, frame.m_ids_written, end);
        frame.m_ids_written = end;
    };
    // Records the paragraph, heading or list element for the tags that continue it.
    const auto record = [&](const StructTag& tag, SDF::Obj* element) {
        const std::string key = ContinuationKey(tag);
        if (!key.empty()) {
            flows[key] = element;
        }
    };

    std::vector<WalkFrame> stack{{root_kids.back(), 0, mp_document_element, false}};
    while (!stack.empty()) {
        WalkFrame& top = stack.back();
        const bool own_ids = stack.size() > 1 && top.mp_tag->GetTypeText() != "Page";
        if (top.m_next >= top.mp_tag->Kids().size()) {
            if (own_ids) {
                append_ids(*top.mp_tag, top.mp_element, top.m_continued, top.m_ids_written,
                           top.mp_tag->MarkedContentIds().size());
            }
            stack.pop_back();
            continue;
        }
        const std::size_t position = top.m_next++;
        if (own_ids) {
            append_ids_before(top, position);
        }
        StructTag* const tag = top.mp_tag->Kids()[position];
        SDF::Obj* const parent_obj = top.mp_element;
        // A repeated header row is tagged once, where it first stands; its repeats are
        // artifacts, drawn without ids.
        if (tag == nullptr || (tag->IsEmpty() && !tag->IsTableCell()) || tag->IsDecorative() ||
            tag->IsArtifact()) {
            continue;
        }
        SElement parent(parent_obj);
        SDF::Obj* continued = Struct::FindTableStructElement(m_table_elements, tag->GetTypeText(),
                                                             tag->GetDetail(), parent)
                                  .GetSDFObj();
        if (continued == nullptr) {
            continued =
                FindContinuedFlowElement(*tag, position, parent_obj, flows, m_flow_elements);
        }
        if (continued != nullptr) {
            if (tag->IsTable()) {
                // The table goes on over the next page too.
                tables[Text(tag->GetDetail())] = SElement(continued);
            }
            record(*tag, continued);
            stack.push_back({tag, 0, continued, true});
            continue;
        }
        if (tag->GetTypeText() == "Page") {
            stack.push_back({tag, 0, mp_document_element, false});
            continue;
        }
        tag->CompleteTableRow();
        const SElement element = WriteStructElem(*tag, parent);
        if (tag->IsTable()) {
            tables[Text(tag->GetDetail())] = element;
        }
        record(*tag, element.GetSDFObj());
        if (page != nullptr) {
            element.GetSDFObj()->Put(SDF::Name("Pg"), page);
        }
        for (const std::int32_t id : tag->MarkedContentIds()) {
            enter(id, element.GetSDFObj());
        }
        if (tag->Kids().empty()) {
            append_ids(*tag, element.GetSDFObj(), false, 0, tag->MarkedContentIds().size());
            continue;
        }
        stack.push_back({tag, 0, element.GetSDFObj(), false});
    }

    if (page != nullptr) {
        page->PutName("Tabs", "S");
        Struct::AddParentTreeEntry(*mp_struct_tree, parent_tree_array, page);
    }
    SDF::Obj* const catalog = doc.GetRoot();
    if (!m_language.empty() && catalog->FindObj(SDF::Name("Lang")) == nullptr) {
        PutUtf8Text(*catalog, "Lang", StringRef(m_language));
    }
    m_struct_tags.DestroyRootKids({&m_path_state->mp_tag, &mp_link_tag});
    m_path_state->mp_tag = m_struct_tags.Current();
    m_table_elements = std::move(tables);
    m_flow_elements = std::move(flows);
}

void FlowToPDFStream::WriteStructureIDs(SDF::Obj* page) {
    while (!m_tag_names.empty()) {
        const std::size_t open = m_tag_names.size();
        const std::string text = Text(m_tag_names.back().AsStringRef());
        EndTag(StringRef(text));
        if (m_tag_names.size() == open) {
            m_tag_names.pop_back();
        }
    }
    if (page == nullptr || page->GetDoc() == nullptr) {
        return;
    }
    if (mp_struct_id_report != nullptr) {
        const double height = m_page_size.y;
        // The box in points, y upward, its corners ordered.
        const auto rect_of = [height](const TagBox& box) {
            Rect rect(0.025 * box.m_x, height - 0.025 * box.m_y,
                      0.025 * (static_cast<double>(box.m_x) + box.m_w),
                      height - 0.025 * (static_cast<double>(box.m_y) + box.m_h));
            rect.Normalize();
            return rect;
        };
        KeyValueSerializerBase& report = *mp_struct_id_report;
        report.BeginArray(StringRef(std::to_string(m_page_count)));
        for (const auto& entry : m_tag_boxes) {
            const Rect rect = rect_of(entry.second);
            report.BeginObject(StringRef());
            report.PutString("StructureID", StringRef(entry.first));
            report.BeginArray("Rect");
            report.PutDouble(StringRef(), rect.m_x1);
            report.PutDouble(StringRef(), rect.m_y1);
            report.PutDouble(StringRef(), rect.m_x2);
            report.PutDouble(StringRef(), rect.m_y2);
            report.EndArray();
            report.EndObject();
        }
        report.EndArray();
        for (const auto& entry : m_tag_boxes) {
            if (entry.second.m_count == 0) {
                continue;
            }
            const StringRef text(entry.first);
            double grow = 0;
            ColorComponents color(0, 0, 0, 0);
            if (text.Contains("cell")) {
                grow = 1;
                color = ColorComponents(1, 0, 0, 0);
            } else if (text.StartsWith("table")) {
                grow = 2;
                color = ColorComponents(0, 1, 0, 0);
            } else {
                continue;
            }
            Rect rect = rect_of(entry.second);
            rect.Inflate(grow);
            const Annot square = Annot::Create(mp_doc->GetSDFDoc(), Annot::e_square, rect);
            square.SetColor(color);
            Annot::BorderStyle border;
            border.m_width = 2;
            square.SetBorderStyle(border);
            Page(page).AnnotPushBack(square);
        }
    }
    m_tag_boxes.clear();
    mp_current_tag_box = nullptr;
}

}  // namespace PDF
}  // namespace qel

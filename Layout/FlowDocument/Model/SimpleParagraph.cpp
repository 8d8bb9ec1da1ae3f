/*
 * Implements the paragraph: its list membership, the making of its runs, fields and nested
 * paragraphs, its properties, checks and copies. List state sits in m_list_info, which the
 * paragraph owns and which may exist without a list; the list keeps its own record of items, so
 * joining, detaching and leaving deal with both sides. When the paragraph has no item information
 * of its own, the one kept by a tracked change can stand in for it. Text styles for new runs are
 * based on the paragraph's style. The free functions at the end walk the tree for the next
 * paragraph, a tab or a background colour.
 */
#include "Layout/FlowDocument/Model/SimpleParagraph.h"

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/Private/ListNumbering.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

SimpleParagraph::SimpleParagraph(iContentNodeBase& parent, const StyleHandle& style)
    : iParagraph(parent, style), m_id(parent.GetResourceProvider().NextElementId()) {}

SimpleParagraph::~SimpleParagraph() {
    // The prior record of a property change goes while the current one still holds the list.
    GetResourceProvider().GetDocument().GetTrackChangesManager().OnElementRemoved(this);
    // Comes after the manager has dropped its records, since those may still need the current list
    // information.
    RemoveListInfo();
}

// The paragraph's own information wins; the prior one from a tracked change counts only when there
// is none. The result can be null.
SimpleListItemInfo* SimpleParagraph::GetEffectiveListInfo() const {
    return m_list_info != nullptr ? m_list_info : PriorListItemInfo(*this);
}

// The new information is made and stored before the old is destroyed, so m_list_info does not
// point to a destroyed object at any moment. On a paragraph without information the old pointer is
// null, and DestroyListItemInfo has to accept that.
SimpleListItemInfo& SimpleParagraph::ReplaceListInfo(SimpleList& list) {
    SimpleListItemInfo* made = MakeListItemInfo(*this, &list);
    SimpleListItemInfo* old = m_list_info;
    m_list_info = made;
    DestroyListItemInfo(old);
    return *made;
}

// Finds the list by id or has the manager make it. The paragraph is handed to the manager, so
// there is no AddItem call here as there is in StartNewList.
SimpleListItemInfo& SimpleParagraph::JoinList(std::int32_t id, ListStyleHandle style) {
    SimpleList& list = GetResourceProvider().GetDocument().GetListManager().GetOrCreateList(
        this, std::move(style), id);
    return ReplaceListInfo(list);
}

SimpleListItemInfo& SimpleParagraph::StartNewList(ListStyleHandle style) {
    SimpleList& list =
        GetResourceProvider().GetDocument().GetListManager().CreateList(std::move(style));
    // CreateList is not told about the paragraph, so it is added as an item here.
    list.AddItem(*this);
    return ReplaceListInfo(list);
}

void SimpleParagraph::RemoveListInfo() {
    SimpleListItemInfo* old = m_list_info;
    // Cleared before the destruction, so code that runs during it finds no information instead of
    // a dying one.
    m_list_info = nullptr;
    DestroyListItemInfo(old);
}

// Takes the paragraph out of the list's items only. m_list_info stays and still names the list,
// which is how RejoinList finds it again. Both do nothing for information without a list.
void SimpleParagraph::DetachFromList() {
    if (m_list_info != nullptr && m_list_info->GetList() != nullptr) {
        m_list_info->GetList()->RemoveItem(*this);
    }
}

void SimpleParagraph::RejoinList() {
    if (m_list_info != nullptr && m_list_info->GetList() != nullptr) {
        m_list_info->GetList()->AddItem(*this);
    }
}

// Both the prior and the current information may refer to the list, so both are handled. The
// current one is removed only if it belongs to this very list; membership of another list is left
// alone.
void SimpleParagraph::LeaveList(const SimpleList& list) {
    if (SimpleListItemInfo* prior = PriorListItemInfo(*this)) {
        prior->ForgetList(list);
    }
    if (m_list_info != nullptr && m_list_info->GetList() == &list) {
        // Must come before RemoveListInfo, which destroys the object.
        m_list_info->ForgetList(list);
        RemoveListInfo();
    }
}

std::uint16_t SimpleParagraph::SetFlags(std::uint16_t bits) {
    // The list is marked only when the hidden bit really changes from 0 to 1. Setting it on a
    // paragraph already hidden leaves the list unmarked; ClearFlags does the same for the change
    // from 1 to 0.
    if ((bits & kHidden) != 0 && (GetFlags() & kHidden) == 0 && m_list_info != nullptr &&
        m_list_info->GetList() != nullptr) {
        m_list_info->GetList()->MarkChanged();
    }
    return iParagraph::SetFlags(bits);
}

std::uint16_t SimpleParagraph::ClearFlags(std::uint16_t bits) {
    if ((bits & kHidden) != 0 && (GetFlags() & kHidden) != 0 && m_list_info != nullptr &&
        m_list_info->GetList() != nullptr) {
        m_list_info->GetList()->MarkChanged();
    }
    return iParagraph::ClearFlags(bits);
}

SimpleTextRun* SimpleParagraph::AddTextRun(StringRef text) {
    return InsertTextRun(text, MakeTextStyleHandle(), ChildPosition::AtEnd());
}

SimpleTextRun* SimpleParagraph::AddTextRunLike(const iTextRun& source) {
    // The source may belong to another document, so its style is copied by way of this paragraph's
    // style manager. A source without a text style gets a new one based on this paragraph.
    const StyleHandle handle = source.GetTextStyle() != nullptr
                                   ? CopyTextStyleHandle(source.GetStyleHandle(), GetStyleManager())
                                   : MakeTextStyleHandle();
    return InsertTextRun(source.GetText(), handle, ChildPosition::AtEnd());
}

SimpleTextRun* SimpleParagraph::AddEmptyRun() {
    return InsertTextRun(StringRef(), MakeTextStyleHandle(), ChildPosition::AtEnd());
}

SimpleField* SimpleParagraph::AddField(std::int32_t kind) {
    // A page-count field starts with the signal text as its content; other kinds start empty.
    const StringRef text =
        kind == FieldKind::kPageCount ? StringRef(kPageCountSignal) : StringRef();
    return InsertField(kind, text, MakeTextStyleHandle(), ChildPosition::AtEnd());
}

SimpleParagraph* SimpleParagraph::AddParagraph() {
    return InsertParagraph(CopyOfStyle(), ChildPosition::AtEnd());
}

SimpleSignal* SimpleParagraph::InsertSignal(std::int32_t kind, ChildPosition position) {
    // The signal goes into the innermost content node, which need not be this paragraph.
    return InnermostContentNode().Create<SimpleSignal>(position, kind);
}

// Makes a new style with the paragraph's style as its base. Settings given to a run then stay in
// the run's style and do not alter the paragraph.
StyleHandle SimpleParagraph::MakeTextStyleHandle() {
    iParagraphStyle& own = iContentNodeBase::GetStyle();
    const StyleHandle handle = GetStyleManager().CreateParagraphStyle();
    handle.Resolve()->AddBase(own, 0, 0);
    return handle;
}

// The flags decide first and need no context. Without a context an unflagged paragraph is never
// skipped; with one, having children keeps it, and only an empty one is left to
// IsSkippedParagraph.
bool SimpleParagraph::IsSkipped(const PlacementContext* context) const {
    if ((GetFlags() & (kSkipped | kHidden)) != 0) {
        return true;
    }
    if (context == nullptr) {
        return false;
    }
    if (HasChildren(false, context)) {
        return false;
    }
    return IsSkippedParagraph(context);
}

bool SimpleParagraph::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropId:
            // Returns without a notification, unlike the other properties that are accepted.
            m_id = value.UInt32OrZero();
            return true;
        case kPropListInfo:
            // The value is not looked at: setting this id directly removes the information, which
            // fits the null that SerializeProperties writes when there is none. Real contents go
            // in through GetSubProperties.
            RemoveListInfo();
            NotifyContentChanged(GetResourceProvider(), *this);
            return true;
        default:
            if (!iContentElement::SetProperty(id, value)) {
                return false;
            }
            NotifyContentChanged(GetResourceProvider(), *this);
            return true;
    }
}

iSettableProperties* SimpleParagraph::GetSubProperties(std::uint16_t id, std::int32_t index) {
    switch (id) {
        case kPropStyle:
            return &GetStyle();
        case kPropBorders: {
            iParagraphStyle& style = GetStyle();
            // Borders are not created by asking for them; a style without borders gives null.
            return style.HasBorders() ? &style.GetMutableBorders() : nullptr;
        }
        case kPropListInfo:
            // Asking for the list information creates it when missing, still without a list, so
            // that its properties have somewhere to go. A mere lookup thus changes the paragraph.
            if (m_list_info == nullptr) {
                m_list_info = MakeListItemInfo(*this, nullptr);
            }
            return m_list_info;
        default:
            return iContentElement::GetSubProperties(id, index);
    }
}

// A paragraph with a nested paragraph directly inside must contain a tab somewhere, in its own
// runs or in those of nested paragraphs. Without a nested one only the general node check applies.
bool SimpleParagraph::Validate(std::vector<std::string>* messages) const {
    bool nested = false;
    for (const iContentElement* c = FirstChild(); c != nullptr && !nested; c = c->NextElement()) {
        nested = c->AsConst<SimpleParagraph>() != nullptr;
    }
    if (!nested) {
        return iContentNode::Validate(messages);
    }
    const bool has_tab = ContainsTab(*this);
    static const char* const kNestedWithoutTabs =
        "Have a nested paragraphwithout tabs: malformed flow document";
    if (!has_tab && messages != nullptr &&
        (messages->empty() || messages->back() != kNestedWithoutTabs)) {
        messages->push_back(kNestedWithoutTabs);
    }
    // Run before the results are combined, so its messages are collected even when the tab is
    // missing.
    const bool valid = iContentNode::Validate(messages);
    return valid && has_tab;
}

void SimpleParagraph::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    if (const iParagraphStyle* style = m_style.Resolve()) {
        serializer.BeginPropertyNode("PStyle", kPropStyle);
        style->SerializeProperties(serializer, flags);
        serializer.EndNode();
    } else if (all) {
        serializer.PutNullAt(kPropStyle);
    }
    if (m_list_info != nullptr) {
        serializer.BeginObjectAt(kPropListInfo);
        m_list_info->Serialize(serializer, flags);
        serializer.EndObject();
    } else if (all) {
        serializer.PutNullAt(kPropListInfo);
    }
    serializer.PutUInt32At(kPropId, m_id);
    SerializeNodeProperties(serializer, flags | 2);
    SerializeTrackedChanges(serializer, flags | 2);
}

iContentElement* SimpleParagraph::CloneInto(iContentNode& target, std::uint32_t options,
                                            ChildPosition position) const {
    // With option bit 8 the copy shares this style handle; otherwise the style is added to the
    // target's manager. An empty handle is passed on as it is, because there is no style to
    // dereference.
    const StyleHandle style = (options & 8) != 0 || m_style.IsEmpty()
                                  ? m_style
                                  : target.GetStyleManager().AddParagraphStyle(*m_style.Resolve());
    SimpleParagraph* copy = target.InsertParagraph(style, position);
    if (copy == nullptr) {
        return nullptr;
    }
    if (m_continuation) {
        copy->SetContinuation();
    }
    copy->m_lines_from_origin = m_lines_from_origin;
    FinishCopy(*copy, options);
    if (m_list_info != nullptr) {
        // Item information of no list yet gives the copy its own of no list: joining would put
        // the copy in a list that the paragraph is not in.
        SimpleListItemInfo* info = nullptr;
        if (m_list_info->GetList() != nullptr) {
            // Joins by id in the copy's own document, where the list is made if it is not there
            // yet.
            info = &copy->JoinList(m_list_info->GetListId(), m_list_info->GetListStyle());
        } else {
            copy->m_list_info = MakeListItemInfo(*copy, nullptr);
            info = copy->m_list_info;
            info->SetListStyle(m_list_info->GetListStyle());
        }
        info->SetIndentationLevel(m_list_info->GetIndentationLevel());
        info->SetRestartNumbering(m_list_info->GetRestartNumbering());
    }
    // Done last, so the copy ends with this paragraph's flag word whatever the steps above did to
    // it.
    copy->AssignFlags(GetFlags());
    return copy;
}

const iBoxBorder* SimpleParagraph::GetBorders() const {
    const iParagraphStyle& style = iContentNodeBase::GetStyle();
    return style.HasBorders() ? &style.GetBorders() : nullptr;
}

iBoxBorder* SimpleParagraph::GetBorders() {
    iParagraphStyle* style = m_style.Resolve();
    // Reads the handle directly, so a paragraph with an empty handle gives null without going
    // through GetStyle().
    return style != nullptr && style->HasBorders() ? &style->GetMutableBorders() : nullptr;
}

void SimpleParagraph::SetBorders(const iBoxBorder* borders) {
    // Null leaves existing borders as they are; it does not remove them.
    if (borders != nullptr) {
        GetOrCreateBorders(borders);
    }
}

iBoxBorder& SimpleParagraph::GetOrCreateBorders(const iBoxBorder* copy_from) {
    iBoxBorder& border = GetStyle().GetMutableBorders();
    // The caller may pass the paragraph's own borders, and copying an object onto itself is
    // avoided.
    if (copy_from != nullptr && copy_from != &border) {
        border.CopyFrom(*copy_from);
    }
    return border;
}

// A next sibling that is not a paragraph ends the search with null; it is not stepped over.
// Without a sibling, the search goes on only if the parent is a section, and then looks at the
// first child of the following section alone. An empty following section gives null.
SimpleParagraph* NextParagraph(SimpleParagraph& paragraph) {
    if (iContentElement* next = paragraph.Next()) {
        return next->As<SimpleParagraph>();
    }
    iContentNodeBase* parent = paragraph.GetParent();
    if (parent == nullptr) {
        return nullptr;
    }
    DocumentSection* section = parent->ElementPart().As<DocumentSection>();
    if (section == nullptr || section->Next() == nullptr) {
        return nullptr;
    }
    DocumentSection* following = section->Next()->As<DocumentSection>();
    if (following == nullptr || following->FirstChild() == nullptr) {
        return nullptr;
    }
    return following->FirstChild()->As<SimpleParagraph>();
}

bool ContainsTab(const SimpleParagraph& paragraph) {
    // Uses its own stack instead of recursion, so deep nesting does not use up the call stack.
    // Runs and nested paragraphs are looked at; children of other types are passed over.
    std::vector<const iContentNode*> pending{&paragraph};
    while (!pending.empty()) {
        const iContentNode* node = pending.back();
        pending.pop_back();
        std::vector<const iContentNode*> nested;
        for (const iContentElement* c = node->FirstChild(); c != nullptr; c = c->NextElement()) {
            if (const SimpleTextRun* run = c->AsConst<SimpleTextRun>()) {
                if (run->GetText().Contains('\t')) {
                    return true;
                }
            } else if (const SimpleParagraph* inner = c->AsConst<SimpleParagraph>()) {
                nested.push_back(inner);
            }
        }
        // Pushed in reverse so that the first nested paragraph is popped first: for A and B the
        // stack receives B, then A.
        pending.insert(pending.end(), nested.rbegin(), nested.rend());
    }
    return false;
}

// Walks from the paragraph up through its parents and takes the first colour whose top 8 bits are
// not 0, asking the borders before the style at each node. For example, 0x00FFFFFF is passed over
// and 0x80FF0000 is returned unblended. If no node has such a colour, the document's user value is
// the answer.
std::uint32_t EffectiveBackgroundColor(const SimpleParagraph& paragraph) {
    for (const iContentNodeBase* node = &paragraph; node != nullptr;
         node = node->ElementPart().GetParent()) {
        if (const iBoxBorder* borders = node->GetBorders()) {
            if ((borders->GetBackground() >> 24) != 0) {
                return borders->GetBackground();
            }
        }
        const std::uint32_t style = node->GetStyle().GetBackground();
        if ((style >> 24) != 0) {
            return style;
        }
    }
    return paragraph.GetResourceProvider().GetDocument().GetUserValue();
}

}  // namespace Layout
}  // namespace qel

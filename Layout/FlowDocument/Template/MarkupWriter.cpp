#include "Layout/FlowDocument/Template/MarkupWriter.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

#include "Common/ExceptionKinds.h"
#include "Common/StdStringStream.h"
#include "Common/StringPrintf.h"
#include "Common/UnicodeUtils.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Template/CSSToLayout.h"
#include "Layout/FlowDocument/Template/Private/MarkdownToLayout.h"
#include "Layout/FlowDocument/Template/Private/TemplateError.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"

namespace qel {
namespace Template {

using Layout::iContentElement;
using Layout::iContentNode;
using Layout::iTextRun;
using Layout::iTextStyledElement;
using Layout::SimpleParagraph;
using Layout::StyleHandle;

namespace {

constexpr const char* kFile = "Layout/FlowDocument/Template/MarkupWriter";
// The code of HTML parse warnings in a fill's sink.
constexpr std::uint32_t kParseErrorCategory = 1;
using Layout::SimpleTemplateNode;

// The built-in markers of list levels: bullets by depth, then number formats by depth. Each
// bullet is a character that its face draws.
constexpr const char* kListDeclarations[6] = {
    "list-style: '\xE2\x80\xA2'; font-family: 'Symbol'",
    "list-style: 'o';            font-family: 'Courier New'",
    "list-style: '\xE2\x96\xAA'; font-family: 'DejaVu Sans'",
    "list-style: decimal",
    "list-style: lower-alpha",
    "list-style: lower-roman",
};

// Lists indent their items by a step per level down to this many levels; deeper lists keep the
// indent of the last, so that deep nesting cannot push the text off the page.
constexpr std::int32_t kIndentedListLevels = 9;
constexpr double kListIndentStep = 36.0;

// The signal whose place is a jump target of its own.
constexpr std::int32_t kJumpTargetSignal = 10;

// Whether the element is a text run without text (no field): it shows nothing.
bool IsEmptyTextRun(const iContentElement& element) {
    const iTextRun* run = element.AsConst<iTextRun>();
    return run != nullptr && element.AsConst<Layout::SimpleField>() == nullptr &&
           run->GetText().IsEmpty();
}

const MarkupAttribute* FindAttribute(const MarkupElement& element, const char* name) {
    for (const MarkupAttribute& attribute : element.m_attributes) {
        if (attribute.m_name.EqualsIgnoreCase(name)) {
            return &attribute;
        }
    }
    return nullptr;
}

// A whole decimal integer with an optional sign, at most 32 characters.
bool ParseWholeNumber(StringRef text, std::int64_t& out) {
    const std::string_view value(text.Data(), text.Length());
    if (value.empty() || value.size() > 32) {
        return false;
    }
    std::size_t i = value[0] == '+' || value[0] == '-' ? 1 : 0;
    if (i == value.size()) {
        return false;
    }
    std::int64_t number = 0;
    for (; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') {
            return false;
        }
        if (number < 0x100000000LL) {
            number = number * 10 + (value[i] - '0');
        }
    }
    out = value[0] == '-' ? -number : number;
    return true;
}

// A handle on a new style of the paragraph's manager with the text properties of `style`.
StyleHandle RegisterTextStyle(SimpleParagraph& paragraph, const Layout::iTextStyle& style) {
    StyleHandle handle = paragraph.MakeTextStyleHandle();
    if (Layout::iParagraphStyle* made = handle.Resolve()) {
        made->CopyFrom(style);
    }
    return handle;
}

// The bytes of `text` from `begin` to `end`.
StringRef Piece(std::string_view text, std::size_t begin, std::size_t end) {
    return StringRef(text.data() + begin, static_cast<std::uint32_t>(end - begin));
}

// One look that `enclosing` has apart from `base`, set on `text` when `text` has it as `base`
// does.
template <class T, class Arg>
void InheritLook(Layout::iTextStyle& text, const Layout::iTextStyle& enclosing,
                 const Layout::iTextStyle& base, T (Layout::iTextStyle::*get)() const,
                 void (Layout::iTextStyle::*set)(Arg)) {
    const T from_base = (base.*get)();
    const T inherited = (enclosing.*get)();
    if (!(inherited == from_base) && (text.*get)() == from_base) {
        (text.*set)(inherited);
    }
}

// The looks that elements give their content (the tags' and their inline style's: face, size,
// weight, slant, lines, colours) that `enclosing` has apart from `base`, set on `text` wherever
// `text` has them as `base` does: a paragraph's own look (a heading's size and weight) stays, the
// rest comes from the elements it lies in.
void InheritElementLooks(Layout::iTextStyle& text, const Layout::iTextStyle& enclosing,
                         const Layout::iTextStyle& base) {
    using Style = Layout::iTextStyle;
    InheritLook(text, enclosing, base, &Style::GetFontSize, &Style::SetFontSize);
    InheritLook(text, enclosing, base, &Style::GetFontFace, &Style::SetFontFace);
    InheritLook(text, enclosing, base, &Style::GetBold, &Style::SetBold);
    InheritLook(text, enclosing, base, &Style::GetItalic, &Style::SetItalic);
    InheritLook(text, enclosing, base, &Style::GetUnderlineStyle, &Style::SetUnderlineStyle);
    InheritLook(text, enclosing, base, &Style::GetUnderlineColor, &Style::SetUnderlineColor);
    InheritLook(text, enclosing, base, &Style::GetStrikethrough, &Style::SetStrikethrough);
    InheritLook(text, enclosing, base, &Style::GetTextBackgroundColor,
                &Style::SetTextBackgroundColor);
    const Layout::ColorValue colour = enclosing.GetColor();
    const Layout::ColorValue base_colour = base.GetColor();
    const Layout::ColorValue own = text.GetColor();
    const auto same = [](const Layout::ColorValue& a, const Layout::ColorValue& b) {
        return a.m_auto == b.m_auto && (a.m_auto || a.m_color == b.m_color);
    };
    if (!same(colour, base_colour) && same(own, base_colour)) {
        text.SetColor(colour.m_color, colour.m_auto);
    }
}

}  // namespace

HTMLToLayout::HTMLToLayout(Layout::SimpleFlowDocument& document, const InsertionPath& path,
                           Layout::RunInfoSink* sink)
    : m_sink(sink), m_document(document), m_stack(path) {
    if (m_stack.size() < 3 || m_stack.back()->As<iTextStyledElement>() == nullptr ||
        m_stack[m_stack.size() - 2]->As<SimpleParagraph>() == nullptr) {
        Layout::RaiseLayoutAssert("path.size() >= 3", 120, kFile, "HTMLToLayout");
    }
    if (const Layout::iTextStyle* run_style = CurrentRun()->GetTextStyle()) {
        m_text_style = *run_style;
    }
    SimpleParagraph* paragraph = CurrentParagraph();
    paragraph->GetStyle();
    m_base_style = paragraph->GetStyleHandle();
    if (Layout::iParagraphStyle* base = m_base_style.Resolve()) {
        base->CopyFrom(m_text_style);
    }
}

HTMLToLayout::~HTMLToLayout() = default;

SimpleParagraph* HTMLToLayout::CurrentParagraph() const {
    return m_stack[m_stack.size() - 2]->As<SimpleParagraph>();
}

void HTMLToLayout::SeparateInsertionRun() {
    iContentElement* run = CurrentRun();
    const iTextRun* text_run = run->As<iTextRun>();
    const std::uint32_t length = text_run != nullptr ? text_run->GetText().Length() : 0;
    if (length > m_offset) {
        m_stack.back() = run->CloneInto(*CurrentParagraph(), 1, Layout::ChildPosition::Before(run));
    }
}

void HTMLToLayout::AppendText(StringRef text) {
    struct FieldName {
        std::string_view m_name;
        std::int32_t m_kind;
        const char* m_own_text;
    };
    static constexpr FieldName kFieldNames[] = {
        {"{{PageNumber}}", Layout::FieldKind::kPageNumber, ""},
        {"{{NumberOfPages}}", Layout::FieldKind::kPageCount, Layout::kPageCountSignal},
    };
    constexpr std::size_t kNames = std::size(kFieldNames);
    const std::string_view all(text.DataOrEmpty(), text.Length());
    // The next place of each name at or after the text not yet appended: each search goes on
    // from where the last one of its name stopped, so that the text is read once per name.
    std::size_t next[kNames];
    for (std::size_t i = 0; i < kNames; ++i) {
        next[i] = all.find(kFieldNames[i].m_name);
    }
    std::size_t done = 0;
    while (true) {
        std::size_t first = 0;
        for (std::size_t i = 1; i < kNames; ++i) {
            if (next[i] < next[first]) {
                first = i;
            }
        }
        const std::size_t at = next[first];
        if (at == std::string_view::npos) {
            // Text without a field name, also an empty one, goes in as it is.
            if (done < all.size() || text.IsEmpty()) {
                AppendPlainText(Piece(all, done, all.size()));
            }
            return;
        }
        if (at > done) {
            AppendPlainText(Piece(all, done, at));
        }
        AppendField(kFieldNames[first].m_kind, kFieldNames[first].m_own_text);
        done = at + kFieldNames[first].m_name.size();
        for (std::size_t i = 0; i < kNames; ++i) {
            if (next[i] != std::string_view::npos && next[i] < done) {
                next[i] = all.find(kFieldNames[i].m_name, done);
            }
        }
    }
}

void HTMLToLayout::AppendField(std::int32_t kind, StringRef text) {
    SeparateInsertionRun();
    SimpleParagraph* paragraph = CurrentParagraph();
    const StyleHandle handle = RegisterTextStyle(*paragraph, m_text_style);
    iContentElement* field =
        paragraph->InsertField(kind, text, handle, Layout::ChildPosition::After(CurrentRun()));
    field->SetFlags(SimpleTemplateNode::kTemplateInserted);
    iContentElement* after =
        paragraph->InsertTextRun(StringRef(), handle, Layout::ChildPosition::After(field));
    after->SetFlags(SimpleTemplateNode::kTemplateInserted);
    m_stack.back() = after;
    m_offset = 0;
}

void HTMLToLayout::AppendPlainText(StringRef text) {
    iContentElement* current = CurrentRun();
    iTextRun* run = current->As<iTextRun>();
    const Layout::iTextStyle* run_style = current->GetTextStyle();
    if (run != nullptr && run_style != nullptr && m_text_style.Equals(*run_style) &&
        run->GetLinkTarget().IsEmpty() &&
        (current->GetFlags() & SimpleTemplateNode::kTemplateInserted) != 0) {
        run->InsertText(text, m_offset);
        m_offset += text.Length();
        return;
    }
    SeparateInsertionRun();
    SimpleParagraph* paragraph = CurrentParagraph();
    const StyleHandle handle = RegisterTextStyle(*paragraph, m_text_style);
    current = CurrentRun();
    run = current->As<iTextRun>();
    if (run != nullptr && run->GetText().IsEmpty()) {
        current->SetFlags(SimpleTemplateNode::kTemplateInserted);
        run->SetText(text);
        run->GetStyleHandle() = handle;
    } else {
        iContentElement* made =
            paragraph->InsertTextRun(text, handle, Layout::ChildPosition::After(current));
        made->SetFlags(SimpleTemplateNode::kTemplateInserted);
        m_stack.back() = made;
    }
    m_offset = text.Length();
}

void HTMLToLayout::AppendLinkText(StringRef text, StringRef url) {
    SeparateInsertionRun();
    SimpleParagraph* paragraph = CurrentParagraph();
    const StyleHandle handle = RegisterTextStyle(*paragraph, m_text_style);
    Layout::SimpleHyperLinkTextRun* made = paragraph->InsertHyperLinkTextRun(
        text, handle, url, Layout::ChildPosition::After(CurrentRun()));
    made->SetFlags(SimpleTemplateNode::kTemplateInserted);
    if (url.Length() > 1 && url.Front() == '#') {
        m_fragment_links.push_back(made);
    }
    m_stack.back() = made;
    m_offset = text.Length();
}

bool HTMLToLayout::HasContentBeforeInsertionPoint() const {
    const iContentElement* current = CurrentRun();
    if (m_offset != 0) {
        return true;
    }
    for (const iContentElement* child = CurrentParagraph()->FirstChild();
         child != nullptr && child != current; child = child->NextElement()) {
        if (!IsEmptyTextRun(*child)) {
            return true;
        }
    }
    return false;
}

void HTMLToLayout::AppendJumpTarget(const std::string& name) {
    SeparateInsertionRun();
    SimpleParagraph* paragraph = CurrentParagraph();
    const StyleHandle handle = RegisterTextStyle(*paragraph, m_text_style);
    Layout::SimpleSignal* signal =
        paragraph->InsertSignal(kJumpTargetSignal, Layout::ChildPosition::After(CurrentRun()));
    signal->SetFlags(SimpleTemplateNode::kTemplateInserted);
    // A number of its own among the element ids, so that no paragraph's jump target shares it;
    // no name, so that it makes no outline item.
    const std::uint32_t id = paragraph->GetResourceProvider().NextElementId();
    signal->NewStructProps().m_id = static_cast<std::int32_t>(id);
    m_targets.emplace(name, id);
    iContentElement* after =
        paragraph->InsertTextRun(StringRef(), handle, Layout::ChildPosition::After(signal));
    after->SetFlags(SimpleTemplateNode::kTemplateInserted);
    m_stack.back() = after;
    m_offset = 0;
}

void HTMLToLayout::NameTarget(StringRef name) {
    if (name.IsEmpty() || m_targets.count(name.ToString()) != 0) {
        return;
    }
    if (!m_paragraph_open) {
        m_pending_targets.push_back(name.ToString());
    } else if (HasContentBeforeInsertionPoint()) {
        // Inside a paragraph the target is its place in the text: a jump lands on the line
        // that holds it, which may be pages after the paragraph's first.
        AppendJumpTarget(name.ToString());
    } else {
        m_targets.emplace(name.ToString(), CurrentParagraph()->GetId());
    }
}

void HTMLToLayout::NameTargets(const MarkupElement& element) {
    // An element's id, and an anchor's name, name the paragraph that holds the element's
    // content (or, for an empty element, its place): in-document links to them jump there.
    if (const MarkupAttribute* id = FindAttribute(element, "id")) {
        NameTarget(id->m_value);
    }
    if (element.m_tag == HTMLTag::kA) {
        if (const MarkupAttribute* name = FindAttribute(element, "name")) {
            NameTarget(name->m_value);
        }
    }
}

void HTMLToLayout::ResolveFragmentLinks() {
    for (Layout::SimpleHyperLinkTextRun* run : m_fragment_links) {
        const StringRef fragment = run->GetLinkTarget().Substr(1);
        auto target = m_targets.find(fragment.ToString());
        if (target == m_targets.end()) {
            // A fragment names an id in its percent-encoded form ("#caf%C3%A9" for "café").
            StdStringStream decoded;
            const StringRef name = PercentDecode(fragment, decoded);
            if (!name.IsEmpty()) {
                target = m_targets.find(name.ToString());
            }
        }
        if (target != m_targets.end()) {
            // "@" and a paragraph's number: a jump to where the paragraph is laid out.
            run->SetLinkTarget(StringRef("@" + std::to_string(target->second)));
        }
    }
    m_fragment_links.clear();
}

void HTMLToLayout::RemoveEmptyParagraphs() {
    std::vector<std::uint32_t> targets;
    for (const auto& target : m_targets) {
        targets.push_back(target.second);
    }
    for (SimpleParagraph* paragraph : m_made_paragraphs) {
        if (paragraph->HasListInfo() ||
            std::find(targets.begin(), targets.end(), paragraph->GetId()) != targets.end()) {
            continue;
        }
        bool empty = true;
        for (const iContentElement* child = paragraph->FirstChild(); child != nullptr && empty;
             child = child->NextElement()) {
            empty = IsEmptyTextRun(*child);
        }
        if (empty) {
            paragraph->GetParent()->DeleteChild(paragraph);
        }
    }
    m_made_paragraphs.clear();
}

void HTMLToLayout::LoadFrom(iContentElement* paragraph) {
    m_stack.pop_back();
    m_stack.pop_back();
    m_stack.push_back(paragraph);
    iContentNode* node = paragraph->AsNode();
    while (node != nullptr && node->FirstChild() != nullptr) {
        iContentElement* child = node->FirstChild();
        m_stack.push_back(child);
        if (child->As<iTextStyledElement>() != nullptr) {
            break;
        }
        node = child->AsNode();
    }
    m_offset = 0;
}

SimpleParagraph* HTMLToLayout::OpenParagraph(const StyleHandle& style) {
    iContentElement* run = CurrentRun();
    SimpleParagraph* made = nullptr;
    if (run->Next() != nullptr) {
        SeparateInsertionRun();
        run = CurrentRun();
        made = Layout::SplitBuilderNode(m_stack, run);
        if (made == nullptr) {
            Layout::RaiseLayoutAssert("new_paragraph", 205, kFile, "OpenParagraph");
        }
        // Text goes into a run of its own: a field that moved first never takes it.
        iContentElement* first = made->FirstChild();
        if (first == nullptr || first->As<iTextStyledElement>() == nullptr ||
            first->As<Layout::SimpleField>() != nullptr) {
            run->CloneInto(*made, 1, Layout::ChildPosition::AtIndex(0))
                ->SetFlags(SimpleTemplateNode::kTemplateInserted);
        }
    } else {
        SimpleParagraph* paragraph = CurrentParagraph();
        iContentNode* parent = m_stack[m_stack.size() - 3]->AsNode();
        if (parent == nullptr) {
            Layout::RaiseLayoutAssert("parent", 215, kFile, "OpenParagraph");
        }
        made = paragraph->CloneInto(*parent, 2, Layout::ChildPosition::After(paragraph))
                   ->As<SimpleParagraph>();
        made->SetFlags(SimpleTemplateNode::kTemplateInserted);
        run->CloneInto(*made, 1, Layout::ChildPosition::AtIndex(0))
            ->SetFlags(SimpleTemplateNode::kTemplateInserted);
    }
    m_made_paragraphs.push_back(made);
    // The names given by elements that opened before any paragraph of theirs name this one.
    for (std::string& name : m_pending_targets) {
        m_targets.emplace(std::move(name), made->GetId());
    }
    m_pending_targets.clear();
    // The copy of a heading's paragraph is body text unless a style is given: only the
    // heading's own paragraph has its size, its spacing, its outline entry and its tag.
    const bool after_heading = m_after_heading;
    m_after_heading = false;
    const Layout::iParagraphStyle* source = style.Resolve();
    if (source == nullptr && after_heading) {
        source = m_base_style.Resolve();
    }
    if (source != nullptr) {
        made->GetStyleHandle() = made->GetStyleManager().AddParagraphStyle(*source);
    }
    LoadFrom(made);
    return made;
}

void HTMLToLayout::EndHeading() {
    m_paragraph_open = false;
    m_after_heading = true;
    m_text_style = EnclosingStyle();
}

void HTMLToLayout::BeginParagraph(const StyleHandle& style) {
    SimpleParagraph* paragraph = OpenParagraph(style);
    if (const Layout::iParagraphStyle* source = style.Resolve()) {
        m_text_style = *source;
        const Layout::iParagraphStyle* base = m_base_style.Resolve();
        InheritElementLooks(m_text_style, EnclosingStyle(),
                            base != nullptr ? static_cast<const Layout::iTextStyle&>(*base)
                                            : m_document.GetDefaultStyle());
    }
    if (m_list_level == -1) {
        paragraph->RemoveListInfo();
    }
    m_paragraph_open = true;
}

std::int32_t HTMLToLayout::StyleLevel() const {
    return std::min(m_list_level, Layout::kMaxListLevels - 1);
}

bool HTMLToLayout::TooDeep(std::size_t depth, std::size_t bound) {
    if (depth < bound) {
        return false;
    }
    if (!m_reported_depth && m_sink != nullptr) {
        m_sink->Report(ConcatArg("Markup nested deeper than ") + static_cast<std::int32_t>(bound) +
                           " levels is flattened",
                       kParseErrorCategory, 496, kFile, Layout::RunInfoSink::kWarning);
    }
    m_reported_depth = true;
    return true;
}

Layout::SimpleListStyleLevel* HTMLToLayout::BeginList(bool ordered) {
    if (m_flattened_lists != 0 ||
        TooDeep(static_cast<std::size_t>(m_list_level + 1), Layout::kMaxListLevels)) {
        ++m_flattened_lists;
        return nullptr;
    }
    ++m_list_level;
    m_imports.OpenSourceList(CurrentParagraph());
    if (m_list_style == nullptr) {
        m_list_style = std::make_shared<Layout::SimpleListStyle>();
    }
    // Lists nested deeper than a list style has levels share its last level.
    const std::int32_t index = StyleLevel();
    if (m_list_style->GetLevelCount() > index) {
        return nullptr;
    }
    Layout::SimpleListStyleLevel& level = m_list_style->GetOrCreateLevel(index);
    level.SetOrdered(ordered);
    level.SetParagraphStyle(CurrentParagraph()->GetStyleManager().CreateParagraphStyle());
    Layout::iParagraphStyle* marker = level.GetParagraphStyle().Resolve();
    marker->SetStartIndent(kListIndentStep * (std::min(index, kIndentedListLevels - 1) + 1));
    marker->SetTextIndent(-18);
    ApplyCSS(kListDeclarations[index % 3 + (ordered ? 3 : 0)], nullptr, &level,
             &m_document.GetDefaultStyle());
    return &level;
}

void HTMLToLayout::BeginListItem() {
    SimpleParagraph* paragraph = OpenParagraph();
    const iTextRun* run = CurrentRun()->As<iTextRun>();
    if (CurrentRun()->Next() != nullptr || (run != nullptr && !run->GetText().IsEmpty())) {
        // What followed the insertion point stays outside the item.
        SeparateInsertionRun();
        Layout::SplitBuilderNode(m_stack, CurrentRun());
    }
    if (m_list_style == nullptr) {
        // An item outside any list is a plain paragraph.
        m_paragraph_open = true;
        return;
    }
    Layout::SimpleListItemInfo* item = paragraph->GetListInfo();
    if (m_list_id == Layout::kNoListId) {
        item = &paragraph->StartNewList(m_list_style);
        m_imports.AdoptList(*item->GetList());
    } else if (item == nullptr || item->GetList() == nullptr || item->GetListId() != m_list_id) {
        item = &paragraph->JoinList(m_list_id, m_list_style);
    }
    item->SetIndentationLevel(StyleLevel());
    // The item takes its level's indents: the label hangs before the text, deeper levels
    // further in.
    item->ApplyLevelParagraphStyle();
    m_list_id = item->GetListId();
    Layout::MapImportedElement(*paragraph, m_imports);
    AppendText(StringRef());
    paragraph->GetStyle().SetSpaceAfter(0);
    m_paragraph_open = true;
}

void HTMLToLayout::EndList() {
    if (m_flattened_lists != 0) {
        --m_flattened_lists;
        return;
    }
    if (m_list_level < 0) {
        return;
    }
    const std::int32_t before = m_list_level--;
    m_imports.CloseSourceList();
    if (before != 0) {
        return;
    }
    const Layout::iParagraphStyle* base = m_base_style.Resolve();
    Layout::iParagraphStyle& style = CurrentParagraph()->GetStyle();
    if (base != nullptr && base->GetSpaceAfterAuto()) {
        style.SetSpaceAfterAuto(true);
    } else if (base != nullptr) {
        style.SetSpaceAfter(base->GetSpaceAfter());
    }
    m_list_style.reset();
    m_list_id = Layout::kNoListId;
}

void HTMLToLayout::AddHorizontalRule() {
    SimpleParagraph* paragraph = OpenParagraph();
    if (m_list_level == -1 && paragraph->GetListInfo() != nullptr) {
        // The rule's paragraph is a copy of the list's last item, but the list has ended: the
        // rule gets no label and none of the item's indents.
        if (const Layout::iParagraphStyle* base = m_base_style.Resolve()) {
            paragraph->GetStyleHandle() = paragraph->GetStyleManager().AddParagraphStyle(*base);
        }
        paragraph->RemoveListInfo();
    }
    Layout::SimpleBox* box = paragraph->AddBox(Layout::ChildPosition::AtIndex(0));
    box->SetFlags(SimpleTemplateNode::kTemplateInserted);
    box->SetSize(1, 1.5);
    box->SetHorizontalScalability(7);
    box->SetBackgroundColor(0xFF808080u);
    m_paragraph_open = false;
}

StyleHandle HTMLToLayout::ResolveHeadingStyle(std::int32_t level) {
    if (!(1 <= level && level <= 6)) {
        Layout::RaiseLayoutAssert("1 <= level && level <= 6", 300, kFile, "ResolveHeadingStyle");
    }
    for (std::int32_t n = level; n >= 1; --n) {
        const std::string name = "Heading" + std::to_string(n);
        StyleHandle found = m_document.GetStyleManager().FindNamedParagraphStyle(name);
        if (!found.IsEmpty()) {
            return found;
        }
    }
    return m_base_style;
}

const Layout::iTextStyle& HTMLToLayout::EnclosingStyle() const {
    for (auto entry = m_node_stack.rbegin(); entry != m_node_stack.rend(); ++entry) {
        if (entry->m_style != nullptr) {
            return *entry->m_style;
        }
    }
    if (const Layout::iParagraphStyle* base = m_base_style.Resolve()) {
        return *base;
    }
    return m_document.GetDefaultStyle();
}

void HTMLToLayout::OwnParagraphTextStyle() {
    auto style = std::make_unique<Layout::SimpleTextStyle>();
    *style = m_text_style;
    m_node_stack.back().m_style = std::move(style);
}

Layout::iTextStyle& HTMLToLayout::ElementTextStyle() {
    HTMLStackEntry& top = m_node_stack.back();
    if (top.m_style == nullptr) {
        // The top entry has none yet, so the enclosing style is the one below it.
        auto style = std::make_unique<Layout::SimpleTextStyle>();
        *style = EnclosingStyle();
        top.m_style = std::move(style);
    }
    return *top.m_style;
}

void HTMLToLayout::StartElement(const MarkupElement& element) {
    if (m_flattened_elements != 0 || TooDeep(m_node_stack.size(), kMaxNesting)) {
        // A flattened element opens nothing, but a paragraph, heading or list item still starts
        // a paragraph of its own, so that the words of flattened blocks stay apart.
        ++m_flattened_elements;
        if (element.m_tag == HTMLTag::kLi) {
            BeginListItem();
        } else if (element.m_tag == HTMLTag::kP ||
                   (element.m_tag >= HTMLTag::kH1 && element.m_tag <= HTMLTag::kH6)) {
            BeginParagraph(m_base_style);
        }
        return;
    }
    m_node_stack.push_back(HTMLStackEntry{element.m_tag, nullptr});
    Layout::SimpleListStyleLevel* level = nullptr;
    switch (element.m_tag) {
        case HTMLTag::kP:
            BeginParagraph(m_base_style);
            OwnParagraphTextStyle();
            break;
        case HTMLTag::kA:
            if (const MarkupAttribute* href = FindAttribute(element, "href")) {
                m_link = href->m_value.ToString();
                ElementTextStyle().SetColor(0xFF0000FFu, false);
                ElementTextStyle().SetUnderlineStyle(2);
            }
            break;
        case HTMLTag::kB:
        case HTMLTag::kStrong:
            ElementTextStyle().SetBold(true);
            break;
        case HTMLTag::kEm:
        case HTMLTag::kI:
            ElementTextStyle().SetItalic(true);
            break;
        case HTMLTag::kU:
        case HTMLTag::kIns:
            ElementTextStyle().SetUnderlineStyle(2);
            break;
        case HTMLTag::kOl: {
            level = BeginList(true);
            if (const MarkupAttribute* start = FindAttribute(element, "start")) {
                std::int64_t value = 0;
                if (!ParseWholeNumber(start->m_value, value)) {
                    ReportParseError(0, "List numbering start attribute is not a number");
                } else {
                    // A level set up by an earlier list at this depth takes the start too.
                    Layout::SimpleListStyleLevel& target =
                        level != nullptr ? *level : m_list_style->GetLevel(StyleLevel());
                    target.SetNumberingStart(
                        value < 0 ? 0
                                  : static_cast<std::uint32_t>(value > 0xFFFFFFFFLL ? 0xFFFFFFFFLL
                                                                                    : value));
                }
            }
            break;
        }
        case HTMLTag::kUl:
            level = BeginList(false);
            break;
        case HTMLTag::kLi:
            BeginListItem();
            break;
        case HTMLTag::kH1:
        case HTMLTag::kH2:
        case HTMLTag::kH3:
        case HTMLTag::kH4:
        case HTMLTag::kH5:
        case HTMLTag::kH6:
            BeginParagraph(ResolveHeadingStyle(static_cast<std::int32_t>(element.m_tag) -
                                               static_cast<std::int32_t>(HTMLTag::kH1) + 1));
            OwnParagraphTextStyle();
            break;
        default:
            break;
    }
    NameTargets(element);
    if (const MarkupAttribute* style = FindAttribute(element, "style")) {
        ApplyCSS(style->m_value, &ElementTextStyle(), level, &m_document.GetDefaultStyle());
    }
    if (m_node_stack.back().m_style != nullptr) {
        m_text_style = *m_node_stack.back().m_style;
    }
}

void HTMLToLayout::EndElement(const MarkupElement& element) {
    if (m_flattened_elements != 0) {
        --m_flattened_elements;
        return;
    }
    if (!(!m_node_stack.empty() && m_node_stack.back().m_tag == element.m_tag)) {
        RaiseTemplateError("!m_node_stack.empty() && m_node_stack.back().m_tag == el.m_tag", 420,
                           "Layout/FlowDocument/Template/HTMLToLayout", "EndElement",
                           "Template error: Mismatched HTML tags.");
    }
    const bool had_style = m_node_stack.back().m_style != nullptr;
    m_node_stack.pop_back();
    if (had_style) {
        m_text_style = EnclosingStyle();
    }
    switch (element.m_tag) {
        case HTMLTag::kP:
        case HTMLTag::kLi:
            m_paragraph_open = false;
            break;
        case HTMLTag::kA:
            m_link.clear();
            break;
        case HTMLTag::kH1:
        case HTMLTag::kH2:
        case HTMLTag::kH3:
        case HTMLTag::kH4:
        case HTMLTag::kH5:
        case HTMLTag::kH6:
            EndHeading();
            break;
        case HTMLTag::kOl:
        case HTMLTag::kUl:
            EndList();
            break;
        default:
            break;
    }
}

void HTMLToLayout::EmptyElement(const MarkupElement& element) {
    if (element.m_tag == HTMLTag::kBr) {
        AppendText("\n");
    } else if (element.m_tag == HTMLTag::kHr) {
        AddHorizontalRule();
    }
    NameTargets(element);
}

void HTMLToLayout::HandleText(StringRef text) {
    if (!m_paragraph_open) {
        BeginParagraph(m_base_style);
    }
    if (!m_link.empty()) {
        AppendLinkText(text, m_link);
    } else {
        AppendText(text);
    }
}

void HTMLToLayout::HandleWhitespace(StringRef) {
    if (m_paragraph_open) {
        AppendText(" ");
    }
}

void HTMLToLayout::ReportParseError(std::uint32_t, StringRef message) {
    if (m_sink != nullptr) {
        m_sink->Report(ConcatArg("HTML parse error: ") + message, kParseErrorCategory, 798, kFile,
                       Layout::RunInfoSink::kWarning);
    }
}

void InsertMarkup(StringRef text, std::int32_t kind, Layout::SimpleFlowDocument& document,
                  const InsertionPath& path, Layout::RunInfoSink* sink) {
    if (kind == static_cast<std::int32_t>(MarkupKind::kHTML)) {
        // The tokenizer takes the bytes as they are; text that is not UTF-8 is refused here, at
        // its first bad byte, rather than when its runs are laid out.
        if (const std::optional<std::uint32_t> bad = FindInvalidUtf8(text)) {
            throw Uni::UnicodeException(
                "!FindInvalidUtf8(text)", 476, kFile, "InsertMarkup",
                StringPrintf("The HTML text is not valid UTF-8 at byte %u.", *bad).c_str());
        }
        // A byte-order mark that opens the text, as editors write it, is no content (the
        // Markdown parser skips it itself).
        if (text.Length() >= 3 && StringRef(text.Data(), 3) == StringRef("\xEF\xBB\xBF")) {
            text = text.Substr(3);
        }
        HTMLToLayout writer(document, path, sink);
        HTMLTokenizer tokenizer(writer, text, true, true);
        try {
            while (!tokenizer.AtEnd()) {
                tokenizer.ParseNextToken();
            }
        } catch (...) {
            // What was inserted before the error stays in the document: its links work.
            writer.ResolveFragmentLinks();
            writer.RemoveEmptyParagraphs();
            throw;
        }
        writer.ResolveFragmentLinks();
        writer.RemoveEmptyParagraphs();
        if (!writer.HTMLStackIsEmpty()) {
            RaiseTemplateError("writer.HTMLStackIsEmpty()", 480, kFile, "InsertMarkup",
                               "Template error: Unclosed HTML tag.");
        }
    } else if (kind == static_cast<std::int32_t>(MarkupKind::kMarkdown)) {
        MarkdownToLayout writer(text, document, path, sink);
        try {
            writer.Walk();
        } catch (...) {
            writer.ResolveFragmentLinks();
            writer.RemoveEmptyParagraphs();
            throw;
        }
        writer.ResolveFragmentLinks();
        writer.RemoveEmptyParagraphs();
        if (!writer.HTMLStackIsEmpty()) {
            RaiseTemplateError("writer.HTMLStackIsEmpty()", 488, kFile, "InsertMarkup",
                               "Template error: Unclosed HTML tag.");
        }
    }
}

}  // namespace Template
}  // namespace qel

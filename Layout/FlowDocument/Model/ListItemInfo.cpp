/*
 * Ties a paragraph to a list and turns the number it gets there into a label with its own text
 * styles. A change of level or list style only marks the list changed; asking for the number or
 * the label makes the list renumber, and numbering writes the number, the old number and the
 * change mark back into the record. SetList keeps the list's notes of its records in step with
 * m_list. Label styles are built on first use and dropped when the list or the level changes.
 * While a record is read back, the properties come first and EndProperties then makes the list if
 * none had the id.
 */
#include "Layout/FlowDocument/Model/ListItemInfo.h"

#include <cmath>
#include <new>

#include "Common/FlexStringStream.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/Comments.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/Private/ListNumbering.h"
#include "Layout/FlowDocument/Model/PropertyUtilities.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/Private/ChangeMarks.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// An empty handle that outlives the calls, so that GetListStyle can return a reference even for an
// item with neither a style of its own nor a list.
const ListStyleHandle kNoListStyle;

}  // namespace

SimpleListItemInfo::SimpleListItemInfo(SimpleParagraph& paragraph, SimpleList* list)
    : m_list(nullptr), m_paragraph(&paragraph) {
    // m_list has to be none before this call, because SetList first signs the record off from the
    // list it finds there.
    SetList(list);
}

// Works out whether the paragraph is still an item of the list without this record, by looking at
// the other record it may have. If this is the prior record in list 4 and the current record is in
// list 4 too, the paragraph stays an item; if the current record is in list 7, the paragraph is
// removed from list 4.
SimpleListItemInfo::~SimpleListItemInfo() {
    if (m_list == nullptr) {
        return;
    }
    m_list->ForgetRecord(*this);
    // The list counts anew whether the paragraph stays or goes.
    m_list->MarkChanged();
    const SimpleListItemInfo* current = m_paragraph->GetListInfo();
    if (current != nullptr && current != this) {
        // A prior record kept by a tracked property change.
        if (current->GetList() == m_list) {
            return;
        }
    } else if (const SimpleListItemInfo* prior = PriorListItemInfo(*m_paragraph)) {
        if (prior != this && prior->GetList() == m_list) {
            return;
        }
    }
    m_list->RemoveItem(*m_paragraph);
}

std::int32_t SimpleListItemInfo::GetListId() const {
    return m_list != nullptr ? m_list->GetId() : kNoListId;
}

// The paragraph leaves the old list before it is added to the new one, then the record's
// registration follows. The label styles are dropped because they were built from the old list's
// level. An id that no list has changes nothing here, and EndProperties builds on that when a
// record is read back.
void SimpleListItemInfo::SetListId(std::int32_t id) {
    SimpleList* found =
        m_paragraph->GetResourceProvider().GetDocument().GetListManager().GetList(id);
    if (found == nullptr || found == m_list) {
        return;
    }
    if (m_list != nullptr) {
        m_list->RemoveItem(*m_paragraph);
    }
    found->AddItem(*m_paragraph);
    SetList(found);
    ResetLabelStyles();
}

// Valid levels run from 0 to kMaxListLevels - 1; others are ignored without a sign to the caller.
// The label styles go as well, since GetSymbolStyle takes in the paragraph style of the item's
// level.
void SimpleListItemInfo::SetIndentationLevel(std::int32_t level) {
    if (level == m_level || level < 0 || level >= kMaxListLevels) {
        return;
    }
    if (const ListStyleHandle& style = GetListStyle()) {
        style->DeriveLevels(level);
    }
    m_level = level;
    if (m_list != nullptr) {
        m_list->MarkChanged();
    }
    ResetLabelStyles();
}

// The text is put into the record by the list's counters through SetNumberText. A record without
// list gives whatever was last set, which is empty at first.
UString SimpleListItemInfo::GetNumberText() {
    if (m_list != nullptr) {
        m_list->Renumber();
    }
    return UString(StringRef(m_number_text));
}

const ListStyleHandle& SimpleListItemInfo::GetListStyle() const {
    if (m_style_override) {
        return m_style_override;
    }
    return m_list != nullptr ? m_list->GetListStyle() : kNoListStyle;
}

void SimpleListItemInfo::SetListStyle(const ListStyleHandle& style) {
    if (style == m_style_override) {
        return;
    }
    m_style_override = style;
    if (m_list != nullptr) {
        m_list->MarkChanged();
    }
}

// A style with 3 levels covers levels 0 to 2, so an item at level 3 gets none here, and with it an
// empty number and no separator.
SimpleListStyleLevel* SimpleListItemInfo::GetLevel() const {
    const ListStyleHandle& style = GetListStyle();
    if (!style || m_level >= style->GetLevelCount()) {
        return nullptr;
    }
    return &style->GetLevel(m_level);
}

bool SimpleListItemInfo::IsLevelOrdered() const {
    const SimpleListStyleLevel* level = GetLevel();
    return level != nullptr && level->IsOrdered();
}

std::string SimpleListItemInfo::GetLabelTextUtf8() {
    // Called for the renumbering it sets off, not for its result: the old number, the mark and the
    // number read below are current only afterwards.
    GetNumberText();
    std::string mark;
    // With the separator ".", a number that went from 3 to 2 gives "~3~_2._", an inserted 2 gives
    // "_2._" and a deleted 2 gives "~2.~". An old number takes precedence over the change mark.
    if (!m_old_number_text.empty() || m_change_mark == 1) {
        mark = "_";
    } else if (m_change_mark == 2) {
        mark = "~";
    }
    std::string label;
    if (!m_old_number_text.empty()) {
        label = "~" + m_old_number_text + "~";
    }
    label += mark;
    label += m_number_text;
    if (const SimpleListStyleLevel* level = GetLevel()) {
        label += level->GetSeparatorUtf8();
    }
    label += mark;
    return label;
}

UString SimpleListItemInfo::GetLabelText() {
    return UString(StringRef(GetLabelTextUtf8()));
}

void SimpleListItemInfo::ApplyLevelParagraphStyle() {
    const SimpleListStyleLevel* level = GetLevel();
    const StyleHandle held = level != nullptr ? level->GetParagraphStyle() : StyleHandle();
    iParagraphStyle& own = m_paragraph->GetStyle();
    // The plain styles inherit nothing: the level's indents are taken over, and no indents
    // without a level style, as clearing them would leave.
    const iParagraphStyle* from = held.Resolve();
    own.SetTextIndent(from != nullptr ? from->GetTextIndent() : 0);
    own.SetTextIndentChar(from != nullptr ? from->GetTextIndentChar() : 0);
    own.SetStartIndent(from != nullptr ? from->GetStartIndent() : 0);
    const std::string face = own.GetFontFace().ToString();
    if (!face.empty()) {
        own.SetFontFace(face);
    }
}

void SimpleListItemInfo::Serialize(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    serializer.PutInt32At(kPropListId, GetListId());
    if (m_level != 0 || all) {
        serializer.PutUInt32At(kPropIndentationLevel, static_cast<std::uint32_t>(m_level));
    }
    if (m_restart || all) {
        serializer.PutBoolAt(kPropRestartNumberingOverride, m_restart);
    }
    if (const ListStyleHandle& style = GetListStyle()) {
        serializer.BeginPropertyNode("LStyle", kPropStyle);
        // Flag 0x1 makes this record write its default values as well; it is taken out here, so
        // the nested style sees only the other flags.
        style->Serialize(serializer, flags & ~1u);
        serializer.EndNode();
    }
}

bool SimpleListItemInfo::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropListId:
            // Noted before the lookup: when SetListId finds no list of this id, EndProperties
            // makes one from these two fields.
            m_read_list = true;
            m_read_list_id = value.Int32OrZero();
            SetListId(m_read_list_id);
            return true;
        case kPropIndentationLevel: {
            // Read as unsigned, so a single upper limit is enough. A level out of range is
            // dropped, yet the property still counts as handled.
            const std::uint32_t level = value.UInt32OrZero();
            if (level < static_cast<std::uint32_t>(kMaxListLevels)) {
                SetIndentationLevel(static_cast<std::int32_t>(level));
            }
            return true;
        }
        case kPropRestartNumberingOverride:
            SetRestartNumbering(value.BoolOrFalse());
            return true;
        default:
            return false;
    }
}

iSettableProperties* SimpleListItemInfo::GetSubProperties(std::uint16_t id,
                                                          std::int32_t /*index*/) {
    if (id != kPropStyle) {
        return nullptr;
    }
    // Repeated requests get the same style object until EndProperties, so all that is read for the
    // style gathers in one place.
    if (!m_read_style) {
        m_read_style = std::make_shared<SimpleListStyle>();
    }
    return m_read_style.get();
}

bool SimpleListItemInfo::EndProperties() {
    // Only a record that is still without list makes one. If SetListId has joined a list that was
    // already there, the style read is dropped below.
    if (m_read_list && m_list == nullptr) {
        ListStyleHandle style =
            m_read_style ? std::move(m_read_style) : std::make_shared<SimpleListStyle>();
        SimpleList& list =
            m_paragraph->GetResourceProvider().GetDocument().GetListManager().GetOrCreateList(
                m_paragraph, std::move(style), m_read_list_id);
        SetList(&list);
        ResetLabelStyles();
        // Comes after SetList, because GetListStyle can fall back to the list's style only once
        // the list is named. The level is made so that GetLevel finds one for this item.
        if (const ListStyleHandle& own = GetListStyle()) {
            own->GetOrCreateLevel(m_level);
        }
        list.MarkChanged();
    }
    m_read_style.reset();
    m_read_list = false;
    return true;
}

// Copies the fields directly instead of using the setters, so no levels are derived, no list is
// marked changed and cached label styles stay as they are.
void SimpleListItemInfo::CopySettingsFrom(const SimpleListItemInfo& other) {
    m_level = other.m_level;
    m_restart = other.m_restart;
    m_excluded = other.m_excluded;
    m_style_override = other.m_style_override;
}

void SimpleListItemInfo::ForgetList(const SimpleList& list) {
    // A record that has moved on to another list in the meantime keeps that one.
    if (m_list == &list) {
        SetList(nullptr);
    }
}

// Keeps signing off and signing on paired, so a list does not go on holding a record that names
// another one. Whether the paragraph is an item of the list is a separate matter, which SetListId
// settles with RemoveItem and AddItem.
void SimpleListItemInfo::SetList(SimpleList* list) {
    if (m_list != nullptr) {
        m_list->ForgetRecord(*this);
    }
    m_list = list;
    if (m_list != nullptr) {
        m_list->NoteRecord(*this);
    }
}

void SimpleListItemInfo::ResetLabelStyles() {
    // An empty handle is what tells the style getters to build anew, so the next label picks up
    // the new level's style.
    for (StyleHandle& handle : m_label_styles) {
        handle.Reset();
    }
    for (StyleHandle(&variant)[2] : m_contrast_styles) {
        for (StyleHandle& handle : variant) {
            handle.Reset();
        }
    }
}

namespace {

// The cache slots of the label styles: the symbol styles of the three kinds, then the
// separator styles without underline of kind 0 and of kind 2.
constexpr int kSeparatorSlot[2] = {3, 4};

// Kinds above 2 share the slot of kind 2, so every kind gives an index inside the cache.
int SymbolSlot(std::uint8_t kind) {
    return kind == 0 ? 0 : kind == 1 ? 1 : 2;
}

// A new style of the paragraph's store whose first base is `base`.
iTextStyle* NewStyleOver(StyleHandle& handle, SimpleParagraph& paragraph, const iTextStyle& base) {
    handle = paragraph.GetStyleManager().CreateTextStyle();
    iTextStyle* style = handle.ResolveText();
    if (style != nullptr) {
        style->AddBase(base, 1, 0);
    }
    return style;
}

}  // namespace

std::uint32_t SimpleListItemInfo::ChangeAuthorColor() const {
    SimpleTrackChangesManager& changes =
        m_paragraph->GetResourceProvider().GetDocument().GetTrackChangesManager();
    if (const iTrackedChange* change = changes.GetAnyChange(*m_paragraph)) {
        if (const iAuthor* author = change->GetAuthor()) {
            return author->GetColor();
        }
    }
    return changes.GetOrCreateAuthor(StringRef()).GetColor();
}

const iTextStyle* SimpleListItemInfo::GetSymbolStyle(std::uint8_t kind) {
    StyleHandle& handle = m_label_styles[SymbolSlot(kind)];
    if (!handle.IsEmpty()) {
        return handle.ResolveText();
    }
    // A marked style is laid over the plain one, fetched by a nested call that goes no deeper
    // because slot 0 skips this branch. The level's style and the right-to-left setting reach the
    // marked kinds through that base.
    if (SymbolSlot(kind) != 0) {
        const iTextStyle* plain = GetSymbolStyle(0);
        if (plain == nullptr) {
            return nullptr;
        }
        iTextStyle* style = NewStyleOver(handle, *m_paragraph, *plain);
        if (style != nullptr) {
            ApplyChangeMark(kind, ChangeAuthorColor(), *style);
        }
        return style;
    }
    const iParagraphStyle& paragraph = m_paragraph->GetStyle();
    iTextStyle* style = NewStyleOver(handle, *m_paragraph, paragraph);
    if (style == nullptr) {
        return nullptr;
    }
    if (const SimpleListStyleLevel* level = GetLevel()) {
        if (const iParagraphStyle* level_style = level->GetParagraphStyle().Resolve()) {
            style->AddBase(*level_style, 1, 0);
        }
    }
    if (paragraph.GetDisplayRtl()) {
        style->SetRightToLeft(true);
    }
    return style;
}

const iTextStyle* SimpleListItemInfo::GetSeparatorStyle(std::uint8_t variant) {
    if (variant == 1) {
        return GetSymbolStyle(1);
    }
    const iTextStyle* plain = GetSymbolStyle(0);
    // Without an underline on the plain symbol there is nothing to take away, so the symbol's
    // style serves the separator too and no extra style is made.
    if (plain == nullptr || plain->GetUnderlineStyle() == 0) {
        return GetSymbolStyle(variant);
    }
    // Variant 0 uses slot 3 and the others that get here slot 4. They lie apart from the symbol
    // slots 0 to 2, so removing the underline leaves the symbol itself underlined.
    StyleHandle& handle = m_label_styles[kSeparatorSlot[variant == 0 ? 0 : 1]];
    if (handle.IsEmpty()) {
        const iTextStyle* symbol = GetSymbolStyle(variant);
        if (symbol == nullptr) {
            return nullptr;
        }
        if (iTextStyle* style = NewStyleOver(handle, *m_paragraph, *symbol)) {
            style->SetUnderlineStyle(0);
        }
    }
    return handle.ResolveText();
}

const iTextStyle* SimpleListItemInfo::ShownSymbolStyle(const iTextStyle& style,
                                                       std::uint8_t variant) {
    // A colour set explicitly is kept. If an automatic black comes out as white against the
    // paragraph's background, variant 2 takes the copy at [2][1]; the copy at [2][0] is for black.
    // The original style is left alone, as other styles may be based on it.
    const ColorValue color = style.GetColor();
    if (!color.m_auto) {
        return &style;
    }
    const std::uint32_t shown =
        AutoTextColor(true, color.m_color, EffectiveBackgroundColor(*m_paragraph));
    if (shown == color.m_color) {
        return &style;
    }
    // Automatic text is black or white: one copy of each variant's style for each.
    StyleHandle& handle = m_contrast_styles[variant % 3][shown == 0xFFFFFFFFu ? 1 : 0];
    if (handle.IsEmpty()) {
        iTextStyle* copy = NewStyleOver(handle, *m_paragraph, style);
        if (copy == nullptr) {
            return &style;
        }
        copy->SetColor(shown, false);
    }
    // Without a usable copy the symbol is still drawn, in the style passed in.
    const iTextStyle* copy = handle.ResolveText();
    return copy != nullptr ? copy : &style;
}

SimpleListItemInfo* MakeListItemInfo(SimpleParagraph& paragraph, SimpleList* list) {
    BasicAllocator& allocator = paragraph.GetAllocator();
    void* memory = allocator.Allocate(sizeof(SimpleListItemInfo));
    // Built in place in the allocator's memory, so the record has to be given back through
    // DestroyListItemInfo; a plain delete would not match.
    return new (memory) SimpleListItemInfo(paragraph, list);
}

void DestroyListItemInfo(SimpleListItemInfo* info) {
    if (info == nullptr) {
        return;
    }
    // Fetched before the destructor runs, because the way to the allocator leads through the
    // record, which cannot be read afterwards.
    BasicAllocator& allocator = info->GetParagraph().GetAllocator();
    info->~SimpleListItemInfo();
    allocator.Free(info);
}

}  // namespace Layout
}  // namespace qel

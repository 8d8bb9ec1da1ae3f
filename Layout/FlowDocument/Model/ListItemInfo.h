// The list item record of a paragraph: its list and level, an optional list style of its own,
// the number text that numbering gives it and the mark of a number changed under tracked
// changes.
#pragma once

#include <cstdint>
#include <string>

#include "Common/UString.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {

class BasicAllocator;

namespace Layout {

class iConstElement;
class MutableImage;
class iTextStyle;
class PlacementContext;
class SimpleList;
class SimpleParagraph;
class iTreeSerializer;

// The list id of an item without list.
constexpr std::int32_t kNoListId = INT32_MIN;

class SimpleListItemInfo final : public iSettableProperties {
public:
    // A record of the paragraph in the list, none for a paragraph alone.
    SimpleListItemInfo(SimpleParagraph& paragraph, SimpleList* list);
    SimpleListItemInfo(const SimpleListItemInfo&) = delete;
    SimpleListItemInfo& operator=(const SimpleListItemInfo&) = delete;
    // Marks the list changed; the paragraph leaves the list unless its current record, or the
    // prior record of its tracked property change, is of the same list.
    ~SimpleListItemInfo() override;

    bool HasList() const { return m_list != nullptr; }
    std::int32_t GetListId() const;
    // Moves the paragraph to the list of the id; nothing for an id without list or the
    // current one.
    void SetListId(std::int32_t id);
    // Derives the item's list style's levels up to the level and marks the list changed;
    // nothing for the current level or one at or above kMaxListLevels.
    void SetIndentationLevel(std::int32_t level);
    std::int32_t GetIndentationLevel() const { return m_level; }
    // Renumbers the list when it is marked changed, then gives the number text.
    UString GetNumberText();
    void SetRestartNumbering(bool on) { m_restart = on; }
    bool GetRestartNumbering() const { return m_restart; }
    bool IsExcludedFromNumbering() const { return m_excluded; }
    void SetExcludedFromNumbering(bool on) { m_excluded = on; }
    // The item's own list style, else the list's; none for an item without either.
    const ListStyleHandle& GetListStyle() const;
    // A style of the item's own; a different one marks the list changed.
    void SetListStyle(const ListStyleHandle& style);
    // The level of the item's indentation level in its list style; none without style or
    // beyond its levels.
    SimpleListStyleLevel* GetLevel() const;
    // Whether the item's level is ordered; false without one.
    bool IsLevelOrdered() const;
    SimpleList* GetList() const { return m_list; }
    SimpleParagraph& GetParagraph() const { return *m_paragraph; }
    // The label that list labels show: "~" old number "~" when the number changed, then the
    // mark ("_" for a changed or inserted number, "~" for a deleted one), the number, the
    // level's separator and the mark again.
    UString GetLabelText();
    std::string GetLabelTextUtf8();
    // The paragraph's own style loses its text and start indents to the level's paragraph
    // style, and keeps its font face.
    void ApplyLevelParagraphStyle();

    // The text style of the item's symbol of a kind (0 plain, 1 marked inserted, other kinds
    // marked deleted), made in the paragraph's style store on first use and kept until the list
    // or the level changes: kind 0 inherits the level's paragraph style, then the paragraph's
    // (right to left in a right-to-left paragraph); the others inherit kind 0 with the change
    // mark in the colour of the paragraph's change author. None when the store makes none.
    const iTextStyle* GetSymbolStyle(std::uint8_t kind);
    // The style of the separator after a symbol of the variant: the symbol's, except that an
    // underlined plain symbol gets a separator without underline for variants 0 and 2.
    const iTextStyle* GetSeparatorStyle(std::uint8_t variant);
    // The layout-time runs of the item's symbol and its separator (list-symbol runs) in front
    // of `first`, in the context's tracked-change view; the new head, or `first` when the item
    // shows no symbol (excluded from numbering, level 9 or deeper, a marked symbol that the
    // view hides). A level's picture bullet stands for a text symbol, scaled to the symbol's
    // font size.
    const iConstElement* BuildSymbolElements(const iConstElement* first, PlacementContext& context);

    // What numbering gives the item.
    const std::string& GetNumberTextUtf8() const { return m_number_text; }
    void SetNumberText(std::string text) { m_number_text = std::move(text); }
    const std::string& GetOldNumberText() const { return m_old_number_text; }
    void SetOldNumberText(std::string text) { m_old_number_text = std::move(text); }
    // 0 none, 1 numbering inserted, 2 numbering deleted.
    std::uint8_t GetChangeMark() const { return m_change_mark; }
    void SetChangeMark(std::uint8_t mark) { m_change_mark = mark; }

    // The first of the handles that list labels cache their styles in.
    void SetLabelStyle(const StyleHandle& style) { m_label_styles[0] = style; }
    const StyleHandle& GetLabelStyle(int index) const { return m_label_styles[index % 5]; }

    // 125 the list id, 126 the level (unless 0), 133 the restart flag (when set), each with flag
    // 0x1 too; then the list style as a node "LStyle" under 3.
    void Serialize(iTreeSerializer& serializer, std::uint32_t flags) const;
    // 125 SetListId, 126 SetIndentationLevel, 133 SetRestartNumbering.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 3 a list style read for a list of the item's id that the document does not have yet.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // A record that read a list id of no list of the document makes that list with the style
    // read (an empty one without) and joins it at its level. True.
    bool EndProperties() override;

    // The level, restart and exclusion settings and the own list style of `other`, for a
    // record of another paragraph; the list stays.
    void CopySettingsFrom(const SimpleListItemInfo& other);

    // The record no longer names the list, which goes.
    void ForgetList(const SimpleList& list);

private:
    void ResetLabelStyles();
    // The layout-time image of the level's picture bullet, scaled evenly to 0.944 times the font
    // size of the plain symbol style in height and marked as a list symbol; none when the level
    // has no bullet or it is no image.
    MutableImage* PictureBullet(PlacementContext& context);
    // The style a text symbol is drawn in: the symbol style, or a copy of it in the colour that
    // its automatic colour takes against the paragraph's background when that differs.
    const iTextStyle* ShownSymbolStyle(const iTextStyle& style, std::uint8_t variant);
    // The colour of the author of the paragraph's tracked change, else of the unnamed author.
    std::uint32_t ChangeAuthorColor() const;
    // Names the list, which keeps the records that name it.
    void SetList(SimpleList* list);

    SimpleList* m_list;
    SimpleParagraph* m_paragraph;
    std::string m_number_text;
    std::string m_old_number_text;
    StyleHandle m_label_styles[5];
    // The copies of the symbol styles of the three variants in black and in white, for symbols
    // whose automatic colour contrasts with the paragraph's background.
    StyleHandle m_contrast_styles[3][2];
    ListStyleHandle m_style_override;
    // What reading a record back keeps until it ends: the list id read and the list style.
    ListStyleHandle m_read_style;
    std::int32_t m_read_list_id = kNoListId;
    bool m_read_list = false;
    std::int32_t m_level = 0;
    bool m_restart = false;
    bool m_excluded = false;
    std::uint8_t m_change_mark = 0;
};

// A record made in the paragraph document's allocator; the caller owns it and gives it to
// DestroyListItemInfo.
SimpleListItemInfo* MakeListItemInfo(SimpleParagraph& paragraph, SimpleList* list);
// Destroys a record of MakeListItemInfo; nothing for none.
void DestroyListItemInfo(SimpleListItemInfo* info);

}  // namespace Layout
}  // namespace qel

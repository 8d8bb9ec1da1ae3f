// The compact style store of a flow document: text and paragraph styles as small records over
// shared, interned bodies, list styles, named styles, the default paragraph style and the
// characters used per font.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Styles/InheritableParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SpecificSlabAllocator.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"
#include "Layout/FlowDocument/Styles/UsedCharacterMap.h"

namespace qel {
namespace Layout {

class FrugalParagraphStyle;
class FrugalTextStyle;
template <class tRecord>
class FrugalStyleManagerImpl;

// Text and paragraph records are kept until the store is destroyed (their reference counts do
// nothing); list styles are counted but also kept. The default paragraph style ("Arial", 11 pt,
// every property set) is where every inherited lookup ends. Used by one thread at a time.
class FrugalStyleManager final : public iStyleManager {
public:
    using TextStyleManager = FrugalStyleManagerImpl<FrugalTextStyle>;
    using ParagraphStyleManager = FrugalStyleManagerImpl<FrugalParagraphStyle>;

    FrugalStyleManager();
    FrugalStyleManager(const FrugalStyleManager&) = delete;
    FrugalStyleManager& operator=(const FrugalStyleManager&) = delete;
    ~FrugalStyleManager() override;

    StyleHandle CreateTextStyle() override;
    StyleHandle AddTextStyle(const iTextStyle& style) override;
    // Visits each stored text body once, in no fixed order; neither the body being edited nor a
    // body kept by one record alone is visited.
    std::unique_ptr<iStyleIterator> GetTextStyles() const override;
    StyleHandle CreateParagraphStyle() override;
    StyleHandle AddParagraphStyle(const iParagraphStyle& style) override;
    std::int32_t GetParagraphStyleCount() const override;
    iParagraphStyle* FindParagraphStyle(StringRef name) override;
    StyleHandle FindNamedTextStyle(StringRef name) override;
    StyleHandle FindNamedParagraphStyle(StringRef name) override;
    StyleHandle GetOrAddNamedTextStyle(StringRef name) override;
    StyleHandle GetOrAddNamedParagraphStyle(StringRef name) override;
    std::vector<NamedStyle> GetNamedTextStyles() const override;
    std::vector<NamedStyle> GetNamedParagraphStyles() const override;
    StyleHandle CreateListStyle() override;
    StyleHandle AddListStyle(const SimpleListStyle& style) override;
    iParagraphStyle& GetDefaultParagraphStyle() override { return m_default; }
    const iParagraphStyle& GetDefaultParagraphStyle() const override { return m_default; }
    void SetDefaultParagraphStyle(const iParagraphStyle& style) override;
    iTextStyle& GetDefaultTextStyle() override { return m_default; }
    void SetDefaultTextStyle(const iTextStyle& style) override;
    void AddUsedText(const iTextStyle& style, StringRef text) override;
    const UsedCharacterEntry* GetUsedCharacters(const iTextStyle& style) override;
    void AddRefTextStyle(std::int32_t) override {}
    void ReleaseTextStyle(std::int32_t) override {}
    // Raises std::runtime_error "Out of bounds access in FlexVector" for an id never given.
    iTextStyle* GetTextStyle(std::int32_t id) const override;
    void AddRefParagraphStyle(std::int32_t) override {}
    void ReleaseParagraphStyle(std::int32_t) override {}
    // Raises as GetTextStyle does.
    iParagraphStyle* GetParagraphStyle(std::int32_t id) const override;
    // These three raise std::runtime_error "Out of bounds access in FlexVector" for an id
    // outside 0 to the count - 1; no counter changes then.
    void AddRefListStyle(std::int32_t id) override;
    void ReleaseListStyle(std::int32_t id) override;
    SimpleListStyle* GetListStyle(std::int32_t id) const override;

    // The per-kind stores, for their records' edits.
    TextStyleManager& GetTextStore() { return *m_text; }
    ParagraphStyleManager& GetParagraphStore() { return *m_paragraphs; }
    const TextStyleManager& GetTextStore() const { return *m_text; }
    const ParagraphStyleManager& GetParagraphStore() const { return *m_paragraphs; }
    std::int32_t GetTextStyleCount() const;
    std::int32_t GetListStyleCount() const { return static_cast<std::int32_t>(m_lists.GetCount()); }
    const UsedCharacterMap& GetUsedCharacterMap() const { return m_used; }

    // Writes the default text and paragraph styles and the named styles of both kinds under
    // "DefaultTextStyle", "DefaultParagraphStyle", "NamedTextStyles" and "NamedParagraphStyles".
    void SerializeStyleTable(iTreeSerializer& serializer) const;

private:
    using NamedStyles = std::map<std::string, StyleHandle>;

    static StyleHandle GetOrAddNamed(NamedStyles& names, StringRef name,
                                     StyleHandle (FrugalStyleManager::*create)(),
                                     FrugalStyleManager& store);

    std::unique_ptr<ParagraphStyleManager> m_paragraphs;
    std::unique_ptr<TextStyleManager> m_text;
    DefaultInheritableParagraphStyle m_default;
    UsedCharacterMap m_used;
    SpecificSlabAllocator<SimpleListStyle> m_list_allocator;
    FlexVector<SimpleListStyle*> m_lists;
    FlexVector<std::int32_t> m_list_counts;
    NamedStyles m_named_text;
    NamedStyles m_named_paragraphs;
};

}  // namespace Layout
}  // namespace qel

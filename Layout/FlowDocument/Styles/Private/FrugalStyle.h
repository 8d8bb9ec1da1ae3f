// The compact style records that the style store hands out: a record holds no property itself
// but passes every call on to its body, an inheriting style that it may share with equal
// records; a call that changes the style first has the store give the record a private working
// copy of its body.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Layout/FlowDocument/Styles/InheritableParagraphStyle.h"
#include "Layout/FlowDocument/Styles/Private/InheritableTextStyle.h"
#include "Layout/FlowDocument/Styles/StyleAccessorLists.h"

namespace qel {
namespace Layout {

class FrugalStyleManager;

// The inheritance side of a record: every walk goes through its current body, so the record is
// the same style as the records that share that body. A parent given to AddParent that is, or
// inherits from, the record is refused before any edit starts.
#define LAYOUT_DECLARE_RECORD_INHERITANCE                                                          \
    const iInheritableStyle* FindStyleWithPropertyWithin(std::uint32_t index,                      \
                                                         AncestryBudget& budget) const override;   \
    StyleParents GetParents() const override;                                                      \
    iInheritableStyle* GetBaseStyle(std::int32_t kind) const override;                             \
    StringRef GetBaseName() const override;                                                        \
    iStyleManager* GetStyleManager() const override;                                               \
    bool IsPropertySet(std::int32_t index) const override;                                         \
    iTextStyle* GetTextStyleView() override;                                                       \
    const iTextStyle* GetTextStyleView() const override;                                           \
    iParagraphStyle* GetParagraphStyleView() override;                                             \
    const iParagraphStyle* GetParagraphStyleView() const override;                                 \
    void ResolveFlagsWithin(std::uint32_t& word, AncestryBudget& budget) const override;           \
    void AddParent(iInheritableStyle* parent, std::int32_t kind, std::uint32_t position) override; \
    void RemoveParent(iInheritableStyle* parent) override;                                         \
    void RemoveBaseStyle(std::int32_t kind) override;                                              \
    std::uint64_t GetSetPropertyMaskWithin(bool include_inherited, AncestryBudget& budget)         \
        const override;

// The text-style operations of a record that are not accessor pairs.
#define LAYOUT_DECLARE_RECORD_TEXT_OPERATIONS                                                      \
    void Draw(const PaddingX4& box, iContentHandler& foreground, iContentHandler& background)      \
        const override;                                                                            \
    iBorder& GetMutableTextBorder() override;                                                      \
    iTextStyle& CopyFrom(const iTextStyle& other) override;                                        \
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;     \
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;                       \
    bool SetPropertyAt(std::uint16_t id, const PropertyValue& value, std::int32_t index) override; \
    std::uint32_t GetHash() const override;                                                        \
    bool AddBase(const iTextStyle& style, std::int32_t kind, std::uint32_t position) override;     \
    void RemoveBase(const iTextStyle& style) override;                                             \
    void RemoveBaseOfKind(std::int32_t kind) override;                                             \
    void ClearProperty(std::int32_t index) override;                                               \
    void ClearProperties(std::uint32_t low, std::uint32_t high) override;                          \
    std::uint32_t GetFlags() const override;                                                       \
    iInheritableStyle* GetInheritance() const override;                                            \
    ColorValue GetColor() const override;                                                          \
    void SetColor(std::uint32_t color, bool automatic) override;                                   \
    LAYOUT_INHERITED_TEXT_ACCESSORS(LAYOUT_DECLARE_ACCESSOR_PAIR)                                  \
    LAYOUT_OWN_TEXT_ACCESSORS(LAYOUT_DECLARE_ACCESSOR_PAIR)

// A text style of the store.
class FrugalTextStyle final : public iTextStyle, public iInheritableStyle {
public:
    using Body = InheritableTextStyle;

    FrugalTextStyle(FrugalStyleManager* store, std::shared_ptr<Body> body) noexcept
        : m_store(store), m_body(std::move(body)) {}
    ~FrugalTextStyle() override;

    const std::shared_ptr<Body>& GetBody() const { return m_body; }
    void SetBody(std::shared_ptr<Body> body) { m_body = std::move(body); }

    // 10 "Bases": a new anonymous paragraph style as a parent, 50 the text border; both inside
    // the working copy.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    LAYOUT_DECLARE_RECORD_TEXT_OPERATIONS
    LAYOUT_DECLARE_RECORD_INHERITANCE

private:
    // The body after the store has made it this record's working copy.
    Body& Edit();

    FrugalStyleManager* m_store;
    std::shared_ptr<Body> m_body;
};

// A paragraph style of the store.
class FrugalParagraphStyle final : public iParagraphStyle, public iInheritableStyle {
public:
    using Body = InheritableParagraphStyle;

    FrugalParagraphStyle(FrugalStyleManager* store, std::shared_ptr<Body> body) noexcept
        : m_store(store), m_body(std::move(body)) {}
    ~FrugalParagraphStyle() override;

    const std::shared_ptr<Body>& GetBody() const { return m_body; }
    void SetBody(std::shared_ptr<Body> body) { m_body = std::move(body); }

    // 10 "Bases": a new anonymous paragraph style, made before this record's edit starts so
    // that making it commits nothing of this record's, then added as a parent at place `index`.
    // Other ids as the body answers them, inside the working copy.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    LAYOUT_DECLARE_RECORD_TEXT_OPERATIONS
    LAYOUT_DECLARE_RECORD_INHERITANCE

    iParagraphStyle& CopyParagraphFrom(const iParagraphStyle& other) override;
    bool HasBorders() const override;
    iBoxBorder& GetMutableBorders() override;
    void RemoveBorders() override;
    double GetLineHeight() const override;
    void AddTabStop(const Tab& tab) override;
    Tab& AppendTabStop() override;
    LAYOUT_INHERITED_PARAGRAPH_ACCESSORS(LAYOUT_DECLARE_ACCESSOR_PAIR)
    LAYOUT_OWN_PARAGRAPH_ACCESSORS(LAYOUT_DECLARE_ACCESSOR_PAIR)

private:
    Body& Edit();

    FrugalStyleManager* m_store;
    std::shared_ptr<Body> m_body;
};

#undef LAYOUT_DECLARE_RECORD_INHERITANCE
#undef LAYOUT_DECLARE_RECORD_TEXT_OPERATIONS

}  // namespace Layout
}  // namespace qel

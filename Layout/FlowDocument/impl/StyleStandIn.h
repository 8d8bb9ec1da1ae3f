// Stand-in for the layout styles: the style store with its default style, counted style handles,
// and the writing of a node's style.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/SettableProperties.h"
#include "Layout/FlowDocument/impl/BoxBorder.h"
#include "Layout/FlowDocument/impl/SimpleParagraphStyle.h"

namespace qel {
namespace Layout {

class FrugalStyleManager;
class SimpleBoxBorder;
class iTreeSerializer;

// The style of a node as the document model writes it until the style store writes its styles:
// the borders under 81 "Borders" when the style has them.
void SerializeNodeStyle(const iParagraphStyle& style, iTreeSerializer& serializer,
                        std::uint32_t flags);

// A counted reference to a style of a manager: (manager, id), none as (none, -1). Copying takes
// a reference through the manager, dropping one gives it back.
class StyleHandle {
public:
    StyleHandle() = default;
    StyleHandle(const StyleHandle& other);
    StyleHandle(StyleHandle&& other) noexcept;
    StyleHandle& operator=(const StyleHandle& other);
    StyleHandle& operator=(StyleHandle&& other) noexcept;
    ~StyleHandle();

    // A handle that takes over a reference already taken on id.
    static StyleHandle Adopt(FrugalStyleManager* manager, std::int32_t id);

    bool IsEmpty() const { return m_manager == nullptr || m_id < 0; }
    FrugalStyleManager* GetManager() const { return m_manager; }
    std::int32_t GetId() const { return m_id; }
    // The style of the id, or none.
    iParagraphStyle* Resolve() const;
    void Reset();

private:
    FrugalStyleManager* m_manager = nullptr;
    std::int32_t m_id = -1;
};

// The document's style store: id 0 is the default style (font face "Arial"), every other id a
// style made for a node or run and freed with its last reference.
class FrugalStyleManager {
public:
    FrugalStyleManager();
    FrugalStyleManager(const FrugalStyleManager&) = delete;
    FrugalStyleManager& operator=(const FrugalStyleManager&) = delete;
    ~FrugalStyleManager();

    iParagraphStyle& GetDefaultStyle() { return *m_entries[0].m_style; }
    const iParagraphStyle& GetDefaultStyle() const { return *m_entries[0].m_style; }
    // A handle on the default style.
    StyleHandle DefaultStyleHandle();
    // A handle on a new paragraph style inheriting from the default one.
    StyleHandle NewParagraphStyle();
    // A handle on a new text style derived from the style of `paragraph` (the default style when
    // it is empty).
    StyleHandle MakeTextStyleHandle(const StyleHandle& paragraph);
    // A handle on a new style of this manager holding the values of `style` (of any manager).
    StyleHandle MakeHandleLike(const iParagraphStyle& style);
    // The style of an id, or none.
    iParagraphStyle* Resolve(std::int32_t id) const;
    void AddRef(std::int32_t id);
    void Release(std::int32_t id);
    // Told the text set in a run of `style`; the real store adds its characters to the coverage
    // of the style's font.
    void NoteText(const iTextStyle* style, StringRef text);
    // Writes every live style as an object under its id.
    void SerializeStyles(iTreeSerializer& serializer) const;

private:
    struct Entry {
        std::unique_ptr<SimpleParagraphStyle> m_style;
        std::int32_t m_refs = 0;
    };
    StyleHandle AddStyle(std::unique_ptr<SimpleParagraphStyle> style);

    std::vector<Entry> m_entries;
};

}  // namespace Layout
}  // namespace qel

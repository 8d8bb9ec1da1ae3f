// The style store interface of a flow document and the counted handle by which nodes name the
// text, paragraph and list styles it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

class iParagraphStyle;
class iStyleManager;
class iTextStyle;
class SimpleListStyle;
struct UsedCharacterEntry;

// A counted reference to a style of a store: (store, id) and the kind of style, whose ids are
// separate number spaces counting from 0; the empty handle is (none, -1). Copying adds a
// reference through the store, overwriting or destroying gives it back.
class StyleHandle {
public:
    enum Kind : std::uint8_t { kText, kParagraph, kList };

    StyleHandle() = default;
    // A handle on the store's style `id` of the kind that takes over a reference: no reference is
    // added (the stores hand out their new styles this way).
    StyleHandle(iStyleManager* store, std::int32_t id, Kind kind);
    StyleHandle(const StyleHandle& other);
    StyleHandle(StyleHandle&& other) noexcept;
    // The old reference is given back first, unless both name the same style.
    StyleHandle& operator=(const StyleHandle& other);
    StyleHandle& operator=(StyleHandle&& other) noexcept;
    ~StyleHandle();

    bool IsEmpty() const { return m_store == nullptr || m_id < 0; }
    iStyleManager* GetManager() const { return m_store; }
    std::int32_t GetId() const { return m_id; }
    Kind GetKind() const { return m_kind; }
    // The paragraph style of a paragraph handle; none for an empty handle or another kind.
    iParagraphStyle* Resolve() const;
    // The text style of a text or paragraph handle (a paragraph style is a text style too); none
    // for an empty handle or a list handle.
    iTextStyle* ResolveText() const;
    // Gives the reference back and empties the handle.
    void Reset();

private:
    void AddRef() const;

    iStyleManager* m_store = nullptr;
    std::int32_t m_id = -1;
    Kind m_kind = kParagraph;
};

// A named style as the stores list them.
struct NamedStyle {
    std::string m_name;
    StyleHandle m_handle;
};

// The styles of one flow document. Text, paragraph and list styles live here until the store is
// destroyed; the default paragraph style, which is also the default text style, is the last
// resort of every inherited property.
class iStyleManager {
public:
    // Walks stored text styles; the caller owns it. Get is read while IsValid, then Next.
    class iStyleIterator {
    public:
        virtual ~iStyleIterator() = default;
        // Advances; false at the end.
        virtual bool Next() = 0;
        virtual const iTextStyle* Get() const = 0;
        virtual bool IsValid() const = 0;
    };

    virtual ~iStyleManager() = default;

    // A handle on a new, empty text style.
    virtual StyleHandle CreateTextStyle() = 0;
    // A handle on a new text style equal to `style` (of any store).
    virtual StyleHandle AddTextStyle(const iTextStyle& style) = 0;
    virtual std::unique_ptr<iStyleIterator> GetTextStyles() const = 0;
    virtual StyleHandle CreateParagraphStyle() = 0;
    virtual StyleHandle AddParagraphStyle(const iParagraphStyle& style) = 0;
    virtual std::int32_t GetParagraphStyleCount() const = 0;
    // The default paragraph style for "Default", paragraph style N - 1 for "Style N" (N in C
    // notation, 1 to the count); none for anything else.
    virtual iParagraphStyle* FindParagraphStyle(StringRef name) = 0;
    // The style named so, or the empty handle.
    virtual StyleHandle FindNamedTextStyle(StringRef name) = 0;
    virtual StyleHandle FindNamedParagraphStyle(StringRef name) = 0;
    // The style named so, made and named first when there is none.
    virtual StyleHandle GetOrAddNamedTextStyle(StringRef name) = 0;
    virtual StyleHandle GetOrAddNamedParagraphStyle(StringRef name) = 0;
    // The named styles in byte order of their names.
    virtual std::vector<NamedStyle> GetNamedTextStyles() const = 0;
    virtual std::vector<NamedStyle> GetNamedParagraphStyles() const = 0;
    virtual StyleHandle CreateListStyle() = 0;
    virtual StyleHandle AddListStyle(const SimpleListStyle& style) = 0;
    virtual iParagraphStyle& GetDefaultParagraphStyle() = 0;
    virtual const iParagraphStyle& GetDefaultParagraphStyle() const = 0;
    // Copies the paragraph and text properties into the default style.
    virtual void SetDefaultParagraphStyle(const iParagraphStyle& style) = 0;
    virtual iTextStyle& GetDefaultTextStyle() = 0;
    // Copies the text properties into the default style.
    virtual void SetDefaultTextStyle(const iTextStyle& style) = 0;
    // Records the code points of the text under the font key of the style.
    virtual void AddUsedText(const iTextStyle& style, StringRef text) = 0;
    // The code points recorded under the font key of the style (an empty entry is added when
    // there is none); valid until the next lookup.
    virtual const UsedCharacterEntry* GetUsedCharacters(const iTextStyle& style) = 0;
    virtual void AddRefTextStyle(std::int32_t id) = 0;
    virtual void ReleaseTextStyle(std::int32_t id) = 0;
    virtual iTextStyle* GetTextStyle(std::int32_t id) const = 0;
    virtual void AddRefParagraphStyle(std::int32_t id) = 0;
    virtual void ReleaseParagraphStyle(std::int32_t id) = 0;
    virtual iParagraphStyle* GetParagraphStyle(std::int32_t id) const = 0;
    virtual void AddRefListStyle(std::int32_t id) = 0;
    virtual void ReleaseListStyle(std::int32_t id) = 0;
    virtual SimpleListStyle* GetListStyle(std::int32_t id) const = 0;

protected:
    iStyleManager() = default;
    iStyleManager(const iStyleManager&) = default;
    iStyleManager& operator=(const iStyleManager&) = default;
};

}  // namespace Layout
}  // namespace qel

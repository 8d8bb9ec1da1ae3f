#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Styles/Private/FrugalStyle.h"
#include "Layout/FlowDocument/Styles/Private/FrugalStyleManagerImpl.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// The stored text bodies, in the map's order.
class FrugalTextStyleIterator final : public iStyleManager::iStyleIterator {
public:
    explicit FrugalTextStyleIterator(
        const FrugalStyleManager::TextStyleManager::InternedBodies& map)
        : m_at(map.begin()), m_end(map.end()) {
        SkipEmpty();
    }

    bool Next() override {
        if (m_at != m_end) {
            ++m_at;
            SkipEmpty();
        }
        return m_at != m_end;
    }
    const iTextStyle* Get() const override {
        return m_at == m_end ? nullptr : static_cast<const SimpleTextStyle*>(m_at->second.get());
    }
    bool IsValid() const override { return m_at != m_end; }

private:
    void SkipEmpty() {
        while (m_at != m_end && !m_at->second) {
            ++m_at;
        }
    }

    FrugalStyleManager::TextStyleManager::InternedBodies::const_iterator m_at;
    FrugalStyleManager::TextStyleManager::InternedBodies::const_iterator m_end;
};

}  // namespace

FrugalStyleManager::FrugalStyleManager()
    : m_paragraphs(std::make_unique<ParagraphStyleManager>(this, this, StyleHandle::kParagraph)),
      m_text(std::make_unique<TextStyleManager>(this, this, StyleHandle::kText)),
      m_default(this),
      m_list_allocator(4096) {
    m_default.SetFontFace("Arial");
    m_default.SetFontSize(11.0);
}

FrugalStyleManager::~FrugalStyleManager() = default;

StyleHandle FrugalStyleManager::CreateTextStyle() {
    return m_text->Create();
}

StyleHandle FrugalStyleManager::AddTextStyle(const iTextStyle& style) {
    return m_text->Add(style);
}

std::unique_ptr<iStyleManager::iStyleIterator> FrugalStyleManager::GetTextStyles() const {
    return std::make_unique<FrugalTextStyleIterator>(m_text->GetInterned());
}

StyleHandle FrugalStyleManager::CreateParagraphStyle() {
    return m_paragraphs->Create();
}

StyleHandle FrugalStyleManager::AddParagraphStyle(const iParagraphStyle& style) {
    return m_paragraphs->Add(style);
}

std::int32_t FrugalStyleManager::GetParagraphStyleCount() const {
    return m_paragraphs->GetCount();
}

std::int32_t FrugalStyleManager::GetTextStyleCount() const {
    return m_text->GetCount();
}

iParagraphStyle* FrugalStyleManager::FindParagraphStyle(StringRef name) {
    if (name == StringRef("Default")) {
        return &m_default;
    }
    const StringRef prefix("Style ");
    std::int32_t number = 0;
    if (!name.StartsWith(prefix) || !name.Substr(prefix.Length()).ToLong(number) || number < 1 ||
        number > GetParagraphStyleCount()) {
        return nullptr;
    }
    return GetParagraphStyle(number - 1);
}

StyleHandle FrugalStyleManager::FindNamedTextStyle(StringRef name) {
    const auto found = m_named_text.find(name.ToString());
    return found == m_named_text.end() ? StyleHandle() : found->second;
}

StyleHandle FrugalStyleManager::FindNamedParagraphStyle(StringRef name) {
    const auto found = m_named_paragraphs.find(name.ToString());
    return found == m_named_paragraphs.end() ? StyleHandle() : found->second;
}

StyleHandle FrugalStyleManager::GetOrAddNamed(NamedStyles& names, StringRef name,
                                              StyleHandle (FrugalStyleManager::*create)(),
                                              FrugalStyleManager& store) {
    StyleHandle& entry = names[name.ToString()];
    if (entry.IsEmpty()) {
        entry = (store.*create)();
        // The new record is the one being edited: the name goes into its working copy.
        entry.ResolveText()->SetName(name);
    }
    return entry;
}

StyleHandle FrugalStyleManager::GetOrAddNamedTextStyle(StringRef name) {
    return GetOrAddNamed(m_named_text, name, &FrugalStyleManager::CreateTextStyle, *this);
}

StyleHandle FrugalStyleManager::GetOrAddNamedParagraphStyle(StringRef name) {
    return GetOrAddNamed(m_named_paragraphs, name, &FrugalStyleManager::CreateParagraphStyle,
                         *this);
}

std::vector<NamedStyle> FrugalStyleManager::GetNamedTextStyles() const {
    std::vector<NamedStyle> list;
    for (const auto& entry : m_named_text) {
        list.push_back(NamedStyle{entry.first, entry.second});
    }
    return list;
}

std::vector<NamedStyle> FrugalStyleManager::GetNamedParagraphStyles() const {
    std::vector<NamedStyle> list;
    for (const auto& entry : m_named_paragraphs) {
        list.push_back(NamedStyle{entry.first, entry.second});
    }
    return list;
}

StyleHandle FrugalStyleManager::CreateListStyle() {
    return AddListStyle(SimpleListStyle());
}

StyleHandle FrugalStyleManager::AddListStyle(const SimpleListStyle& style) {
    SimpleListStyle copy(style);
    // Room first, so that a made list style always gets its place in both tables.
    m_lists.Reserve(m_lists.GetCount() + 1);
    m_list_counts.Reserve(m_list_counts.GetCount() + 1);
    m_lists.PushBack(m_list_allocator.Make(std::move(copy)));
    m_list_counts.PushBack(0);
    return StyleHandle(this, static_cast<std::int32_t>(m_lists.GetCount() - 1), StyleHandle::kList);
}

void FrugalStyleManager::SetDefaultParagraphStyle(const iParagraphStyle& style) {
    m_default.CopyParagraphFrom(style);
}

void FrugalStyleManager::SetDefaultTextStyle(const iTextStyle& style) {
    m_default.CopyFrom(style);
}

void FrugalStyleManager::AddUsedText(const iTextStyle& style, StringRef text) {
    UsedCharacterEntry& entry = m_used.FindOrAdd(FontKeyForStyle(style, 0).AsStringRef());
    try {
        if (!entry.m_code_points.CoversText(text)) {
            entry.m_code_points.AddText(text);
        }
    } catch (const Uni::UnicodeException&) {
        // Text that does not decode draws nothing; the document check reports it.
    }
}

const UsedCharacterEntry* FrugalStyleManager::GetUsedCharacters(const iTextStyle& style) {
    return &m_used.FindOrAdd(FontKeyForStyle(style, 0).AsStringRef());
}

iTextStyle* FrugalStyleManager::GetTextStyle(std::int32_t id) const {
    return m_text->GetRecord(id);
}

iParagraphStyle* FrugalStyleManager::GetParagraphStyle(std::int32_t id) const {
    return m_paragraphs->GetRecord(id);
}

void FrugalStyleManager::AddRefListStyle(std::int32_t id) {
    ++m_list_counts.At(id);
}

void FrugalStyleManager::ReleaseListStyle(std::int32_t id) {
    --m_list_counts.At(id);
}

SimpleListStyle* FrugalStyleManager::GetListStyle(std::int32_t id) const {
    return m_lists.At(id);
}

void FrugalStyleManager::SerializeStyleTable(iTreeSerializer& serializer) const {
    serializer.BeginObject("DefaultTextStyle");
    m_default.SerializeProperties(serializer, 0);
    serializer.EndObject();
    serializer.BeginObject("DefaultParagraphStyle");
    m_default.SerializeProperties(serializer, 0);
    serializer.EndObject();
    serializer.BeginArray("NamedTextStyles");
    for (const NamedStyle& named : GetNamedTextStyles()) {
        serializer.BeginObject(StringRef());
        GetTextStyle(named.m_handle.GetId())->SerializeProperties(serializer, 0);
        serializer.EndObject();
    }
    serializer.EndArray();
    serializer.BeginArray("NamedParagraphStyles");
    for (const NamedStyle& named : GetNamedParagraphStyles()) {
        serializer.BeginObject(StringRef());
        GetParagraphStyle(named.m_handle.GetId())->SerializeProperties(serializer, 0);
        serializer.EndObject();
    }
    serializer.EndArray();
}

}  // namespace Layout
}  // namespace qel

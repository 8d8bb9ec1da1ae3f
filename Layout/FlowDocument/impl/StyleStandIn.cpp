#include "Layout/FlowDocument/impl/StyleStandIn.h"

#include <utility>

#include "Layout/FlowDocument/TreeSerializer.h"
#include "Layout/FlowDocument/impl/PropertyIds.h"
#include "Layout/FlowDocument/impl/SimpleBoxBorder.h"

namespace qel {
namespace Layout {

void SerializeNodeStyle(const iParagraphStyle& style, iTreeSerializer& serializer,
                        std::uint32_t flags) {
    if (style.HasBorders()) {
        serializer.BeginObjectAt(kPropBorders);
        style.GetBorders().SerializeProperties(serializer, flags);
        serializer.EndObject();
    }
}

StyleHandle::StyleHandle(const StyleHandle& other) : m_manager(other.m_manager), m_id(other.m_id) {
    if (!IsEmpty()) {
        m_manager->AddRef(m_id);
    }
}

StyleHandle::StyleHandle(StyleHandle&& other) noexcept
    : m_manager(std::exchange(other.m_manager, nullptr)), m_id(std::exchange(other.m_id, -1)) {}

StyleHandle& StyleHandle::operator=(const StyleHandle& other) {
    if (m_manager == other.m_manager && m_id == other.m_id) {
        return *this;
    }
    // The old reference goes before the new one is taken.
    Reset();
    m_manager = other.m_manager;
    m_id = other.m_id;
    if (!IsEmpty()) {
        m_manager->AddRef(m_id);
    }
    return *this;
}

StyleHandle& StyleHandle::operator=(StyleHandle&& other) noexcept {
    if (this != &other) {
        Reset();
        m_manager = std::exchange(other.m_manager, nullptr);
        m_id = std::exchange(other.m_id, -1);
    }
    return *this;
}

StyleHandle::~StyleHandle() {
    Reset();
}

StyleHandle StyleHandle::Adopt(FrugalStyleManager* manager, std::int32_t id) {
    StyleHandle h;
    h.m_manager = manager;
    h.m_id = id;
    return h;
}

iParagraphStyle* StyleHandle::Resolve() const {
    return IsEmpty() ? nullptr : m_manager->Resolve(m_id);
}

void StyleHandle::Reset() {
    if (!IsEmpty()) {
        m_manager->Release(m_id);
    }
    m_manager = nullptr;
    m_id = -1;
}

FrugalStyleManager::FrugalStyleManager() {
    auto style = std::make_unique<SimpleParagraphStyle>();
    style->SetFontFace("Arial");
    m_entries.push_back(Entry{std::move(style), 1});
}

FrugalStyleManager::~FrugalStyleManager() = default;

StyleHandle FrugalStyleManager::AddStyle(std::unique_ptr<SimpleParagraphStyle> style) {
    m_entries.push_back(Entry{std::move(style), 1});
    return StyleHandle::Adopt(this, static_cast<std::int32_t>(m_entries.size() - 1));
}

StyleHandle FrugalStyleManager::DefaultStyleHandle() {
    AddRef(0);
    return StyleHandle::Adopt(this, 0);
}

StyleHandle FrugalStyleManager::NewParagraphStyle() {
    return AddStyle(std::make_unique<SimpleParagraphStyle>(*m_entries[0].m_style));
}

StyleHandle FrugalStyleManager::MakeTextStyleHandle(const StyleHandle& paragraph) {
    const iParagraphStyle* from = paragraph.Resolve();
    return MakeHandleLike(from != nullptr ? *from : GetDefaultStyle());
}

StyleHandle FrugalStyleManager::MakeHandleLike(const iParagraphStyle& style) {
    auto copy = std::make_unique<SimpleParagraphStyle>();
    copy->CopyParagraphFrom(style);
    return AddStyle(std::move(copy));
}

iParagraphStyle* FrugalStyleManager::Resolve(std::int32_t id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= m_entries.size()) {
        return nullptr;
    }
    return m_entries[id].m_style.get();
}

void FrugalStyleManager::AddRef(std::int32_t id) {
    if (Resolve(id) != nullptr) {
        ++m_entries[id].m_refs;
    }
}

void FrugalStyleManager::Release(std::int32_t id) {
    if (id <= 0 || Resolve(id) == nullptr) {
        return;
    }
    if (--m_entries[id].m_refs == 0) {
        m_entries[id].m_style.reset();
    }
}

void FrugalStyleManager::NoteText(const iTextStyle*, StringRef) {}

void FrugalStyleManager::SerializeStyles(iTreeSerializer& serializer) const {
    for (std::size_t id = 0; id < m_entries.size(); ++id) {
        if (m_entries[id].m_style) {
            serializer.BeginObjectAt(static_cast<std::int32_t>(id));
            SerializeNodeStyle(*m_entries[id].m_style, serializer, 0);
            serializer.EndObject();
        }
    }
}

}  // namespace Layout
}  // namespace qel

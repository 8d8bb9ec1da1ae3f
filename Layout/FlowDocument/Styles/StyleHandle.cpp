#include "Layout/FlowDocument/Styles/StyleManager.h"

#include <utility>

#include "Layout/FlowDocument/Styles/ParagraphStyle.h"

namespace qel {
namespace Layout {

StyleHandle::StyleHandle(iStyleManager* store, std::int32_t id, Kind kind)
    : m_store(store), m_id(id), m_kind(kind) {}

StyleHandle::StyleHandle(const StyleHandle& other)
    : m_store(other.m_store), m_id(other.m_id), m_kind(other.m_kind) {
    AddRef();
}

StyleHandle::StyleHandle(StyleHandle&& other) noexcept
    : m_store(std::exchange(other.m_store, nullptr)),
      m_id(std::exchange(other.m_id, -1)),
      m_kind(other.m_kind) {}

StyleHandle& StyleHandle::operator=(const StyleHandle& other) {
    if (m_store == other.m_store && m_id == other.m_id && m_kind == other.m_kind) {
        return *this;
    }
    Reset();
    m_store = other.m_store;
    m_id = other.m_id;
    m_kind = other.m_kind;
    AddRef();
    return *this;
}

StyleHandle& StyleHandle::operator=(StyleHandle&& other) noexcept {
    if (this != &other) {
        Reset();
        m_store = std::exchange(other.m_store, nullptr);
        m_id = std::exchange(other.m_id, -1);
        m_kind = other.m_kind;
    }
    return *this;
}

StyleHandle::~StyleHandle() {
    Reset();
}

iParagraphStyle* StyleHandle::Resolve() const {
    return IsEmpty() || m_kind != kParagraph ? nullptr : m_store->GetParagraphStyle(m_id);
}

iTextStyle* StyleHandle::ResolveText() const {
    if (IsEmpty() || m_kind == kList) {
        return nullptr;
    }
    return m_kind == kText ? m_store->GetTextStyle(m_id) : m_store->GetParagraphStyle(m_id);
}

void StyleHandle::AddRef() const {
    if (IsEmpty()) {
        return;
    }
    switch (m_kind) {
        case kText:
            m_store->AddRefTextStyle(m_id);
            break;
        case kParagraph:
            m_store->AddRefParagraphStyle(m_id);
            break;
        case kList:
            m_store->AddRefListStyle(m_id);
            break;
    }
}

void StyleHandle::Reset() {
    if (!IsEmpty()) {
        switch (m_kind) {
            case kText:
                m_store->ReleaseTextStyle(m_id);
                break;
            case kParagraph:
                m_store->ReleaseParagraphStyle(m_id);
                break;
            case kList:
                m_store->ReleaseListStyle(m_id);
                break;
        }
    }
    m_store = nullptr;
    m_id = -1;
}

}  // namespace Layout
}  // namespace qel

#include "Layout/FlowDocument/Styles/FrugalBoxBorder.h"

#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/FrugalBoxBorder";

}  // namespace

std::uint32_t HashBorderProperties(const SimpleBoxBorder& border) {
    HashingTreeSerializer hashing;
    border.SerializeProperties(hashing, 0);
    return hashing.GetHash();
}

FrugalBoxBorderManager::FrugalBoxBorderManager()
    : m_default(std::make_shared<SimpleBoxBorder>()),
      m_scratch(std::make_shared<SimpleBoxBorder>()) {}

FrugalBoxBorderManager::~FrugalBoxBorderManager() = default;

void FrugalBoxBorderManager::Intern(FrugalBoxBorder& edited) {
    const std::uint32_t hash = HashBorderProperties(*m_scratch);
    const auto range = m_stored.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second->Equals(*m_scratch)) {
            edited.m_current = it->second;
            // The scratch border is kept aside, where the debug check can see late writes into
            // it, and a new one serves the next edit.
            CheckStored();
            m_retired = std::move(m_scratch);
            m_retired_hash = hash;
            m_scratch = std::make_shared<SimpleBoxBorder>();
            return;
        }
    }
    m_stored.emplace(hash, m_scratch);
    m_scratch = std::make_shared<SimpleBoxBorder>();
}

void FrugalBoxBorderManager::CheckStored() const {
#ifndef NDEBUG
    for (const auto& entry : m_stored) {
        if (HashBorderProperties(*entry.second) != entry.first) {
            RaiseLayoutAssert("stored border unchanged", 118, kFile, "BeginEdit");
        }
    }
    if (m_retired && HashBorderProperties(*m_retired) != m_retired_hash) {
        RaiseLayoutAssert("stored border unchanged", 124, kFile, "BeginEdit");
    }
#endif
}

void FrugalBoxBorderManager::BeginEdit(FrugalBoxBorder* border) {
    if (border == m_editing) {
        return;
    }
    if (m_editing != nullptr) {
        FrugalBoxBorder* edited = m_editing;
        m_editing = nullptr;
        Intern(*edited);
    }
    CheckStored();
    m_editing = border;
    if (border == nullptr || border->m_current == m_scratch) {
        return;
    }
    m_scratch->CopyFrom(*border->m_current);
    border->m_current = m_scratch;
}

FrugalBoxBorder::FrugalBoxBorder(FrugalBoxBorderManager& manager)
    : m_manager(&manager), m_current(manager.GetDefaultBorder()) {}

FrugalBoxBorder::~FrugalBoxBorder() {
    try {
        m_manager->BeginEdit(nullptr);
    } catch (...) {
        // A failed interning (no memory, or a late write that the debug check finds) cannot
        // leave a destructor; the border goes anyway.
    }
}

SimpleBoxBorder& FrugalBoxBorder::Edit() {
    m_manager->BeginEdit(this);
    return *m_current;
}

iBorder& FrugalBoxBorder::MutableBorder(std::uint8_t direction) {
    return Edit().MutableBorder(direction);
}

iBorder& FrugalBoxBorder::MutableDiagonal(std::int32_t index) {
    return Edit().MutableDiagonal(index);
}

void FrugalBoxBorder::SetBackground(std::uint32_t color) {
    Edit().SetBackground(color);
}

void FrugalBoxBorder::SetBackgroundGradient(const GradientFill* gradient) {
    Edit().SetBackgroundGradient(gradient);
}

void FrugalBoxBorder::SetBackgroundImage(const ImageFill* image) {
    Edit().SetBackgroundImage(image);
}

PaddingX4* FrugalBoxBorder::GetClipping() {
    return Edit().GetClipping();
}

void FrugalBoxBorder::SetClipping(const PaddingX4* clipping) {
    Edit().SetClipping(clipping);
}

void FrugalBoxBorder::SetFloatingObstruction(bool on) {
    Edit().SetFloatingObstruction(on);
}

void FrugalBoxBorder::SetRelativeArcSize(double fraction) {
    Edit().SetRelativeArcSize(fraction);
}

void FrugalBoxBorder::SetPlacement(const BoxPlacement& placement) {
    Edit().SetPlacement(placement);
}

}  // namespace Layout
}  // namespace qel

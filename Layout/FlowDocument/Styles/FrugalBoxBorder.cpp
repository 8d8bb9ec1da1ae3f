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
    // The scratch border is kept aside as the last interned one, stored or not, so that the next
    // edit can see a late write into it; a new one serves the next edit.
    m_last = std::move(m_scratch);
    m_last_hash = hash;
    m_scratch = std::make_shared<SimpleBoxBorder>();
    const auto range = m_stored.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second->Equals(*m_last)) {
            edited.m_current = it->second;
            return;
        }
    }
    m_stored.emplace(hash, m_last);
}

void FrugalBoxBorderManager::BeginEdit(FrugalBoxBorder* border) {
    if (border == m_editing) {
        return;
    }
    // The edit in hand ends before the check can raise: a border that ends its edit as it is
    // destroyed must not stay the one being edited, or a border made later at its address would
    // take the edit for its own and write into the border it shares.
    FrugalBoxBorder* const edited = m_editing;
    m_editing = nullptr;
    if (m_last && HashBorderProperties(*m_last) != m_last_hash) {
        if (edited != nullptr) {
            // The edited border keeps the scratch border as a border of its own, which the next
            // edit must not copy over.
            m_scratch = std::make_shared<SimpleBoxBorder>();
        }
        RaiseLayoutAssert("stored border unchanged", 118, kFile, "BeginEdit");
    }
    if (edited != nullptr) {
        Intern(*edited);
    }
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
    // Only the border being edited ends the edit: another border's edit goes on.
    if (!m_manager->IsEditing(this)) {
        return;
    }
    try {
        m_manager->BeginEdit(nullptr);
    } catch (...) {
        // A failed interning (no memory) or a late write that the check finds cannot leave a
        // destructor; the border goes anyway, and the manager, which no longer names it, finds
        // the late write again at the next start of an edit.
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

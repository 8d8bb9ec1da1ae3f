// Box borders stored once per table: compact borders share equal stored borders of their
// manager and edit a private copy (the manager's scratch border), which is interned when another
// compact border of the manager starts an edit.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"

namespace qel {
namespace Layout {

class FrugalBoxBorder;

// The hash by which the border stores find equal borders: what the border writes with option 0
// into a hashing serialiser (a border without properties gives the hash of nothing written).
std::uint32_t HashBorderProperties(const SimpleBoxBorder& border);

// The stored borders of one table, by the hash of what they write. At most one compact border
// is being edited at a time. What an editing accessor returns may be written only until another
// compact border of the manager starts an edit; each start of an edit checks that the border
// interned last stays as it was interned.
class FrugalBoxBorderManager {
public:
    FrugalBoxBorderManager();
    FrugalBoxBorderManager(const FrugalBoxBorderManager&) = delete;
    FrugalBoxBorderManager& operator=(const FrugalBoxBorderManager&) = delete;
    ~FrugalBoxBorderManager();

    // Ends the current edit by interning it, then lets `border` (none: nobody) edit the scratch
    // border, a copy of what it showed. Raises LayoutAssertException "stored border unchanged"
    // when the border interned last was written after its edit ended; the edit in hand has ended
    // then (its border keeps what it edited, not interned) and no border is being edited.
    void BeginEdit(FrugalBoxBorder* border);
    // Whether `border` is the one being edited.
    bool IsEditing(const FrugalBoxBorder* border) const { return m_editing == border; }
    // The border new compact borders share.
    const std::shared_ptr<SimpleBoxBorder>& GetDefaultBorder() const { return m_default; }
    // How many distinct borders are stored.
    std::size_t GetStoredCount() const { return m_stored.size(); }

private:
    void Intern(FrugalBoxBorder& edited);

    std::unordered_multimap<std::uint32_t, std::shared_ptr<SimpleBoxBorder>> m_stored;
    FrugalBoxBorder* m_editing = nullptr;
    std::shared_ptr<SimpleBoxBorder> m_default;
    std::shared_ptr<SimpleBoxBorder> m_scratch;
    // The scratch border of the last edit, stored or replaced by an equal stored one, and its
    // hash when it was interned.
    std::shared_ptr<SimpleBoxBorder> m_last;
    std::uint32_t m_last_hash = 0;
};

// A box border that shares its data with the equal borders of its manager: reads go to the
// shared border, every change first makes this the border being edited.
class FrugalBoxBorder final : public iBoxBorder {
public:
    // Shares the manager's default border; the manager must outlive it.
    explicit FrugalBoxBorder(FrugalBoxBorderManager& manager);
    FrugalBoxBorder(const FrugalBoxBorder&) = delete;
    FrugalBoxBorder& operator=(const FrugalBoxBorder&) = delete;
    // Interned first when it is being edited.
    ~FrugalBoxBorder() override;

    // The border shown, shared or the scratch border while being edited.
    const SimpleBoxBorder& GetCurrent() const { return *m_current; }

    const iBorder& GetBorder(std::uint8_t direction) const override {
        return m_current->GetBorder(direction);
    }
    const iBorder& GetDiagonal(std::int32_t index) const override {
        return m_current->GetDiagonal(index);
    }
    std::uint32_t GetBackground() const override { return m_current->GetBackground(); }
    const GradientFill* GetBackgroundGradient() const override {
        return m_current->GetBackgroundGradient();
    }
    const ImageFill* GetBackgroundImage() const override { return m_current->GetBackgroundImage(); }
    const PaddingX4* GetClipping() const override {
        return static_cast<const SimpleBoxBorder&>(*m_current).GetClipping();
    }
    bool IsFloatingObstruction() const override { return m_current->IsFloatingObstruction(); }
    double GetRelativeArcSize() const override { return m_current->GetRelativeArcSize(); }
    const BoxPlacement* GetPlacement() const override { return m_current->GetPlacement(); }

    iBorder& MutableBorder(std::uint8_t direction) override;
    iBorder& MutableDiagonal(std::int32_t index) override;
    void SetBackground(std::uint32_t color) override;
    void SetBackgroundGradient(const GradientFill* gradient) override;
    void SetBackgroundImage(const ImageFill* image) override;
    PaddingX4* GetClipping() override;
    void SetClipping(const PaddingX4* clipping) override;
    void SetFloatingObstruction(bool on) override;
    void SetRelativeArcSize(double fraction) override;
    void SetPlacement(const BoxPlacement& placement) override;

private:
    friend class FrugalBoxBorderManager;

    SimpleBoxBorder& Edit();

    FrugalBoxBorderManager* m_manager;
    std::shared_ptr<SimpleBoxBorder> m_current;
};

}  // namespace Layout
}  // namespace qel

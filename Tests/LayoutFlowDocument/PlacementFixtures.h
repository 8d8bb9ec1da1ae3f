// Fixtures of the placement tests: a placement context over a pagination context of its own,
// document elements whose layout-time elements place as a test asks, and a layout-time element
// that counts the runs of its destructor.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "Common/StringRef.h"
#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {
namespace TestFixtures {

// A document whose pagination finds no built-in fonts, so that setting one up reads none.
inline SimpleFlowDocument& WithoutBuiltInFonts(SimpleFlowDocument& document) {
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    return document;
}

// A placement context whose pagination starts before the first page, over the given document
// (whose pagination options it reads) or over a document of its own without built-in fonts.
struct PlacementSetUp {
    // A set-up over `document` (one of its own when none), reporting to `progress` when given.
    explicit PlacementSetUp(SimpleFlowDocument* document = nullptr,
                            LayoutProgress* progress = nullptr)
        : m_document(document != nullptr ? *document : WithoutBuiltInFonts(m_own_document)),
          m_progress(progress) {}
    PlacementSetUp(const PlacementSetUp&) = delete;
    PlacementSetUp& operator=(const PlacementSetUp&) = delete;

    SimpleFlowDocument m_own_document;
    SimpleFlowDocument& m_document;
    LayoutProgress* m_progress;
    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    PaginationContext m_pagination{m_document, m_document.GetPaginationDescription(), nullptr,
                                   m_progress, PaginationFontSources{nullptr, nullptr, &m_library}};
    PlacementContext m_context{m_pagination};
};

// A layout-time element of the tests' own pool: it counts the runs of its destructor, and
// places as its placing function says (passed over when there is none).
class CountingElement final : public iMutableElement {
public:
    using Placing = std::function<void(CountingElement&, ResultBox&)>;

    CountingElement(ObjectPool& pool, PlacementContext& context, std::int32_t* destroyed,
                    Placing placing = nullptr, iConstElement* previous = nullptr)
        : iMutableElement(pool, context, previous),
          m_destroyed(destroyed),
          m_placing(std::move(placing)) {}
    ~CountingElement() override {
        if (m_destroyed != nullptr) {
            ++*m_destroyed;
        }
    }

    const iConstElement* FirstChild() const override { return nullptr; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override {
        return Make(*GetPool()->GetManager(), context, m_destroyed, m_placing, previous);
    }
    ResultBox& PlaceContentImpl(PlacementContext&, ResultBox& box) override {
        if (m_placing) {
            m_placing(*this, box);
        } else {
            box.m_last_element = this;
            box.m_flags = ResultBox::kPassedOver;
            box.m_next_element = Next();
        }
        return box;
    }
    void KeepChildrenAlive() override { ++m_kept; }

    static CountingElement* Make(ObjectPoolManager& manager, PlacementContext& context,
                                 std::int32_t* destroyed, Placing placing = nullptr,
                                 iMutableElement* previous = nullptr) {
        return MakeElementIn<CountingElement>(manager, context, destroyed, std::move(placing),
                                              previous);
    }

    std::int32_t m_kept = 0;

private:
    std::int32_t* m_destroyed;
    Placing m_placing;
};

// The placing of an element of fixed shape: its hard extent and margin in its block, then its
// next sibling.
inline CountingElement::Placing FixedShape(const PaddingX4& hard, const PaddingX4& margin = {}) {
    return [hard, margin](CountingElement& e, ResultBox& box) {
        box.Block().m_extents = hard;
        box.Block().m_padding_extents = margin;
        box.m_last_element = &e;
        box.m_next_element = e.Next();
    };
}

// A leaf of a document whose layout-time element is a CountingElement of `manager`, linked after
// the previous element and running on into the leaf's next sibling.
class FakeLeaf final : public iContentElement {
public:
    FakeLeaf(iContentNodeBase& parent, ObjectPoolManager& manager, CountingElement::Placing placing)
        : iContentElement(&parent), m_manager(&manager), m_placing(std::move(placing)) {}

    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override {
        if (context == nullptr) {
            return nullptr;
        }
        CountingElement* made =
            CountingElement::Make(*m_manager, *context, nullptr, m_placing, previous);
        made->SetSibling(Next());
        return made;
    }
    void SerializeProperties(iTreeSerializer&, std::uint32_t) const override {}
    iContentElement* CloneInto(iContentNode&, std::uint32_t, ChildPosition) const override {
        return nullptr;
    }

private:
    ObjectPoolManager* m_manager;
    CountingElement::Placing m_placing;
};

}  // namespace TestFixtures
}  // namespace Layout
}  // namespace qel

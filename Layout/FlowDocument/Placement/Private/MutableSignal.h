// The layout-time signal: an element of a paragraph's inline chain without text of its own that
// tells the line builder to act at its place (end the line, break the page, jump to a tab stop,
// open a structure tag and so on). It is made from a signal node or from a control character of
// a run's text; outside a paragraph it is skipped with a warning.
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"

namespace qel {
namespace Layout {

class iTextStyle;
class SimpleSignal;
class StyleHandle;

class MutableSignal final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableSignal;
    static constexpr std::int32_t kPoolPosition = eSignalPool;

    // Made from a signal node: the node's kind, the style of its style handle (none without one).
    MutableSignal(ObjectPool& pool, PlacementContext& context, const SimpleSignal& source,
                  iConstElement* previous = nullptr);
    // Made from a control character of a run's text: the kind and the run's text style.
    MutableSignal(ObjectPool& pool, PlacementContext& context, std::int32_t kind,
                  const iTextStyle* style, iConstElement* previous = nullptr);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    // Structure tags, reference targets and line-height hints take no room on a line.
    bool IsBlankSelf() const override;
    bool IsPageBreak() const override { return m_kind == 4; }
    // A column break.
    bool IsCarriageReturn() const override { return m_kind == 5; }
    const iTextStyle* GetTextStyle() const override { return m_style; }
    const iConstElement* FirstChild() const override { return nullptr; }
    // A copy from the signal pool: one made from a node takes its kind from the node again; the
    // style, the extra values and the flags come from this signal.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // Only the line builder handles a signal: placed anywhere else it warns, places nothing and
    // hands on to its next element.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    std::int32_t GetKind() const { return m_kind; }
    // The node it was made from (structure properties, payload); none when made from text.
    const SimpleSignal* GetSource() const { return m_source; }
    // The style its handle's store gives for the handle's id; none for an empty handle.
    void SetStyle(const StyleHandle& handle);
    std::int32_t GetExtra(std::int32_t index) const { return m_extra[index & 1]; }
    void SetExtra(std::int32_t index, std::int32_t value) { m_extra[index & 1] = value; }
    // The link target of a tab's space (empty for none; "@..." for a target inside the
    // document); copies keep it.
    StringRef GetLinkTarget() const { return m_link; }
    void SetLinkTarget(StringRef target) { m_link = target.ToString(); }

private:
    std::int32_t m_kind;
    const iTextStyle* m_style = nullptr;
    const SimpleSignal* m_source = nullptr;
    std::int32_t m_extra[2] = {0, 0};
    std::string m_link;
};

}  // namespace Layout
}  // namespace qel

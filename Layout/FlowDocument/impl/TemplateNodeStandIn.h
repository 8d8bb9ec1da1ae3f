// Stand-in for the template input: the template directive node with its shared context, its
// directives that reach tables ("table_cells", "insert_rows") and, in place of the template
// filler's plain-value path, the list of the values it was filled with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/WorkerVar.h"
#include "Layout/FlowDocument/impl/ContentNode.h"

namespace qel {
namespace Layout {

// The template filler's shared state that a template node hands to the nodes it makes.
struct TemplateContext {
    std::shared_ptr<void> m_object;
    std::int32_t m_value = 0;
};

class SimpleTemplateNode final : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleTemplateNode;
    // The flag of rows and nodes that template directives made.
    static constexpr std::uint16_t kTemplateInserted = 0x0800;

    // A node of the kind with the key, over the context, made in `parent`.
    SimpleTemplateNode(iContentNodeBase& parent, std::int32_t kind, StringRef key,
                       TemplateContext context);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLeaf() const override { return false; }
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // The node's properties.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // A node of the same directive data in the target with the flag word, the children (unless
    // option 0x2), this node as its origin and the template value.
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;

    const TemplateContext& GetContext() const { return m_context; }
    const SimpleTemplateNode* GetOrigin() const { return m_origin; }
    std::int32_t GetTemplateValue() const { return m_template_value; }
    void SetTemplateValue(std::int32_t value) { m_template_value = value; }
    // The values of the plain-value path, in the order they came.
    const std::vector<WorkerVar>& FilledValues() const { return m_filled; }

    // A dictionary with "table_cells" or "insert_rows" runs that directive on the table of the
    // innermost enclosing cell; any other value is kept in FilledValues. Raises
    // Layout::TemplateException for a directive that cannot run there.
    void FillFromDict(const WorkerVar& value, void* fill_context);

private:
    std::int32_t m_kind;
    std::string m_key;
    TemplateContext m_context;
    const SimpleTemplateNode* m_origin = nullptr;
    std::int32_t m_template_value = 0;
    std::vector<WorkerVar> m_filled;
};

}  // namespace Layout
}  // namespace qel

/*
 * Builds fields on top of plain text runs and copies them into other nodes, handing each finished
 * field copy to the target's resource provider together with its source.
 */
#include "Layout/FlowDocument/Model/SimpleField.h"

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"

namespace qel {
namespace Layout {

SimpleField::SimpleField(iContentNodeBase& parent, const StyleHandle& style, std::int32_t kind,
                         StringRef text)
    : SimpleTextRun(parent, style, text), m_kind(kind) {}

iContentElement* SimpleField::CloneInto(iContentNode& target, std::uint32_t options,
                                        ChildPosition position) const {
    if ((options & 1) != 0) {
        return SimpleTextRun::CloneInto(target, options, position);
    }
    const StyleHandle& own = GetStyleHandle();
    // Bit 8 makes the copy share this field's style handle; without it the handle is made through
    // the target's style manager.
    const StyleHandle style =
        (options & 8) != 0 ? own : CopyTextStyleHandle(own, target.GetStyleManager());
    SimpleField* copy = target.InsertField(m_kind, GetText(), style, position);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->m_format = m_format;
    // Just the pointer is copied, so the resolver has to outlive the copy as well.
    copy->m_resolver = m_resolver;
    copy->AssignFlags(GetFlags());
    target.GetResourceProvider().OnElementCopied(this, copy);
    return copy;
}

}  // namespace Layout
}  // namespace qel

/*
 * Describes a fixed condition as "True" or "False", and hands every caller the same shared false
 * condition, built on the first call and kept from then on.
 */
#include "Layout/FlowDocument/Template/Private/ConditionCallback.h"

#include "Common/AppendToStream.h"
#include "Common/BufferStream.h"

namespace qel {
namespace Layout {

void SimpleConditionCallback::Describe(iStringStream& out) const {
    AppendToStream(out, m_value ? "True" : "False");
}

const std::shared_ptr<const iConditionCallback>& FalseCondition() {
    static const std::shared_ptr<const iConditionCallback> s_false =
        std::make_shared<SimpleConditionCallback>(false);
    return s_false;
}

}  // namespace Layout
}  // namespace qel

// The walk of a content tree: every element of it, depth-first in document order, each element
// before its children, without recursion so that no tree can exhaust the stack.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/Model/ContentNode.h"

namespace qel {
namespace Layout {

// What a walk passes each element to.
class iElementAcceptor {
public:
    virtual ~iElementAcceptor() = default;
    // The element at `depth` below the root (0 for the root), the `index`-th of the walk.
    virtual void Visit(const iConstElement& element, std::int32_t depth, std::int32_t index) = 0;
    // Whether the walk ends after the element last visited; never by default.
    virtual bool IsDone() const { return false; }
};

inline iContentElement* NextSibling(iContentElement& element) {
    return element.Next();
}
inline const iContentElement* NextSibling(const iContentElement& element) {
    return element.NextElement();
}

// Calls visit(element, depth) for `root` and every element below it, as const elements when
// the root is const; a call that answers false ends the walk.
template <class Root, class Visit>
void ForEachPreorder(Root& root, Visit&& visit) {
    using Element =
        std::conditional_t<std::is_const_v<Root>, const iContentElement, iContentElement>;
    std::vector<std::pair<Element*, std::int32_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        if (!visit(*element, depth)) {
            return;
        }
        if (auto* node = element->AsNode()) {
            // Pushed in order and turned round, so that the first child comes off first.
            const std::size_t first = pending.size();
            for (Element* child = node->FirstChild(); child != nullptr;
                 child = NextSibling(*child)) {
                pending.emplace_back(child, depth + 1);
            }
            std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
        }
    }
}

// Passes `root` and every element below it to the acceptor, the index counting from 0.
void AcceptPreorder(const iContentElement& root, iElementAcceptor& acceptor);

}  // namespace Layout
}  // namespace qel

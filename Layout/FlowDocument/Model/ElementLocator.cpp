/*
 * Finds the path of elements from a content root down to a target and keeps it for the next
 * request. LocateElement first tries to reuse the cached path, as it stands or with its last
 * element exchanged, and only then walks the document's roots, at first staying out of the nodes
 * of the stop mask and then going everywhere. The path found, or an empty one, replaces the cache.
 */
#include "Layout/FlowDocument/Model/Private/ElementLocator.h"

#include <utility>

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"

namespace qel {
namespace Layout {

namespace {

// The first walk stays out of paragraphs and of the nodes of type bit 24.
constexpr std::uint64_t kFirstRoundStops = TypeBit::kParagraph | TypeBit::Of(24);

bool IsChildOf(const iContentNode& node, const iContentElement* element) {
    for (const iContentElement* c = node.FirstChild(); c != nullptr; c = c->NextElement()) {
        if (c == element) {
            return true;
        }
    }
    return false;
}

// The path from `root` to the target in a depth-first walk in document order that does not go
// inside nodes sharing a bit with the stop mask; false when the walk does not meet it. The
// walk keeps its own stack, so deep trees need no deep recursion.
bool WalkTo(iContentElement* root, const iContentElement* target, StoppingPath& path) {
    struct Level {
        iContentElement* m_element;
        iContentElement* m_next_child;
    };
    std::vector<Level> stack;
    const auto enter = [&](iContentElement* element) {
        iContentNode* node = element->AsNode();
        // The mask closes a node's inside, not the node itself: a paragraph can be met in the
        // first round, but its children cannot.
        const bool inside = node != nullptr && (element->GetTypeMask() & path.m_stop_mask) == 0;
        stack.push_back(Level{element, inside ? node->FirstChild() : nullptr});
    };
    enter(root);
    while (!stack.empty()) {
        if (stack.back().m_element == target) {
            // The stack holds exactly the open ancestors and the target, bottom to top, so it is
            // the path from the root.
            path.m_elements.clear();
            for (const Level& level : stack) {
                path.m_elements.push_back(level.m_element);
            }
            return true;
        }
        iContentElement* child = stack.back().m_next_child;
        if (child == nullptr) {
            stack.pop_back();
            continue;
        }
        // Moved on before `enter`, whose push_back may reallocate the stack, and so that the walk
        // continues with the next sibling when it comes back to this level.
        stack.back().m_next_child = child->Next();
        enter(child);
    }
    return false;
}

}  // namespace

bool IsValidPath(const std::vector<iContentElement*>& path) {
    // Checks each neighbouring pair, so an empty path or one of a single element passes; callers
    // test for emptiness themselves.
    for (std::size_t i = 1; i < path.size(); ++i) {
        const iContentNode* node = path[i - 1] != nullptr ? path[i - 1]->AsNode() : nullptr;
        if (node == nullptr || path[i] == nullptr || !IsChildOf(*node, path[i])) {
            return false;
        }
    }
    return true;
}

iContentNode* ParentNodeOfPath(const std::vector<iContentElement*>& path) {
    if (path.size() < 2 || path[path.size() - 2] == nullptr) {
        return nullptr;
    }
    return path[path.size() - 2]->AsNode();
}

void AssignPath(StoppingPath& path, StoppingPath& other) {
    // The old elements of `path` end up in `other`. LocateElement passes a local there, so they go
    // away with it.
    std::swap(path.m_elements, other.m_elements);
    path.m_stop_mask = other.m_stop_mask;
}

const std::vector<iContentElement*>& ElementLocator::LocateElement() {
    StoppingPath found;
    if (m_target != nullptr) {
        std::vector<iContentElement*>& cached = m_cached.m_elements;
        iContentNode* parent = ParentNodeOfPath(cached);
        if (!cached.empty() && IsValidPath(cached)) {
            if (cached.back() == m_target) {
                return cached;
            }
            if (parent != nullptr && IsChildOf(*parent, m_target)) {
                // A sibling of the last target needs no walk: with {root, A, B} cached and C
                // another child of A, the path becomes {root, A, C}.
                cached.back() = m_target;
                return cached;
            }
        }
        bool met = false;
        const std::vector<iContentNode*> roots = m_document->GetContentRoots();
        // All roots are tried with the stops before any is walked in full, so a target inside a
        // paragraph is found in the second round, whose mask 0 closes nothing.
        for (const std::uint64_t stops : {kFirstRoundStops, std::uint64_t(0)}) {
            found.m_stop_mask = stops;
            for (iContentNode* root : roots) {
                if (WalkTo(root, m_target, found)) {
                    met = true;
                    break;
                }
            }
            if (met) {
                break;
            }
        }
        if (!met) {
            found.m_elements.clear();
        }
    }
    AssignPath(m_cached, found);
    // The reference is to the cache itself, so a later call can change what the caller holds.
    return m_cached.m_elements;
}

}  // namespace Layout
}  // namespace qel

// Keeping the path of one element current while the tree changes: the validity of a path, the
// node that holds its last entry, and the locator that walks the document's content roots
// when its cached path no longer leads to its target.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace Layout {

class SimpleFlowDocument;
class iContentElement;
class iContentNode;

// An element path from a root with the stop mask of a walk: a walk does not go inside a node
// whose type mask shares a bit with it.
struct StoppingPath {
    std::vector<iContentElement*> m_elements;
    std::uint64_t m_stop_mask = 0;
};

// Whether every entry after the first is present and a child of the node before it; true for
// fewer than two entries.
bool IsValidPath(const std::vector<iContentElement*>& path);
// The node of the entry before the last; none for fewer than two entries or when it is no
// node.
iContentNode* ParentNodeOfPath(const std::vector<iContentElement*>& path);
// `path` takes the entries of `other`, which gets those of `path`, and its stop mask.
void AssignPath(StoppingPath& path, StoppingPath& other);

// The state that finds one element's path again.
class ElementLocator {
public:
    // A locator of the target (none when there is nothing to locate) in the document.
    ElementLocator(SimpleFlowDocument& document, iContentElement* target)
        : m_document(&document), m_target(target) {}

    // The current path of the target, kept as the new cached path: the cached one while it is
    // valid and ends at the target, or at a sibling of it; else the first path to the target
    // in a walk of the content roots in document order that does not go inside paragraphs,
    // then in one that goes everywhere; empty when neither meets it or without target.
    const std::vector<iContentElement*>& LocateElement();
    const std::vector<iContentElement*>& GetCachedPath() const { return m_cached.m_elements; }

private:
    SimpleFlowDocument* m_document;
    iContentElement* m_target;
    StoppingPath m_cached;
};

}  // namespace Layout
}  // namespace qel

/*
 * Describes an element's place in the tree as the elements from the root down and as matching
 * numbers, and bundles both with the document in a record. MakeAnchor builds the element path
 * first, because the index path and the document are derived from it.
 */
#include "Layout/FlowDocument/Model/Private/ElementPath.h"

#include <algorithm>

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"

namespace qel {
namespace Layout {

std::vector<iContentElement*> ElementPath(iContentElement* element) {
    std::vector<iContentElement*> path;
    for (iContentElement* e = element; e != nullptr;) {
        path.push_back(e);
        iContentNodeBase* parent = e->GetParent();
        e = parent != nullptr ? &parent->ElementPart() : nullptr;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<std::int32_t> IndexPath(const std::vector<iContentElement*>& path) {
    std::vector<std::int32_t> indices;
    if (path.empty()) {
        return indices;
    }
    const iContentNode* root = path.front()->AsNode();
    // The first number is the root's id, or -1 when the front element is no node; the others are
    // places within the parent. A root with id 2 and child indices 0 and 3 give {2, 0, 3}.
    indices.push_back(root != nullptr ? root->GetResourceProvider().IdOfRoot(root) : -1);
    for (std::size_t i = 1; i < path.size(); ++i) {
        const iContentNodeBase* parent = path[i]->GetParent();
        indices.push_back(parent != nullptr ? parent->IndexOfChild(path[i], false, nullptr) : 0);
    }
    return indices;
}

std::unique_ptr<PositionRecord> MakeAnchor(iContentElement* element) {
    auto record = std::make_unique<PositionRecord>();
    record->m_element_path = ElementPath(element);
    record->m_index_path = IndexPath(record->m_element_path);
    // A null element gives empty paths, and the record's document is then not assigned.
    if (!record->m_element_path.empty()) {
        if (iContentNode* root = record->m_element_path.front()->AsNode()) {
            record->m_document = &root->GetResourceProvider().GetDocument();
        }
    }
    return record;
}

}  // namespace Layout
}  // namespace qel

// The place of an element in its tree from the root: the element path, the index path, and the
// anchor record made of both.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qel {
namespace Layout {

class iContentElement;
class SimpleFlowDocument;

// An anchor: the element path and index path of an element of a document (kind 3).
struct PositionRecord {
    std::int32_t m_kind = 3;
    std::vector<iContentElement*> m_element_path;
    std::vector<std::int32_t> m_index_path;
    SimpleFlowDocument* m_document = nullptr;
};

// The elements from the root down to `element`, root first.
std::vector<iContentElement*> ElementPath(iContentElement* element);

// The root's id (IdOfRoot; -1 for a root with a parent), then each element's position among the
// children of its parent that are not skipped. The path's first element must be a node; an
// empty path gives an empty list.
std::vector<std::int32_t> IndexPath(const std::vector<iContentElement*>& path);

// A position record (kind 3) over the element's element path and index path and its document.
std::unique_ptr<PositionRecord> MakeAnchor(iContentElement* element);

}  // namespace Layout
}  // namespace qel

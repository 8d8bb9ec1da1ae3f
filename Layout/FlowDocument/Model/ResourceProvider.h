// What every node of a flow document reaches through the document: the allocator, the style
// manager, ids and counters, content roots, the pagination description and the change
// notifications.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/Allocator.h"

namespace qel {
namespace Layout {

class FrugalStyleManager;
class iConstElement;
class iContentElement;
class iContentNode;
class PaginationDescription;
class SimpleFlowDocument;
class SimplePaginationOptions;

// A root node registered with its document under an id; the last release of its shared entry
// destroys the node.
struct ContentRoot {
    iContentNode* m_node = nullptr;
    std::int32_t m_id = 0;
};

// Told of every element removed (destroyed), copied and detached in a document, of the
// paragraph or table whose content changed and of the section whose settings changed, in the
// order the listeners were added; each operation does nothing by default.
class iResourceChangeListener {
public:
    virtual ~iResourceChangeListener() = default;
    virtual void OnElementRemoved(const iContentElement* element);
    virtual void OnElementCopied(const iContentElement* source, const iContentElement* copy);
    virtual void OnElementDetached(const iContentElement* element);
    // `element` is the outermost paragraph or table below its section that holds a child edit
    // or a property edit (itself or anything inside it), or a section whose settings were set
    // through its property interface (DocumentSection::SetProperty, GetSubProperties).
    virtual void OnElementChanged(const iContentElement* element);
};

class iResourceProvider {
public:
    virtual ~iResourceProvider() = default;

    virtual SimpleFlowDocument& GetDocument() = 0;
    virtual FrugalStyleManager& GetStyleManager() = 0;
    virtual std::uint32_t NextElementId() = 0;
    virtual std::uint32_t NextSerial() = 0;
    // The shared entry of a root node other than the body root, registered under a new id (the
    // largest + 1, or 1) on first request; none for the body root.
    virtual std::shared_ptr<ContentRoot> GetRootEntry(iContentNode* root) = 0;
    // The entry registered under the id, or none (none for id 0).
    virtual std::shared_ptr<ContentRoot> FindById(std::int32_t id) = 0;
    // -1 for a node with a parent, 0 for the body root, the registered id of another root, else
    // -1.
    virtual std::int32_t IdOfRoot(const iContentNode* node) const = 0;
    virtual BasicAllocator& GetAllocator() = 0;
    virtual void MarkChanged() = 0;
    virtual std::uint64_t GetChangeCount() const = 0;
    virtual PaginationDescription& GetPaginationDescription() = 0;
    virtual const SimplePaginationOptions& GetPaginationOptions() const = 0;
    virtual void OnElementRemoved(const iContentElement* element) = 0;
    virtual void OnElementCopied(const iContentElement* source, const iContentElement* copy) = 0;
    virtual void OnElementDetached(const iContentElement* element) = 0;
    virtual void OnElementChanged(const iContentElement* element) = 0;
};

}  // namespace Layout
}  // namespace qel

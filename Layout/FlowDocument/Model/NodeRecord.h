// A record bound to a node of a flow document, such as the anchor of a comment: the document lists
// such records, without owning them, and finds them again by node and kind.
#pragma once

namespace qel {
namespace Layout {

class iContentElement;

class iNodeRecord {
public:
    virtual ~iNodeRecord() = default;
    // The node the record is bound to.
    virtual const iContentElement* GetNode() const = 0;
    // The record's yes/no kind, which the document's search tells apart.
    virtual bool GetKind() const = 0;
};

}  // namespace Layout
}  // namespace qel

/*
 * Passes the elements of a preorder walk to an acceptor with a running index from 0, asking IsDone
 * after each visit.
 */
#include "Layout/FlowDocument/Model/Private/ElementWalk.h"

namespace qel {
namespace Layout {

void AcceptPreorder(const iContentElement& root, iElementAcceptor& acceptor) {
    std::int32_t index = 0;
    ForEachPreorder(root, [&](const iContentElement& element, std::int32_t depth) {
        acceptor.Visit(element, depth, index++);
        return !acceptor.IsDone();
    });
}

}  // namespace Layout
}  // namespace qel

/*
 * Walks a linked list of annotation records and releases each one with the buffers and chains it
 * holds.
 */
#include "Morvat/mvd/ipfannot.h"

#include <cstdlib>

#include "Morvat/global/mvtTrace.h"

namespace qel {

void ipAnnotListFree(IPAnnot* first) {
    while (first) {
        // Read first, because the record is gone after the free below.
        IPAnnot* next = first->next;
        if (first->itemCount > 99999) {
            mvtTrace("ipfannot", 17, "ipAnnotListFree", "This looks bad!\n");
        }
        for (MvtBuffer* text : first->texts) {
            mvtBufferFree(text);
        }
        for (MvtChain* chain : first->chains) {
            mvtChainFree(chain);
        }
        std::free(first);
        first = next;
    }
}

}  // namespace qel

// The annotation records of an engine document and their release.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtChainBuff.h"

namespace qel {

struct IPAnnot {
    IPAnnot* next;
    MvtBuffer* texts[3];
    MvtChain* chains[2];
    std::int32_t itemCount;
};

// Frees every record of the list with its three text buffers and two chains.
void ipAnnotListFree(IPAnnot* first);

}  // namespace qel

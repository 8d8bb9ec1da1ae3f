#include "Morvat/mvd/iptextline.h"

#include <unordered_set>

#include "Morvat/mvd/ipvis.h"

namespace qel {

IPTextLine* ipTLFirstLine(IPTextLine* line) {
    std::unordered_set<const IPTextLine*> visited;
    while (line && line->previous && visited.insert(line).second) {
        line = line->previous;
    }
    return line;
}

IPVisGroup* ipGalleyChainOwner(IPVisGroup* galley) {
    if (!galley || !galley->firstLine) {
        return galley;
    }
    IPTextLine* first = ipTLFirstLine(galley->firstLine);
    return first->galley ? first->galley : galley;
}

}  // namespace qel

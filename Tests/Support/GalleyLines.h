// The lines of the galleys that content input makes of a page, for the tests and fuzz programs
// that edit real pages. Header-only, over the engine's public headers.
#pragma once

#include <cstdint>
#include <vector>

#include "Morvat/mvd/ippagegalleys.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"

namespace qel {
namespace TestSupport {

// Every line of the page's galleys, galley by galley in order (none when the page has no text
// to edit or an engine error stopped the galleys).
inline std::vector<IPTextLine*> GalleyLines(IPPage* page) {
    std::vector<IPTextLine*> lines;
    std::int32_t status = 0;
    for (IPVisGroup* galley = ipPageMakeGalleys(page, &status); galley;
         galley = galley->nextGalley) {
        for (IPTextLine* line = galley->firstLine; line; line = line->next) {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace TestSupport
}  // namespace qel

// The road of a flow document into a PDF for the layout fuzzers: page by page through the
// paginator, with the testing faces, into the flow-to-PDF stream of a new PDF, which is saved
// into memory and opened again.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {
class SimpleFlowDocument;
}

namespace Fuzz {

// Lays `document` out by its pagination description, at most `max_pages` pages. A pagination
// that has not ended after `bound` pages runs away: that is a finding (the process aborts).
void PaginateIntoPDF(Layout::SimpleFlowDocument& document, std::int32_t bound,
                     std::int32_t max_pages);

}  // namespace Fuzz
}  // namespace qel

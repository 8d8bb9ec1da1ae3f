// Stand-in for what the layout of annotation text asks of the layout document model and the
// paginator, until they exist: the flow document that makes a pagination over a description and
// an output handler, the pagination that installs its font providers and lays out its next
// page, and the run context of one layout run.
#pragma once

#include "Layout/FlowDocument/ContentHandler.h"
#include "Layout/FlowDocument/PaginationDescription.h"
#include "Layout/FlowDocument/RunInfoSink.h"

namespace qel {
namespace Layout {

// The context of one layout run: what the run reports.
struct LayoutRunContext {
    RunInfoSink m_run_info;
};

class iPagination {
public:
    virtual ~iPagination() = default;
    // Gives the pagination's font library its default font providers; errors pass.
    virtual void InstallDefaultFontProviders() = 0;
    // Lays out the next page onto the output handler, sending BeginDocument first on the first
    // call.
    virtual void PaginateNextPage() = 0;
};

// A pagination and whether the caller owns it.
struct PaginationRef {
    iPagination* m_pagination = nullptr;
    bool m_owned = false;
};

class iFlowDocument {
public:
    virtual ~iFlowDocument() = default;
    // The pagination of the document over the description and the output handler.
    virtual PaginationRef CreatePagination(PaginationDescription& description,
                                           iContentHandler& output, LayoutRunContext& run) = 0;
};

}  // namespace Layout
}  // namespace qel

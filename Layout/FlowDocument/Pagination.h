// The public face of pagination: the paginator that lays a flow document out one page at a time
// onto an output content handler, the handle through which a flow document hands one out, and the
// flow document that makes a paginator over a description, an output and the run's context.
#pragma once

#include <cstdint>
#include <memory>

#include "FontSupport/FontProvider.h"
#include "Layout/FlowDocument/LayoutProgress.h"

namespace qel {
namespace FT {
class FreeTypeLibrary;
}

namespace Layout {

class DocumentSection;
class iContentHandler;
class PaginationDescription;
class PlacementContext;

// The context of one layout run: its cancellation flag, its run information sink, its phase
// timer and its progress value.
using LayoutRunContext = LayoutProgress;

// A paginator. It is a font provider too: its faces are those of its provider list.
class iPagination : public FontSupport::iFontProvider {
public:
    // The placement context every placement of the paginator starts from.
    virtual PlacementContext& GetRootPlacementContext() = 0;
    virtual const PlacementContext& GetRootPlacementContext() const = 0;

    // Font providers asked after the ones the paginator starts with, the root of the web fonts,
    // and a font-replacing stream in front of the output (`keep_uncovered`: glyphs no face covers
    // are drawn with the face received).
    virtual void AddFontProvider(const std::shared_ptr<FontSupport::iFontProvider>& provider) = 0;
    virtual void SetWebFontRootURL(StringRef url) = 0;
    virtual void EnableFontReplacement(bool keep_uncovered) = 0;
    // The output from now on; it must outlive the paginator.
    virtual void SetOutputStream(iContentHandler& output) = 0;

    // Back to the state before the first page: the next call begins the document again.
    virtual void Restart() = 0;
    // The page counts that page-count fields show.
    virtual void SetTotalPageCount(std::int32_t count) = 0;
    virtual void SetSecondPageCount(std::int32_t count) = 0;
    virtual FT::FreeTypeLibrary& GetFreeTypeLibrary() const = 0;

    // Lays out one page onto the output; false, and nothing produced, once the document is done.
    // The first call begins the output's document. Placement's errors pass.
    virtual bool PaginateNextPage() = 0;
    // Ends the pagination and the output's document unless that was done.
    virtual void Finish() = 0;
    virtual bool IsDone() const = 0;

    // Goes back to the start of the nearest page at or before `page_num` whose state is kept and
    // gives its number. Raises Common::Exception "State record not set" without a record and
    // "Page numbers start from 1" for 0.
    virtual std::int32_t RewindToPage(std::int32_t page_num) = 0;
    // The states the pages start from are kept from now on.
    virtual void EnableStateRecord() = 0;
    // The document section being paginated; the document's first section before the first page
    // and once done.
    virtual const DocumentSection* CurrentSection() = 0;
    // 1 once the first page has started; pages produced plus one.
    virtual std::int32_t PageCounter() const = 0;
    virtual bool HasStateForCurrentPage() const = 0;
    virtual std::int32_t LastCachedPage() const = 0;
    virtual void DropStateAfterPage(std::int32_t page_num) = 0;
    // Whether the page numbers that references show have stopped changing.
    virtual bool ReferencesStable() const = 0;
};

// A paginator that the holder owns (and destroys with itself) or only borrows.
class PaginationHandle {
public:
    PaginationHandle() = default;
    PaginationHandle(iPagination* pagination, bool owned)
        : m_pagination(pagination), m_owned(owned) {}
    explicit PaginationHandle(std::unique_ptr<iPagination> pagination)
        : m_pagination(pagination.release()), m_owned(true) {}
    PaginationHandle(PaginationHandle&& other) noexcept
        : m_pagination(other.m_pagination), m_owned(other.m_owned) {
        other.m_pagination = nullptr;
        other.m_owned = false;
    }
    PaginationHandle& operator=(PaginationHandle&& other) noexcept {
        if (this != &other) {
            Release();
            m_pagination = other.m_pagination;
            m_owned = other.m_owned;
            other.m_pagination = nullptr;
            other.m_owned = false;
        }
        return *this;
    }
    ~PaginationHandle() { Release(); }

    iPagination* Get() const { return m_pagination; }
    iPagination* operator->() const { return m_pagination; }
    bool IsOwned() const { return m_owned; }
    explicit operator bool() const { return m_pagination != nullptr; }

private:
    void Release() {
        if (m_owned) {
            delete m_pagination;
        }
    }

    iPagination* m_pagination = nullptr;
    bool m_owned = false;
};

// A document a paginator lays out.
class iFlowDocument {
public:
    virtual ~iFlowDocument() = default;
    // A paginator of the document over the description, the output and the run's context, all
    // of which must outlive it.
    virtual PaginationHandle CreatePagination(PaginationDescription& description,
                                              iContentHandler& output, LayoutRunContext& run) = 0;
};

}  // namespace Layout
}  // namespace qel

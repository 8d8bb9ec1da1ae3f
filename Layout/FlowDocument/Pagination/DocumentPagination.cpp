// The flow document's measuring context and text measurement, and its pagination: the paginator
// it makes and the run of one that lays the whole document out in one call.
#include <algorithm>
#include <memory>

#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/ShapingContext.h"
#include "FontSupport/TextShaper.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/SimplePagination.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"

namespace qel {
namespace Layout {

PaginationContext& SimpleFlowDocument::GetMeasuringContext() {
    if (m_context_in_use != nullptr) {
        return *m_context_in_use;
    }
    if (!m_measuring) {
        m_measuring_progress = std::make_unique<LayoutProgress>();
        m_measuring = std::make_unique<PaginationContext>(*this, *m_description, nullptr,
                                                          m_measuring_progress.get());
    }
    return *m_measuring;
}

void SimpleFlowDocument::SetPaginationContext(PaginationContext* context) {
    m_context_in_use = context;
    m_measured_style.reset();
}

TextExtents SimpleFlowDocument::MeasureText(StringRef text, const iTextStyle& style) {
    if (m_measured_style && text == StringRef(m_measured_text) && m_measured_style->Equals(style) &&
        m_measured_style->GetLocale() == style.GetLocale()) {
        return m_measured;
    }
    FontState& fonts = GetMeasuringContext().GetFontState();
    // The font state knows the style it loaded last by its address: a new copy, made while the
    // last one lives, is loaded as what it is.
    auto measured_style = std::make_unique<SimpleTextStyle>(style, 0);
    fonts.LoadFontForStyle(*measured_style, false);
    const std::shared_ptr<FT::FreeTypeFace> face = fonts.CurrentFontFace();
    TextExtents extents;
    fonts.LineMetrics(extents.m_above, extents.m_below);
    extents.m_above = std::max(extents.m_above, 0);
    extents.m_below = std::max(extents.m_below, 0);
    if (!text.IsEmpty()) {
        FT::LockFreeType lock;
        FontSupport::ShapingContext shaping;
        // At 720 dpi a 1/64 pixel of the font engine is 1/16 of a layout unit.
        const FontSupport::ShapedRun run = face->GetShaper().Shape(
            shaping, text, 0.0625, 0, 0, 0, 0, *shaping.GetFeatureArray(0, 0), false);
        if (run.glyph_count != 0) {
            const FontSupport::ShapedGlyph& last = run.glyphs[run.glyph_count - 1];
            extents.m_width = last.x + last.advance;
        }
    }
    m_measured_text = text.ToString();
    m_measured_style = std::move(measured_style);
    m_measured = extents;
    return extents;
}

std::unique_ptr<SimplePagination> SimpleFlowDocument::CreatePagination(
    const iPaginationDescription& description, iContentHandler& output, LayoutProgress* progress,
    const PaginationFontSources& sources) {
    Validate();
    return std::make_unique<SimplePagination>(*this, description, output, progress, sources);
}

PaginationHandle SimpleFlowDocument::CreatePagination(PaginationDescription& description,
                                                      iContentHandler& output,
                                                      LayoutRunContext& run) {
    return PaginationHandle(CreatePagination(description, output, &run, PaginationFontSources{}));
}

bool SimpleFlowDocument::Paginate(const iPaginationDescription& description,
                                  iContentHandler& output, LayoutProgress* progress) {
    const std::unique_ptr<SimplePagination> pagination =
        CreatePagination(description, output, progress, PaginationFontSources{});
    // A run whose placement was cancelled may never finish its body: it stops at the next page.
    do {
        if (!pagination->PaginateNextPage()) {
            break;
        }
    } while (!pagination->IsDone() && (progress == nullptr || !progress->IsCancelled()));
    return true;
}

bool SimpleFlowDocument::Paginate(const iSectionDescription& section, iContentHandler& output,
                                  LayoutProgress* progress) {
    PaginationDescription description;
    description.SetDefaultSectionDescription(section);
    return Paginate(description, output, progress);
}

}  // namespace Layout
}  // namespace qel

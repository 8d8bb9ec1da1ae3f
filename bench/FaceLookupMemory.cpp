// The cost of a pagination's face lookup with and without its memory of the faces providers
// found, in Google Benchmark: the face of a list bullet (family "Symbol", which the font
// library's cache does not answer) asked of a paginator made as the PDF output makes one, with
// the system font provider in its list.
//
// - Remembered: the lookup as a layout run makes it on every style change after the first,
//   answered from the memory.
// - AskedOfProviders: the same lookup with the memory dropped before it (by setting the web
//   root again, which changes the provider list), so that the providers are asked in turn, as
//   they would be on every lookup without the memory; WebRootAlone is the cost of that drop,
//   to be taken off.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"

namespace {

using namespace qel;

// The request of an HTML list's bullet (U+2022 in the family "Symbol", as the list style asks
// for it) at 11 points and the layout's resolution, with the relaxed matching a style's request
// carries. The base-14 provider answers it, after the system provider has searched in vain.
FontSupport::FontRequest BulletRequest() {
    FontSupport::FontRequest request;
    request.SetFamilyName("Symbol");
    request.AddCoverageFromText("\u2022");
    request.SetRelaxedMatch();
    return request;
}
constexpr std::int32_t kSize = 11 * 64;
constexpr std::int32_t kResolution = 720;

// A paginator over a one-paragraph document, made as the PDF output makes it (with the default
// font providers), with the web root set once so that setting it again only drops the memory.
class Paginator {
public:
    Paginator() : m_stream(&m_pdf, nullptr, 1, false) {
        m_stream.AttachDocumentWriter();
        m_document.AddParagraph()->AddTextRun("List");
        m_pagination =
            m_stream.CreatePagination(m_document, m_document.GetPaginationDescription(), m_run);
        m_pagination->SetWebFontRootURL("file:///nonexistent/");
    }
    Layout::iPagination& Get() { return *m_pagination.Get(); }

private:
    PDF::PDFDoc m_pdf;
    PDF::FlowToPDFStream m_stream;
    Layout::SimpleFlowDocument m_document;
    Layout::LayoutRunContext m_run;
    Layout::PaginationHandle m_pagination;
};

void Remembered(benchmark::State& state) {
    Paginator paginator;
    const FontSupport::FontRequest request = BulletRequest();
    if (!paginator.Get().GetFace(request, kSize, kResolution)) {
        state.SkipWithError("no face for the bullet's request");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(paginator.Get().GetFace(request, kSize, kResolution));
    }
}

void AskedOfProviders(benchmark::State& state) {
    Paginator paginator;
    const FontSupport::FontRequest request = BulletRequest();
    if (!paginator.Get().GetFace(request, kSize, kResolution)) {
        state.SkipWithError("no face for the bullet's request");
        return;
    }
    for (auto _ : state) {
        paginator.Get().SetWebFontRootURL("file:///nonexistent/");
        benchmark::DoNotOptimize(paginator.Get().GetFace(request, kSize, kResolution));
    }
}

void WebRootAlone(benchmark::State& state) {
    Paginator paginator;
    for (auto _ : state) {
        paginator.Get().SetWebFontRootURL("file:///nonexistent/");
    }
}

BENCHMARK(Remembered);
BENCHMARK(AskedOfProviders);
BENCHMARK(WebRootAlone);

}  // namespace

int main(int argc, char** argv) {
    Setup::StartLibrary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Setup::StopLibrary();
    return 0;
}

// Opens the input as a document and, on every page (at most kMaxPages) whose content decodes to
// at most kMaxContentBytes, runs the style survey and then measures each text run of the page's
// own level with the text-run state, details asked for; at most kMaxRuns runs are measured per
// input. A page whose reading raises is left there.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/Styles.h"
#include "PDF/Content/TextRunState.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Obj.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

constexpr std::int32_t kMaxPages = 50;
constexpr std::int64_t kMaxRuns = 100000;
constexpr std::uint64_t kMaxContentBytes = 1u << 20;

// The decoded bytes of the page's content, counted up to just past kMaxContentBytes.
std::uint64_t ContentBytes(SDF::Obj* contents) {
    std::uint64_t total = 0;
    const auto count = [&total](SDF::Obj* stream) {
        if (!SDF::ObjIsStream(stream)) {
            return;
        }
        std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
        Filters::FilterReader reader(decoded.get());
        std::uint8_t buffer[4096];
        for (std::uint32_t n = reader.Read(buffer, sizeof buffer);
             n > 0 && total <= kMaxContentBytes; n = reader.Read(buffer, sizeof buffer)) {
            total += n;
        }
    };
    if (SDF::ObjIsArray(contents)) {
        for (std::uint32_t i = 0; i < contents->Size() && total <= kMaxContentBytes; ++i) {
            count(contents->GetAt(i));
        }
    } else {
        count(contents);
    }
    return total;
}

void SurveyPages(SDF::SDFDoc& doc) {
    PDF::PDFDoc pdf(&doc);
    std::int32_t count = 0;
    try {
        count = pdf.GetPageTreeCount();
    } catch (const Common::Exception&) {
        return;
    }
    std::int64_t runs = kMaxRuns;
    PDF::ElementReader reader;
    for (std::int32_t n = 1; n <= count && n <= kMaxPages && runs > 0; ++n) {
        try {
            const PDF::Page page = pdf.GetPage(n);
            if (ContentBytes(page.FindContents()) > kMaxContentBytes) {
                continue;
            }
            {
                const auto scope = reader.ScopedBegin(page);
                PDF::ContentStyles styles;
                PDF::CollectContentStyles(reader, styles, 1.0);
            }
            const auto scope = reader.ScopedBegin(page);
            while (PDF::Element* const element = reader.Next()) {
                if (element->GetType() == PDF::Element::e_text && runs-- > 0) {
                    PDF::TRunState state;
                    PDF::ComposeTRunState(*element, *element->GetGState(), state, true);
                }
            }
        } catch (const Common::Exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> doc = qel::Fuzz::OpenDocument(data, size, false);
    if (!doc) {
        return 0;
    }
    SurveyPages(*doc);
    return 0;
}

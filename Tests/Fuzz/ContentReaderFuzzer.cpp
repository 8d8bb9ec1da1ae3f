// Opens the input as a document and reads every page (at most kMaxPages) with the content
// reader to its end, entering each form, tiling pattern, soft mask and Type 3 glyph it meets;
// at most kMaxElements elements are read per input, and content that decodes to more than
// kMaxContentBytes is not read. A page whose reading raises is left there.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/GState.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/Font/CharCodeIterator.h"
#include "PDF/Font/Font.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Obj.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::int32_t kMaxPages = 50;
constexpr std::int64_t kMaxElements = 200000;
constexpr std::int32_t kMaxGlyphsPerRun = 8;
constexpr std::uint64_t kMaxContentBytes = 4u << 20;

// The decoded bytes of a stream, counted up to what is left of `budget`; 0 for no stream.
std::uint64_t CountDecoded(SDF::Obj* stream, std::uint64_t budget) {
    if (!SDF::ObjIsStream(stream)) {
        return 0;
    }
    std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    std::uint8_t buffer[4096];
    std::uint64_t total = 0;
    for (std::uint32_t count = reader.Read(buffer, sizeof buffer); count > 0 && total <= budget;
         count = reader.Read(buffer, sizeof buffer)) {
        total += count;
    }
    return total;
}

// Whether the content (a stream or an array of streams) decodes to at most kMaxContentBytes.
bool IsSmall(SDF::Obj* contents) {
    std::uint64_t total = 0;
    if (SDF::ObjIsArray(contents)) {
        for (std::uint32_t i = 0; i < contents->Size() && total <= kMaxContentBytes; ++i) {
            total += CountDecoded(contents->GetAt(i), kMaxContentBytes - total);
        }
    } else {
        total = CountDecoded(contents, kMaxContentBytes);
    }
    return total <= kMaxContentBytes;
}

bool IsTiling(const PDF::PatternColor& pattern) {
    return pattern.GetType() == PDF::PatternColor::e_colored_tiling_pattern ||
           pattern.GetType() == PDF::PatternColor::e_uncolored_tiling_pattern;
}

// Reads the innermost level to its end, entering what its elements refer to.
void ReadLevel(PDF::ElementReader& reader, std::int64_t& budget) {
    while (budget > 0) {
        PDF::Element* const element = reader.Next();
        if (element == nullptr) {
            return;
        }
        --budget;
        const PDF::Element::Type type = element->GetType();
        const PDF::GState& gs = *element->GetGState();
        if (type == PDF::Element::e_form && IsSmall(element->GetXObject())) {
            const auto scope = reader.ScopedFormBegin();
            ReadLevel(reader, budget);
        } else if (type == PDF::Element::e_path && element->IsFilled() &&
                   IsTiling(gs.GetFillPattern()) && IsSmall(gs.GetFillPattern().GetSDFObj())) {
            const auto scope = reader.ScopedPatternBegin(&gs, true);
            ReadLevel(reader, budget);
        } else if (type == PDF::Element::e_text) {
            const PDF::Font font = gs.GetFont();
            if (font.GetImpl() != nullptr && font.GetType() == PDF::Font::e_Type3) {
                std::int32_t glyphs = 0;
                for (PDF::CharCodeIterator it = element->CharactersBegin();
                     !it.AtEnd() && glyphs < kMaxGlyphsPerRun && budget > 0; it.Next(), ++glyphs) {
                    const auto scope = reader.ScopedType3FontBegin(it.GetCode(), it.GetPosition().x,
                                                                   it.GetPosition().y);
                    ReadLevel(reader, budget);
                }
            }
        }
        PDF::Element* const current = reader.Current();
        if (current != nullptr && current->GetGState()->GetSoftMask() != nullptr &&
            current->GetType() == PDF::Element::e_path) {
            const auto scope = reader.ScopedSoftMaskBegin();
            ReadLevel(reader, budget);
        }
    }
}

void ReadPages(SDF::SDFDoc& doc) {
    PDF::PDFDoc pdf(&doc);
    std::int32_t count = 0;
    try {
        count = pdf.GetPageTreeCount();
    } catch (const Common::Exception&) {
        // A document without a usable root or page tree has no pages to read.
        return;
    }
    std::int64_t budget = kMaxElements;
    PDF::ElementReader reader;
    for (std::int32_t n = 1; n <= count && n <= kMaxPages && budget > 0; ++n) {
        try {
            const PDF::Page page = pdf.GetPage(n);
            if (!IsSmall(page.FindContents())) {
                continue;
            }
            const auto scope = reader.ScopedBegin(page);
            ReadLevel(reader, budget);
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
    ReadPages(*doc);
    return 0;
}

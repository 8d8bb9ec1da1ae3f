// Opens the input as a document, makes a colour space of each of its first objects through
// the shared handle (family, component count, initial colour, base and alternate spaces), then
// makes every page (at most kMaxPages, each with at most kMaxContentBytes of content) a form
// XObject, alternately without and with an opacity, and saves and reopens the document.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::uint32_t kMaxObjects = 2000;
constexpr std::int32_t kMaxPages = 50;
constexpr std::uint64_t kMaxContentBytes = 4u << 20;

void ReadColorSpace(SDF::Obj* obj) {
    const PDF::ColorSpace space(obj);
    if (space.GetImpl() == nullptr) {
        return;
    }
    space.GetType();
    const std::int32_t n = space.GetComponentNum();
    ColorComponents colour(0, 0, 0, 0);
    colour.SetCount(static_cast<std::uint32_t>(n > 4 ? n : 4));
    space.InitColor(colour);
    ColorComponents rgb(0, 0, 0, 0);
    space.Convert2RGB(colour, rgb);
    space.GetBaseColorSpace();
    space.GetAlternateColorSpace();
}

void ReadColorSpaces(SDF::SDFDoc& doc) {
    for (std::uint32_t number = 1; number < kMaxObjects; ++number) {
        SDF::Indirect* const entry = doc.GetEntryOrNull(number);
        if (entry == nullptr) {
            return;
        }
        try {
            ReadColorSpace(entry);
        } catch (const Common::Exception&) {
        }
    }
}

// The decoded bytes of a content stream, counted up to what is left of `budget`.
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

// Whether the page's content stays within kMaxContentBytes (a tiny input may expand to
// gigabytes, and a Contents array may name one stream many times).
bool ContentIsSmall(const PDF::Page& page) {
    SDF::Obj* const contents = page.FindContents();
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

void MakePageForms(SDF::SDFDoc& doc) {
    PDF::PDFDoc pdf(&doc);
    const std::int32_t count = pdf.GetPageTreeCount();
    PDF::ElementBuilder builder;
    for (std::int32_t n = 1; n <= count && n <= kMaxPages; ++n) {
        try {
            const PDF::Page page = pdf.GetPage(n);
            if (!ContentIsSmall(page)) {
                continue;
            }
            builder.CreateForm(page, n % 2 == 0 ? 0.5 : 1.0);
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
    ReadColorSpaces(*doc);
    try {
        MakePageForms(*doc);
    } catch (const qel::Common::Exception&) {
    }
    qel::Fuzz::SaveAndReopen(*doc, 0);
    return 0;
}

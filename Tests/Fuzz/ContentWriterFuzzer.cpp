// Opens the input as a document and writes new content on every page (at most kMaxPages, each
// with at most kMaxContentBytes of content): in front of the old content (which is wrapped and
// whose open saves are closed), behind it, and in its place; the content holds a filled and
// stroked path with colour and transparency, a group, and text in the first font the page's
// resources name. The document is then saved and must reopen without repair.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::int32_t kMaxPages = 50;
constexpr std::uint64_t kMaxContentBytes = 4u << 20;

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

// The first font dictionary of the page's resources, or none.
SDF::Obj* FirstFont(SDF::Obj* page) {
    SDF::Obj* const fonts = page->FindObjWithPath("Resources/Font");
    if (!SDF::ObjIsDict(fonts)) {
        return nullptr;
    }
    for (SDF::DictIterator it = fonts->DictBegin(); it != fonts->DictEnd(); it.Next()) {
        if (SDF::ObjIsDict(it.Value())) {
            return it.Value();
        }
    }
    return nullptr;
}

void WriteContent(PDF::ElementWriter& writer, SDF::Obj* page, PDF::ElementWriter::WriteMode mode,
                  bool page_coordinates) {
    PDF::ElementBuilder builder;
    writer.Begin(page, mode, page_coordinates, mode != PDF::ElementWriter::e_behind, nullptr);
    PDF::GState& state = *builder.GetImpl().GetGState();
    writer.WriteElement(*builder.CreateGroupBegin());
    state.SetFillColorSpace(PDF::ColorSpace::CreateDeviceRGB());
    state.SetFillColor(ColorComponents(1, 0, 0, 0));
    state.SetFillOpacity(0.5);
    state.SetDash({3, 2}, 0);
    PDF::Element* const rect = builder.CreateRect(10, 20, 30, 40);
    rect->SetFillFlag(true);
    rect->SetStrokeFlag(true);
    writer.WriteElement(*rect);
    writer.WriteElement(*builder.CreateGroupEnd());
    if (SDF::Obj* const font_dict = FirstFont(page)) {
        try {
            const PDF::Font font(font_dict);
            writer.WriteElement(*builder.CreateTextBeginWithFont(font, 12));
            writer.WriteElement(*builder.CreateTextRun("Hello"));
            writer.WriteElement(*builder.CreateTextEnd());
        } catch (const Common::Exception&) {
        }
    }
    writer.End();
}

void WritePages(SDF::SDFDoc& doc) {
    PDF::PDFDoc pdf(&doc);
    const std::int32_t count = pdf.GetPageTreeCount();
    PDF::ElementWriter writer;
    for (std::int32_t n = 1; n <= count && n <= kMaxPages; ++n) {
        try {
            const PDF::Page page = pdf.GetPage(n);
            if (page.mp_leaf_node == nullptr || !ContentIsSmall(page)) {
                continue;
            }
            WriteContent(writer, page.mp_leaf_node, PDF::ElementWriter::e_in_front, n % 2 == 0);
            WriteContent(writer, page.mp_leaf_node, PDF::ElementWriter::e_behind, false);
            WriteContent(writer, page.mp_leaf_node, PDF::ElementWriter::e_replace, true);
        } catch (const Common::Exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return qel::Fuzz::OpenWorkSaveReopen(data, size, WritePages);
}

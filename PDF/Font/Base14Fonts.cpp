// The standard fonts' names and metric records, and their dictionaries and programs in the
// built-in resources document.
#include "PDF/Font/Base14Fonts.h"

#include <cstring>
#include <vector>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateEncode.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/Private/Type1Font.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// Indexed by the standard font number, so the order has to match the enumeration: four styles each
// of Times, Helvetica and Courier, then the two symbol fonts. Number 5 is "Helvetica-Bold". The
// same strings are the keys for the metric records.
constexpr const char* kStandardNames[Font::e_null] = {
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Symbol",      "ZapfDingbats",
};

constexpr std::uint32_t kFlateBufferSize = 4096;
constexpr std::uint32_t kReadChunk = 65536;

// Being marked as not returning, it lets UseBase14FontDict go on after its checks without another
// branch.
[[noreturn]] void ThrowNoResources() {
    throw Common::FormatException("ResImpl::gl_korvane_resources.get()", 84, "PDF/KorvaneResources",
                                  "GetBase14Font", "Cannot find or load Korvane resources");
}

// Flate-compresses a program that is stored otherwise, in place: the stream keeps its number
// and its other entries.
void CompressProgram(SDF::Obj* dict) {
    SDF::Obj* const descriptor = dict->FindObj(SDF::Name("FontDescriptor"));
    SDF::Obj* const program =
        descriptor != nullptr ? descriptor->FindObj(SDF::Name("FontFile")) : nullptr;
    // A font without a descriptor or without a "FontFile" stream is left as it is, and that is not
    // an error.
    if (program == nullptr || !program->IsStream()) {
        return;
    }
    const SDF::Obj* const filter = program->FindObj(SDF::Name("Filter"));
    // Only a filter given as the single name counts as compressed already. An array of filters,
    // even one holding just FlateDecode, is decoded and compressed again.
    if (filter != nullptr && filter->IsName() &&
        std::strcmp(filter->GetName(), "FlateDecode") == 0) {
        return;
    }
    std::vector<std::uint8_t> data;
    {
        // The program is read out completely, and the decoder destroyed at the end of this block,
        // before SetStreamData replaces the data that the decoder reads from.
        const std::unique_ptr<Filters::Filter> decoded = program->GetDecodedStream();
        Filters::FilterReader reader(decoded.get());
        std::vector<std::uint8_t> chunk(kReadChunk);
        // Read gives the number of bytes it delivered, so a short chunk adds just that many, and 0
        // ends the loop.
        for (std::uint32_t read = 0; (read = reader.Read(chunk.data(), kReadChunk)) != 0;) {
            data.insert(data.end(), chunk.begin(), chunk.begin() + read);
        }
    }
    program->SetStreamData(
        data.data(), data.size(),
        std::make_unique<Filters::FlateEncode>(
            nullptr, Filters::FlateEncode::GetDefaultCompressionLevel(), kFlateBufferSize));
}

}  // namespace

// Numbers below 0 or from e_null up give null instead of reading outside the table.
const char* GetStandardFontName(std::int32_t standard_type) {
    return standard_type >= 0 && standard_type < Font::e_null ? kStandardNames[standard_type]
                                                              : nullptr;
}

// A number out of range and a name without a metric record end in the same exception, so the
// reference returned always refers to a record.
const Base14Metrics& GetStandardFontMetrics(std::int32_t standard_type) {
    const char* const name = GetStandardFontName(standard_type);
    const Base14Metrics* const metrics =
        name != nullptr ? FindBase14Metrics(StringRef(name)) : nullptr;
    if (metrics == nullptr) {
        throw Common::FormatException("false", 120, "PDF/Font/FontUtil", "GetBase14Font",
                                      "The font is not Standard Font");
    }
    return *metrics;
}

void UseBase14FontDict(const char* font_name, const std::function<void(SDF::Obj* dict)>& use) {
    const SDF::DocumentServices services = SDF::GetDocumentServices();
    if (services.m_use_resources_doc == nullptr) {
        ThrowNoResources();
    }
    // `use` runs inside the service's callback, with the resources document at hand. Missing
    // resources raise, whereas a font name that is null or not found calls `use` with null, so
    // callbacks have to test for it.
    services.m_use_resources_doc([&](SDF::SDFDoc* resources) {
        SDF::Obj* const trailer = resources != nullptr ? resources->GetTrailer() : nullptr;
        if (trailer == nullptr) {
            ThrowNoResources();
        }
        SDF::Obj* const fonts = trailer->FindObj(SDF::Name("F"));
        SDF::Obj* const dict = fonts != nullptr && font_name != nullptr
                                   ? fonts->FindObj(SDF::Name(font_name))
                                   : nullptr;
        if (dict != nullptr && dict->IsDict()) {
            // Compression comes first, so `use` already sees the program in its final form.
            CompressProgram(dict);
            use(dict);
        } else {
            use(nullptr);
        }
    });
}

// The font is built inside the callback, directly over the dictionary in the resources document.
// An unknown name leaves the pointer empty, while missing resources raise out of
// UseBase14FontDict.
std::unique_ptr<FontImpl> GetBase14Font(const char* font_name) {
    std::unique_ptr<FontImpl> font;
    UseBase14FontDict(font_name, [&](SDF::Obj* dict) {
        if (dict != nullptr) {
            font = std::make_unique<Type1Font>(dict);
        }
    });
    return font;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel

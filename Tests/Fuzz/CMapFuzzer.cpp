// Puts the input into a document as one stream, then reads that stream as an embedded CMap
// (through CMap::Create, mapping the input's own bytes to codes and CIDs and codes to Unicode)
// and as the FontFile2 program of a TrueType font dictionary (opened through LoadFont, with its
// glyph outlines, advances and char codes read).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Font/CMap.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::int32_t kMaxMappedBytes = 1 << 14;
constexpr std::uint32_t kMaxCodes = 512;
constexpr std::uint32_t kMaxGlyphs = 64;

// The bytes of a document whose object 2 is a stream of the input, object 3 a TrueType font
// with that stream as its program (descriptor 4); with a correct cross-reference table.
std::string MakeDocument(const std::uint8_t* data, std::size_t size) {
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    const auto add = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    add("<< /Type /Catalog >>");
    add("<< /Length " + std::to_string(size) + " >>\nstream\n" +
        std::string(reinterpret_cast<const char*>(data), size) + "\nendstream");
    add("<< /Type /Font /Subtype /TrueType /BaseFont /F /FontDescriptor 4 0 R >>");
    add("<< /Type /FontDescriptor /Flags 32 /FontFile2 2 0 R >>");
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

void ReadAsCMap(SDF::Obj* stream, const std::uint8_t* data, std::size_t size) {
    const std::unique_ptr<PDF::Fnt::CMap> cmap = PDF::Fnt::CMap::Create(stream);
    if (cmap == nullptr) {
        return;
    }
    cmap->IsHorizontal();
    cmap->IsSingleByte();
    const std::int32_t length = size < static_cast<std::size_t>(kMaxMappedBytes)
                                    ? static_cast<std::int32_t>(size)
                                    : kMaxMappedBytes;
    std::int32_t pos = 0;
    while (pos < length) {
        std::uint32_t code = 0;
        std::uint32_t cid = 0;
        const std::uint32_t used = cmap->MapToCID(data + pos, length - pos, code, cid);
        pos += used == 0 ? 1 : static_cast<std::int32_t>(used);
    }
    std::uint16_t units[8];
    for (std::uint32_t code = 0; code < kMaxCodes; ++code) {
        std::int32_t count = 0;
        cmap->MapToCID(code * 131);
        cmap->MapToUnicode(code * 131, units, 8, count);
        cmap->MapToUnicode(0x10000 + code, units, 1, count);
    }
}

// A TrueType kind whose glyphs are addressed by glyph index only.
class FuzzFont : public PDF::FontImpl {
public:
    using PDF::FontImpl::FontImpl;
    PDF::Font::Type GetType() const override { return PDF::Font::e_TrueType; }
    bool IsHorizontalMode() const override { return true; }
    double GetWidth(std::uint32_t, std::uint32_t) override { return 0; }
    double GetMaxWidth() override { return 0; }
    bool MapToUnicode(std::uint32_t, std::uint32_t&, std::uint16_t*, std::int32_t,
                      std::int32_t& count, std::uint8_t) override {
        count = 0;
        return false;
    }
    const char* const* GetEncoding() override { return nullptr; }
};

void ReadAsFontProgram(SDF::Obj* font_dict) {
    const PDF::Font font(new FuzzFont(font_dict));
    if (!font.GetImpl()->LoadFont()) {
        return;
    }
    font.GetUnitsPerEm();
    font.GetAscent();
    font.GetDescent();
    font.GetBBoxForSelection();
    font.GetFamilyName();
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    for (std::uint32_t glyph = 0; glyph < kMaxGlyphs; ++glyph) {
        font.GetGlyphPath(glyph, operators, points, glyph % 2 == 0, nullptr, true);
        try {
            font.GetGIDHorzAdvance(glyph);
            font.GetGIDVertAdvance(glyph);
            font.GetGIDDescender(glyph);
        } catch (const Common::Exception&) {
        }
    }
    font.GetImpl()->GetGlyphPathByName("A", operators, points, true, nullptr);
    font.GetImpl()->GetGlyphWidthByName("space");
    std::uint32_t steps = 0;
    for (PDF::CharMapIterator code = font.CharCodeBegin();
         code != font.CharCodeEnd() && steps < kMaxCodes; ++code, ++steps) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string pdf = MakeDocument(data, size);
    const RefCountedPtr<SDF::SDFDoc> doc =
        Fuzz::OpenDocument(reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size(), false);
    if (!doc) {
        return 0;
    }
    try {
        ReadAsCMap(doc->GetEntryOrNull(2), data, size);
    } catch (const Common::Exception&) {
    }
    try {
        ReadAsFontProgram(doc->GetEntryOrNull(3));
    } catch (const Common::Exception&) {
    }
    return 0;
}

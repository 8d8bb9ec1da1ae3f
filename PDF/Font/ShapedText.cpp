// Shaping a text with the program of a Type 0 font (the embedded one, else its substitute's)
// through the HarfBuzz shaper of FontSupport, and the run it gives.
#include <algorithm>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/FlexVector.h"
#include "Common/RefCountedPtr.h"
#include "Common/StringRef.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "FontSupport/FontDataCache.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/ShapingContext.h"
#include "FontSupport/ShapingFeatures.h"
#include "FontSupport/TextShaper.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/FontServices.h"
#include "PDF/Font/Private/ShapedTextImpl.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/Font/ShapedText";
constexpr std::uint32_t kNoGlyph = 0xFFFFFFFF;
// The program is read in pieces of this many bytes.
constexpr std::uint32_t kReadChunk = 2048;
// The face is opened at 1000 pixels per em; HarfBuzz gives 1/64 pixel, the run 1/4000 em.
constexpr std::int32_t kFaceSize = 64000;
constexpr std::int32_t kFaceResolution = 72;
constexpr double kPositionFactor = 0.0625;

// Shaper feature numbers.
constexpr std::uint32_t kLiga = 1;
constexpr std::uint32_t kRlig = 2;
constexpr std::uint32_t kDlig = 3;
constexpr std::uint32_t kCcmp = 11;
constexpr std::uint32_t kLocl = 12;
constexpr std::uint32_t kMark = 13;
constexpr std::uint32_t kMkmk = 14;
constexpr std::uint32_t kKern = 17;
constexpr std::uint32_t kCalt = 18;

RefCountedPtr<iShapedText> MakeRun(const FontSupport::ShapedGlyph* records, std::uint32_t count,
                                   const UString& text, const Font& font, std::int32_t status,
                                   std::int32_t reason) {
    return RefCountedPtr<iShapedText>(
        new ShapedTextImpl(records, count, text, font, status, reason));
}

// The program the font draws with: its embedded TrueType or CFF program, else its substitute's
// data; none when it has neither.
std::unique_ptr<Filters::Filter> OpenFontProgram(const Font& font) {
    const FontFileRecord file = GetFontFile(font);
    if (file.found && file.stream->IsStream() &&
        (StringRef(file.key) == StringRef("FontFile2") ||
         StringRef(file.key) == StringRef("FontFile3"))) {
        return file.stream->GetDecodedStream();
    }
    return font.GetSubstFontData();
}

// All bytes of the program in one 16-byte-aligned buffer; raises "Unable to read font data"
// when there are none.
std::shared_ptr<FT::FontData> ReadFontProgram(Filters::Filter& program) {
    Filters::FilterReader reader(&program);
    FlexVector<std::uint8_t> read;
    Filters::ReadFilterToVector(reader, read, kReadChunk);
    if (!(read.GetCount() > 0)) {
        throw Common::FormatException("read.size() > 0", 0, kFile, "GetShapedText",
                                      "Unable to read font data");
    }
    auto data = std::make_shared<FT::FontData>();
    data->Allocate(read.GetCount());
    std::copy(read.begin(), read.end(), data->GetData());
    return data;
}

// The shaping features: all on when the CIDs are the glyph indices; else the substitutions that
// put other glyphs in (ligatures, contextual and local forms, composition) are off, since the font
// has no CIDs for the glyphs they give, and the positioning of marks and kerning stays on.
FontSupport::FeatureMask FeaturesFor(std::int32_t status) {
    FontSupport::FeatureMask mask;
    if (status == iShapedText::e_shaped) {
        for (const std::uint32_t feature :
             {kLiga, kRlig, kDlig, kCalt, kLocl, kKern, kMark, kCcmp, kMkmk}) {
            mask.Enable(feature);
        }
    } else {
        for (const std::uint32_t feature : {kLiga, kRlig, kDlig, kCalt, kLocl, kCcmp}) {
            mask.Disable(feature);
        }
        for (const std::uint32_t feature : {kMark, kMkmk, kKern}) {
            mask.Enable(feature);
        }
    }
    return mask;
}

}  // namespace

RefCountedPtr<iShapedText> Font::GetShapedText(const UString& text) const {
    if (GetType() != e_Type0) {
        return MakeRun(nullptr, 0, text, *this, iShapedText::e_not_shaped,
                       iShapedText::e_not_type0);
    }
    std::unique_ptr<Filters::Filter> program = OpenFontProgram(*this);
    if (program == nullptr) {
        return MakeRun(nullptr, 0, text, *this, iShapedText::e_not_shaped,
                       iShapedText::e_no_font_program);
    }
    const bool identity = GetImpl() != nullptr && GetImpl()->IsIdentityCIDToGIDMap();
    const std::int32_t status =
        identity ? iShapedText::e_shaped : iShapedText::e_shaped_without_glyph_ids;
    const std::int32_t reason =
        identity ? iShapedText::e_no_reason : iShapedText::e_cids_not_glyph_ids;
    std::shared_ptr<FT::FontData> data = ReadFontProgram(*program);

    FT::FreeTypeLibrary* const library = FT::GetFreeTypeLibrary();
    if (library == nullptr) {
        throw Common::FormatException("FT::GetFreeTypeLibrary()", 0, kFile, "GetShapedText",
                                      "Korvane is not initialized");
    }
    FontSupport::ShapingContext context;
    const FontSupport::FeatureMask mask = FeaturesFor(status);
    const std::shared_ptr<const FontSupport::FeatureArray> features =
        context.GetFeatureArray(mask.enable, mask.disable);
    const std::string utf8 = text.ConvertToUtf8();
    // The text is in logical order: it is shaped in the direction of its first strong letter, as
    // the shaper reads a left-to-right run as visual order (which would turn an Arabic word's
    // joining around). The glyphs come in visual order either way.
    const bool right_to_left = text.BeginsRightToLeft();
    // The face is closed after the lock is given back, since its release takes the lock itself;
    // the records are copied under the lock and the run is made after it (the FreeType lock is
    // the innermost one).
    std::unique_ptr<FT::FreeTypeFace> face;
    FlexVector<FontSupport::ShapedGlyph> records;
    {
        const FT::LockFreeType lock;
        face = std::make_unique<FT::FreeTypeFace>(library, data, kFaceSize, kFaceResolution);
        const FontSupport::ShapedRun run = face->GetShaper().Shape(
            context, StringRef(utf8.data(), static_cast<std::uint32_t>(utf8.size())),
            kPositionFactor, 0, 0, 0, 0, *features, right_to_left);
        records = FlexVector<FontSupport::ShapedGlyph>(run.glyphs, run.glyphs + run.glyph_count);
    }
    return MakeRun(records.GetData(), records.GetCount(), text, *this, status, reason);
}

ShapedTextImpl::ShapedTextImpl(const FontSupport::ShapedGlyph* records, std::uint32_t count,
                               const UString& text, const Font& font, std::int32_t status,
                               std::int32_t reason)
    : m_records(records, records + count),
      m_text(text),
      m_font(font),
      m_status(status),
      m_reason(reason) {
    for (std::uint32_t i = 0; i < count; ++i) {
        if (records[i].glyph != kNoGlyph || records[i].count != 0) {
            m_glyphs.PushBack(i);
        }
    }
}

const FontSupport::ShapedGlyph& ShapedTextImpl::Record(std::uint32_t index,
                                                       const char* function) const {
    if (!(index < m_glyphs.GetCount())) {
        throw Common::FormatException("index < m_glyphs.size()", 0, "PDF/Font/ShapedTextImpl",
                                      function, "Index out of range");
    }
    return m_records[m_glyphs[index]];
}

std::uint32_t ShapedTextImpl::GetGlyph(std::uint32_t index) const {
    return Record(index, "GetGlyph").glyph;
}

double ShapedTextImpl::GetGlyphXPos(std::uint32_t index) const {
    return Record(index, "GetGlyphXPos").x;
}

double ShapedTextImpl::GetGlyphYPos(std::uint32_t index) const {
    return Record(index, "GetGlyphYPos").y;
}

}  // namespace PDF
}  // namespace qel

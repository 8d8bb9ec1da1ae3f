// One font face opened by FreeType from font bytes in memory, at one character size and
// resolution: charmap choice, symbol-font remapping, coverage, names, vendor, synthetic styles,
// format, metrics and glyph loading.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "FontSupport/CodePointSet.h"
#include "FontSupport/FaceRecord.h"
#include "FontSupport/FontDataCache.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/RemapRange.h"
#include "FontSupport/ShapedGlyph.h"

namespace qel {
namespace FontSupport {
class ShapedRunCache;
class TextShaper;
}  // namespace FontSupport
namespace FT {

class FreeTypeLibrary;

// A box in 26.6 units, y growing downwards.
struct RunBox {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
};

// The face keeps the library pointer, which must outlive it. A face has no lock: its users take
// LockFreeType around its FreeType calls (the constructors included, which open a FreeType face
// on the library) and use it from one thread at a time; the destructor takes the library's
// external mutex itself (FreeTypeLibrary::DoneFace), so it runs without it. Every failed
// FreeType call raises FreeTypeException (FreeTypeError.h) with the call's text.
class FreeTypeFace {
public:
    // Font-format codes of GetFontFormat.
    enum Format : std::int32_t {
        e_unknown_format = 0,
        e_truetype = 1,
        e_type1 = 2,
        e_bdf = 3,
        e_pcf = 4,
        e_type42 = 5,
        e_cid_type1 = 6,
        e_cff = 7,
        e_pfr = 8,
        e_windows_fnt = 9,
    };
    // Vendor codes of GetFontVendor.
    enum Vendor : std::int32_t {
        e_unknown_vendor = 0,
        e_microsoft = 1,
        e_google = 2,
        e_monotype = 3,
        e_linotype = 4,
        e_sinotype = 5,
        e_zhongyi = 6,
        e_founder = 7,
        e_greatwall = 10,
    };

    // Opens the face that the record's selector names in the bytes, which must outlive the face,
    // at the size (1/64 point, both axes) and resolution (dots per inch, both axes). Raises when
    // FreeType refuses the bytes or the face has neither a Unicode nor a symbol charmap.
    FreeTypeFace(FreeTypeLibrary* library, StringRef data, const FontSupport::FaceRecord& record,
                 std::int32_t size, std::int32_t resolution);
    // Face 0 of the bytes.
    FreeTypeFace(FreeTypeLibrary* library, StringRef data, std::int32_t size,
                 std::int32_t resolution);
    // As above over a shared buffer, which the face keeps.
    FreeTypeFace(FreeTypeLibrary* library, std::shared_ptr<FontData> data,
                 const FontSupport::FaceRecord& record, std::int32_t size, std::int32_t resolution);
    FreeTypeFace(FreeTypeLibrary* library, std::shared_ptr<FontData> data, std::int32_t size,
                 std::int32_t resolution);
    // Destroys the shaper, then releases the FreeType face through the library
    // (FreeTypeLibrary::DoneFace).
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    // The FreeType face, for callers that read it directly; none once released.
    FT_Face GetFTFace() const { return m_face; }
    FreeTypeLibrary* GetLibrary() const { return m_library; }
    // Called by FreeTypeLibrary::DoneFace once the FreeType face is done.
    void ClearFTFace() { m_face = nullptr; }

    // The font bytes.
    StringRef GetDataRef() const { return m_data; }
    // The shared buffer of the bytes; none for a face over the caller's bytes.
    const std::shared_ptr<FontData>& GetDataProvider() const { return m_data_owner; }
    const FontSupport::FaceRecord& GetFaceRecord() const { return m_record; }

    // Names.
    // The family name (empty when FreeType has none). With a buffer, a Monotype family name whose
    // last "W" is followed by two digits loses the "W" and the digits ("Foo W05" gives "Foo "),
    // written to the buffer.
    StringRef GetFamilyNameRef(SmallString<64>* buffer = nullptr) const;
    StringRef GetStyleNameRef() const;
    // Name ID 6 of the Macintosh, else of the Windows platform; else family "-" style (family
    // alone without a style name).
    std::string GetPostScriptName() const;
    // The records with name IDs 0 to 7 as (ID, UTF-8 text; Unicode and Windows texts converted
    // from UTF-16); gives the number of name records of the face.
    std::uint32_t GetNames(std::vector<std::pair<std::uint32_t, std::string>>& names) const;
    std::vector<std::string> GetNameStrings(std::uint32_t name_id) const;
    // The first text of the ID, or empty.
    std::string GetFirstName(std::uint32_t name_id) const;
    // The copyright notice (name ID 0).
    std::string GetNoticeText() const { return GetFirstName(0); }
    // The four bytes of the OS/2 vendor identifier; empty without an OS/2 table.
    StringRef GetVendorID() const;
    // A Vendor code from the vendor identifier, else from the notice text.
    std::int32_t GetFontVendor() const;
    // A Format code from FreeType's format name.
    std::int32_t GetFontFormat() const;

    // Tables and style.
    TT_OS2* GetOS2Table() const;
    TT_HoriHeader* GetHheaTable() const;
    // usWeightClass; without an OS/2 table 700 for a bold face, else 400.
    std::int32_t GetWeightClass() const;
    // The weight that the style name's words give (computed once).
    std::int32_t GetStyleNameWeight();
    // Whether the request wants a heavier weight than the face has: weight indexes 5 to 7 below
    // 600, 8 and 9 below 900; never when the request prefers the regular weight.
    bool NeedsSyntheticBold(const FontSupport::FontRequest& request);
    // Whether the request asks for italic and the face is not italic.
    bool NeedsSyntheticItalic(const FontSupport::FontRequest& request) const;

    // Glyph indexes and symbol codes.
    // The glyph of the code; a code in the symbol remap block is looked up at U+F000 + low byte.
    std::uint32_t GetCharIndex(std::uint32_t code) const;
    // The glyph of the code after MapSymbolCode.
    std::uint32_t GetMappedCharIndex(std::uint32_t code) const;
    // The code point that a symbol code is looked up at: a private-use code point counts by its
    // low byte; codes up to 0xFF go through the remapped ranges, else to U+F000 + code.
    std::uint32_t MapSymbolCode(std::uint32_t code) const;
    // The code point to look up for a code asked for under the font name.
    std::uint32_t MapCodePoint(std::uint32_t code, StringRef font_name) const;
    bool IsSymbolic() const;
    bool HasMsSymbolCharmap() const;
    bool HasRemappedRanges() const { return !m_ranges.empty(); }
    // The name the ranges were given for; empty without ranges.
    StringRef GetRemapName() const;
    const std::vector<RemapRange>& GetRemapRanges() const { return m_ranges; }
    // Replaces the remapped ranges (kept sorted by first code) and drops the coverage; the same
    // ranges again change nothing. A symbol face without a base takes one from the name.
    void SetRemapRanges(const std::vector<RemapRange>& ranges, StringRef name);
    // 0, 0xF000 for a symbol charmap, or the private-use base of the family (or remap) name.
    std::uint32_t GetSymbolRemapBase() const { return m_symbol_base; }
    // Whether the face is the box font (its description reads "vortiq box font").
    bool IsBoxFont() const { return m_box_font; }

    // Coverage.
    // The code points the face covers, built on first use: the charmap's codes (or the remapped
    // ranges), their places in the symbol remap block, 1 to 32, U+00A0 and U+FEFF.
    const FontSupport::CodePointSet& GetCoverage();
    void SetCoverage(const FontSupport::CodePointSet& coverage);
    bool HasCodePoint(std::uint32_t code_point);
    bool CoversAll(const FontSupport::CodePointSet& set);
    // Whether the face covers the text it was chosen for: true when opened; the layout engine
    // clears it for a face that it found lacking.
    bool CoversChosenText() const { return m_covers_chosen_text; }
    void SetCoversChosenText(bool covers) { m_covers_chosen_text = covers; }

    // Glyphs: FT_Load_Glyph with the face's load flags (no hinting); 0 on success.
    std::int32_t LoadGlyph(std::uint32_t index);
    // Also without bitmaps.
    std::int32_t LoadGlyphOutline(std::uint32_t index);
    // The box of the run's outlines placed at their x and y relative to (x0, y0); for the box
    // font an empty box becomes the line's box.
    RunBox GetRunBBox(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count, std::int32_t x0,
                      std::int32_t y0);

    // The face's shaper at its current size, made on first use; a change of size or resolution
    // destroys it. Raises as FontSupport::TextShaper::CreateImpl does.
    FontSupport::TextShaper& GetShaper();
    // The memory of the runs its shapers shaped, made on first use; it outlives a size change.
    FontSupport::ShapedRunCache& GetShapedRunCache();

    // Size.
    std::pair<std::int32_t, std::int32_t> GetCharSize() const { return {m_width, m_height}; }
    std::int32_t GetResolution() const { return m_resolution; }
    bool HasSize(std::int32_t size, std::int32_t resolution) const {
        return m_width == size && m_height == size && m_resolution == resolution;
    }
    // Nothing when unchanged; otherwise the shaper goes.
    void SetCharSize(std::int32_t width, std::int32_t height);
    void SetResolution(std::int32_t resolution);
    // Size metrics (26.6).
    std::int32_t GetAscender() const;
    std::int32_t GetDescender() const;
    // Descender + height - ascender.
    std::int32_t GetLineGap() const;

private:
    void Open(std::int32_t size);
    void OpenFace();
    void CheckBoxFont();
    void SelectCharmap();
    std::uint32_t SymbolBaseOfName(StringRef name) const;
    void ReleaseFace();
    void BuildCoverage();

    FT_Face m_face = nullptr;
    FreeTypeLibrary* m_library;
    std::shared_ptr<FontData> m_data_owner;
    StringRef m_data;
    FontSupport::FaceRecord m_record;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_resolution;
    std::int32_t m_style_weight = -1;
    std::unique_ptr<FontSupport::CodePointSet> m_coverage;
    SmallString<16> m_remap_name;
    std::vector<RemapRange> m_ranges;
    std::uint32_t m_symbol_base = 0;
    bool m_box_font = false;
    bool m_covers_chosen_text = true;
    std::unique_ptr<FontSupport::TextShaper> m_shaper;
    std::unique_ptr<FontSupport::ShapedRunCache> m_shaped_runs;
};

}  // namespace FT
}  // namespace qel

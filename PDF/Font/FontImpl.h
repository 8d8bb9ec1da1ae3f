// The base of every font implementation: what all kinds share (the font dictionary and its
// document, the descriptor values, the embedded program and its FreeType face, the per-font
// recursive mutex) and the default of each operation that the handle forwards to. The kinds
// override what they answer differently.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common/Matrix2D.h"
#include "Common/SmallString.h"
#include "Common/UString.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontRect.h"
#include "SDF/SharedResource.h"

struct FT_FaceRec_;

namespace qel {

namespace Filters {
class Filter;
}  // namespace Filters

namespace FontSupport {
class FontRequest;
}  // namespace FontSupport

namespace FT {
class FreeTypeFace;
}  // namespace FT

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

namespace Fnt {
class CMap;
}  // namespace Fnt

class iPlatformFontSubst;

class FontImpl : public SDF::SharedResource {
public:
    // Descriptor flags.
    static constexpr std::uint32_t kFixedPitch = 1;
    static constexpr std::uint32_t kSerif = 2;
    static constexpr std::uint32_t kSymbolic = 4;
    static constexpr std::uint32_t kNonSymbolic = 32;
    static constexpr std::uint32_t kItalic = 64;
    static constexpr std::uint32_t kAllCap = 65536;
    static constexpr std::uint32_t kForceBold = 262144;

    // What stands in for a program that does not load.
    enum SubstKind : std::int32_t {
        e_no_subst = 0,
        e_subst_face = 1,
        e_subst_chain = 2,
        e_subst_base14 = 3,
    };

    // Reads the descriptor and runs the conformance checks of the font dictionary (none: a
    // font without dictionary or document).
    explicit FontImpl(SDF::Obj* font_dict);
    ~FontImpl() override;

    // The implementation of a font dictionary's kind (GetFontType), owned by the caller; a
    // dictionary without Subtype raises the strict lookup's error and the kinds' constructors
    // pass theirs.
    static std::unique_ptr<FontImpl> Create(SDF::Obj* font_dict);
    // A new Type 1 font of a standard font in the document: a new font dictionary (with
    // /WinAnsiEncoding but for Symbol and ZapfDingbats), or with `embed` a copy of the built-in
    // dictionary with its program. Raises "Not a base14 font" for a type of 14 or more.
    static std::unique_ptr<FontImpl> Create(SDF::SDFDoc& doc, Font::StandardType1Font type,
                                            bool embed);

    SDF::Obj* GetSDFObj() const override { return m_font_dict; }
    SDF::SDFDoc* GetSDFDoc() const override { return m_doc; }

    virtual Font::Type GetType() const = 0;
    virtual bool IsSimple() const { return false; }
    virtual SDF::Obj* GetDescriptor() const { return mp_font_descriptor; }
    virtual const char* GetName();
    virtual const char* GetFamilyName();
    virtual std::uint16_t GetUnitsPerEm();
    virtual bool IsFixedWidth() const { return (m_flags & kFixedPitch) != 0; }
    virtual bool IsSerif() const { return (m_flags & kSerif) != 0; }
    virtual bool IsSymbolic() const {
        return (m_flags & kSymbolic) != 0 && (m_flags & kNonSymbolic) == 0;
    }
    virtual bool IsItalic() const { return (m_flags & kItalic) != 0; }
    virtual bool IsAllCap() const { return (m_flags & kAllCap) != 0; }
    virtual bool IsForceBold() const { return (m_flags & kForceBold) != 0; }
    virtual bool IsHorizontalMode() const = 0;
    virtual void SetHMode(bool) {}
    // Whether the name has its first "+" at index 6 and is longer than 7 bytes.
    virtual bool IsSubsetted();
    virtual double GetWidth(std::uint32_t char_code, std::uint32_t flag) = 0;
    virtual double GetMaxWidth() = 0;
    virtual double GetMissingWidth() const { return m_missing_width; }
    // Raises "This method can be used only on Type0 font".
    virtual double GetVerticalAdvance(std::uint32_t char_code, double& x, double& y);
    virtual CharMapIterator CharCodeBegin();
    virtual CharMapIterator CharCodeEnd() { return CharMapIterator(); }
    virtual bool GetGlyphPath(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                              std::vector<double>& points, bool conics_to_cubics,
                              const Matrix2D* transform, bool code_is_glyph_index,
                              std::uint32_t* glyph_index);
    virtual bool ValidateGlyphOutlines(std::uint32_t char_code);
    virtual bool MapToUnicode(std::uint32_t char_code, std::uint32_t& state, std::uint16_t* out,
                              std::int32_t capacity, std::int32_t& count, std::uint8_t flags) = 0;
    virtual bool MapToCharcode(std::uint16_t, std::uint32_t&) { return false; }
    virtual bool CanMapToByteEncoding(const UString&, std::uint8_t) { return false; }
    virtual bool IsIdentityCIDToGIDMap() { return false; }
    virtual std::string GetCIDOrdering() { return std::string(); }
    // 256 glyph names (none for codes without a glyph).
    virtual const char* const* GetEncoding() = 0;
    virtual bool IsEmbedded() const { return m_embedded; }
    virtual const char* GetDescriptorFontName() const;
    // The font file stream of the descriptor (FontFile, FontFile2, FontFile3, the first
    // present), or none when the font is not embedded. Raises "Missing FontDescriptor." and
    // "Embedded font not found"; at an active conformance level a stream that does not fit the
    // kind, or none, records code 341.
    virtual SDF::Obj* GetEmbeddedFont();
    // The program size the font file declares (Length1, with Length2 and Length3 for Type 1
    // kinds), 0 when unknown; never more than the largest signed 32-bit value.
    virtual std::int32_t GetEmbeddedFontBufSize();
    virtual double GetAscent();
    virtual double GetDescent();
    virtual Fnt::FontRect GetBBox();
    virtual Fnt::FontRect GetBBoxForSelection();
    virtual Font::StandardType1Font GetStandardType1FontType() { return Font::e_null; }
    virtual bool IsCFF() { return false; }
    virtual const Fnt::FontRect& GetRawBBox() const { return m_bbox; }
    virtual Matrix2D GetType3FontMatrix() { return Matrix2D(); }
    virtual SDF::Obj* GetType3GlyphStream(std::uint32_t) { return nullptr; }
    // The empty-glyph scan of a Type 3 font whose box is all zero (PDF/Text/Type3GlyphMetrics,
    // which reads the glyph procedures with the content reader), made once for the life of the
    // font: not made yet, every glyph empty, or not every glyph empty.
    enum class EmptyGlyphScan : std::uint8_t { e_not_made, e_all_empty, e_not_all_empty };
    EmptyGlyphScan m_empty_glyph_scan = EmptyGlyphScan::e_not_made;
    // These three raise "This method can be used only on Type0 font".
    virtual Font GetDescendant();
    virtual std::uint32_t MapToCID(std::uint32_t char_code);
    virtual std::uint32_t MapToCID(const std::uint8_t* bytes, std::int32_t count,
                                   std::uint32_t& char_code, std::uint32_t& cid);
    virtual bool GetGlyphPathByName(const char* glyph_name, std::vector<std::uint8_t>& operators,
                                    std::vector<double>& points, bool conics_to_cubics,
                                    const Matrix2D* transform);
    virtual bool GetGlyphIndex(std::uint32_t, std::uint32_t& glyph_index) {
        glyph_index = 0;
        return false;
    }
    virtual double GetBuiltInWidth(std::uint32_t char_code);
    virtual double GetGlyphWidthByName(const char* glyph_name);
    virtual bool HasGlyphOutline(std::uint32_t char_code);
    // The face's character map count and flags: 1 a (3,1) map, 2 a (3,0) map, 4 a (1,0) map.
    virtual void GetCharMapInfo(std::int32_t& count, std::uint32_t& flags);
    virtual bool HasNonSymbolCharMap();
    // The substitute's program bytes (the substitute is made first): the face of its own, the
    // chain's face or the standard font's program; none without one.
    virtual std::unique_ptr<Filters::Filter> GetSubstFontData();
    // The substitution chain's active face; empty without a chain.
    virtual std::shared_ptr<FT::FreeTypeFace> GetActiveFace();
    // The chain's active face's weight class, else /FontWeight, else 400.
    virtual std::uint32_t GetWeight();
    // In 1/1000 em; -1 without a program. Raise "Font does not contain the given glyph index."
    // for a glyph that does not load.
    virtual double GetGIDHorzAdvance(std::uint32_t glyph_index);
    virtual double GetGIDVertAdvance(std::uint32_t glyph_index);
    virtual double GetGIDDescender(std::uint32_t glyph_index);
    virtual void SetToUnicode(SDF::Obj*) {}
    // Resets the descriptor values and reads them again from the font dictionary's
    // FontDescriptor.
    virtual void ReadFontDescriptor();
    // Records the substitute request in the font dictionary: "__qelSubst", a name of the
    // request's stored form in hexadecimal, which SubstituteFamilyFromName reads back.
    virtual void SetSubstituteMark(const FontSupport::FontRequest& request);
    virtual void ClearGlyphWidthKeys();
    // The descriptor of the substitute: for a face of its own a descriptor written from it (put
    // into the font dictionary with /DW), for the chain the font's descriptor when it has
    // /FontBBox, else the chain's, and for a standard font one written from its metrics. Raises
    // "Korvane is not initialized" when the standard metrics are needed before the start.
    virtual SDF::Obj* InitSubstFontDescriptor();
    // The substitute's width of a code point in 1/1000 em, 1000 when it has none; raises as
    // InitSubstFontDescriptor.
    virtual std::int32_t GetSubstGlyphWidth(std::uint32_t code);
    // Hands the characters of the char codes between `begin` and `end` (`code_length` bytes each,
    // big-endian; 0 or 1: one byte) to the substitute, which is made first when there is none;
    // their Unicode values come from `unicode_font` (none: this font). Nothing for a font whose
    // program loads or whose substitute is a face of its own or a standard font.
    virtual void PrepareSubstChars(const std::uint8_t* begin, const std::uint8_t* end,
                                   std::uint32_t code_length, FontImpl* unicode_font);
    // Hands the characters of `text` (UTF-16, pairs of surrogates joined) to the substitution
    // chain, so that the face it chooses covers them, when the font's program does not load and
    // its substitute is a chain already made; nothing otherwise.
    virtual void PrepareToRenderText(const UString& text);
    // The chain's counter of face changes; 0 without a chain.
    virtual std::uint32_t GetSubstIDNumber();
    // Opens the embedded program as a FreeType face once; whether a face is open. A program
    // that cannot be read, is empty or does not open makes the font not embedded for good.
    virtual bool LoadFont();

    // Chooses the font's substitute once, on first need: a standard font whose glyph sets cover
    // every glyph name of the encoding (Symbol and ZapfDingbats without a check), a registered
    // font file, else the substitution chain. True.
    bool SelectSubstitute();
    // Makes the chain the substitute (kind 2) and reads the descriptor values again: from the
    // font's /FontDescriptor, else from `descriptor` (the chain's, which the font dictionary does
    // not get).
    void AttachSubstituteChain(std::unique_ptr<iPlatformFontSubst> chain, SDF::Obj* descriptor);
    SubstKind GetSubstKind() const { return m_subst_kind; }
    std::int32_t GetStdSubstType() const { return m_std_subst_type; }
    // The name of the substitute face. Raises "GetSubstFontName() cannot be used for embedded
    // fonts" for a font with a program and "Substitution font is not loaded" without a
    // substitute face.
    SmallString<128> GetSubstFontName();

    std::recursive_mutex& GetFontMutex() { return m_font_mutex; }
    void SetGIDMap(bool glyph_index_mode, std::uint32_t glyph_index) {
        m_gid_map = glyph_index_mode;
        m_gid_map_value = glyph_index;
    }
    bool HasAscentDescent() const { return m_has_ascent_descent; }
    const std::vector<std::uint8_t>& GetFontProgram() const { return m_font_program; }

    // Opens a face over `length` bytes at `buffer` (none: false). With `request_size` the face
    // is sized to 1280 pixels per em. FreeType errors raise.
    static bool OpenFace(const std::uint8_t* buffer, std::size_t length, std::int32_t face_index,
                         FT_FaceRec_*& face, bool request_size);

protected:
    // Loads one glyph into the face (the code itself with `code_is_glyph_index`, else through
    // GetGlyphIndex); its index goes into `glyph_index`. The caller holds the font mutex and has
    // made LoadFont succeed.
    bool LoadGlyph(std::uint32_t code, bool code_is_glyph_index, std::uint32_t* glyph_index);
    // Whether at most a tenth of the loaded glyph's points lie outside the face's box.
    bool IsOutlineInsideBBox() const;
    // The factor that turns coordinates of a sized face into font units.
    double GetScaleFactor() const;
    // The outline of a code from the substitute (made already), narrowed to the font's width;
    // white space gives an empty outline. The caller holds the font mutex.
    bool GetSubstGlyphPath(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                           std::vector<double>& points, bool conics_to_cubics,
                           const Matrix2D* transform);

    std::recursive_mutex m_font_mutex;
    std::vector<std::uint8_t> m_font_program;
    FT_FaceRec_* m_font_face = nullptr;
    std::string m_name_cache;
    bool m_scaled_face = false;
    SubstKind m_subst_kind = e_no_subst;
    // The chain of kind 2; the face of its own of kind 1.
    std::unique_ptr<iPlatformFontSubst> m_subst_fnt;
    std::shared_ptr<FT::FreeTypeFace> m_subst_face;
    std::int32_t m_std_subst_type = Font::e_null;
    SDF::Obj* m_font_dict;
    SDF::SDFDoc* m_doc;
    SDF::Obj* mp_font_descriptor = nullptr;
    std::uint32_t m_flags = 0;
    bool m_embedded = false;
    // Whether the program was refused (unreadable, empty or not opened): the font stays not
    // embedded when its descriptor is read again, and the program is never read twice.
    bool m_program_refused = false;
    std::unique_ptr<Fnt::CMap> m_to_unicode;
    bool m_to_unicode_loaded = false;
    double m_missing_width = 0;
    double m_ascent = 950;
    double m_descent = -350;
    bool m_has_ascent_descent = false;
    Fnt::FontRect m_bbox;
    bool m_gid_map = false;
    std::uint32_t m_gid_map_value = 0;

private:
    // The base reading of the descriptor, which the constructor runs (not an override).
    void ReadDescriptorValues();
    // Reads the values of a descriptor dictionary into the members.
    void ReadValuesOf(SDF::Obj* descriptor);
    // Opens a registered font file as the face of its own (kind 1); whether it opened.
    bool OpenRegisteredFontFile();
    // Reads the decoded program into m_font_program and opens the face; raises on damage.
    bool ReadAndOpenProgram();
};

namespace Fnt {

// The kind of a font dictionary by its Subtype (a missing Subtype raises the strict lookup's
// error); at an active conformance level a Subtype outside the known names records code 323.
Font::Type GetFontType(SDF::Obj* font_dict);
// Whether the document runs a conformance check whose codes fonts record (levels 1 to 12).
bool HasActiveConformanceLevel(const SDF::SDFDoc* doc);
// Records a conformance code in the document's report, with the object's number when given.
void RecordConformance(SDF::SDFDoc* doc, std::int32_t code, const SDF::Obj* obj);

}  // namespace Fnt

}  // namespace PDF
}  // namespace qel

/*
 * Builds a Type 0 font with a CIDFontType2 descendant from an open TrueType face and adds it to a
 * document. CreateCIDTrueTypeFont opens a fresh face over the font's bytes and hands it to
 * CreateCIDTrueTypeFontHelper, which chooses the character map, looks the face up in the
 * document's registry and, for a new one, has WriteCompositeFont fill the dictionaries. The
 * cid_mode runs through all of this: 1 makes the two-byte codes glyph indices, anything else makes
 * them UTF-16 units. That choice decides how widths, CIDToGIDMap and ToUnicode are written.
 * FreeType calls made here run under its lock.
 */
#include "PDF/Font/CIDTrueTypeEmbedding.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Common/Ligatures.h"
#include "Common/StringRef.h"
#include "Filters/FilterWriter.h"
#include "Filters/FlateEncode.h"
#include "Filters/MemoryFilter.h"
#include "Filters/StdFile.h"
#include "FontSupport/CharMapChoice.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "FontSupport/TrueTypeCollection.h"
#include "PDF/Font/CIDWidthWriters.h"
#include "PDF/Font/FaceRegistry.h"
#include "PDF/Font/Private/FaceCloser.h"
#include "PDF/Font/Private/FaceDescriptor.h"
#include "PDF/Font/ToUnicodeText.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

constexpr const char* kFile = "PDF/Font/Type0Font";

// The ToUnicode CMap of a font addressed by character codes: every two-byte code is its own
// UTF-16 unit.
constexpr const char kIdentityUCS[] =
    "/CIDInit /ProcSet findresource\nbegin\n12 dict\nbegin\nbegincmap\n/CIDSystemInfo 3 dict "
    "dup\nbegin\n/Registry (Adobe) def\n/Ordering (Identity) def\n/Supplement 0 def\nend "
    "def\n/CMapName /Adobe-Identity-UCS def\n/CMapVersion 1.000 def\n/CMapType 2 def\n/WMode 0 "
    "def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n1 beginbfrange\n<0000> <FFFF> "
    "<0000>\nendbfrange\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

std::unique_ptr<Filters::Filter> NewFlateEncoder() {
    return std::make_unique<Filters::FlateEncode>(nullptr, -1, 4096);
}

SDF::Obj* FlateStream(SDF::SDFDoc& doc, const std::string& text) {
    return doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                    NewFlateEncoder());
}

// The mask keeps the value to 16 bits, so there are exactly four digits and the terminator fits:
// 0x41 gives "0041".
void AppendHex4(std::string& text, std::uint32_t value) {
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value & 0xFFFFu));
    text += digits;
}

// The UTF-16 units a glyph stands for: the compatibility decomposition of a code of the Basic
// Multilingual Plane, a surrogate pair above it.
void AppendDestination(std::string& text, std::uint32_t code) {
    // U+1F600 has the offset 0xF600, which gives D800 + 3D and DC00 + 200, written as D83DDE00.
    if (code > 0xFFFF) {
        const std::uint32_t offset = code - 0x10000;
        AppendHex4(text, 0xD800 + (offset >> 10));
        AppendHex4(text, 0xDC00 + (offset & 0x3FF));
        return;
    }
    const Unicode unit = static_cast<Unicode>(code);
    const UStringRef decomposed =
        UnicodeDecomposeCompat(&unit, kDecomposeLigatures | kDecomposePresentationForms);
    // A glyph may stand for several units. A ligature taken apart into f and i gives 00660069, so
    // extracted text holds the plain letters.
    for (std::uint32_t i = 0; i < decomposed.Length(); ++i) {
        AppendHex4(text, decomposed.Data()[i]);
    }
}

// The ToUnicode CMap text of a font addressed by glyph index: the two-byte codespace and, per
// glyph, the first code of the selected map that reaches it, in sections of at most 100.
std::string GlyphIndexToUnicodeText(FT_Face face, const char* cmap_name) {
    // Keyed by glyph, so the lines come out in glyph order whatever the order of the codes.
    std::map<std::uint32_t, std::uint32_t> first_code;
    {
        const FT::LockFreeType lock;
        FT_UInt glyph = 0;
        // FreeType walks the codes of the selected map upwards and reports the end with glyph 0.
        // The map must have been selected beforehand, as CreateCIDTrueTypeFontHelper does.
        for (FT_ULong code = FontSupport::LibFreeType().FT_Get_First_Char(face, &glyph); glyph != 0;
             code = FontSupport::LibFreeType().FT_Get_Next_Char(face, code, &glyph)) {
            // emplace keeps the existing entry. If codes 0020 and 00A0 both reach glyph 3, the
            // glyph maps back to 0020.
            first_code.emplace(glyph & 0xFFFFu, static_cast<std::uint32_t>(code));
        }
    }
    std::vector<std::string> lines;
    for (const auto& [glyph, code] : first_code) {
        std::string line = "<";
        AppendHex4(line, glyph);
        line += "> <";
        AppendDestination(line, code);
        line += ">\n";
        lines.push_back(std::move(line));
    }
    std::string text =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo 3 dict "
        "dup begin\n/Registry (Vortiq) def\n/Ordering (Identity) def\n/Supplement 0 def\nend "
        "def\n/CMapName /";
    text += cmap_name;
    text += " def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    text += SectionsText(lines, " beginbfchar\n", "endbfchar\n");
    text +=
        "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"
        "%%EndResource\n%%EOF\n";
    return text;
}

// The widths of glyphs 1 to the last, by glyph index, into /W; gives the largest (at least 0).
double WriteGlyphWidths(FT_Face face, WidthRunBuilder& widths) {
    std::vector<FT_Fixed> advances;
    double units = 0;
    {
        const FT::LockFreeType lock;
        units = face->units_per_EM;
        // A face with no glyph beyond glyph 0 leaves `advances` empty, and the result is 0.
        if (face->num_glyphs > 1) {
            advances.resize(static_cast<std::size_t>(face->num_glyphs));
            if (FontSupport::LibFreeType().FT_Get_Advances(
                    face, 0, static_cast<FT_UInt>(face->num_glyphs), FT_LOAD_NO_SCALE,
                    advances.data()) != 0) {
                // If the advances cannot be read, none are written; /W gets no entries from here
                // and the DW entry applies to each glyph.
                advances.clear();
            }
        }
    }
    double largest = 0;
    // Glyph 0 is not written, so its width comes from DW.
    for (std::size_t glyph = 1; glyph < advances.size(); ++glyph) {
        // Unscaled advances are in font units while /W counts thousandths of an em: 1024 in an em
        // of 2048 is 500.
        const double width = ToThousandths(static_cast<double>(advances[glyph]), units);
        AppendWidthRun(widths, static_cast<std::uint32_t>(glyph), width);
        if (width > largest) {
            largest = width;
        }
    }
    return largest;
}

// The CID-to-glyph map of a font addressed by character codes, with its widths into /W; gives
// the map stream and the largest width.
SDF::Obj* WriteCodeMap(SDF::SDFDoc& doc, FT_Face face, bool symbolic, WidthRunBuilder& widths,
                       double& largest) {
    Filters::MemoryFilter memory(40000, false);
    {
        // The scope ends the writer before the buffer and its count are read below. One call
        // writes both the map and the widths, which keeps the two in step.
        Filters::FilterWriter writer(&memory);
        largest = WriteUnicodeCIDToGIDMap(writer, face, symbolic, &widths);
    }
    return doc.CreateIndirectStream(memory.GetBuffer(), static_cast<std::size_t>(memory.Count()),
                                    NewFlateEncoder());
}

// The font program stream: the font file at `path` or the bytes, Flate-compressed unless the
// font is subset at save.
SDF::Obj* WriteProgram(SDF::SDFDoc& doc, const char* path, const std::uint8_t* bytes,
                       std::size_t count, bool subset) {
    // Without an encoder the program is stored as it is; the flag that leaves it uncompressed is
    // the one that makes WriteCompositeFont add _Subst.
    std::unique_ptr<Filters::Filter> encoder = subset ? nullptr : NewFlateEncoder();
    SDF::Obj* program = nullptr;
    std::uint64_t length = count;
    // A path takes precedence; the bytes are then not used for the stream.
    if (path != nullptr) {
        std::unique_ptr<Filters::StdFile> file = Filters::StdFile::StdFileFromUTF8Path(
            StringRef(path), Filters::StdFile::e_read_mode, 65536);
        program = doc.CreateIndirectStream(*file, std::move(encoder));
        length = file->Count();
    } else {
        program = doc.CreateIndirectStream(bytes, count, std::move(encoder));
    }
    // Length1 is the length of the program before compression, which a PDF reader needs for a
    // TrueType program. The stream's own Length is the compressed size.
    program->PutNumber("Length1", static_cast<double>(length));
    return program;
}

// Fills the registered Type 0 dictionary of the face: its CIDFont, descriptor, widths, maps,
// ToUnicode and program; `symbolic` when the face's selected map is its symbol map.
void WriteCompositeFont(SDF::SDFDoc& doc, SDF::Obj* type0, FT_Face face, const std::string& name,
                        bool symbolic, const char* path, const std::uint8_t* bytes,
                        std::size_t count, bool embed, bool subset, std::int32_t cid_mode) {
    // Any value other than 1 selects character codes.
    const bool glyph_index_mode = cid_mode == 1;
    type0->PutName("Type", "Font");
    type0->PutName("Subtype", "Type0");
    // Identity-H takes each two-byte code as the CID. In glyph index mode code 0024 is glyph 36;
    // in the other mode code 0041 is the letter A and goes through the CIDToGIDMap to its glyph.
    type0->PutName("Encoding", "Identity-H");
    type0->PutName("BaseFont", name.c_str());
    SDF::Obj* const cid_font = doc.AddObj(new SDF::Dict());
    type0->PutArray("DescendantFonts")->PushBack(cid_font);
    cid_font->PutName("Type", "Font");
    cid_font->PutName("Subtype", "CIDFontType2");
    cid_font->PutName("BaseFont", name.c_str());
    SDF::Obj* const system_info = doc.AddObj(new SDF::Dict());
    system_info->PutString("Registry", "Adobe");
    system_info->PutString("Ordering", "Identity");
    system_info->PutNumber("Supplement", 0);
    cid_font->Put(SDF::Name("CIDSystemInfo"), system_info);
    SDF::Obj* const descriptor = doc.AddObj(new SDF::Dict());
    cid_font->Put(SDF::Name("FontDescriptor"), descriptor);
    descriptor->PutName("Type", "FontDescriptor");
    descriptor->PutName("FontName", name.c_str());
    {
        const FT::LockFreeType lock;
        // The ascent is kept because PutCapHeightAndStemV takes it once the size is set.
        const double ascent = PutFaceMetrics(descriptor, face);
        descriptor->PutNumber("Flags", FaceFlags(face));
        // A width of 0 means the same as the height, so both are 1000 pixels per em. It has to
        // come before PutCapHeightAndStemV, which then works on a face whose pixels are
        // thousandths of an em.
        if (FontSupport::LibFreeType().FT_Set_Char_Size(face, 0, 64000, 72, 72) != 0) {
            throw Common::FormatException("!error", 0, kFile, "CreateCIDTrueTypeFontHelper",
                                          "There was an error reading the font");
        }
        PutCapHeightAndStemV(descriptor, face, ascent);
    }

    cid_font->PutNumber("DW", GetFaceMissingWidth(face));
    // Both modes append their widths through this builder, and both leave the largest width for
    // MaxWidth below.
    WidthRunBuilder widths(cid_font->PutArray("W"));
    double largest = 0;
    if (glyph_index_mode) {
        cid_font->PutName("CIDToGIDMap", "Identity");
        largest = WriteGlyphWidths(face, widths);
        type0->Put(SDF::Name("ToUnicode"),
                   FlateStream(doc, GlyphIndexToUnicodeText(face, name.c_str())));
    } else {
        // This call also fills `widths` and sets `largest`, so it must stay ahead of the MaxWidth
        // entry.
        cid_font->Put(SDF::Name("CIDToGIDMap"), WriteCodeMap(doc, face, symbolic, widths, largest));
    }
    descriptor->PutNumber("MaxWidth", largest);

    // Without embedding, the descriptor, widths and maps are still written; just the program and
    // _Subst are left out.
    if (embed) {
        if (subset) {
            type0->PutArray("_Subst");
        }
        descriptor->Put(SDF::Name("FontFile2"), WriteProgram(doc, path, bytes, count, subset));
    }
    if (!glyph_index_mode) {
        // In this mode the codes are already UTF-16 units, so one fixed CMap serves every such
        // font.
        type0->Put(SDF::Name("ToUnicode"), FlateStream(doc, kIdentityUCS));
    }
}

}  // namespace

// Takes over the face: the caller opens it and does not close it. When bytes are given, they must
// stay in place until this returns, because the face may read from them.
Font CreateCIDTrueTypeFontHelper(SDF::SDFDoc& doc, FT_Face face, const char* path,
                                 const std::uint8_t* bytes, std::size_t count, bool embed,
                                 bool subset, std::int32_t cid_mode) {
    // Set up before the first check, so the face is also given up when something below raises.
    const FaceCloser closer(face);
    if (path == nullptr && (bytes == nullptr || count == 0)) {
        throw Common::FormatException("font_path != NULL || (buf != NULL && buf_sz != 0)", 0, kFile,
                                      "CreateCIDTrueTypeFontHelper",
                                      "Need to provide font path or buffer of data");
    }
    std::int32_t kind = FontSupport::e_charmap_none;
    {
        const FT::LockFreeType lock;
        // A CFF face is always subset at save: its bytes are no /FontFile2 program, and a
        // CIDFontType2 cannot reach its glyphs.
        subset = subset || HasCFFOutlines(face);
        // Gives the index of the map to use and its kind. The index is used just when the face has
        // maps; otherwise `charmaps` has nothing to point at. The selection made here is what
        // GlyphIndexToUnicodeText later walks.
        const std::int32_t index = FontSupport::ChooseCharMap(face, kind);
        if (face->num_charmaps > 0) {
            FontSupport::LibFreeType().FT_Set_Charmap(face, face->charmaps[index]);
        }
    }
    const bool symbolic = kind == FontSupport::e_charmap_symbol;

    const std::string name = FaceFontName(face);
    const RegisteredFace registered =
        FindOrRegisterFont(doc, face, name, path, bytes, count, cid_mode);
    // A face already registered gives back its dictionary and nothing is written. As embed and
    // subset are not part of the lookup, a hit keeps the choices made when the font was first
    // created.
    if (registered.hit) {
        return Font(registered.font);
    }
    SDF::Obj* const type0 = registered.font;
    // The dictionary is in the registry before it has content; the callable fills that same object
    // in place, so type0 must not be replaced by a new one.
    return FillRegisteredFont(doc, registered, [&] {
        WriteCompositeFont(doc, type0, face, name, symbolic, path, bytes, count, embed, subset,
                           cid_mode);
        return Font(type0);
    });
}

}  // namespace Fnt

Font Font::CreateCIDTrueTypeFont(SDF::SDFDoc& doc, const FT::FreeTypeFace& face, bool embed,
                                 bool subset, std::int32_t cid_mode) {
    // A view of the face's own data, not a copy; `face` has to live through the whole call.
    const StringRef data = face.GetDataRef();
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(data.Data());
    std::size_t count = data.Length();
    // A later face of a collection is taken out of it, so that the program embedded is the one
    // measured (a reader draws the first face of an embedded collection).
    AlignedBuffer<16> extracted;
    // FreeType keeps the index within the collection in the low 16 bits and a named instance of a
    // variable font above them: 0x00010002 is face 2.
    const FT_Long face_index =
        face.GetFTFace() != nullptr ? (face.GetFTFace()->face_index & 0xFFFF) : 0;
    // Face 0 needs no extraction, since it is the one a reader would pick. The length is tested
    // before the four tag bytes are compared.
    if (face_index > 0 && count >= 4 && std::equal(bytes, bytes + 4, "ttcf")) {
        FontSupport::ExtractTtfFromTtc(data, extracted, static_cast<std::uint32_t>(face_index));
        if (extracted.GetSize() == 0) {
            throw Common::FormatException("out_font.size() > 0", 0, Fnt::kFile,
                                          "CreateCIDTrueTypeFont",
                                          "Failed to extract ttf from ttc");
        }
        // From here `bytes` points into `extracted`, which must stay declared outside this block
        // to outlive the face opened over it.
        bytes = extracted.GetData();
        count = extracted.GetSize();
    }
    // A second face is opened instead of using the caller's, because the helper selects a
    // character map, sets a size and finally closes the face.
    FT_Face opened = nullptr;
    {
        const FT::LockFreeType lock;
        // The tests run left to right, so FreeType is not called without data or library. The
        // upper limit keeps the count positive where FT_Long has 32 bits.
        if (bytes == nullptr || count == 0 || count > 0x7FFFFFFFu || face.GetLibrary() == nullptr ||
            FontSupport::LibFreeType().FT_New_Memory_Face(
                face.GetLibrary()->get(), bytes, static_cast<FT_Long>(count), 0, &opened) != 0) {
            throw Common::FormatException("!error", 0, Fnt::kFile, "CreateCIDTrueTypeFont",
                                          "The font file could not be opened or read");
        }
    }
    // No path is passed, so the embedded program is made from `bytes`, the same bytes the face was
    // opened on and measured from.
    return Fnt::CreateCIDTrueTypeFontHelper(doc, opened, nullptr, bytes, count, embed, subset,
                                            cid_mode);
}

}  // namespace PDF
}  // namespace qel

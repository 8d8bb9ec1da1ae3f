#include "PDF/Font/FontRegeneration.h"

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Common/HashingSerializer.h"
#include "Common/StringRef.h"
#include "Common/Warning.h"
#include "Filters/FlateEncode.h"
#include "PDF/Font/CIDWidthWriters.h"
#include "PDF/Font/CMapWriters.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/Private/CIDFont.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Reachability.h"
#include "SDF/SDFDoc.h"
#include "TType/CFFWriter.h"
#include "TType/IdentityCMap.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "SDF/FontGenerator";

std::unique_ptr<Filters::Filter> NewFlateEncoder() {
    return std::make_unique<Filters::FlateEncode>(nullptr, -1, 4096);
}

SDF::Obj* Entry(SDF::Obj* dict, const char* key) {
    return dict != nullptr ? dict->FindObj(SDF::Name(key)) : nullptr;
}

// Keys of the library's own that never go into a file: those that begin with "_".
bool IsPrivateKey(const char* key) {
    return key != nullptr && key[0] == '_';
}

void ErasePrivateKeys(SDF::Obj* dict) {
    if (!SDF::ObjIsDict(dict)) {
        return;
    }
    std::vector<std::string> keys;
    for (SDF::DictIterator it = dict->DictBegin(); it.HasNext(); it.Next()) {
        if (IsPrivateKey(it.Key()->GetName())) {
            keys.emplace_back(it.Key()->GetName());
        }
    }
    for (const std::string& key : keys) {
        dict->Erase(SDF::Name(key.c_str()));
    }
}

// The base font name as text: a name's text or a string's text.
std::string NameText(SDF::Obj* value) {
    if (value == nullptr) {
        return std::string();
    }
    if (value->IsName()) {
        return value->GetName();
    }
    if (value->IsString()) {
        return value->GetAsPDFText();
    }
    return std::string();
}

void PutNumberOrDefault(SDF::Obj* target, SDF::Obj* source, const char* key, double fallback) {
    SDF::Obj* const value = Entry(source, key);
    if (value != nullptr && value->IsNumber()) {
        target->PutNumber(key, value->GetNumber());
    } else {
        target->PutNumber(key, fallback);
    }
}

// The descriptor of the new font: copies of the old descriptor's entries but the font files and
// the private keys, with the keys a CIDFont descriptor needs but its /FontName.
SDF::Obj* WriteDescriptor(SDF::SDFDoc& doc, const Font& font) {
    SDF::Obj* const old = font.GetDescriptor();
    SDF::Obj* const descriptor = doc.AddObj(new SDF::Dict());
    if (SDF::ObjIsDict(old)) {
        for (SDF::DictIterator it = old->DictBegin(); it.HasNext(); it.Next()) {
            const char* const key = it.Key()->GetName();
            if (IsPrivateKey(key) || it.Value() == nullptr) {
                continue;
            }
            descriptor->Put(SDF::Name(key), it.Value()->Clone());
        }
    }
    for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
        descriptor->Erase(SDF::Name(key));
    }
    descriptor->PutName("Type", "FontDescriptor");
    PutNumberOrDefault(descriptor, old, "Flags", 4);
    const Fnt::FontRect box = font.GetBBox();
    SDF::Obj* const bbox = descriptor->PutArray("FontBBox");
    for (const double value : {box.x1, box.y1, box.x2, box.y2}) {
        bbox->PushBackNumber(value);
    }
    PutNumberOrDefault(descriptor, old, "ItalicAngle", 0);
    PutNumberOrDefault(descriptor, old, "Ascent", 950);
    PutNumberOrDefault(descriptor, old, "Descent", -350);
    PutNumberOrDefault(descriptor, old, "CapHeight", 950);
    PutNumberOrDefault(descriptor, old, "StemV", 0);
    return descriptor;
}

SDF::Obj* NewSystemInfo(SDF::SDFDoc& doc) {
    SDF::Obj* const info = doc.AddObj(new SDF::Dict());
    info->PutString("Registry", "Vortiq");
    info->PutString("Ordering", "Identity");
    info->PutNumber("Supplement", 0);
    return info;
}

// The generic one-byte encoding CMap of a former simple font.
SDF::Obj* WriteOneByteEncoding(SDF::SDFDoc& doc, SDF::Obj* system_info) {
    std::unique_ptr<Filters::Filter> text = TType::IdentityCMapFilter();
    SDF::Obj* const stream = doc.CreateIndirectStream(*text, NewFlateEncoder());
    stream->PutName("Type", "CMap");
    stream->PutName("CMapName", "Generic");
    stream->PutNumber("WMode", 0);
    stream->Put(SDF::Name("CIDSystemInfo"), system_info);
    return stream;
}

// The subset tag of a program's glyphs: six capital letters and "+" from a digest of the font's
// name and of every glyph's code, CID, width and outline, so that the same subset gets the same
// tag in every save and different subsets of one font, with all likelihood, different ones.
class SubsetTag {
public:
    explicit SubsetTag(const std::string& base_name) : m_digest(true) {
        m_digest.PutString(StringRef(), StringRef(base_name));
    }
    void AddGlyph(std::uint32_t code, std::uint32_t cid, double width,
                  const std::vector<std::uint8_t>& operators, const std::vector<double>& points) {
        m_digest.PutUInt32(StringRef(), code);
        m_digest.PutUInt32(StringRef(), cid);
        m_digest.PutDouble(StringRef(), width);
        m_digest.PutString(StringRef(), StringRef(reinterpret_cast<const char*>(operators.data()),
                                                  static_cast<std::uint32_t>(operators.size())));
        for (const double point : points) {
            m_digest.PutDouble(StringRef(), point);
        }
    }
    std::string Text() {
        std::uint32_t digest = m_digest.GetHash();
        std::string tag;
        for (int i = 0; i < 6; ++i, digest /= 26) {
            tag += static_cast<char>('A' + digest % 26);
        }
        return tag + "+";
    }

private:
    HashingSerializer m_digest;
};

// /CIDSet of the new font's descriptor: the glyphs its program holds, blank ones included.
void PutCIDSet(SDF::SDFDoc& doc, SDF::Obj* type0, SDF::Obj* descriptor) {
    const Font font(type0);
    auto* const cid_font = dynamic_cast<Fnt::CIDFont*>(font.GetDescendant().GetImpl());
    if (cid_font == nullptr || !cid_font->LoadFont()) {
        return;
    }
    const std::vector<std::uint8_t> bits = WriteCIDSet(cid_font->CollectUsedGlyphs(font, false));
    if (bits.empty()) {
        return;
    }
    descriptor->Put(SDF::Name("CIDSet"),
                    doc.CreateIndirectStream(bits.data(), bits.size(), NewFlateEncoder()));
}

// Frees the old font, now under the entry `old_font`, with every object reachable from it that
// neither the new font (`new_font`) nor a font still waiting in the registry uses: its
// descendant, descriptor, program, ToUnicode and the like, so that no save writes them. Their
// values stay with the document for the handles that still hold the old implementation.
void ReleaseOldFont(SDF::SDFDoc& doc, SDF::Obj* old_font, SDF::Obj* new_font) {
    SDF::ReachableObjects kept;
    new_font->Accept(kept);
    SDF::Obj* const registry = doc.GetPrivateDict().FindObj(SDF::Name("Font"));
    if (registry != nullptr) {
        registry->Accept(kept);
    }
    SDF::DeletingDirtCleaner cleaner(*doc.GetImpl(), kept.Seen());
    old_font->Accept(cleaner);
}

}  // namespace

std::vector<std::uint8_t> WriteCIDSet(const std::set<std::uint16_t>& glyphs) {
    std::vector<std::uint8_t> bits;
    if (glyphs.empty()) {
        return bits;
    }
    bits.resize((static_cast<std::size_t>(*glyphs.rbegin()) + 8) / 8);
    for (const std::uint16_t glyph : glyphs) {
        bits[glyph / 8] |= static_cast<std::uint8_t>(0x80u >> (glyph % 8));
    }
    return bits;
}

void GenerateAndReplaceFont(SDF::SDFDoc& doc, SDF::Obj* font_dict, const UsedCodeMap& used,
                            const std::string& suffix, TType::CFFWriter& writer, bool add_cid_set) {
    if (font_dict == nullptr || !font_dict->IsIndirect()) {
        return;
    }
    const Font font(font_dict);
    const double units = font.GetUnitsPerEm();
    const bool simple = font.IsSimple();
    SDF::Obj* descendant_dict = nullptr;
    if (!simple) {
        if (Entry(font_dict, "Encoding") == nullptr) {
            Common::ReportWarning("false", 0, kFile, "GenerateAndReplaceFont", "Bad font");
            return;
        }
        descendant_dict = font.GetDescendant().GetSDFObj();
        if (!SDF::ObjIsDict(descendant_dict)) {
            Common::ReportWarning("false", 0, kFile, "GenerateAndReplaceFont", "Bad font");
            return;
        }
    }

    SDF::Obj* const type0 = doc.AddObj(new SDF::Dict());
    type0->PutName("Type", "Font");
    type0->PutName("Subtype", "Type0");
    bool long_codes = false;
    type0->Put(SDF::Name("ToUnicode"), Fnt::WriteToUnicodeCMap(doc, used, font, &long_codes));
    // With codes of 3 or 4 bytes the CIDs are the positions in the list of code 0 and the used
    // codes, written through an Encoding CMap.
    std::vector<std::uint32_t> code_list;
    std::uint32_t first_long_cid = 0xFFFFFFFFu;
    if (long_codes) {
        code_list.push_back(0);
        for (const auto& entry : used) {
            if (entry.first == 0) {
                continue;
            }
            if (entry.first > 0xFFFF && first_long_cid == 0xFFFFFFFFu) {
                first_long_cid = static_cast<std::uint32_t>(code_list.size());
            }
            code_list.push_back(entry.first);
        }
    }

    // The name without the tag of an earlier subset: the new program is a subset of its own.
    std::string base_name = NameText(Entry(font_dict, "BaseFont"));
    if (font.IsSubsetted()) {
        base_name.erase(0, 7);
    }
    SubsetTag tag(base_name);
    SDF::Obj* const cid_font = doc.AddObj(new SDF::Dict());
    type0->PutArray("DescendantFonts")->PushBack(cid_font);
    cid_font->PutName("Type", "Font");
    cid_font->PutName("Subtype", "CIDFontType0");

    SDF::Obj* const old_info = Entry(descendant_dict, "CIDSystemInfo");
    if (!simple) {
        type0->Put(SDF::Name("Encoding"), Entry(font_dict, "Encoding")->Clone());
    }
    if (SDF::ObjIsDict(old_info)) {
        SDF::Obj* const info = cid_font->PutDict("CIDSystemInfo");
        for (SDF::DictIterator it = old_info->DictBegin(); it.HasNext(); it.Next()) {
            info->Put(SDF::Name(it.Key()->GetName()), it.Value()->Clone());
        }
    } else {
        SDF::Obj* const info = NewSystemInfo(doc);
        cid_font->Put(SDF::Name("CIDSystemInfo"), info);
        if (simple) {
            type0->Put(SDF::Name("Encoding"), WriteOneByteEncoding(doc, info));
        }
    }

    SDF::Obj* const descriptor = WriteDescriptor(doc, font);
    cid_font->Put(SDF::Name("FontDescriptor"), descriptor);
    Fnt::WidthRunBuilder widths(cid_font->PutArray("W"));
    if (descendant_dict != nullptr) {
        for (const char* key : {"DW", "W2", "DW2"}) {
            SDF::Obj* const value = Entry(descendant_dict, key);
            if (value != nullptr) {
                cid_font->Put(SDF::Name(key), value->Clone());
            }
        }
    }

    // Glyph 0 first: an empty one of 0.8 em unless code 0 itself was used.
    if (used.empty() || used.begin()->first != 0) {
        writer.AddGlyph(0.8 * units, nullptr, 0, nullptr, 0);
    }
    std::vector<std::uint32_t> cids;
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    for (const auto& entry : used) {
        const std::uint32_t code = entry.first;
        std::uint32_t cid = 0;
        if (code != 0) {
            if (simple) {
                cid = code;
            } else if (!code_list.empty()) {
                for (std::size_t i = 0; i < code_list.size(); ++i) {
                    if (code_list[i] == code) {
                        cid = static_cast<std::uint32_t>(i);
                        break;
                    }
                }
            } else {
                cid = font.MapToCID(code);
            }
            // A code without a CID of its own would make a glyph the program cannot name.
            if (cid == 0) {
                continue;
            }
        }
        operators.clear();
        points.clear();
        font.GetGlyphPath(code, operators, points, true);
        const double width = font.GetWidth(code);
        // Code 0 draws glyph 0, which the program holds without a charset entry.
        if (cid != 0) {
            cids.push_back(cid);
        }
        Fnt::AppendWidthRun(widths, cid, width);
        writer.AddGlyph(width * units / 1000, operators.data(), operators.size(), points.data(),
                        points.size());
        tag.AddGlyph(code, cid, width, operators, points);
    }
    const std::string name = tag.Text() + base_name;
    type0->PutName("BaseFont", name.c_str());
    cid_font->PutName("BaseFont", name.c_str());
    descriptor->PutName("FontName", name.c_str());

    SDF::Obj* const keep_box = Entry(font_dict, "_qelKeepAscentDescentBox");
    if (keep_box != nullptr && keep_box->IsBool() && keep_box->GetBool()) {
        const double ascent = font.GetAscent();
        const double descent = font.GetDescent();
        if (ascent != 0 && descent != 0 && writer.m_scale != 0) {
            writer.m_bbox[3] = ascent / writer.m_scale;
            writer.m_bbox[1] = descent / writer.m_scale;
        }
    }

    const std::optional<std::vector<std::uint8_t>> program =
        writer.WriteCIDFontProgram("Generic" + suffix + "-Regular", "Generic" + suffix, cids);
    if (!program) {
        throw Common::FormatException("program", 0, kFile, "GenerateAndReplaceFont",
                                      "The font program of %s could not be laid out",
                                      base_name.c_str());
    }
    SDF::Obj* const font_file =
        doc.CreateIndirectStream(program->data(), program->size(), NewFlateEncoder());
    font_file->PutName("Subtype", "CIDFontType0C");
    descriptor->Put(SDF::Name("FontFile3"), font_file);

    if (!code_list.empty()) {
        SDF::Obj* const encoding = Fnt::WriteEncodingCMap(doc, code_list, first_long_cid);
        encoding->PutName("Type", "CMap");
        encoding->PutName("CMapName", "Generic");
        encoding->Put(SDF::Name("CIDSystemInfo"), Entry(cid_font, "CIDSystemInfo")->Clone());
        type0->Put(SDF::Name("Encoding"), encoding);
    }
    if (add_cid_set) {
        PutCIDSet(doc, type0, descriptor);
    }

    // The cache lets go of the old font's implementations, which live on only in the handles
    // that hold them. References to the font's number now reach the new font; the old one,
    // under the new font's former number, and the objects only it used are freed.
    doc.DropCachedResource(*font_dict);
    if (descendant_dict != nullptr) {
        doc.DropCachedResource(*descendant_dict);
    }
    doc.Swap(font_dict->GetObjNum(), type0->GetObjNum());
    ErasePrivateKeys(type0);
    ErasePrivateKeys(descendant_dict);
    ReleaseOldFont(doc, type0, font_dict);
}

void RegenerateSubstFont(SDF::SDFDoc& doc, SDF::Obj* font_dict, std::int32_t& counter,
                         TType::CFFWriter& writer) {
    SDF::Obj* const codes = Entry(font_dict, "_Subst");
    if (codes == nullptr) {
        return;
    }
    const Font font(font_dict);
    const double units = font.GetUnitsPerEm();
    const double scale = units > 0 ? 1000 / units : 1;
    writer.m_scale = scale;
    writer.m_rounding =
        static_cast<std::int32_t>(writer.m_rounding_divisor * std::nearbyint(1 / scale));
    UsedCodeMap used;
    if (codes->IsArray()) {
        for (std::uint32_t i = 0; i < codes->Size(); ++i) {
            SDF::Obj* const item = codes->GetAt(i);
            if (item == nullptr || !item->IsNumber()) {
                continue;
            }
            const double number = item->GetNumber();
            if (!(number >= 0) || number >= 18446744073709551616.0) {
                continue;
            }
            const std::uint64_t value = static_cast<std::uint64_t>(number);
            const std::uint32_t length = static_cast<std::uint32_t>(value >> 32);
            const std::uint32_t low = static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
            const std::uint32_t shift = length <= 4 ? 8 * (4 - length) : 32;
            const std::uint32_t code = length == 0 || shift >= 32 ? 0 : low >> shift;
            used.emplace(code, length);
        }
    }
    const std::string name = std::to_string(counter++);
    GenerateAndReplaceFont(doc, font_dict, used, name, writer, false);
}

void FinalizeLibraryFonts(SDF::SDFDoc& doc) {
    SDF::Obj* const trailer = doc.GetTrailer();
    SDF::Obj* const registry = doc.GetPrivateDict().FindObj(SDF::Name("Font"));
    if (trailer == nullptr || trailer->FindObj(SDF::Name("Root")) == nullptr ||
        !SDF::ObjIsDict(registry)) {
        return;
    }
    TType::CFFWriter writer;
    std::int32_t counter = 0;
    std::vector<std::pair<std::string, SDF::Obj*>> fonts;
    for (SDF::DictIterator it = registry->DictBegin(); it.HasNext(); it.Next()) {
        fonts.emplace_back(it.Key()->GetName(), it.Value());
    }
    for (const auto& [key, font] : fonts) {
        if (!SDF::ObjIsDict(font)) {
            registry->Erase(SDF::Name(key.c_str()));
            continue;
        }
        font->Erase(SDF::Name("__qelGlyphWidths"));
        font->Erase(SDF::Name("__qelScaling"));
        SDF::Obj* const rounding = font->FindObj(SDF::Name("_qelGlyphRounding"));
        if (rounding != nullptr && rounding->IsNumber() && rounding->GetNumber() > 0 &&
            rounding->GetNumber() < 4294967296.0) {
            writer.m_rounding_divisor = static_cast<std::uint32_t>(rounding->GetNumber());
        } else {
            writer.m_rounding_divisor = 0;
            writer.m_rounding = 0;
        }
        font->Erase(SDF::Name("_qelGlyphRounding"));
        if (font->FindObj(SDF::Name("_Subst")) != nullptr) {
            RegenerateSubstFont(doc, font, counter, writer);
        } else {
            SDF::Obj* const supplement = font->FindObj(SDF::Name("__toUnicodeSup"));
            SDF::Obj* const to_unicode = font->FindObj(SDF::Name("ToUnicode"));
            if (SDF::ObjIsDict(supplement) && supplement->Size() > 0 && to_unicode != nullptr) {
                Fnt::MergeToUnicodeSupplement(to_unicode, supplement);
            }
        }
        font->Erase(SDF::Name("__toUnicodeSup"));
        // A font is left in the registry until it is done, so that a failed save leaves the
        // rest for the next one.
        registry->Erase(SDF::Name(key.c_str()));
    }
}

}  // namespace PDF
}  // namespace qel

// The codes of characters above U+FFFF in the library's composite fonts with UTF-16 codes.
#include "PDF/Font/SupplementaryCodes.h"

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PDF/Font/Font.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// 0xDFFF - 0xDC00 + 1 = 1,024, the size of the set of taken codes.
constexpr std::uint32_t kCodeCount = kLastSupplementaryCode - kFirstSupplementaryCode + 1;

// The type is tested before the name is read, so a /ToUnicode that is a stream simply does not
// match.
bool IsNameEntry(SDF::Obj* dict, const char* key, const char* name) {
    SDF::Obj* const value = dict->FindObj(SDF::Name(key));
    return value != nullptr && value->IsName() && std::string(value->GetName()) == name;
}

// Whether the font's codes are UTF-16 units that the pre-save pass turns into its glyphs.
bool HasUTF16Codes(const Font& font) {
    SDF::Obj* const dict = font.GetImpl() != nullptr ? font.GetSDFObj() : nullptr;
    if (dict == nullptr || !dict->IsDict() || font.GetType() != Font::e_Type0 ||
        font.IsEmbedded()) {
        return false;
    }
    // The array marks a font whose glyphs are still to be embedded; the identity names show that
    // its codes are still plain UTF-16 units.
    SDF::Obj* const used = dict->FindObj(SDF::Name("_Subst"));
    return used != nullptr && used->IsArray() && IsNameEntry(dict, "ToUnicode", "Identity-H") &&
           (IsNameEntry(dict, "Encoding", "Identity-H") ||
            IsNameEntry(dict, "Encoding", "Identity-V"));
}

// The code of a supplement key of four hexadecimal digits in the range; 0 for any other key.
std::uint32_t CodeOfKey(const char* key) {
    if (key == nullptr || std::string(key).size() != 4) {
        return 0;
    }
    char* end = nullptr;
    const unsigned long code = std::strtoul(key, &end, 16);
    // The end test refuses a key with a character that is no digit, such as "DC0G"; the range test
    // then drops ordinary codes such as "0041".
    return *end == '\0' && IsSupplementaryCode(static_cast<std::uint32_t>(code))
               ? static_cast<std::uint32_t>(code)
               : 0;
}

}  // namespace

std::optional<std::uint16_t> CodeOfSupplementaryCharacter(const Font& font,
                                                          std::uint32_t code_point) {
    // HasUTF16Codes also vouches for the dictionary that is used without a test below.
    if (code_point < 0x10000 || code_point > 0x10FFFF || !HasUTF16Codes(font)) {
        return std::nullopt;
    }
    SDF::Obj* const dict = font.GetSDFObj();
    SDF::Obj* supplement = dict->FindObj(SDF::Name("__toUnicodeSup"));
    if (supplement == nullptr || !supplement->IsDict()) {
        supplement = dict->PutDict("__toUnicodeSup");
    }
    // One pass both looks for the character and collects the codes in use, so a new code is chosen
    // only after every entry has been seen.
    std::bitset<kCodeCount> taken;
    for (SDF::DictIterator it = supplement->DictBegin(); it.HasNext(); it.Next()) {
        const std::uint32_t code = CodeOfKey(it.Key()->GetName());
        if (code == 0) {
            continue;
        }
        SDF::Obj* const value = it.Value();
        if (value != nullptr && value->IsNumber() && value->GetNumber() == code_point) {
            return static_cast<std::uint16_t>(code);
        }
        // An entry whose value is not a number still holds its code, so that code is not given out
        // again.
        taken.set(code - kFirstSupplementaryCode);
    }
    // With DC00 and DC01 taken, the first free index is 2 and the code DC02.
    for (std::uint32_t i = 0; i < kCodeCount; ++i) {
        if (!taken.test(i)) {
            const std::uint32_t code = kFirstSupplementaryCode + i;
            char key[8];
            std::snprintf(key, sizeof key, "%04X", static_cast<unsigned>(code));
            // This record makes the next call for the same character return the same code; its key
            // has the four-digit form that CodeOfKey reads back.
            supplement->PutNumber(key, code_point);
            return static_cast<std::uint16_t>(code);
        }
    }
    return std::nullopt;
}

}  // namespace PDF
}  // namespace qel

// Generated annotation names, the /NM and /IRT comparisons and the in-reply-to links.
#include "PDF/Annots/AnnotNames.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/Exception.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr double kTolerance = 0.006;

bool DeepEqual(const SDF::Obj* a, const SDF::Obj* b) {
    SDF::ObjCompareOptions options(kTolerance);
    return a->IsEqualDeep(b, true, options);
}

std::string TextOf(const SDF::Obj* str) {
    UString text;
    str->GetAsPDFText(text);
    return text.ConvertToUtf8();
}

bool IsGuidByte(std::uint8_t byte) {
    return std::isxdigit(byte) != 0 || byte == '-';
}

}  // namespace

std::string GenerateName(SDF::Obj* annot, bool ignore_id) {
    SDF::SDFDoc* doc = annot != nullptr ? annot->GetDoc() : nullptr;
    SDF::Obj* trailer = doc != nullptr ? doc->GetTrailer() : nullptr;
    if (trailer == nullptr) {
        throw Common::FormatException(
            "annot != nullptr && annot->GetDoc() && annot->GetDoc()->GetTrailer()", 0,
            "PDF/AnnotRecorder", "GenerateName", "Corrupt annotation");
    }
    std::uint32_t words[4] = {0x55DEAB8A, 0x03673F3B, 0x13B5A26B, 0x48E7AB21};
    SDF::Obj* id = ignore_id ? nullptr : trailer->FindObj(SDF::Name("ID"));
    if (SDF::ObjIsArray(id) && id->Size() > 0) {
        const SDF::Obj* first = id->GetAt(0);
        const std::uint32_t length = first->Size();
        const std::uint8_t* bytes = first->GetBuffer();
        bool guid = length > 32;
        for (std::uint32_t i = 0; guid && i < length; ++i) {
            guid = IsGuidByte(bytes[i]);
        }
        if (guid) {
            std::string digits;
            for (const char c : TextOf(first)) {
                if (c != '-') {
                    digits.push_back(c);
                }
            }
            if (digits.size() >= 32) {
                for (int i = 0; i < 4; ++i) {
                    const std::string group = digits.substr(8 * i, 8);
                    const std::uint32_t value =
                        static_cast<std::uint32_t>(std::strtoul(group.c_str(), nullptr, 16));
                    if (value != 0 && value != 0xFFFFFFFFu) {
                        words[i] = value;
                    }
                }
            }
        } else {
            // The first bytes stand over the words, least significant byte first.
            for (std::uint32_t i = 0; i < length && i < 16; ++i) {
                std::uint32_t& word = words[i / 4];
                const std::uint32_t shift = 8 * (i % 4);
                word = (word & ~(0xFFu << shift)) | (std::uint32_t{bytes[i]} << shift);
            }
        }
    }
    const std::uint32_t n = annot->GetObjNum();
    char name[34];
    std::snprintf(name, sizeof(name), "%08x%08x-%08x%08x", words[0] + n, words[1] + n, words[2] - n,
                  words[3] - n);
    return name;
}

bool AnnotationContext::CompareName(SDF::Obj* a, SDF::Obj* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    SDF::Obj* b_name = b->FindObj(SDF::Name("NM"));
    if (b_name == nullptr) {
        return false;
    }
    if (SDF::Obj* a_name = a->FindObj(SDF::Name("NM"))) {
        return DeepEqual(a_name, b_name);
    }
    if (!SDF::ObjIsString(b_name)) {
        return false;
    }
    const std::string text = TextOf(b_name);
    return text == GenerateName(a, false) || text == GenerateName(a, true);
}

bool AnnotationContext::CompareInReplyTo(SDF::Obj* a, SDF::Obj* b) {
    if (a == nullptr || b == nullptr) {
        return a == nullptr && b == nullptr;
    }
    if (SDF::ObjIsDict(b)) {
        return SDF::ObjIsDict(a) ? DeepEqual(a, b) : true;
    }
    if (!SDF::ObjIsString(b)) {
        return false;
    }
    if (SDF::ObjIsDict(a)) {
        SDF::Obj* a_name = a->FindObj(SDF::Name("NM"));
        if (a_name == nullptr) {
            return GenerateName(a, false) == TextOf(b);
        }
        return SDF::ObjIsString(a_name) && DeepEqual(b, a_name);
    }
    return SDF::ObjIsString(a) && DeepEqual(b, a);
}

void LinkInReplyTo(const UString& name, SDF::Obj* annots, SDF::Obj* annot) {
    if (!SDF::ObjIsArray(annots) || annots->Size() == 0) {
        return;
    }
    const std::string wanted = name.ConvertToUtf8();
    for (std::uint32_t i = 0; i < annots->Size(); ++i) {
        SDF::Obj* candidate = annots->GetAt(i);
        SDF::Obj* candidate_name =
            SDF::ObjIsDict(candidate) ? candidate->FindObj(SDF::Name("NM")) : nullptr;
        if (SDF::ObjIsString(candidate_name) && TextOf(candidate_name) == wanted) {
            annot->Erase(SDF::Name("IRT"));
            annot->Put(SDF::Name("IRT"), candidate);
            return;
        }
    }
}

void ResolveInReplyTo(SDF::Obj* annot, SDF::Obj* added, SDF::Obj* page_annots) {
    SDF::Obj* irt = annot->FindObj(SDF::Name("IRT"));
    if (!SDF::ObjIsString(irt)) {
        return;
    }
    UString name;
    irt->GetAsPDFText(name);
    LinkInReplyTo(name, page_annots, annot);
    LinkInReplyTo(name, added, annot);
}

}  // namespace PDF
}  // namespace qel

#include "FDF/XfdfValueConverters.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace FDF {

namespace {

double ParseNumber(StringRef text) {
    const std::string copy = text.ToString();
    return std::strtod(copy.c_str(), nullptr);
}

bool Equals(StringRef text, const char* word) {
    return text == StringRef(word);
}

// Whether some occurrence of `word` in `text` satisfies `accept` (given its position).
template <class tAccept>
bool FindWord(const std::string& text, const char* word, tAccept accept) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        if (accept(at)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void ConvertXfdfFlags(XFDFParser::Context&, SDF::Obj& dict, StringRef text) {
    const std::string t = text.ToString();
    const auto anywhere = [](std::size_t) { return true; };
    struct Flag {
        const char* word;
        int value;
    };
    static const Flag kPlain[] = {
        {"invisible", 1}, {"hidden", 2},    {"print", 4},          {"nozoom", 8},
        {"norotate", 16}, {"readonly", 64}, {"togglenoview", 256}, {"lockedcontents", 512},
    };
    int flags = 0;
    for (const Flag& flag : kPlain) {
        if (FindWord(t, flag.word, anywhere)) {
            flags += flag.value;
        }
    }
    if (FindWord(t, "noview", [&](std::size_t at) { return at == 0 || t[at - 1] == ','; })) {
        flags += 32;
    }
    const std::size_t locked_length = std::strlen("locked");
    if (FindWord(t, "locked", [&](std::size_t at) {
            const std::size_t end = at + locked_length;
            return end == t.size() || t[end] == ',';
        })) {
        flags += 128;
    }
    dict.PutNumber("F", flags);
}

void ConvertXfdfJustification(XFDFParser::Context&, SDF::Obj& dict, StringRef text) {
    int q = 0;
    if (Equals(text, "Right-justified") || Equals(text, "right")) {
        q = 2;
    } else if (Equals(text, "Centered") || Equals(text, "centered")) {
        q = 1;
    }
    dict.PutNumber("Q", q);
}

void ConvertXfdfPage(XFDFParser::Context&, SDF::Obj& dict, StringRef text) {
    dict.PutNumber("Page", ParseNumber(text) - 1);
}

void ConvertXfdfIntensity(XFDFParser::Context&, SDF::Obj& dict, StringRef text) {
    SDF::Obj* border_effect = dict.FindObj(SDF::Name("BE"));
    if (border_effect == nullptr) {
        border_effect = dict.PutDict("BE");
    }
    border_effect->PutNumber("I", ParseNumber(text));
}

void ConvertXfdfReplyType(XFDFParser::Context&, SDF::Obj& dict, StringRef text) {
    std::string name = text.ToString();
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i == 0 && c >= 'a' && c <= 'z') {
            name[i] = static_cast<char>(c - 'a' + 'A');
        } else if (i != 0 && c >= 'A' && c <= 'Z') {
            name[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    dict.PutName("RT", name.c_str());
}

void ConvertXfdfSymbol(XFDFParser::Context&, SDF::Obj& dict, StringRef text) {
    dict.PutName("Sy", Equals(text, "paragraph") ? "P" : "None");
}

void ConvertXfdfAppearanceState(XFDFParser::Context&, SDF::Obj& dict, StringRef text) {
    if (Equals(text, "_DEFAULT")) {
        return;
    }
    dict.PutName("AS", text.ToString().c_str());
}

namespace {

bool IsFreeText(XFDFParser::Context& context) {
    const SDF::Obj* annot = context.GetAnnotDict();
    const SDF::Obj* subtype = annot != nullptr ? annot->FindObj(SDF::Name("Subtype")) : nullptr;
    return subtype != nullptr && subtype->IsName() &&
           std::strcmp(subtype->GetName(), "FreeText") == 0;
}

void ConvertLineEnding(XFDFParser::Context& context, SDF::Obj& dict, StringRef text,
                       std::uint32_t index) {
    const std::string name = text.ToString();
    if (IsFreeText(context)) {
        if (index == 0) {
            dict.PutName("LE", name.c_str());
        }
        return;
    }
    if (SDF::Obj* endings = dict.FindObj(SDF::Name("LE"))) {
        endings->GetAt(index)->SetName(name.c_str());
        return;
    }
    SDF::Obj* endings = dict.PutArray("LE");
    const std::string first = index == 0 ? name : "None";
    const std::string second = index == 0 ? "None" : name;
    endings->PushBackName(first.c_str(), static_cast<std::uint32_t>(first.size()));
    endings->PushBackName(second.c_str(), static_cast<std::uint32_t>(second.size()));
}

void ConvertCaptionOffset(SDF::Obj& dict, StringRef text, std::uint32_t index) {
    SDF::Obj* offsets = dict.FindObj(SDF::Name("CO"));
    if (offsets == nullptr) {
        offsets = dict.PutArray("CO");
        offsets->PushBackNumber(0);
        offsets->PushBackNumber(0);
    }
    offsets->GetAt(index)->SetNumber(ParseNumber(text));
}

}  // namespace

void ConvertXfdfHead(XFDFParser::Context& context, SDF::Obj& dict, StringRef text) {
    ConvertLineEnding(context, dict, text, 0);
}

void ConvertXfdfTail(XFDFParser::Context& context, SDF::Obj& dict, StringRef text) {
    ConvertLineEnding(context, dict, text, 1);
}

void ConvertXfdfCaptionOffsetH(XFDFParser::Context&, SDF::Obj& dict, StringRef text) {
    ConvertCaptionOffset(dict, text, 0);
}

void ConvertXfdfCaptionOffsetV(XFDFParser::Context&, SDF::Obj& dict, StringRef text) {
    ConvertCaptionOffset(dict, text, 1);
}

}  // namespace FDF
}  // namespace qel

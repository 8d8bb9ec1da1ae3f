#include "Morvat/mvd/ipstyle.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipcolor.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ippagecontent.h"
#include "Morvat/mvd/iptextcolour.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace {

constexpr float kSizeTolerance = 0.0005f;
constexpr std::size_t kMaxFontName = 100;

bool IsType(const SDF::Obj* style, const char* type) {
    return ipPdfIsName(ipPdfGet(style, "Type"), type);
}

SDF::Obj* Styles(IPDoc* document) {
    return ipScratchStyles(document, nullptr);
}

void Remember(MvtBuffer*& list, SDF::Obj* style) {
    if (!list) {
        list = mvtBufferCreateX("ipstyle", 41);
    }
    mvtBufferAddPtr(list, style);
}

std::int32_t ListCount(const MvtBuffer* list) {
    return list ? list->length / std::int32_t(sizeof(SDF::Obj*)) : 0;
}

SDF::Obj* ListAt(const MvtBuffer* list, std::int32_t i) {
    return reinterpret_cast<SDF::Obj* const*>(list->data)[i];
}

// A new indirect dictionary of the document, as its value.
SDF::Obj* NewDict(IPDoc* document) {
    SDF::Obj* made = ipDocNewIndirectDict(document);
    return made ? made->GetDirectObj(true) : nullptr;
}

// An indirect dictionary of the document holding the entries of the dictionary.
SDF::Obj* IndirectCopy(IPDoc* document, const SDF::Obj* dict) {
    SDF::Obj* copy = NewDict(document);
    if (copy) {
        ipPdfDictCopy(copy, dict->GetDirectObj(true));
    }
    return copy;
}

bool IsIndirectValue(const SDF::Obj* obj) {
    const SDF::Indirect* owner = obj->GetIndirectObj();
    return obj->IsIndirect() || (owner && owner->GetDirectObj(true) == obj);
}

// A new style whose "Parent" is the style, of its type.
SDF::Obj* NewChild(IPDoc* document, SDF::Obj* parent) {
    SDF::Obj* child = NewDict(document);
    if (child) {
        child->Put(SDF::Name("Parent"), ipPdfPlaceable(parent));
        if (SDF::Obj* type = ipPdfGet(parent, "Type")) {
            ipPdfPutObj(child, "Type", type);
        }
    }
    return child;
}

enum class Setting { Integer, Float, Fitting };

struct CopyFitKey {
    const char* key;
    Setting kind;
    std::size_t offset;
};

#define IP_COPYFIT(name, kind) \
    { #name, Setting::kind, offsetof(IPCopyFit, name) }
const CopyFitKey kCopyFitKeys[] = {
    IP_COPYFIT(DoShrink, Integer),      IP_COPYFIT(ShrinkFonts, Integer),
    IP_COPYFIT(ShrinkLeading, Integer), IP_COPYFIT(DoStretch, Integer),
    IP_COPYFIT(StretchFonts, Integer),  IP_COPYFIT(StretchLeading, Integer),
    IP_COPYFIT(fitting, Fitting),       IP_COPYFIT(OnlyFitIfOverSet, Integer),
    IP_COPYFIT(Alignment, Integer),     IP_COPYFIT(DoLeading, Integer),
    IP_COPYFIT(DoFontSize, Integer),    IP_COPYFIT(DoWordSpace, Integer),
    IP_COPYFIT(DoCharSpace, Integer),   IP_COPYFIT(DoParaSpace, Integer),
    IP_COPYFIT(MinParaSpace, Float),    IP_COPYFIT(MaxParaSpace, Float),
    IP_COPYFIT(MinFontSize, Float),     IP_COPYFIT(MaxFontSize, Float),
    IP_COPYFIT(MinLeading, Float),      IP_COPYFIT(MaxLeading, Float),
    IP_COPYFIT(MinWordSpace, Integer),  IP_COPYFIT(MaxWordSpace, Integer),
    IP_COPYFIT(MinCharSpace, Integer),  IP_COPYFIT(MaxCharSpace, Integer),
};
#undef IP_COPYFIT

struct CopyFitDefault {
    const char* key;
    float value;
};

// The values of keys a galley record lacks when it neither shrinks nor stretches.
const CopyFitDefault kCopyFitDefaults[] = {
    {"MinCharSpace", -35}, {"MaxCharSpace", 85}, {"MinWordSpace", -50},  {"MaxWordSpace", 200},
    {"MinLeading", 0.75f}, {"MaxLeading", 2.0f}, {"MinFontSize", -3.0f}, {"MaxFontSize", 3.0f},
};

void Store(IPCopyFit* settings, const CopyFitKey& key, float value) {
    auto* field = reinterpret_cast<std::uint8_t*>(settings) + key.offset;
    if (key.kind == Setting::Float) {
        *reinterpret_cast<float*>(field) = value;
    } else {
        *reinterpret_cast<std::int32_t*>(field) = static_cast<std::int32_t>(value);
    }
}

const CopyFitKey* FindKey(const char* key) {
    for (const CopyFitKey& k : kCopyFitKeys) {
        if (std::strcmp(k.key, key) == 0) {
            return &k;
        }
    }
    return nullptr;
}

SDF::Obj* FreshGalleyId(IPDoc* document, SDF::Obj* dict) {
    if (document->highestGalleyId < INT32_MAX) {
        ++document->highestGalleyId;
    }
    ipPdfPutInt(dict, "ID", document->highestGalleyId);
    ipPdfErase(dict, "NextID");
    ipPdfErase(dict, "PrevID");
    return dict;
}

}  // namespace

SDF::Obj* ipDocGetStyleArray(IPDoc* document, const char* type) {
    SDF::Obj* styles = Styles(document);
    if (!styles || !type) {
        return nullptr;
    }
    SDF::Obj* array = ipPdfDictGetTyped(styles, type, IPF_ARRAY);
    return array ? array : ipPdfPutArray(styles, type);
}

SDF::Obj* ipDocFindStyle(IPDoc* document, const char* type, const char* key,
                         const SDF::Obj* value) {
    SDF::Obj* array = ipDocGetStyleArray(document, type);
    for (std::uint32_t i = ipPdfSize(array); i > 0; --i) {
        SDF::Obj* style = ipPdfArrayGet(array, i - 1);
        if (ipPdfEqual(ipPdfGet(style, key), value)) {
            return style;
        }
    }
    if (type && std::strcmp(type, "Para") == 0) {
        for (std::int32_t i = 0; i < ListCount(document->derivedParaStyles); ++i) {
            SDF::Obj* style = ListAt(document->derivedParaStyles, i);
            if (ipPdfEqual(ipPdfGet(style, key), value)) {
                return style;
            }
        }
    }
    return nullptr;
}

SDF::Obj* ipStyleLookup(SDF::Obj* style, const char* key, SDF::Obj** owner) {
    if (owner) {
        *owner = nullptr;
    }
    if (!key) {
        return nullptr;
    }
    const bool listKey = std::strstr(key, "List") != nullptr;
    std::unordered_set<const SDF::Obj*> visited;
    SDF::Obj* s = style ? style->GetDirectObj(true) : nullptr;
    for (std::int32_t depth = 0; depth < kIPStyleDepth && ipPdfKind(s) == IPF_DICT; ++depth) {
        if (!visited.insert(s).second) {
            return nullptr;
        }
        SDF::Obj* value = ipPdfGet(s, key);
        if (!value && listKey) {
            value = ipPdfGet(ipPdfDictGetTyped(s, "ListStyle", IPF_DICT), key);
        }
        if (value) {
            if (owner) {
                *owner = s;
            }
            return value;
        }
        s = ipPdfGet(s, "Parent");
    }
    return nullptr;
}

float ipStyleGetNumber(SDF::Obj* style, const char* key) {
    SDF::Obj* value = ipStyleLookup(style, key, nullptr);
    return value && value->IsNumber() ? ipPdfGetReal(value) : 0.0f;
}

std::int32_t ipStyleGetInt(SDF::Obj* style, const char* key) {
    SDF::Obj* value = ipStyleLookup(style, key, nullptr);
    if (!value) {
        return 0;
    }
    if (value->IsBool()) {
        return value->GetBool() ? 1 : 0;
    }
    return value->IsNumber() ? ipPdfGetInt(value) : 0;
}

SDF::Obj* ipStyleGetParent(SDF::Obj* style) {
    return ipPdfDictGetTyped(style, "Parent", IPF_DICT);
}

std::int32_t ipStyleHasParent(const SDF::Obj* style) {
    return ipPdfGet(style, "Parent") ? 1 : 0;
}

SDF::Obj* ipStyleDerive(IPDoc* document, SDF::Obj* style) {
    if (ipPdfKind(style) != IPF_DICT || !document) {
        return nullptr;
    }
    if (IsType(style, "Para")) {
        SDF::Obj* made =
            ipStyleHasParent(style) ? IndirectCopy(document, style) : NewChild(document, style);
        if (made) {
            Remember(document->derivedParaStyles, made);
        }
        return made;
    }
    if (ipStyleHasParent(style)) {
        return style;
    }
    SDF::Obj* made = NewChild(document, style);
    if (made) {
        Remember(document->derivedStyles, made);
    }
    return made;
}

SDF::Obj* ipStylePrivateCopy(IPDoc* document, SDF::Obj* style) {
    SDF::Obj* parent = ipStyleGetParent(style);
    if (!parent) {
        return ipStyleDerive(document, style);
    }
    SDF::Obj* made = ipStyleDerive(document, parent);
    if (!made || made == parent) {
        return made;
    }
    struct Copy {
        static std::int32_t Entry(void* user, SDF::Obj* value, const char* key) {
            auto* target = static_cast<SDF::Obj*>(user);
            if (std::strcmp(key, "Parent") != 0 && !ipPdfGet(target, key)) {
                ipPdfPutObj(target, key, value);
            }
            return 0;
        }
    };
    ipPdfDictEnum(style->GetDirectObj(true), Copy::Entry, made);
    return made;
}

void ipStyleSetName(SDF::Obj* style, const char* key, const char* name) {
    ipPdfPutName(style, key, name);
}

void ipStyleSetInt(SDF::Obj* style, const char* key, std::int32_t value) {
    ipPdfPutInt(style, key, value);
}

void ipStyleSetObject(SDF::Obj* style, const char* key, SDF::Obj* value) {
    if (ipPdfKind(style) == IPF_DICT && key && value) {
        style->GetDirectObj(true)->Put(SDF::Name(key), ipPdfPlaceable(value));
    }
}

PDF::MvtFont* ipStyleGetFont(IPDoc* document, SDF::Obj* style, std::int32_t fallback) {
    SDF::Obj* fontDict = ipPdfKind(ipStyleLookup(style, "Font", nullptr)) == IPF_DICT
                             ? ipStyleLookup(style, "Font", nullptr)
                             : nullptr;
    if (fontDict) {
        return ipMvtFontForDict(document, fontDict);
    }
    const char* wanted =
        fallback ? ipPdfGetName(ipStyleLookup(style, "FontName", nullptr)) : nullptr;
    if (!wanted || !document) {
        return nullptr;
    }
    char name[kMaxFontName + 1];
    for (PDF::MvtFont* font = document->fonts; font; font = font->next) {
        if (ipFontGetName(font, name, sizeof name) && std::strcmp(name, wanted) == 0) {
            ipPdfPutName(style, "FontName", name);
            if (SDF::Obj* dict = ipMvtFontDict(font)) {
                ipStyleSetObject(style, "Font", dict);
            }
            return font;
        }
    }
    return nullptr;
}

IPColour* ipStyleGetColour(IPDoc* document, SDF::Obj* style, const char* key) {
    SDF::Obj* array = ipPdfDictGetTyped(style, key, IPF_ARRAY);
    const std::uint32_t n = ipPdfSize(array);
    if (!array || (n != 1 && n != 3 && n != 4)) {
        return nullptr;
    }
    IPColour* colour = ipDocNewColour(document);
    if (!colour) {
        return nullptr;
    }
    colour->family = n == 1 ? IP_COLOUR_GRAY : n == 3 ? IP_COLOUR_RGB : IP_COLOUR_CMYK;
    colour->count = static_cast<std::uint8_t>(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        colour->components[i] = ipPdfArrayGetReal(array, i);
    }
    return colour;
}

SDF::Obj* ipDocFindOrMakeParaStyle(IPDoc* document, const char* name, PDF::MvtFont* font,
                                   float size) {
    SDF::Obj* array = ipDocGetStyleArray(document, "Para");
    if (!array) {
        return nullptr;
    }
    char made[32];
    if (!name) {
        for (std::uint32_t i = ipPdfSize(array); i > 0; --i) {
            SDF::Obj* style = ipPdfArrayGet(array, i - 1);
            if (!ipStyleHasParent(style) && ipStyleGetFont(document, style, 0) == font &&
                std::fabs(ipStyleGetNumber(style, "FontSize") - size) <= kSizeTolerance) {
                return style;
            }
        }
        SDF::Obj* taken = nullptr;
        do {
            if (document->styleCounter == INT32_MAX) {
                return nullptr;
            }
            std::snprintf(made, sizeof made, "PStyle%d", ++document->styleCounter);
            SDF::Obj* key = ipScratchName(document, made);
            taken = ipDocFindStyle(document, "Para", "Name", key);
        } while (taken);
        name = made;
    }
    SDF::Obj* style = NewDict(document);
    if (!style) {
        return nullptr;
    }
    ipPdfPutName(style, "Name", name);
    ipPdfPutName(style, "Type", "Para");
    ipPdfPutReal(style, "FontSizeRatio", size);
    char base[kMaxFontName + 1];
    if (font && ipFontGetName(font, base, sizeof base)) {
        ipPdfPutName(style, "FontName", base);
    }
    if (SDF::Obj* dict = font ? ipMvtFontDict(font) : nullptr) {
        ipStyleSetObject(style, "Font", dict);
    }
    ipPdfPutName(style, "LeadingMode", "Auto");
    ipPdfPutReal(style, "Leading", 1.2f);
    array->PushBack(ipPdfPlaceable(style));
    return style;
}

std::int32_t ipDocRegisterStyle(IPParser* parser, SDF::Obj* dict) {
    IPDoc* document = parser ? parser->document : nullptr;
    IPPage* page = parser ? parser->page : nullptr;
    const char* type = ipPdfGetName(ipPdfGet(dict, "Type"));
    if (!document || !type) {
        return 0;
    }
    SDF::Obj* d = IsIndirectValue(dict) ? dict->GetDirectObj(true) : IndirectCopy(document, dict);
    if (!d) {
        return mvtGetError();
    }
    if (std::strcmp(type, "Galley") == 0) {
        SDF::Obj* id = ipPdfDictGetNumber(d, "ID");
        if (!id) {
            return 0;
        }
        const std::int32_t pageNumber = ipPageGetNumber(page);
        SDF::Obj* known = ipDocFindStyle(document, "Galley", "ID", id);
        if (known && known != d && ipPdfGet(known, "Pg") &&
            ipPdfGetInt(ipPdfGet(known, "Pg")) != pageNumber) {
            mvtTrace("ipstyle", 390, "ipDocRegisterStyle", "Masking multiply defined GID: %d\n",
                     ipPdfGetInt(id));
            FreshGalleyId(document, d);
        } else if (document->renumberGalleys) {
            FreshGalleyId(document, d);
        }
        const std::int32_t galleyId = ipPdfGetInt(ipPdfGet(d, "ID"));
        ipPdfPutInt(d, "Pg", pageNumber);
        parser->galleyId = galleyId;
        const std::int32_t magnitude =
            galleyId == INT32_MIN ? INT32_MAX : (galleyId < 0 ? -galleyId : galleyId);
        if (magnitude > document->highestGalleyId) {
            document->highestGalleyId = magnitude;
        }
        ipDocGetStyleArray(document, "Galley")->PushBack(ipPdfPlaceable(d));
        return 0;
    }
    if (std::strcmp(type, "Field") == 0) {
        ipDocGetStyleArray(document, "Field")->PushBack(ipPdfPlaceable(d));
        return 0;
    }
    if (std::strcmp(type, "Para") == 0) {
        const char* name = ipPdfGetName(ipPdfGet(d, "Name"));
        if (!name) {
            mvtTrace("ipstyle", 413, "ipDocRegisterStyle", "Missing name for morvat para\n");
            document->loadingStyles = 0;
            mvtSetError("ipstyle", 412, MVT_ERR_INVALID, "Name for para");
            return MVT_ERR_INVALID;
        }
        SDF::Obj* found = ipPageResource(page, "Para", name);
        if (ipPdfKind(found) != IPF_DICT) {
            mvtTrace("ipstyle", 420, "ipDocRegisterStyle",
                     "Ignoring - Missing resources for morvat %s\n", name);
            return 0;
        }
        if (ipStyleHasParent(found)) {
            parser->paraStyle = found;
            Remember(document->derivedParaStyles, found);
            ipPdfErase(found, "EditCount");
        } else {
            ipDocGetStyleArray(document, "Para")->PushBack(ipPdfPlaceable(found));
        }
        return 0;
    }
    if (std::strcmp(type, "TextAttribs") == 0) {
        parser->textAttributes = d;
        return 0;
    }
    mvtTrace("ipstyle", 436, "ipDocRegisterStyle", "** Possible uknown style type: %s\n", type);
    if (SDF::Obj* array = ipDocGetStyleArray(document, type)) {
        array->PushBack(ipPdfPlaceable(d));
    }
    return 0;
}

SDF::Obj* ipGalleyGetRecord(IPDoc* document, IPVisGroup* galley) {
    if (!galley || !document) {
        return nullptr;
    }
    if (galley->galleyDict) {
        return galley->galleyDict;
    }
    SDF::Obj* record = NewDict(document);
    SDF::Obj* array = ipDocGetStyleArray(document, "Galley");
    if (!record || !array) {
        return nullptr;
    }
    ipPdfPutName(record, "Type", "Galley");
    ipPdfPutInt(record, "ID", galley->galleyId);
    array->PushBack(ipPdfPlaceable(record));
    galley->galleyDict = record;
    return record;
}

SDF::Obj* ipCharGetField(IPDoc* document, const IPVisText* text) {
    SDF::Obj* fid = text ? ipPdfDictGetNumber(text->attributes, "FID") : nullptr;
    return fid ? ipDocFindStyle(document, "Field", "ID", fid) : nullptr;
}

void ipFieldGetColour(SDF::Obj* field, IPColour* colour) {
    if (!colour) {
        return;
    }
    SDF::Obj* rgb = ipPdfDictGetTyped(field, "Colour", IPF_ARRAY);
    if (rgb && ipPdfSize(rgb) >= 3) {
        ipColourReset(colour);
        colour->family = IP_COLOUR_RGB;
        colour->count = 3;
        for (std::uint32_t i = 0; i < 3; ++i) {
            colour->components[i] = ipPdfArrayGetReal(rgb, i);
        }
        return;
    }
    ipColourHighlight(colour, ipPdfGetInt(ipPdfDictGetNumber(field, "ID")));
}

std::int32_t ipCharGetFieldColour(IPDoc* document, const IPVisText* text, IPColour* colour) {
    SDF::Obj* field = ipCharGetField(document, text);
    if (!field) {
        ipColourHighlight(colour, 0);
        return 0;
    }
    ipFieldGetColour(field, colour);
    return 1;
}

void ipGalleyReadCopyFit(IPCopyFit* settings, SDF::Obj* record) {
    if (!settings) {
        return;
    }
    for (const CopyFitKey& key : kCopyFitKeys) {
        SDF::Obj* value = ipStyleLookup(record, key.key, nullptr);
        if (!value) {
            continue;
        }
        if (key.kind == Setting::Integer) {
            if (ipPdfKind(value) == IPF_INT) {
                Store(settings, key, static_cast<float>(ipPdfGetInt(value)));
            }
        } else if (value->IsNumber()) {
            Store(settings, key, ipPdfGetReal(value));
        }
    }
    if (settings->DoShrink || settings->DoStretch) {
        return;
    }
    for (const CopyFitDefault& d : kCopyFitDefaults) {
        if (!ipStyleLookup(record, d.key, nullptr)) {
            Store(settings, *FindKey(d.key), d.value);
        }
    }
}

std::int32_t ipGalleyCopyFitMode(IPDoc* document, IPVisGroup* galley) {
    IPVisGroup* owner = ipGalleyChainOwner(galley);
    if (!owner || owner->galleyId == 0) {
        return 0;
    }
    IPCopyFit settings{};
    settings.MinFontSize = 0.7f;
    settings.MaxFontSize = 5.0f;
    settings.OnlyFitIfOverSet = 1;
    settings.Alignment = 84;
    settings.DoLeading = 1;
    settings.MaxParaSpace = 10.0f;
    settings.DoCharSpace = 1;
    settings.MinCharSpace = -35;
    settings.MaxCharSpace = 50;
    settings.DoWordSpace = 1;
    settings.MaxWordSpace = 200;
    settings.MinLeading = 0.8f;
    settings.MaxLeading = 1.5f;
    ipGalleyReadCopyFit(&settings, ipGalleyGetRecord(document, owner));
    return settings.DoShrink || settings.DoStretch ? 3 : 0;
}

}  // namespace qel

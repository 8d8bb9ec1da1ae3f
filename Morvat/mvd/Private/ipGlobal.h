// The record of the engine's process-wide state, IPGlobal, which only the engine's PDF layer
// reads field by field; the other layers use the accessors of Morvat/mvd/mvd.h.
#pragma once

#include <cstdint>
#include <map>

#include "Morvat/global/ichar.h"
#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/global/mvtTree.h"
#include "Morvat/mvd/ipcolor.h"
#include "Morvat/mvd/mvd.h"

namespace qel {

using IPDocRegistry = std::multimap<const PDF::PDFDoc*, IPDoc*>;

struct IPGlobal {
    MvtTree* nameTree;  // in globalPool
    IPDocRegistry* docRegistry;
    MvtChain* globalPool;     // 64 KB blocks: what lives as long as the engine
    ichar* docEncoding[256];  // the PDFDocEncoding characters of the codes that need them
    IPColour* invisibleTextColour;
    IPColour* formFieldColour;
    float formFieldOpacity;
    std::int32_t showInvisibleText;
    std::uint32_t nextObjectId;
    std::int32_t insertCount;
    PDF::MvtFont* defaultDocFont;
    std::int32_t missingGlyph;
    std::int32_t unicodeEntry;
    std::int32_t charInsertCount;
    char fontNameOverride[100];
    MvtBuffer* fontNameSubstitutions;  // pairs of 100-byte names
    MvtFontMap* fontMaps;
    char** strings;  // a list of owned strings
    std::int32_t stringCount;
    std::int32_t hyphenationMark;  // set: the global hyphenation dictionary is released at stop
    std::int32_t switches[kIPGlobalSwitchCount];
    float layoutFloats[4];
};

}  // namespace qel

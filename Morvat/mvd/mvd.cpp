/*
 * Keeps one process-wide IPGlobal record behind a file-local pointer, from its creation in mvdInit
 * to its release in mvdGlobalFree. Most accessors dereference that pointer without a test, so they
 * need a successful mvdInit first; the few that test it answer 0 or none without a record. The
 * record also owns a registry that leads from library documents to engine documents and can hold
 * several entries for one key. The temporary folder is kept apart, in mvtGlobals, and does not
 * depend on the record.
 */
#include "Morvat/mvd/mvd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Morvat/global/hyphenate.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/global/mvtServices.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/Private/ipGlobal.h"
#include "Morvat/mvd/ip2uni.h"
#include "Morvat/mvd/ipfontchoice.h"
#include "Morvat/mvd/ipname.h"
#include "Morvat/mvd/mvdResource.h"

namespace qel {
namespace {

constexpr std::uint32_t kGlobalPoolBlock = 65536;

IPGlobal* g_global = nullptr;

// A reset colour record of the family with its three components; none after raising code 4.
IPColour* MakeColour(const char* label, float c0, float c1, float c2) {
    auto* colour = static_cast<IPColour*>(mvtMalloc(sizeof(IPColour), label));
    if (!colour) {
        return nullptr;
    }
    // The family, count and components are written after ipColourReset, so that the reset cannot
    // overwrite them.
    std::memset(colour, 0, sizeof(*colour));
    ipColourReset(colour);
    colour->family = IP_COLOUR_RGB;
    colour->count = 3;
    colour->components[0] = c0;
    colour->components[1] = c1;
    colour->components[2] = c2;
    return colour;
}

}  // namespace

std::int32_t mvdInit() {
    // The pointer alone decides whether the state exists. No count of starts is kept, so a single
    // mvdGlobalFree ends the state however often mvdInit was called.
    if (g_global) {
        mvtTrace("mvd", 215, "mvdInit", "IPGlobal already at level %d\n", 1);
        return mvtClearError();
    }
    auto* global = static_cast<IPGlobal*>(mvtMalloc(sizeof(IPGlobal), "mvdInit"));
    if (!global) {
        return mvtGetError();
    }
    // Fields not set further down start from these zeros: counters at 0, pointers null.
    // mvdGlobalFree relies on this when it tests the string list and the hyphenation mark.
    std::memset(global, 0, sizeof(*global));
    g_global = global;
    // The registry is a C++ object inside a block from mvtMalloc, so it needs its own new here and
    // its own delete in mvdGlobalFree. The nothrow form turns a failed allocation into an error
    // code.
    global->docRegistry = new (std::nothrow) IPDocRegistry();
    if (!global->docRegistry) {
        mvtSetError("mvd", 226, MVT_ERR_MEMORY, "mvdInit");
        return MVT_ERR_MEMORY;
    }
    global->globalPool = mvtChainCreate(kGlobalPoolBlock);
    if (!global->globalPool) {
        return mvtGetError();
    }
    if (ipBuildDocEncodingTable() != 0) {
        return mvtGetError();
    }
    // Components run from 0 to 1; 0.6392 is about 163/255 and 0.8824 about 225/255.
    global->invisibleTextColour = MakeColour("invis col init", 1.0f, 0.6392f, 0.8824f);
    if (!global->invisibleTextColour) {
        return mvtGetError();
    }
    global->formFieldColour =
        MakeColour("formfield col init", 221.0f / 255.0f, 228.0f / 255.0f, 1.0f);
    if (!global->formFieldColour) {
        return mvtGetError();
    }
    global->formFieldOpacity = 0.75f;
    global->showInvisibleText = 1;
    // Starting at 1 makes 1 the first identifier handed out, not 0.
    global->nextObjectId = 1;
    global->fontNameOverride[0] = '\0';
    if (ipNameTableCreate() != 0) {
        return mvtGetError();
    }
    // Fonts for text that its own font cannot show, and the default document font.
    ipAddLibraryFaceProviders();
    // The resource opener is installed last, after each step that can fail; mvdGlobalFree takes it
    // out again with mvtClearServices.
    MvtServices services;
    services.m_open_resource = &mvdOpenResource;
    mvtInstallServices(services);
    return mvtClearError();
}

IPGlobal* ipGlobal() {
    return g_global;
}

// The parts are released before the record that holds them, and g_global is reset only after that,
// so the release functions called on the way still find the record through ipGlobal().
void mvdGlobalFree() {
    IPGlobal* global = g_global;
    if (!global) {
        return;
    }
    ipFreeDocEncodingTable();
    if (global->hyphenationMark) {
        freeGlobalHyphenation();
        global->hyphenationMark = 0;
    }
    mvtChainFree(global->globalPool);
    std::free(global->invisibleTextColour);
    std::free(global->formFieldColour);
    // The test of the list itself covers a record that never got one; std::free accepts the null
    // pointer that follows.
    for (std::int32_t i = 0; global->strings && i < global->stringCount; ++i) {
        std::free(global->strings[i]);
    }
    std::free(global->strings);
    mvtBufferFree(global->fontNameSubstitutions);
    ipFreeFaceProviders();
    delete global->docRegistry;
    std::free(global);
    g_global = nullptr;
    mvtClearServices();
}

IPColour* ipGlobalInvisibleTextColour() {
    return g_global->invisibleTextColour;
}

std::int32_t ipGlobalShowInvisibleText() {
    return g_global->showInvisibleText;
}

// Stores 1 for a value other than 0, so 5 reads back as 1.
void ipGlobalSetShowInvisibleText(std::int32_t value) {
    g_global->showInvisibleText = value ? 1 : 0;
}

PDF::MvtFont* ipGlobalDefaultDocFont() {
    return g_global->defaultDocFont;
}

void ipGlobalSetDefaultDocFont(PDF::MvtFont* font) {
    g_global->defaultDocFont = font;
}

std::uint32_t ipGlobalNextObjectId() {
    return g_global->nextObjectId++;
}

// With the next identifier at 5, reserving 9 moves it to 10, while reserving 3 leaves it at 5.
void ipGlobalReserveObjectId(std::uint32_t id) {
    if (id >= g_global->nextObjectId) {
        g_global->nextObjectId = id + 1;
    }
}

// Counts before it returns, so the first result is 1 and differs from the 0 given without a
// record.
std::int32_t ipGlobalNextInsertCount() {
    if (!g_global) {
        return 0;
    }
    return ++g_global->insertCount;
}

void ipGlobalSetMissingGlyph(std::int32_t value) {
    g_global->missingGlyph = value;
}

std::int32_t ipGlobalUnicodeEntry() {
    return g_global->unicodeEntry;
}

void ipGlobalSetUnicodeEntry(std::int32_t value) {
    g_global->unicodeEntry = value;
}

std::int32_t ipGlobalCharInsertCount() {
    return g_global->charInsertCount;
}

void ipGlobalSetCharInsertCount(std::int32_t value) {
    g_global->charInsertCount = value;
}

MvtFontMap* ipGlobalFontMaps() {
    return g_global->fontMaps;
}

ichar** ipGlobalDocEncodingTable() {
    return g_global ? g_global->docEncoding : nullptr;
}

const char* ipGlobalTempFolder() {
    return mvtGlobals().tempFolder;
}

// Copies the text into a fixed array, so the caller may release its string afterwards. Null is
// stored as empty text, and text too long for the array is cut.
void ipGlobalSetTempFolder(const char* folder) {
    std::snprintf(mvtGlobals().tempFolder, sizeof(mvtGlobals().tempFolder), "%s",
                  folder ? folder : "");
}

std::int32_t ipGlobalSwitch(IPGlobalSwitch which) {
    if (!g_global || which < 0 || which >= kIPGlobalSwitchCount) {
        return 0;
    }
    return g_global->switches[which];
}

// A number outside the switches is ignored, but unlike the reader this needs the record to exist.
void ipGlobalSetSwitch(IPGlobalSwitch which, std::int32_t value) {
    if (which >= 0 && which < kIPGlobalSwitchCount) {
        g_global->switches[which] = value;
    }
}

float ipGlobalLayoutFloat(std::int32_t index) {
    if (!g_global || index < 0 || index >= 4) {
        return 0.0f;
    }
    return g_global->layoutFloats[index];
}

IPDoc* ipGlobalDocForLibraryDoc(const PDF::PDFDoc* libraryDoc) {
    IPDocRegistry& registry = *g_global->docRegistry;
    auto found = registry.find(libraryDoc);
    if (found == registry.end()) {
        // The empty entry stays in the registry, and later lookups find it and give none again
        // until ipGlobalRegisterDoc replaces it.
        found = registry.emplace(libraryDoc, nullptr);
    }
    return found->second;
}

void ipGlobalRegisterDoc(const PDF::PDFDoc* libraryDoc, IPDoc* doc) {
    IPDocRegistry& registry = *g_global->docRegistry;
    // Since the registry can hold several entries for one key, emplace alone would leave the
    // earlier one in place, and a lookup could still find it.
    registry.erase(libraryDoc);
    registry.emplace(libraryDoc, doc);
}

void ipGlobalUnregisterDoc(IPDoc* doc) {
    if (!doc) {
        return;
    }
    IPDocRegistry& registry = *g_global->docRegistry;
    // The registry is keyed by library document, so finding an engine document takes a walk over
    // the entries. The walk must end after the erase, which invalidates its iterator.
    for (auto entry = registry.begin(); entry != registry.end(); ++entry) {
        if (entry->second == doc) {
            const auto range = registry.equal_range(entry->first);
            registry.erase(range.first, range.second);
            return;
        }
    }
}

}  // namespace qel

// The process-wide state of the engine's PDF layer, IPGlobal: its start (mvdInit, which the
// library's start-up calls through its library services), its release, and the accessors of its
// fields. Every accessor except the switch readers assumes that the engine has started.
#pragma once

#include <cstdint>

#include "Morvat/global/ichar.h"

namespace qel {
namespace PDF {
class PDFDoc;
class MvtFont;
}  // namespace PDF

struct IPColour;
struct IPDoc;
struct IPGlobal;
struct MvtFontMap;

enum IPGlobalSwitch : std::int32_t {
    IP_SWITCH_OUTLINE = 0,  // paths count as stroked only, text as filled
    IP_SWITCH_SMART_QUOTES = 1,
    IP_SWITCH_QUOTE_CONTEXT = 2,
    IP_SWITCH_FORM_CHANGE = 3,  // form groups are not marked changed
    IP_SWITCH_PATH_BOX = 4,     // the stroke stays out of path bounds
    IP_SWITCH_LARGE_ADJUST = 5,
};
constexpr std::int32_t kIPGlobalSwitchCount = 6;

// Creates the engine's state when it does not exist yet (a second start changes nothing), with
// the library's face providers when the library runs (ipAddLibraryFaceProviders). Gives 0, or
// the code of the failure the error record holds.
std::int32_t mvdInit();
// The engine's state; none before the start and after the release.
IPGlobal* ipGlobal();
// Releases the engine's state, so that a later start begins afresh; nothing when it does not
// exist.
void mvdGlobalFree();

IPColour* ipGlobalInvisibleTextColour();
std::int32_t ipGlobalShowInvisibleText();
// Switches the editing view of invisible text (spaces and marker characters shown) on or off.
void ipGlobalSetShowInvisibleText(std::int32_t value);
PDF::MvtFont* ipGlobalDefaultDocFont();
void ipGlobalSetDefaultDocFont(PDF::MvtFont* font);
// The next identifier of a visual object or clip path: the current value, which then grows by 1.
std::uint32_t ipGlobalNextObjectId();
// Makes the next identifier id + 1 when id is at least the current value.
void ipGlobalReserveObjectId(std::uint32_t id);
// Adds one to the count of link changes and gives the new value; 0 when the engine has not
// started.
std::int32_t ipGlobalNextInsertCount();
void ipGlobalSetMissingGlyph(std::int32_t value);
std::int32_t ipGlobalUnicodeEntry();
void ipGlobalSetUnicodeEntry(std::int32_t value);
std::int32_t ipGlobalCharInsertCount();
void ipGlobalSetCharInsertCount(std::int32_t value);
MvtFontMap* ipGlobalFontMaps();
// The 256 slots of the PDFDocEncoding character table.
ichar** ipGlobalDocEncodingTable();
// The engine's temporary folder, used as a prefix (so it ends with "/"); empty: "/tmp/".
const char* ipGlobalTempFolder();
void ipGlobalSetTempFolder(const char* folder);
// A switch's value; 0 when the engine has not started.
std::int32_t ipGlobalSwitch(IPGlobalSwitch which);
void ipGlobalSetSwitch(IPGlobalSwitch which, std::int32_t value);
// One of the four values read by text layout (index 0 to 3); 0 when the engine has not started.
float ipGlobalLayoutFloat(std::int32_t index);
// The engine document registered for the library document. A document not registered yet gets
// an empty entry, and the result is none.
IPDoc* ipGlobalDocForLibraryDoc(const PDF::PDFDoc* libraryDoc);
// Registers the engine document for the library document, replacing an earlier entry.
void ipGlobalRegisterDoc(const PDF::PDFDoc* libraryDoc, IPDoc* doc);
// Removes every entry of the library document that the engine document is registered for.
void ipGlobalUnregisterDoc(IPDoc* doc);

}  // namespace qel

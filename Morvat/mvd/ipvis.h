// The visual objects of a page: one record per drawn text, path, image, marked-content operator
// and graphics-state or form bracket, with groups that hold children; the header every record
// shares, the sibling and parent links, document order, insertion, unlinking and the queries the
// rest of the engine asks of any object. Objects live in their page's chain buffer and die with
// it; unlinking only detaches.
#pragma once

#include <cstdint>

#include "Morvat/global/geometry.h"
#include "Morvat/global/glyphString.h"
#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/mvd/ipcolor.h"
#include "Morvat/mvd/ipmatrix.h"
#include "Morvat/mvd/iptextcolour.h"

namespace qel {
namespace SDF {
class Obj;
}
namespace PDF {
class MvtFont;
}

struct IPDecoration;
struct IPGlyphRun;
struct IPPage;
struct IPPathSegment;
struct IPTextLine;

enum IPVisKind : std::uint8_t {
    IPVIS_TEXT = 1,
    IPVIS_PATH = 2,
    IPVIS_IMAGE = 3,
    IPVIS_INLINE_IMAGE = 6,
    IPVIS_FORM_START = 7,  // made as a group
    IPVIS_FORM_END = 8,
    IPVIS_BDC = 9,
    IPVIS_BMC = 10,
    IPVIS_MP = 11,
    IPVIS_DP = 12,
    IPVIS_EMC = 13,
    IPVIS_GROUP = 14,
    IPVIS_TEXT_GALLEY = 15,  // made as a group of group kind 5
    IPVIS_FORM_FIELD = 16,   // made as a group
    IPVIS_GSAVE = 17,
    IPVIS_GRESTORE = 18,
};

enum IPGroupKind : std::uint8_t {
    IPGROUP_PLAIN = 0,
    IPGROUP_TEXT_CLIP = 1,
    IPGROUP_CLIP = 2,
    IPGROUP_FORM = 4,
    IPGROUP_GALLEY = 5,
    IPGROUP_PENDING_CLIP = 6,  // becomes 1 when it is closed
    IPGROUP_ARROW = 8,
    IPGROUP_BORDER = 9,
    IPGROUP_SIGNATURE = 10,
};

// The header of every record.
struct IPVis {
    std::uint8_t kind;
    std::uint8_t ocHidden;
    std::uint8_t rewrite;
    std::uint8_t editLocked;
    SDF::Obj* ocMembership;
    MvtRect bounds;
    MvtQuad quad;
    SDF::Obj* style;
    std::int32_t sourceStream;
    std::int32_t currentStream;
    SDF::Obj** gstateStack;  // the extended graphics states in force, oldest first
    std::int16_t gstateTop;  // -1 for none
    std::uint8_t opacityKnown;
    std::uint8_t blendCode;
    float opacity;
    std::uint32_t objectId;
    IPVis* next;
    IPVis* previous;  // the group itself for its first child
    IPVis* parent;
};

struct IPVisGroup {
    IPVis vis;
    std::uint8_t groupKind;
    std::uint8_t changed;   // a form group's contents changed
    std::uint8_t wrapper;   // made around a clip group that clips an image
    std::uint8_t unlinked;  // a galley whose text lines are detached from its neighbours'
    IPMatrix matrix;
    IPVis* firstChild;
    SDF::Obj* properties;      // the marked-content property dictionary
    SDF::Obj* formXObject;     // the form XObject a form group draws
    std::int32_t galleyEdits;  // a galley's edit counter
    void* formField;           // the form-field extension of kind 16
    // A text galley's record.
    std::int32_t galleyId;
    SDF::Obj* galleyDict;  // its "Galley" record, made on demand
    IPTextLine* firstLine;
    IPVisGroup* nextGalley;  // the page's galleys form a list
    // The content position of the text object its first character was read from (0 for none):
    // where its text goes back when no character read from the content is left in it.
    std::int32_t firstTextObject;
};

struct IPVisText {
    IPVis vis;
    PDF::MvtFont* font;
    float fontSize;
    IPString* glyphs;
    IPColourRef fill;
    IPColourRef stroke;
    IPMatrix matrix;
    std::uint8_t render;  // the text render mode in the low four bits
    std::uint32_t flags;  // bit 0: the run must be written out again
    float lineWidth;
    std::uint8_t lineCap;
    std::uint8_t lineJoin;
    float charSpacing;
    float wordSpacing;
    float textRise;
    float horizontalScaling;
    float renderSize;              // the size the glyphs are drawn at
    MvtPoint textPosition;         // after the last glyph
    std::int32_t textObjectStart;  // the position of the content's text begin
    std::int32_t textEnd;          // the position of its text end, -1 until known
    std::int32_t paragraphId;
    SDF::Obj* attributes;        // the engine's text attributes in force
    std::uint32_t textFlags;     // bit 9: the text is Unicode
    std::uint32_t pendingFlags;  // the marks read before the run
    std::uint8_t breakCount;
    std::int32_t tabCount;
    float tabWidth;  // the width a tab spans, in text space
    float markedFontSize;
    float markedWordSpacing;
    std::int32_t markedCharId;
    IPDecoration* decoration;  // none without one
    float sizeLinkedA;         // measures that scale with the size
    float sizeLinkedB;
    float baseSize;  // the size read, or the size editing rescaled to
    std::uint8_t rightToLeft;
    std::uint8_t runBreak;   // write-back starts a new run here
    char* fallbackFontName;  // the font asked for when another stood in, or none
    // The font asked for when another stood in (it lacked the letter), or none: what is typed
    // after the character is asked in it.
    PDF::MvtFont* standsFor;
    IPGlyphRun* glyphRun;  // positioned glyph records, or none
};

struct IPVisPath {
    IPVis vis;
    std::uint16_t paintCode;
    std::uint8_t pathChanged;
    IPMatrix matrix;
    IPMatrix ctm;
    IPPathSegment* segments;
    IPColour fill;
    IPColour stroke;
    float lineWidth;
    float effectiveWidth;
    std::uint8_t lineJoin;
    std::uint8_t lineCap;
    float lineStyle;
    float miterLimit;
    float dashPhase;
    SDF::Obj* dashArray;
    float* dashValues;
    std::int32_t dashCount;
    void* clipRecord;  // the editing layers' clip record, freed with the path's unlinking
    SDF::Obj* markedContent;
    std::uint8_t markedLocked;
};

struct IPImageInfo;

struct IPVisImage {
    IPVis vis;
    SDF::Obj* xobject;  // none for an inline image
    std::uint32_t imageChanged;
    IPMatrix matrix;  // maps the unit square to the page
    IPImageInfo* picInfo;
    IPVisImage* nextSharing;  // the next image that shows the same XObject
    std::int32_t width;
    std::int32_t height;
};

// A marked-content operator: its tag and its property dictionary (or none).
struct IPVisMarked {
    IPVis vis;
    SDF::Obj* tag;
    SDF::Obj* properties;
};

// "FormEnd", "EMC", "GSave" and "GRestore": the header only.
struct IPVisMarker {
    IPVis vis;
};

// A zero-filled record of the kind's layout with gstateTop -1, opacity 1 and the optional
// content set, from the chain (the heap for none); kinds 7, 15 and 16 come back as groups (kind
// 14, group kind 4 for 7 and 5 for 15). None when the allocation fails.
IPVis* ipVisNew(MvtChain* chain, std::uint8_t kind, SDF::Obj* oc);
std::uint8_t ipVisGetKind(const IPVis* o);
// "Text", "Path", ..., "Unknown" for kinds without a name, "(null)" for none.
const char* ipVisKindName(const IPVis* o);
// The object when it is a text galley; else none after a trace line.
IPVisGroup* ipVisGetGalley(IPVis* o);
IPVis* ipVisGetNext(const IPVis* o);
IPVis* ipVisGetPrevious(const IPVis* o);
IPVis* ipVisGetParent(const IPVis* o);
// The next object in document order: the first child of a group with children, else the next
// sibling, else the next sibling of the nearest ancestor that has one; none at the end.
IPVis* ipVisNextInOrder(const IPVis* o);
// The last descendant of the object in document order, the object itself when it has none.
IPVis* ipVisLastDescendant(IPVis* o);
// The previous object in document order: none, the parent for a first child, else the previous
// sibling's last descendant.
IPVis* ipVisPreviousInOrder(const IPVis* o);
// o's next := other, and other's parent := o's parent.
void ipVisSetNext(IPVis* o, IPVis* other);
// o's previous := other, with the parent of o and its later siblings recomputed.
void ipVisSetPrevious(IPVis* o, IPVis* other);
void ipVisInsertBetween(IPVis* before, IPVis* o, IPVis* after);
// Inserts o (with the siblings that follow it) after the anchor; with no anchor o becomes the
// page's first object.
void ipVisInsertAfter(IPPage* page, IPVis* anchor, IPVis* o);
// Inserts o after the anchor, or without an anchor in front of the successor.
void ipVisInsert(IPPage* page, IPVis* anchor, IPVis* o, IPVis* successor);
// Detaches o from the tree; a text object's position is noted as removed unless it lies in a
// form group and the flag is off. On a page with galleys, every galley inside a group that goes
// leaves the chain of text lines first (ipTLUnlinkGalley), its neighbours' lines linked over it.
void ipVisUnlink(IPPage* page, IPVis* o, std::int32_t recordPosition);
// Moves the sibling run first..last so that it follows the anchor.
void ipVisMoveRange(IPPage* page, IPVis* anchor, IPVis* first, IPVis* last);
// Puts the n objects, chained in array order, in o's place.
void ipPageReplaceObject(IPPage* page, IPVis* o, IPVis** objects, std::int32_t n);
// Inserts after the page tail (once the page is loaded, after its top-level ancestor).
void ipPageAppendObject(IPPage* page, IPVis* o);
// The first object in document order; the page of a bound document is read first (once), and
// *status is the read's result.
IPVis* ipPageGetFirstObject(IPPage* page, std::int32_t* status);
IPVis* ipPageGetTail(const IPPage* page);
// The tail becomes the last top-level sibling of o's top-level ancestor.
void ipPageSetTailFrom(IPPage* page, IPVis* o);
// Counts a change in every galley that encloses o.
void ipVisMarkGalleysChanged(IPVis* o);
// Sets rewrite on o and, for a group, on every descendant; a galley's edit counter grows.
void ipVisSetRewrite(IPVis* o, std::uint8_t value);
std::int32_t ipVisGetRewrite(const IPVis* o);
// Whether o changed since it was read and must be written out again.
std::int32_t ipVisNeedsRewrite(const IPVis* o);
std::int32_t ipVisIsEditable(const IPPage* page, const IPVis* o);
std::int32_t ipVisIsSelectableKind(const IPVis* o);
std::int32_t ipVisIsFilled(const IPVis* o);
std::int32_t ipVisIsStroked(const IPVis* o);
void ipVisRemoveFill(IPVis* o);
void ipVisRemoveStroke(IPVis* o);
// The matrix of the kind-specific part (text, path, image, group), or none.
IPMatrix* ipVisGetMatrix(IPVis* o);
// o's bounds; zero for none.
MvtRect ipVisGetBounds(const IPVis* o);
// The rotation in degrees; 0 below 0.001 in magnitude.
float ipVisGetAngle(const IPVis* o);
void ipVisSetStreams(IPVis* o, std::int32_t position);
void ipVisCopyStreams(IPVis* o, const IPVis* from);
std::int32_t ipVisGetSourceStream(const IPVis* o);
std::int32_t ipVisHasNoStream(const IPVis* o);
std::int32_t ipVisIsGalley(const IPVis* o);
std::int32_t ipVisIsImage(const IPVis* o);
std::int32_t ipVisIsKind7Group(const IPVis* o);
std::int32_t ipVisIsEditLocked(const IPVis* o);
// Clears next and previous.
void ipVisDetach(IPVis* o);
// A path of paint code 18 to 23.
std::int32_t ipVisIsClipPath(const IPVis* o);
// Text in render mode 7, or a galley whose first child is such text.
std::int32_t ipVisIsClipText(const IPVis* o);
std::int32_t ipVisHasClipRecord(const IPVis* o);

}  // namespace qel

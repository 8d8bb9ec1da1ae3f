// The engine's graphics state while a page's content is read: the current state IPGState, the
// stack of saved states (q and Q), the extended graphics-state lists that objects take, the
// restore that closes clip groups, and an object's effective opacity and blend code.
#pragma once

#include <cstdint>

#include "Morvat/mvd/ipcolor.h"
#include "Morvat/mvd/ipmatrix.h"

namespace qel {
namespace SDF {
class Obj;
}
namespace PDF {
class MvtFont;
}

struct IPPage;
struct IPVis;

constexpr std::int32_t kIPExtGStateSlots = 256;
constexpr std::int32_t kIPGStateDepth = 256;

struct IPGState {
    IPMatrix ctm;
    IPVis* clip;  // the current clip object
    std::uintptr_t clipPending;
    SDF::Obj* extGStates[kIPExtGStateSlots];
    std::int32_t extGStateTop;  // -1 for none
    std::uintptr_t extGStateCacheMark;
    IPColour fill;
    IPColour stroke;
    float lineWidth;
    std::uint8_t lineCap;
    std::uint8_t lineJoin;
    std::uint8_t lineStyle;
    float miterLimit;
    float dashPhase;
    SDF::Obj* dashArray;
    float* dashValues;  // the dash read from content, in the page's chain
    std::int32_t dashCount;
    std::uint8_t alphaKnown;  // the opacities and blend code below come from content
    float fillOpacity;
    float strokeOpacity;
    std::uint8_t blendCode;
    float charSpacing;
    float wordSpacing;
    float horizontalScaling;  // percent
    float textRise;
    float fontSize;
    PDF::MvtFont* font;
    std::uint8_t renderMode;
    IPMatrix textLineMatrix;
    IPMatrix textMatrix;
    IPMatrix textToPage;
};

// Every field to its reset value; the CTM is the matrix, or the identity for none or all zeros.
void ipGStateReset(IPGState* state, const IPMatrix* matrix);
// Pushes a copy of the current state (q). Gives 0, or 20 after raising "IPGState stack" when
// 256 states are saved already.
std::int32_t ipGStateSave(IPPage* page);
// Pops the newest saved state (Q) and closes the clip groups opened at the depth it returns to.
// Gives 0 or the code of a failed close.
std::int32_t ipGStateRestore(IPPage* page);
// Gives the object the extended-state list in force, shared with the previous object made under
// the same list. Gives 0, 19 after raising "ExtGStack Overflow", or an allocation's code.
std::int32_t ipGStateAttachExtGStates(IPPage* page, IPVis* o);
// The object's effective opacity (0 to 1) from its extended states; sets its blend code, and
// removes a fill or stroke that an alpha of 0 hides.
float ipVisGetOpacity(IPVis* o);
// The state's fill colour; for none, a shared colour reset to gray 0.
IPColour* ipGStateFillColour(IPGState* state);
// Clears the clip references of the current and saved states that point into the chain.
void ipGStateDropDanglingClips(IPPage* page, MvtChain* chain);
// The blend code of a blend-mode name; 0 for a name not known.
std::uint8_t ipBlendCode(const char* name);

}  // namespace qel

#include "Morvat/mvd/ipgstate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipvis.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace {

struct BlendName {
    const char* name;
    std::uint8_t code;
};

// Every blend mode has a code of its own.
constexpr BlendName kBlendCodes[] = {
    {"Normal", 0},      {"Compatible", 0},  {"Multiply", 1},  {"Darken", 2},    {"Screen", 3},
    {"Lighten", 4},     {"Overlay", 5},     {"SoftLight", 6}, {"HardLight", 7}, {"ColorDodge", 8},
    {"ColorBurn", 9},   {"Difference", 10}, {"Color", 11},    {"Hue", 12},      {"Saturation", 13},
    {"Luminosity", 14}, {"Exclusion", 15},
};

// The number under the key of an extended graphics state, when it has one.
bool ReadAlpha(SDF::Obj* dict, const char* key, float* value) {
    SDF::Obj* entry = dict ? dict->FindObj(SDF::Name(key)) : nullptr;
    if (!entry || !entry->IsNumber()) {
        return false;
    }
    const double number = entry->GetNumber();
    *value = float(std::clamp(number, 0.0, 1.0));
    return true;
}

bool IsClipGroup(const IPVis* o) {
    return ipGroupIsClip(o) != 0;
}

bool TakesFillAlpha(const IPVis* o) {
    return (ipVisIsFilled(o) && !IsClipGroup(o)) || ipVisIsImage(o) || ipGroupIsForm(o);
}

bool IsTextOrPath(const IPVis* o) {
    return o->kind == IPVIS_TEXT || o->kind == IPVIS_PATH;
}

}  // namespace

void ipGStateReset(IPGState* state, const IPMatrix* matrix) {
    if (!state) {
        return;
    }
    std::memset(state, 0, sizeof(*state));
    const bool all_zero = matrix && matrix->a == 0.0f && matrix->b == 0.0f && matrix->c == 0.0f &&
                          matrix->d == 0.0f && matrix->e == 0.0f && matrix->f == 0.0f;
    if (matrix && !all_zero) {
        state->ctm = *matrix;
    } else {
        ipMatrixIdentity(&state->ctm);
    }
    state->extGStateTop = -1;
    state->extGStateCacheMark = 1;
    ipColourFullReset(&state->fill);
    ipColourFullReset(&state->stroke);
    state->lineWidth = 1.0f;
    state->miterLimit = 10.0f;
    state->horizontalScaling = 100.0f;
    state->fillOpacity = 1.0f;
    state->strokeOpacity = 1.0f;
    ipMatrixIdentity(&state->textLineMatrix);
    ipMatrixIdentity(&state->textMatrix);
}

std::int32_t ipGStateSave(IPPage* page) {
    if (!page) {
        return 0;
    }
    if (page->depth > kIPGStateDepth - 1) {
        mvtSetError("ipgstate", 118, MVT_ERR_GSTATE, "IPGState stack");
        return MVT_ERR_GSTATE;
    }
    if (!page->saved) {
        page->saved =
            static_cast<IPGState*>(mvtMalloc(sizeof(IPGState) * kIPGStateDepth, "ipGStateSave"));
        if (!page->saved) {
            return mvtGetError();
        }
    }
    page->saved[page->depth] = page->gstate;
    IPVis* clip = page->gstate.clip;
    if (clip && clip->kind == IPVIS_TEXT) {
        page->gstate.clip = nullptr;
        ++page->droppedTextClips;
    }
    ++page->depth;
    page->gstate.clipPending = 0;
    return 0;
}

std::int32_t ipGStateRestore(IPPage* page) {
    if (!page || page->depth == 0 || !page->saved) {
        return 0;
    }
    --page->depth;
    page->gstate = page->saved[page->depth];
    if (page->gstate.extGStateCacheMark && page->document) {
        page->document->cachedExtGStates = nullptr;
        page->document->cachedExtGStateTop = -1;
    }
    while (page->clipGroupTop >= 0 && page->clipGroups[page->clipGroupTop].depth == page->depth) {
        IPVisGroup* group = page->clipGroups[page->clipGroupTop].group;
        if (group->groupKind == IPGROUP_PENDING_CLIP) {
            break;
        }
        const std::int32_t before = page->clipGroupTop;
        const std::int32_t status = ipGroupEnd(page, group);
        if (status != 0) {
            return status;
        }
        if (page->clipGroupTop == before) {
            // A close that popped nothing must not hold the loop.
            --page->clipGroupTop;
        }
    }
    return 0;
}

std::int32_t ipGStateAttachExtGStates(IPPage* page, IPVis* o) {
    if (!page || !o) {
        return 0;
    }
    const std::int32_t top = page->gstate.extGStateTop;
    if (top < 0) {
        o->gstateStack = nullptr;
        o->gstateTop = -1;
        return 0;
    }
    IPDoc* document = page->document;
    if (document && document->cachedExtGStates && document->cachedExtGStateTop == top &&
        std::equal(page->gstate.extGStates, page->gstate.extGStates + top + 1,
                   document->cachedExtGStates)) {
        o->gstateStack = document->cachedExtGStates;
        o->gstateTop = static_cast<std::int16_t>(top);
        return 0;
    }
    if (top >= kIPExtGStateSlots) {
        mvtSetError("ipgstate", 178, MVT_ERR_RANGE, "ExtGStack Overflow");
        return MVT_ERR_RANGE;
    }
    auto** copy = static_cast<SDF::Obj**>(
        mvtChainAlloc(page->chain, sizeof(SDF::Obj*) * std::size_t(top + 1), "ipgstate", 183));
    if (!copy) {
        return mvtGetError();
    }
    std::copy(page->gstate.extGStates, page->gstate.extGStates + top + 1, copy);
    o->gstateStack = copy;
    o->gstateTop = static_cast<std::int16_t>(top);
    if (document) {
        document->cachedExtGStates = copy;
        document->cachedExtGStateTop = top;
    }
    return 0;
}

float ipVisGetOpacity(IPVis* o) {
    if (!o) {
        return 1.0f;
    }
    if (o->opacityKnown == 1) {
        return o->opacity;
    }
    float opacity = 1.0f;
    std::uint8_t blend = 0;
    bool blend_found = false;
    for (std::int32_t i = o->gstateStack ? o->gstateTop : -1; i >= 0; --i) {
        SDF::Obj* dict = o->gstateStack[i];
        if (!dict) {
            continue;
        }
        if (!blend_found) {
            SDF::Obj* bm = dict->FindObj(SDF::Name("BM"));
            if (bm && bm->IsName()) {
                blend = ipBlendCode(bm->GetName());
                blend_found = true;
            }
        }
        float fill = 1.0f;
        float stroke = 1.0f;
        bool has_fill = false;
        bool has_stroke = false;
        if (TakesFillAlpha(o) && ReadAlpha(dict, "ca", &fill)) {
            has_fill = true;
            if (fill == 0.0f && IsTextOrPath(o)) {
                ipVisRemoveFill(o);
                fill = 1.0f;
            }
        }
        if (ipVisIsStroked(o) && !IsClipGroup(o) && ReadAlpha(dict, "CA", &stroke)) {
            has_stroke = true;
            if (stroke == 0.0f && IsTextOrPath(o)) {
                ipVisRemoveStroke(o);
                stroke = 1.0f;
            }
        }
        if (has_fill || has_stroke) {
            opacity = has_fill && has_stroke ? std::max(fill, stroke) : has_fill ? fill : stroke;
            break;
        }
    }
    o->opacity = opacity;
    o->blendCode = blend;
    return opacity;
}

IPColour* ipGStateFillColour(IPGState* state) {
    if (state) {
        return &state->fill;
    }
    static IPColour shared;
    ipColourFullReset(&shared);
    return &shared;
}

void ipGStateDropDanglingClips(IPPage* page, MvtChain* chain) {
    if (!page || !chain) {
        return;
    }
    if (page->gstate.clip && mvtChainIsLive(chain, page->gstate.clip)) {
        mvtTrace("ipgstate", 262, "ipGStateDropDanglingClips",
                 "Caught dangling clip in gstate top - 0x%p!\n",
                 static_cast<void*>(page->gstate.clip));
        page->gstate.clip = nullptr;
    }
    for (std::int32_t i = 0; page->saved && i < page->depth; ++i) {
        if (page->saved[i].clip && mvtChainIsLive(chain, page->saved[i].clip)) {
            mvtTrace("ipgstate", 270, "ipGStateDropDanglingClips",
                     "Caught dangling clip in gstate[%d] - 0x%p!\n", i,
                     static_cast<void*>(page->saved[i].clip));
            page->saved[i].clip = nullptr;
        }
    }
}

std::uint8_t ipBlendCode(const char* name) {
    for (const BlendName& entry : kBlendCodes) {
        if (name && std::strcmp(entry.name, name) == 0) {
            return entry.code;
        }
    }
    mvtTrace("ipgstate", 283, "ipBlendCode", "Unknown blend mode %s\n", name ? name : "");
    return 0;
}

}  // namespace qel

/*
 * Gives text characters their colours through references that share one heap record per distinct
 * colour in a document table, and turns to a private copy only when a character's colour is
 * edited. Interning a colour points the reference back at a shared record and drops the private
 * one. Private copies live in the document's chain and are released only with it, so references
 * must not be used after the document's colours are freed. The remaining functions compare and
 * copy decorations, rescale a character and set its render mode.
 */
#include "Morvat/mvd/iptextcolour.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

constexpr std::uint32_t kColourChainBlock = 4096;
constexpr float kValueTolerance = 0.0005f;
constexpr float kSuperscriptRatio = 0.625f;

// The buffer's length is in bytes, so with 8-byte pointers a length of 24 means 3 records; a table
// not yet created counts as empty.
std::int32_t TableCount(const IPDoc* document) {
    return document->colourTable ? document->colourTable->length / std::int32_t(sizeof(IPColour*))
                                 : 0;
}

IPColour* TableAt(const IPDoc* document, std::int32_t i) {
    return reinterpret_cast<IPColour**>(document->colourTable->data)[i];
}

// Two disabled lines are equal whatever their other fields hold. A value or colour marked
// automatic on both sides is not compared, since its stored content does not count.
bool LinesEqual(const IPDecorationLine& a, const IPDecorationLine& b) {
    if (a.enabled != b.enabled) {
        return false;
    }
    if (!a.enabled) {
        return true;
    }
    if (a.autoB != b.autoB || (!a.autoB && std::fabs(a.valueB - b.valueB) >= kValueTolerance)) {
        return false;
    }
    if (a.autoA != b.autoA || (!a.autoA && std::fabs(a.valueA - b.valueA) >= kValueTolerance)) {
        return false;
    }
    return a.autoColour == b.autoColour && (a.autoColour || !ipColourDiffer(&a.colour, &b.colour));
}

// Adds half a unit and cuts off the rest: 10.456 becomes 1046.1, then 1046, then 10.46.
float TwoDecimals(float value) {
    return std::trunc(value * 100.0f + 0.5f) / 100.0f;
}

}  // namespace

// A linear search takes the first equal record. The table holds pointers, so records stay where
// they are when it grows and earlier references remain valid. On failure the reference is left
// unchanged.
std::int32_t ipDocInternColour(IPColourRef* ref, IPDoc* document, const IPColour* colour) {
    if (!ref || !document || !colour) {
        return 0;
    }
    IPColour* found = nullptr;
    for (std::int32_t i = 0; i < TableCount(document) && !found; ++i) {
        if (!ipColourDiffer(TableAt(document, i), colour)) {
            found = TableAt(document, i);
        }
    }
    if (!found) {
        if (!document->colourTable) {
            document->colourTable = mvtBufferCreateX("iptextcolour", 58);
        }
        auto* copy = static_cast<IPColour*>(mvtMalloc(sizeof(IPColour), "ipDocInternColour"));
        // Until the table has taken the pointer nothing else owns the copy, so each failure here
        // must free it.
        if (!copy || !document->colourTable || mvtBufferAddPtr(document->colourTable, copy) != 0) {
            std::free(copy);
            return MVT_ERR_MEMORY;
        }
        *copy = *colour;
        found = copy;
    }
    ref->shared = found;
    // The private copy is not freed here because its memory belongs to the document's chain.
    ref->own = nullptr;
    ref->document = document;
    return 0;
}

IPColour* ipColourRefGet(const IPColourRef* ref) {
    return ref ? (ref->own ? ref->own : ref->shared) : nullptr;
}

IPColour* ipDocNewColour(IPDoc* document) {
    if (!document) {
        return nullptr;
    }
    if (!document->colourChain) {
        document->colourChain = mvtChainCreate(kColourChainBlock);
    }
    return document->colourChain ? ipColourMake(document->colourChain) : nullptr;
}

// Writing through the shared record would recolour every character that refers to it, so changes
// go to the copy. Without a shared colour the copy keeps its reset value.
IPColour* ipColourRefEdit(IPColourRef* ref) {
    if (!ref) {
        return nullptr;
    }
    if (!ref->own) {
        IPColour* own = ipDocNewColour(ref->document);
        if (!own) {
            return nullptr;
        }
        if (ref->shared) {
            *own = *ref->shared;
        }
        ref->own = own;
    }
    return ref->own;
}

void ipDocFreeColours(IPDoc* document) {
    if (!document) {
        return;
    }
    // The records go before the buffer, which holds the only list of them.
    for (std::int32_t i = 0; i < TableCount(document); ++i) {
        std::free(TableAt(document, i));
    }
    mvtBufferFree(document->colourTable);
    document->colourTable = nullptr;
    mvtChainFree(document->colourChain);
    document->colourChain = nullptr;
}

void ipCharGetColours(const IPVisText* text, IPColour* fill, IPColour* stroke, std::int32_t raw) {
    const IPColour* inFill = text ? ipColourRefGet(&text->fill) : nullptr;
    const IPColour* inStroke = text ? ipColourRefGet(&text->stroke) : nullptr;
    const bool outline = !raw && ipGlobalSwitch(IP_SWITCH_OUTLINE) != 0;
    if (fill) {
        if (inFill && !outline) {
            *fill = *inFill;
        } else {
            ipColourReset(fill);
        }
    }
    if (stroke) {
        if (inStroke && !outline) {
            *stroke = *inStroke;
        } else {
            ipColourReset(stroke);
        }
    }
}

IPDecoration* ipDecorationCopy(MvtChain* chain, const IPDecoration* decoration) {
    if (!chain || !decoration) {
        return nullptr;
    }
    auto* copy =
        static_cast<IPDecoration*>(mvtChainAlloc(chain, sizeof(IPDecoration), "iptextcolour", 151));
    if (copy) {
        *copy = *decoration;
    }
    return copy;
}

// A missing decoration differs from a present one, even if both of its lines are disabled.
std::int32_t ipDecorationEqual(const IPDecoration* a, const IPDecoration* b) {
    if (a == b) {
        return 1;
    }
    if (!a || !b) {
        return 0;
    }
    return LinesEqual(a->lines[0], b->lines[0]) && LinesEqual(a->lines[1], b->lines[1]) ? 1 : 0;
}

void ipCharScaleTo(IPVisText* text, float size) {
    if (!text) {
        return;
    }
    const bool superscript = ipStyleGetInt(text->vis.style, "SuperScript") != 0;
    // A superscript's stored size is already reduced, so it is first brought back to full size.
    // Stored 7.5 gives 12; scaling to 24 makes the factor 2 and the new stored size 15.
    const float current = superscript ? text->renderSize / kSuperscriptRatio : text->renderSize;
    // A zero size cannot be divided by, so the requested size itself becomes the factor.
    const float g = current != 0.0f ? size / current : size;
    const float newSize = superscript ? kSuperscriptRatio * size : size;
    text->sizeLinkedA *= g;
    text->sizeLinkedB *= g;
    text->charSpacing *= g;
    text->wordSpacing *= g;
    text->renderSize = TwoDecimals(newSize);
    text->fontSize = TwoDecimals(text->fontSize * g);
    text->matrix.a *= g;
    text->matrix.b *= g;
    text->matrix.c *= g;
    text->matrix.d *= g;
}

void ipCharSetRenderMode(IPVisText* text, std::uint8_t mode) {
    if (text) {
        // Bits above 0x10 are cleared: 0x13 with mode 2 becomes 0x12.
        text->render = static_cast<std::uint8_t>((text->render & 0x10) | (mode & 0x0F));
    }
}

}  // namespace qel

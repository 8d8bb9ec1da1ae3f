/*
 * Packs PDF values into a kind byte and one payload word, and reads them back with checks on the
 * kind. The makers fill a value supplied by the caller and return it; they store record addresses
 * without copying the records. The readers test the kind before they interpret the payload, and
 * several of them raise a wrong-type error on a mismatch.
 */
#include "Morvat/mvd/ipfobject.h"

#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipfarray.h"
#include "Morvat/mvd/ipfdict.h"

namespace qel {
namespace {

IPFObject g_null{IPF_NULL, 0};

// Keeps the exact bit pattern in the low 32 bits of the word: 1.0 is stored as 0x3F800000.
// BitsFloat is the inverse.
std::uintptr_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float BitsFloat(std::uintptr_t word) {
    const auto bits = static_cast<std::uint32_t>(word);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool IsIntegerKind(std::uint8_t kind) {
    return kind == IPF_BOOL || kind == IPF_INT || kind == IPF_INT_18 || kind == IPF_INT_139;
}

IPFObject* Fill(IPFObject* value, std::uint8_t kind, std::uintptr_t payload) {
    value->kind = kind;
    value->payload = payload;
    return value;
}

}  // namespace

IPFObject* ipObjMakeArray(IPFArray* array, IPFObject* value) {
    return Fill(value, IPF_ARRAY, reinterpret_cast<std::uintptr_t>(array));
}

IPFObject* ipObjMakeReal(float real, IPFObject* value) {
    return Fill(value, IPF_REAL, FloatBits(real));
}

IPFObject* ipObjMakeString(IPByteString* string, IPFObject* value) {
    // The caller's value is left untouched here, so the returned pointer must be used and not the
    // argument.
    if (!string) {
        return ipObjNull();
    }
    return Fill(value, IPF_STRING, reinterpret_cast<std::uintptr_t>(string));
}

IPFObject* ipObjMakeInt(std::int32_t integer, IPFObject* value) {
    // Going through 32 unsigned bits keeps the upper half of a 64-bit word zero: -1 is stored as
    // 0xFFFFFFFF, and ipObjGetInt turns it back into -1.
    return Fill(value, IPF_INT, static_cast<std::uint32_t>(integer));
}

IPFObject* ipObjMakeName(IPName* name, IPFObject* value) {
    return Fill(value, IPF_NAME, reinterpret_cast<std::uintptr_t>(name));
}

IPFObject* ipObjMakeDict(IPFDict* dict, IPFObject* value) {
    return Fill(value, IPF_DICT, reinterpret_cast<std::uintptr_t>(dict));
}

IPFObject* ipObjMakeBool(std::int32_t flag, IPFObject* value) {
    return Fill(value, IPF_BOOL, flag != 0 ? 1 : 0);
}

// All callers share this object. Writing to it changes what the others see until the next request
// resets it.
IPFObject* ipObjNull() {
    g_null.kind = IPF_NULL;
    g_null.payload = 0;
    return &g_null;
}

std::uint8_t ipObjKind(const IPFObject* value) {
    return value ? value->kind : 0;
}

IPFDict* ipObjGetDict(const IPFObject* value) {
    if (!value || value->kind != IPF_DICT) {
        mvtSetError("ipfobject", 88, MVT_ERR_WRONG_TYPE, "Not a dict object");
        return nullptr;
    }
    return reinterpret_cast<IPFDict*>(value->payload);
}

IPFArray* ipObjGetArray(const IPFObject* value) {
    // The mask accepts 7 and also 135, which is 7 with the top bit set. Unlike ipObjGetDict, a
    // mismatch raises no error.
    if (!value || (value->kind & 0x7F) != IPF_ARRAY) {
        return nullptr;
    }
    return reinterpret_cast<IPFArray*>(value->payload);
}

IPName* ipObjGetName(const IPFObject* value) {
    if (!value) {
        return nullptr;
    }
    if (value->kind != IPF_NAME) {
        mvtSetError("ipfobject", 108, MVT_ERR_WRONG_TYPE, "Not a name object");
        return nullptr;
    }
    return reinterpret_cast<IPName*>(value->payload);
}

std::int32_t ipObjGetInt(const IPFObject* value) {
    if (value && IsIntegerKind(value->kind)) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value->payload));
    }
    if (value && value->kind == IPF_REAL) {
        // Adding 0.5 and cutting the fraction turns 2.3 into 2.8 and then 2. The sum is made in
        // double, where a float just below 0.5 does not round up to 1.
        const double shifted = double(BitsFloat(value->payload)) + 0.5;
        // Saturated, so that a huge real from a file gives the nearest integer.
        if (!(shifted > -2147483648.0)) {
            return shifted != shifted ? 0 : INT32_MIN;
        }
        // Converting a double outside the range of the integer is undefined in C++, so the limit
        // is returned before the cast.
        if (shifted >= 2147483647.0) {
            return INT32_MAX;
        }
        return static_cast<std::int32_t>(shifted);
    }
    mvtSetError("ipfobject", 127, MVT_ERR_WRONG_TYPE, "Not an integer");
    return 0;
}

float ipObjGetReal(const IPFObject* value) {
    // Integers above 16777216 can lose their low digits in a float: 16777217 becomes 16777216.
    // Booleans and the other integer kinds are refused.
    if (value && value->kind == IPF_INT) {
        return float(ipObjGetInt(value));
    }
    if (value && value->kind == IPF_REAL) {
        return BitsFloat(value->payload);
    }
    mvtSetError("ipfobject", 139, MVT_ERR_WRONG_TYPE, "Not a real");
    return 0.0f;
}

std::int32_t ipObjGetBool(const IPFObject* value) {
    if (value && (value->kind == IPF_BOOL || value->kind == IPF_INT)) {
        // Any bit set counts as true, so an integer of -1 or 2 also gives 1.
        return value->payload != 0 ? 1 : 0;
    }
    mvtSetError("ipfobject", 150, MVT_ERR_WRONG_TYPE, "Not a boolean");
    return 0;
}

std::uintptr_t ipObjPayload(const IPFObject* value) {
    return value ? value->payload : 0;
}

IPFRef* ipObjRefRecord(const IPFObject* value) {
    if (!value) {
        return nullptr;
    }
    // The payload may be a null record; the two record functions give none for it.
    if (value->kind == IPF_DICT) {
        return ipDictRefRecord(reinterpret_cast<IPFDict*>(value->payload));
    }
    if ((value->kind & 0x7F) == IPF_ARRAY) {
        return ipArrayRefRecord(reinterpret_cast<IPFArray*>(value->payload));
    }
    if (value->kind == IPF_REF) {
        return reinterpret_cast<IPFRef*>(value->payload);
    }
    return nullptr;
}

// Array reads and typed dictionary lookups rely on this result: they hand the null on as a missing
// value.
IPFObject* ipObjResolve(const IPFObject*) {
    return nullptr;
}

}  // namespace qel

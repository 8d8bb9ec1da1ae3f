// The engine's own small PDF value model: the tagged value IPFObject, its arrays (ipfarray.h)
// and dictionaries (ipfdict.h), and the readers that check kinds. Failures go into the engine's
// error record: code 19 for indices, 34 for missing entries, 35 for wrong kinds.
#pragma once

#include <cstdint>

namespace qel {

struct IPFArray;
struct IPFDict;
struct IPName;
struct IPByteString;

enum IPFKind : std::uint8_t {
    IPF_NULL = 0,
    IPF_DICT = 1,
    IPF_NAME = 2,
    IPF_STRING = 3,
    IPF_BOOL = 4,
    IPF_INT = 5,
    IPF_REAL = 6,
    IPF_ARRAY = 7,
    IPF_REF = 10,
    IPF_INT_18 = 18,
    IPF_STREAM = 136,  // asked for in lookups of library dictionaries; no engine value has it
    IPF_INT_139 = 139,
};

// A reference to an object of a library document.
struct IPFRef {
    std::int32_t number;
    std::int32_t generation;
};

// A value: a kind byte and a payload word (a record's address, an integer, a float's bits).
struct IPFObject {
    std::uint8_t kind;
    std::uintptr_t payload;
};

IPFObject* ipObjMakeArray(IPFArray* array, IPFObject* value);
IPFObject* ipObjMakeReal(float real, IPFObject* value);
// The shared null value when there is no string.
IPFObject* ipObjMakeString(IPByteString* string, IPFObject* value);
IPFObject* ipObjMakeInt(std::int32_t integer, IPFObject* value);
IPFObject* ipObjMakeName(IPName* name, IPFObject* value);
IPFObject* ipObjMakeDict(IPFDict* dict, IPFObject* value);
IPFObject* ipObjMakeBool(std::int32_t flag, IPFObject* value);
// The one shared null value; each request resets its kind to 0.
IPFObject* ipObjNull();
// The kind, 0 for none.
std::uint8_t ipObjKind(const IPFObject* value);
// None after raising 35 "Not a dict object" (for no value too).
IPFDict* ipObjGetDict(const IPFObject* value);
// The array of a value whose kind, without its top bit, is 7; else none.
IPFArray* ipObjGetArray(const IPFObject* value);
// None for no value; none after raising 35 "Not a name object" for another kind.
IPName* ipObjGetName(const IPFObject* value);
// Booleans and the integer kinds as they are, a real rounded half away from zero upwards
// (2.5 gives 3, -2.5 gives -2); 0 after raising 35 "Not an integer".
std::int32_t ipObjGetInt(const IPFObject* value);
// 0 after raising 35 "Not a real".
float ipObjGetReal(const IPFObject* value);
// Booleans and integers: 1 when non-zero; 0 after raising 35 "Not a boolean".
std::int32_t ipObjGetBool(const IPFObject* value);
// The payload word unchecked; 0 for no value.
std::uintptr_t ipObjPayload(const IPFObject* value);
// The reference record of a dictionary or array, the reference of a reference, else none.
IPFRef* ipObjRefRecord(const IPFObject* value);
// What a reference resolves to: never anything, since engine values hold no library objects
// that a reference could reach.
IPFObject* ipObjResolve(const IPFObject* value);

}  // namespace qel

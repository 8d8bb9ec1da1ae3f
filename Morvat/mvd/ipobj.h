// The engine's layer over the library's PDF objects: lookups that answer in the engine's value
// kinds, setters that tolerate a missing container, equality tests, the scratch resources
// ("__MorvatScratch" of the document's private dictionary, which no save writes: the engine's
// own objects), the conversion of engine values into library objects, and pointer strings that
// name engine records.
#pragma once

#include <cstdint>

#include "Morvat/mvd/ipfobject.h"

namespace qel {
namespace SDF {
class Obj;
}

struct IPDoc;

// The engine kind of a library object: 1 dictionary, 2 name, 3 string, 4 boolean, 5 a number
// within 0.0005 of an integer, 6 another number, 7 array, 136 stream, 0 null or none.
std::uint8_t ipPdfKind(const SDF::Obj* obj);
// Whether the object's type is that of the kind (5 and 6 accept any number).
bool ipPdfIsKind(const SDF::Obj* obj, std::uint8_t kind);
SDF::Obj* ipPdfGet(const SDF::Obj* dict, const char* key);
SDF::Obj* ipPdfDictGetTyped(const SDF::Obj* dict, const char* key, std::uint8_t kind);
SDF::Obj* ipPdfDictGetNumber(const SDF::Obj* dict, const char* key);
bool ipPdfIsName(const SDF::Obj* obj, const char* text);
// The name's text; none for another object.
const char* ipPdfGetName(const SDF::Obj* obj);
// The number's integer part (saturated); 0 for another object.
std::int32_t ipPdfGetInt(const SDF::Obj* obj);
float ipPdfGetReal(const SDF::Obj* obj);
std::uint32_t ipPdfSize(const SDF::Obj* obj);
SDF::Obj* ipPdfArrayGet(const SDF::Obj* array, std::uint32_t index);
float ipPdfArrayGetReal(const SDF::Obj* array, std::uint32_t index);
// 0 with the number in out; 35 after raising "Cannot convert to real", or 3 "Bad real object"
// for none.
std::int32_t ipPdfGetRealChecked(float* out, const SDF::Obj* obj);
// The engine document bound to the object's library document; none when there is none.
IPDoc* ipBindingOfObj(const SDF::Obj* obj);

// Setters: none (or nothing) for a missing container.
SDF::Obj* ipPdfPutDict(SDF::Obj* dict, const char* key);
SDF::Obj* ipPdfPutArray(SDF::Obj* dict, const char* key);
SDF::Obj* ipPdfPutName(SDF::Obj* dict, const char* key, const char* text);
SDF::Obj* ipPdfPutInt(SDF::Obj* dict, const char* key, std::int32_t value);
SDF::Obj* ipPdfPutReal(SDF::Obj* dict, const char* key, float value);
SDF::Obj* ipPdfPutText(SDF::Obj* dict, const char* key, const char* text);
// A deep copy of the value under the key.
SDF::Obj* ipPdfPutObj(SDF::Obj* dict, const char* key, const SDF::Obj* value);
// 0; 2 after raising "Bang" for a missing dictionary.
std::int32_t ipPdfPutBool(SDF::Obj* dict, const char* key, bool value);
void ipPdfErase(SDF::Obj* dict, const char* key);
// Appends a deep copy of the object.
SDF::Obj* ipPdfArrayPush(SDF::Obj* array, const SDF::Obj* obj);
// The form in which the object goes into a container: its indirect object when it is one or
// the value of one (stored as a reference), else a deep copy. None for none.
SDF::Obj* ipPdfPlaceable(const SDF::Obj* obj);
// Copies every entry of src but "ICUID" into dst as deep copies. Gives 0.
std::int32_t ipPdfDictCopy(SDF::Obj* dst, const SDF::Obj* src);
using IPPdfDictFunction = std::int32_t (*)(void* user, SDF::Obj* value, const char* key);
// Calls the function for each entry in key order (keys of at most 350 characters); stops at
// the first non-zero result and gives the error code then, else 0.
std::int32_t ipPdfDictEnum(SDF::Obj* dict, IPPdfDictFunction function, void* user);

// Whether the objects are equal: both absent or null; booleans by value; integer-valued numbers
// by integer part, other numbers within 0.0005; the rest by the object model's comparison.
bool ipPdfEqual(const SDF::Obj* a, const SDF::Obj* b);
// 0 when the dictionaries hold equal entries (or are one), else 1 (raising 31 "dicts differ"
// at the first differing entry).
std::int32_t ipPdfDictsDiffer(const SDF::Obj* a, const SDF::Obj* b);

// The scratch resources of a bound document, made with "Count" 0 on first use; none for an
// unbound one. They live in the document's private dictionary, outside its object graph, so
// that a save writes none of them; their objects have no document of their own.
SDF::Obj* ipScratchDict(IPDoc* binding);
SDF::Obj* ipScratchNewDict(IPDoc* binding);
SDF::Obj* ipScratchCopyDict(IPDoc* binding, const SDF::Obj* dict);
// The "Styles" dictionary of the scratch resources: when missing, a copy of the dictionary
// (ipScratchCopyDict), or an empty one in the scratch resources for none.
SDF::Obj* ipScratchStyles(IPDoc* binding, const SDF::Obj* dict);
SDF::Obj* ipScratchInt(IPDoc* binding, std::int32_t n);
SDF::Obj* ipScratchReal(IPDoc* binding, float x);
// The interned name object of the text, a key of "Annon Names".
SDF::Obj* ipScratchName(IPDoc* binding, const char* text);
// The engine value converted under the key of the scratch dictionary; none when nothing is
// stored.
SDF::Obj* ipObjToScratch(IPDoc* binding, const char* key, IPFObject* value);
SDF::Obj* ipDocNewIndirectDict(IPDoc* binding);
// A deep copy of the object imported into the bound document; none when either is missing.
SDF::Obj* ipDocImportObj(IPDoc* binding, SDF::Obj* obj);

// Stores a string naming the record for this binding under the key (erases the key for none).
// The string holds the binding's identifier and a handle of its table of live records, never
// the record's address.
void ipPdfPutPointer(IPDoc* binding, SDF::Obj* dict, const char* key, void* record);
// The live record a pointer string of the object's binding names; none otherwise.
void* ipPdfGetPointer(const SDF::Obj* obj);
// Takes the record out of the binding's table, so that no string names it any more.
void ipPdfReleasePointer(IPDoc* binding, void* record);
// Frees the binding's table of records.
void ipPdfPointersFree(IPDoc* binding);

// The object's description for trace lines, at most size - 1 bytes into the buffer.
const char* ipPdfDescribe(const SDF::Obj* obj, char* buffer, std::int32_t size);
// Called around the engine's work on the bound document's objects; gives 1.
std::int32_t ipDocLock(IPDoc* binding, const SDF::Obj* obj);
// Called at unexpected conditions; gives 1.
std::int32_t ipDebugHook();

}  // namespace qel

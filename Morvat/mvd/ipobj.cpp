/*
 * Connects the engine with the PDF library's objects. Readers resolve references first and give
 * neutral values for missing or unsuitable objects, writers check the target, and engine values
 * are converted recursively into library ones. Working objects live under one scratch dictionary
 * in the document's private dictionary. Engine records are linked to dictionaries by strings made
 * of the binding's id and a handle, which a table in the binding turns back into an address; a
 * record must be released from that table before its memory goes.
 */
#include "Morvat/mvd/ipobj.h"

#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "Common/IntegerPart.h"
#include "Common/UString.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/Private/ipGlobal.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfarray.h"
#include "Morvat/mvd/ipfdict.h"
#include "Morvat/mvd/ipname.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"

namespace qel {

// The live records of a binding by handle, and the handle of each record.
struct IPPointerTable {
    // The two maps mirror each other and must change together: storing a record fills both,
    // releasing it empties both.
    std::map<std::uint32_t, void*> records;
    std::map<void*, std::uint32_t> handles;
    // Handles count up from 1 and are not taken back on release, so a string left behind by a
    // released record does not find a later one.
    std::uint32_t next = 1;
};

namespace {

// Decides both whether a number counts as an integer and whether two numbers are equal.
constexpr double kIntegerTolerance = 0.0005;
// Longer dictionary keys are cut to this many bytes when they are copied.
constexpr std::size_t kMaxKey = 350;
// The longest string ipPdfGetPointer accepts, binding id and hexadecimal digits together. The
// writer's buffer has one more byte for the terminator.
constexpr std::size_t kMaxPointerString = 37;
// The key of the scratch resources in the document's private dictionary.
constexpr const char* kScratchKey = "__MorvatScratch";

// The readers pass through here, so callers may hand them a reference or the object itself. None
// stays none.
const SDF::Obj* Direct(const SDF::Obj* obj) {
    return obj ? obj->GetDirectObj(true) : nullptr;
}

bool IsDictLike(const SDF::Obj* obj) {
    return obj && (obj->IsDict() || obj->IsStream());
}

// With the tolerance, 2.9996 and 3.0004 both count as integers, and 3.001 does not.
bool IsIntegerValued(double value) {
    return std::fabs(value - std::round(value)) < kIntegerTolerance;
}

std::string KeyText(const char* key) {
    return std::string(key, strnlen(key, kMaxKey));
}

// Declared ahead because the conversion is mutually recursive: a dictionary value enumerates its
// entries through ConvertEntry, which calls ConvertInto for each.
std::int32_t ConvertEntry(const char* key, IPFObject* value, void* user);

// Converts the engine value under the key of the dictionary; false when nothing is stored.
bool ConvertInto(SDF::Obj* dict, const char* key, IPFObject* value);

// Appends the engine value to the array; kinds that have no library form become null.
void ConvertAppend(SDF::Obj* array, IPFObject* value) {
    switch (ipObjKind(value)) {
        case IPF_DICT: {
            SDF::Obj* dict = array->PushBackDict();
            ipDictEnumContents(ipObjGetDict(value), &ConvertEntry, dict);
            break;
        }
        case IPF_NAME:
            array->PushBackName(
                ipNameText(ipObjGetName(value)),
                static_cast<std::uint32_t>(std::strlen(ipNameText(ipObjGetName(value)))));
            break;
        case IPF_STRING: {
            auto* s = reinterpret_cast<IPByteString*>(ipObjPayload(value));
            array->PushBackString(ipByteStringData(s), ipByteStringLength(s));
            break;
        }
        case IPF_BOOL:
            array->PushBackBool(ipObjGetBool(value) != 0);
            break;
        case IPF_INT:
        case IPF_REAL:
            array->PushBackNumber(ipObjGetReal(value));
            break;
        case IPF_ARRAY: {
            SDF::Obj* inner = array->PushBackArray();
            IPFArray* items = ipObjGetArray(value);
            for (std::int32_t i = 0; i < ipArrayCount(items); ++i) {
                ConvertAppend(inner, &items->items[i]);
            }
            break;
        }
        default:
            // A null keeps the place, so the items after it keep their indexes. In a dictionary
            // the same kinds are left out instead.
            array->PushBackNull();
            break;
    }
}

bool ConvertInto(SDF::Obj* dict, const char* key, IPFObject* value) {
    switch (ipObjKind(value)) {
        case IPF_DICT: {
            SDF::Obj* inner = dict->PutDict(key);
            ipDictEnumContents(ipObjGetDict(value), &ConvertEntry, inner);
            return true;
        }
        case IPF_NAME:
            dict->PutName(key, ipNameText(ipObjGetName(value)));
            return true;
        case IPF_STRING: {
            auto* s = reinterpret_cast<IPByteString*>(ipObjPayload(value));
            dict->PutBytes(key, ipByteStringData(s), ipByteStringLength(s));
            return true;
        }
        case IPF_BOOL:
            dict->PutBool(key, ipObjGetBool(value) != 0);
            return true;
        case IPF_INT:
        case IPF_REAL:
            dict->PutNumber(key, ipObjGetReal(value));
            return true;
        case IPF_ARRAY: {
            SDF::Obj* array = dict->PutArray(key);
            IPFArray* items = ipObjGetArray(value);
            for (std::int32_t i = 0; i < ipArrayCount(items); ++i) {
                ConvertAppend(array, &items->items[i]);
            }
            return true;
        }
        // Left out without raising an error. ConvertEntry lets the enumeration go on past this
        // kind, while ipObjToScratch gives none when the value itself is of it.
        case IPF_INT_139:
            return false;
        default:
            mvtTrace("ipobj", 412, "ipObjToScratch", "Dont know how to deal with object\n");
            mvtSetError("ipobj", 413, MVT_ERR_INVALID, "Dont know how to deal with object");
            return false;
    }
}

std::int32_t ConvertEntry(const char* key, IPFObject* value, void* user) {
    // The kind is needed afterwards, because ConvertInto gives false both for the kind that is
    // skipped quietly and for one that raised an error. Only the second is reported as a failure.
    const std::uint8_t kind = ipObjKind(value);
    if (!ConvertInto(static_cast<SDF::Obj*>(user), key, value) && kind != IPF_INT_139) {
        return MVT_ERR_INVALID;
    }
    return 0;
}

// The array keeps every anonymous dictionary reachable from the scratch resources. It is made on
// first use, and a value of another type under the key is replaced.
SDF::Obj* AnonDicts(IPDoc* binding) {
    SDF::Obj* scratch = ipScratchDict(binding);
    if (!scratch) {
        return nullptr;
    }
    SDF::Obj* list = const_cast<SDF::Obj*>(Direct(scratch->FindObj(SDF::Name("Anon Dicts"))));
    if (!list || !list->IsArray()) {
        list = scratch->PutArray("Anon Dicts");
    }
    return list;
}

// Without `make` the result may be none, which lets a release pass over a binding that has no
// records instead of creating an empty table.
IPPointerTable* Table(IPDoc* binding, bool make) {
    if (!binding->pointers && make) {
        binding->pointers = new IPPointerTable();
    }
    return binding->pointers;
}

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
    // Each piece is cut at 127 characters, so a very long name appears shortened in a description.
    char piece[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    out += piece;
}

}  // namespace

// IPF_NULL stands for a missing object, a null and any type not listed. A number's kind comes from
// its value, not its spelling: 3.0 is IPF_INT and 3.25 is IPF_REAL.
std::uint8_t ipPdfKind(const SDF::Obj* obj) {
    obj = Direct(obj);
    if (!obj) {
        return IPF_NULL;
    }
    if (obj->IsStream()) {
        return IPF_STREAM;
    }
    if (obj->IsDict()) {
        return IPF_DICT;
    }
    if (obj->IsName()) {
        return IPF_NAME;
    }
    if (obj->IsString()) {
        return IPF_STRING;
    }
    if (obj->IsBool()) {
        return IPF_BOOL;
    }
    if (obj->IsNumber()) {
        return IsIntegerValued(obj->GetNumber()) ? IPF_INT : IPF_REAL;
    }
    if (obj->IsArray()) {
        return IPF_ARRAY;
    }
    return IPF_NULL;
}

// Integer and real stand for each other here, so asking for either accepts any number. Asking for
// IPF_NULL gives false even for a null, since that kind also means that nothing was found.
bool ipPdfIsKind(const SDF::Obj* obj, std::uint8_t kind) {
    const std::uint8_t own = ipPdfKind(obj);
    if (kind == IPF_INT || kind == IPF_REAL) {
        return own == IPF_INT || own == IPF_REAL;
    }
    return own != IPF_NULL && own == kind;
}

SDF::Obj* ipPdfGet(const SDF::Obj* dict, const char* key) {
    dict = Direct(dict);
    if (!IsDictLike(dict) || !key) {
        return nullptr;
    }
    return const_cast<SDF::Obj*>(Direct(dict->FindObj(SDF::Name(key))));
}

SDF::Obj* ipPdfDictGetTyped(const SDF::Obj* dict, const char* key, std::uint8_t kind) {
    SDF::Obj* entry = ipPdfGet(dict, key);
    return ipPdfIsKind(entry, kind) ? entry : nullptr;
}

SDF::Obj* ipPdfDictGetNumber(const SDF::Obj* dict, const char* key) {
    return ipPdfDictGetTyped(dict, key, IPF_REAL);
}

bool ipPdfIsName(const SDF::Obj* obj, const char* text) {
    const char* name = ipPdfGetName(obj);
    return name && text && std::strcmp(name, text) == 0;
}

const char* ipPdfGetName(const SDF::Obj* obj) {
    obj = Direct(obj);
    return obj && obj->IsName() ? obj->GetName() : nullptr;
}

// A missing object, one of another type and a real 0 all give 0. A caller that must tell them
// apart checks the kind first or uses ipPdfGetRealChecked.
std::int32_t ipPdfGetInt(const SDF::Obj* obj) {
    obj = Direct(obj);
    return obj && obj->IsNumber() ? IntegerPart(obj->GetNumber()) : 0;
}

float ipPdfGetReal(const SDF::Obj* obj) {
    obj = Direct(obj);
    return obj && obj->IsNumber() ? float(obj->GetNumber()) : 0.0f;
}

std::uint32_t ipPdfSize(const SDF::Obj* obj) {
    obj = Direct(obj);
    return obj && (IsDictLike(obj) || obj->IsArray()) ? obj->Size() : 0;
}

// The index is unsigned, so a negative value passed by a caller becomes a very large one and fails
// the range test.
SDF::Obj* ipPdfArrayGet(const SDF::Obj* array, std::uint32_t index) {
    array = Direct(array);
    if (!array || !array->IsArray() || index >= array->Size()) {
        return nullptr;
    }
    return const_cast<SDF::Obj*>(Direct(array->GetAt(index)));
}

float ipPdfArrayGetReal(const SDF::Obj* array, std::uint32_t index) {
    return ipPdfGetReal(ipPdfArrayGet(array, index));
}

// The output is written only on success, so a default set by the caller survives both errors.
std::int32_t ipPdfGetRealChecked(float* out, const SDF::Obj* obj) {
    obj = Direct(obj);
    if (!obj) {
        mvtSetError("ipobj", 262, MVT_ERR_INVALID, "Bad real object");
        return MVT_ERR_INVALID;
    }
    if (!obj->IsNumber()) {
        mvtSetError("ipobj", 266, MVT_ERR_WRONG_TYPE, "Cannot convert to real");
        return MVT_ERR_WRONG_TYPE;
    }
    *out = float(obj->GetNumber());
    return 0;
}

IPDoc* ipBindingOfObj(const SDF::Obj* obj) {
    // The registry is keyed by library document; the object knows only its low-level one.
    if (!obj || !ipGlobal() || !obj->GetDoc()) {
        return nullptr;
    }
    // A linear walk that matches documents by address, skipping entries with a null side.
    // ipPdfGetPointer pays for it on each lookup that gets past its checks of the string's length.
    for (const auto& entry : *ipGlobal()->docRegistry) {
        if (entry.second && entry.first && &entry.first->GetSDFDoc() == obj->GetDoc()) {
            return entry.second;
        }
    }
    return nullptr;
}

// Unlike the readers, this and the writers below test the object they are given without resolving
// it first. An unsuitable target, or a missing key or value, gives none and raises no error; only
// ipPdfPutBool reports it with a code.
SDF::Obj* ipPdfPutDict(SDF::Obj* dict, const char* key) {
    return IsDictLike(dict) && key ? dict->PutDict(key) : nullptr;
}

SDF::Obj* ipPdfPutArray(SDF::Obj* dict, const char* key) {
    return IsDictLike(dict) && key ? dict->PutArray(key) : nullptr;
}

SDF::Obj* ipPdfPutName(SDF::Obj* dict, const char* key, const char* text) {
    return IsDictLike(dict) && key && text ? dict->PutName(key, text) : nullptr;
}

SDF::Obj* ipPdfPutInt(SDF::Obj* dict, const char* key, std::int32_t value) {
    return IsDictLike(dict) && key ? dict->PutNumber(key, value) : nullptr;
}

SDF::Obj* ipPdfPutReal(SDF::Obj* dict, const char* key, float value) {
    return IsDictLike(dict) && key ? dict->PutNumber(key, value) : nullptr;
}

SDF::Obj* ipPdfPutText(SDF::Obj* dict, const char* key, const char* text) {
    return IsDictLike(dict) && key && text ? dict->PutString(key, text) : nullptr;
}

SDF::Obj* ipPdfPutObj(SDF::Obj* dict, const char* key, const SDF::Obj* value) {
    return IsDictLike(dict) && key && value ? dict->PutCopy(key, *value) : nullptr;
}

std::int32_t ipPdfPutBool(SDF::Obj* dict, const char* key, bool value) {
    if (!IsDictLike(dict) || !key) {
        mvtSetError("ipobj", 318, MVT_ERR_INTERNAL, "Bang");
        return MVT_ERR_INTERNAL;
    }
    dict->PutBool(key, value);
    return 0;
}

void ipPdfErase(SDF::Obj* dict, const char* key) {
    if (IsDictLike(dict) && key) {
        dict->Erase(SDF::Name(key));
    }
}

SDF::Obj* ipPdfArrayPush(SDF::Obj* array, const SDF::Obj* obj) {
    if (!array || !array->IsArray() || !obj) {
        return nullptr;
    }
    // The array receives its own copy, so the caller's object stays where it is and later changes
    // to it do not show in the array.
    return array->PushBack(obj->Clone());
}

// Gives a form of the object that can be put into another container. An indirect object, or the
// one whose content this is, comes back itself, so that the container refers to it; anything else
// comes back as a new copy.
SDF::Obj* ipPdfPlaceable(const SDF::Obj* obj) {
    if (!obj) {
        return nullptr;
    }
    if (obj->IsIndirect()) {
        return const_cast<SDF::Obj*>(obj);
    }
    const SDF::Indirect* owner = obj->GetIndirectObj();
    // The second test matters for an object whose owner has other content, such as an entry nested
    // inside it. Giving the owner there would place the whole enclosing object instead of the
    // entry.
    if (owner && owner->GetDirectObj(true) == obj) {
        return const_cast<SDF::Indirect*>(owner);
    }
    return obj->Clone();
}

// Adds to the target: its entries under keys the source lacks stay. "ICUID" is not carried over.
// The result is 0 even when either side is no dictionary and nothing was copied.
std::int32_t ipPdfDictCopy(SDF::Obj* dst, const SDF::Obj* src) {
    src = Direct(src);
    if (!IsDictLike(dst) || !IsDictLike(src)) {
        return 0;
    }
    for (SDF::DictIterator it = src->DictBegin(); it.HasNext(); it.Next()) {
        const std::string key = KeyText(it.Key()->GetName());
        if (key != "ICUID") {
            dst->PutCopy(key.c_str(), *it.Value());
        }
    }
    return 0;
}

std::int32_t ipPdfDictEnum(SDF::Obj* dict, IPPdfDictFunction function, void* user) {
    if (!IsDictLike(dict) || !function) {
        return 0;
    }
    for (SDF::DictIterator it = dict->DictBegin(); it.HasNext(); it.Next()) {
        const std::string key = KeyText(it.Key()->GetName());
        // A nonzero result ends the walk, but the caller receives the pending error and not that
        // value, so the function has to raise its error before it stops.
        if (function(user, it.Value(), key.c_str()) != 0) {
            return mvtGetError();
        }
    }
    return 0;
}

// Compares values rather than identity, with references resolved on both sides. A missing object
// equals a null, so an entry that is absent matches one stored as null.
bool ipPdfEqual(const SDF::Obj* a, const SDF::Obj* b) {
    a = Direct(a);
    b = Direct(b);
    const bool a_null = !a || a->IsNull();
    const bool b_null = !b || b->IsNull();
    if (a_null || b_null) {
        return a_null && b_null;
    }
    if (a->IsBool() && b->IsBool()) {
        return a->GetBool() == b->GetBool();
    }
    if (a->IsNumber() && b->IsNumber()) {
        const double x = a->GetNumber();
        const double y = b->GetNumber();
        if (IsIntegerValued(x) && IsIntegerValued(y)) {
            return IntegerPart(x) == IntegerPart(y);
        }
        // Reached when at least one value is not near an integer: 1.2501 and 1.2504 are equal,
        // 1.25 and 1.26 are not.
        return std::fabs(float(x) - float(y)) < float(kIntegerTolerance);
    }
    if (a->GetType() != b->GetType()) {
        return false;
    }
    if (a->IsName()) {
        return std::strcmp(a->GetName(), b->GetName()) == 0;
    }
    if (a->IsString()) {
        // The test for size 0 keeps memcmp away from the buffer of an empty string, which may be
        // null.
        return a->Size() == b->Size() &&
               (a->Size() == 0 || std::memcmp(a->GetBuffer(), b->GetBuffer(), a->Size()) == 0);
    }
    if (IsDictLike(a) || a->IsArray()) {
        // Numbers inside containers are compared with the same tolerance as single ones.
        SDF::ObjCompareOptions options(kIntegerTolerance);
        return a->IsEqualDeep(b, false, options);
    }
    return false;
}

// With equal sizes it is enough to look up the first dictionary's keys in the second. A differing
// entry also raises MVT_ERR_CANCELLED, while a wrong type or a different number of entries gives 1
// without raising anything.
std::int32_t ipPdfDictsDiffer(const SDF::Obj* a, const SDF::Obj* b) {
    if (a == b) {
        return 0;
    }
    a = Direct(a);
    b = Direct(b);
    if (!a || !b || !IsDictLike(a) || !IsDictLike(b) || a->Size() != b->Size()) {
        return 1;
    }
    for (SDF::DictIterator it = a->DictBegin(); it.HasNext(); it.Next()) {
        if (!ipPdfEqual(it.Value(), b->FindObj(*it.Key()))) {
            mvtSetError("ipobj", 422, MVT_ERR_CANCELLED, "dicts differ");
            return 1;
        }
    }
    return 0;
}

SDF::Obj* ipScratchDict(IPDoc* binding) {
    PDF::PDFDoc* library = ipBindingDoc(binding);
    if (!library) {
        return nullptr;
    }
    // The document's private dictionary is never written: the engine's working objects live as
    // long as the document and stay out of every file it saves.
    SDF::Dict& home = library->GetSDFDoc().GetPrivateDict();
    SDF::Obj* scratch = home.FindObj(SDF::Name(kScratchKey));
    if (!scratch || !scratch->IsDict()) {
        scratch = home.PutDict(kScratchKey);
        scratch->PutNumber("Count", 0);
    }
    return scratch;
}

SDF::Obj* ipScratchNewDict(IPDoc* binding) {
    SDF::Obj* list = AnonDicts(binding);
    return list ? list->PushBackDict() : nullptr;
}

// The copy follows the source's nature: an indirect dictionary gives a new indirect object in the
// document, a direct one gives an anonymous scratch dictionary. With no source the result is an
// empty scratch dictionary.
SDF::Obj* ipScratchCopyDict(IPDoc* binding, const SDF::Obj* dict) {
    if (!ipBindingDoc(binding)) {
        return nullptr;
    }
    SDF::Obj* copy =
        dict && dict->IsIndirect() ? ipDocNewIndirectDict(binding) : ipScratchNewDict(binding);
    ipPdfDictCopy(copy, dict);
    return copy;
}

// The dictionary given counts only on the first successful call. Once "Styles" exists, that one is
// returned and the argument is ignored.
SDF::Obj* ipScratchStyles(IPDoc* binding, const SDF::Obj* dict) {
    SDF::Obj* scratch = ipScratchDict(binding);
    if (!scratch) {
        return nullptr;
    }
    SDF::Obj* styles = ipPdfGet(scratch, "Styles");
    if (styles && styles->IsDict()) {
        return styles;
    }
    if (!dict) {
        // Kept in the scratch resources itself, so that no object of the document holds it.
        return scratch->PutDict("Styles");
    }
    SDF::Obj* made = ipScratchCopyDict(binding, dict);
    // A direct copy already sits in the "Anon Dicts" array, so a clone goes under "Styles"; an
    // indirect one can be put there itself. The entry is then read back, because the stored object
    // may be the clone and not the one made above.
    scratch->Put(SDF::Name("Styles"), made->IsIndirect() ? made : made->Clone());
    return ipPdfGet(scratch, "Styles");
}

// There is one slot for integers and one for reals. A second call replaces the value of the first,
// so a result has to be used or copied before the next call of the same function.
SDF::Obj* ipScratchInt(IPDoc* binding, std::int32_t n) {
    return ipPdfPutInt(ipScratchDict(binding), "Anon Int", n);
}

SDF::Obj* ipScratchReal(IPDoc* binding, float x) {
    return ipPdfPutReal(ipScratchDict(binding), "Anon Float", x);
}

// The name object returned is the key of an entry, and the value true only fills the entry. Unlike
// the integer and real slots, names with different texts stay side by side, and asking for the
// same text again finds the existing key.
SDF::Obj* ipScratchName(IPDoc* binding, const char* text) {
    SDF::Obj* scratch = ipScratchDict(binding);
    if (!scratch || !text) {
        return nullptr;
    }
    SDF::Obj* names = ipPdfGet(scratch, "Annon Names");
    if (!names || !names->IsDict()) {
        names = scratch->PutDict("Annon Names");
    }
    SDF::DictIterator found = names->Find(SDF::Name(text));
    if (!found.HasNext()) {
        names->PutBool(text, true);
        found = names->Find(SDF::Name(text));
    }
    return found.Key();
}

SDF::Obj* ipObjToScratch(IPDoc* binding, const char* key, IPFObject* value) {
    SDF::Obj* scratch = ipScratchDict(binding);
    // The value stays under the caller's key in the scratch dictionary, so a key that the scratch
    // functions use themselves, such as "Styles", would collide with theirs.
    if (!scratch || !key || !ConvertInto(scratch, key, value)) {
        return nullptr;
    }
    return ipPdfGet(scratch, key);
}

SDF::Obj* ipDocNewIndirectDict(IPDoc* binding) {
    PDF::PDFDoc* library = ipBindingDoc(binding);
    return library ? library->CreateIndirectDict() : nullptr;
}

SDF::Obj* ipDocImportObj(IPDoc* binding, SDF::Obj* obj) {
    PDF::PDFDoc* library = ipBindingDoc(binding);
    if (!library || !obj) {
        return nullptr;
    }
    return library->GetSDFDoc().ImportObj(obj, true);
}

// Stores the record as the binding's id followed by its handle in lower-case hexadecimal, so
// handle 26 ends in "1a". No address is written. A null record erases the entry but leaves any
// handle in the table.
void ipPdfPutPointer(IPDoc* binding, SDF::Obj* dict, const char* key, void* record) {
    if (!binding || !IsDictLike(dict) || !key) {
        return;
    }
    if (!record) {
        dict->Erase(SDF::Name(key));
        return;
    }
    IPPointerTable* table = Table(binding, true);
    // One record keeps one handle however many dictionaries name it, so a single release ends all
    // of those links.
    auto found = table->handles.find(record);
    std::uint32_t handle = 0;
    if (found != table->handles.end()) {
        handle = found->second;
    } else {
        handle = table->next++;
        table->handles.emplace(record, handle);
        table->records.emplace(handle, record);
    }
    char text[kMaxPointerString + 1];
    const int length = std::snprintf(text, sizeof text, "%s%" PRIx32, binding->bindingId, handle);
    dict->PutBytes(key, reinterpret_cast<const std::uint8_t*>(text),
                   static_cast<std::uint32_t>(length));
}

void* ipPdfGetPointer(const SDF::Obj* obj) {
    // A freed indirect object is turned away before it is resolved.
    if (obj && obj->IsIndirect() && obj->IsFree()) {
        return nullptr;
    }
    const SDF::Obj* direct = Direct(obj);
    // At least one digit must follow the id. The length test also comes before the text is read,
    // so ordinary strings under the same key drop out cheaply.
    if (!direct || !direct->IsString() || direct->Size() > kMaxPointerString ||
        direct->Size() <= std::size_t(kIPBindingIdLength)) {
        return nullptr;
    }
    IPDoc* binding = ipBindingOfObj(obj);
    if (!binding || !binding->pointers) {
        return nullptr;
    }
    const std::string text(reinterpret_cast<const char*>(direct->GetBuffer()), direct->Size());
    // A string written under another binding's id gives none, even when its digits match a handle
    // that is live in this table.
    if (text.compare(0, kIPBindingIdLength, binding->bindingId) != 0) {
        return nullptr;
    }
    const std::string digits = text.substr(kIPBindingIdLength);
    // Accepts just the digits the writer produces. strtoul alone would also take leading spaces, a
    // sign or "0x", and more than eight digits would not fit the 32-bit handle.
    if (digits.find_first_not_of("0123456789abcdef") != std::string::npos || digits.size() > 8) {
        return nullptr;
    }
    const auto handle = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    const auto found = binding->pointers->records.find(handle);
    return found != binding->pointers->records.end() ? found->second : nullptr;
}

// Has to run before the record's memory is reused. Records are matched by address, so a new record
// at the same place would otherwise take over the old handle and be found through old strings.
// Afterwards strings that still carry the handle resolve to none.
void ipPdfReleasePointer(IPDoc* binding, void* record) {
    IPPointerTable* table = binding ? Table(binding, false) : nullptr;
    if (!table) {
        return;
    }
    const auto found = table->handles.find(record);
    if (found != table->handles.end()) {
        table->records.erase(found->second);
        table->handles.erase(found);
    }
}

// Frees the two maps but not the records they point to, which belong to whoever allocated them.
// Setting the pointer to null makes a repeated call do nothing.
void ipPdfPointersFree(IPDoc* binding) {
    if (binding) {
        delete binding->pointers;
        binding->pointers = nullptr;
    }
}

// Writes a short text for traces into the caller's buffer and returns that same buffer, which may
// be null.
const char* ipPdfDescribe(const SDF::Obj* obj, char* buffer, std::int32_t size) {
    std::string out;
    const SDF::Obj* direct = Direct(obj);
    if (!direct || direct->IsNull()) {
        out = "null";
    } else if (direct->IsBool()) {
        out = direct->GetBool() ? "true" : "false";
    } else if (direct->IsNumber()) {
        Append(out, "%.2f", direct->GetNumber());
    } else if (direct->IsName()) {
        Append(out, "/%s", direct->GetName());
    } else if (direct->IsString()) {
        const std::size_t n = direct->Size();
        const std::uint8_t* bytes = direct->GetBuffer();
        bool printable = true;
        // The first 20 bytes decide the form for the whole string: if one of them is not printable
        // ASCII, all are shown in hexadecimal. The bytes 41 01 appear as (4101), and a string of
        // 25 letters shows 20 of them and ends in "...)".
        for (std::size_t i = 0; i < n && i < 20; ++i) {
            printable = printable && bytes[i] >= 0x20 && bytes[i] < 0x7F;
        }
        out = "(";
        for (std::size_t i = 0; i < n && i < 20; ++i) {
            if (printable) {
                out += static_cast<char>(bytes[i]);
            } else {
                Append(out, "%02x", bytes[i]);
            }
        }
        out += n <= 20 ? ")" : "...)";
        Append(out, " %p", static_cast<const void*>(bytes));
    } else if (direct->IsStream()) {
        out = "<stream>";
    } else if (direct->IsDict()) {
        Append(out, "<< %p >>", static_cast<const void*>(direct));
        // Asks the object as it was passed, not the resolved one, so the object number appears
        // only when the caller handed over an indirect object.
        if (obj->IsIndirect()) {
            const auto* indirect = obj->GetIndirectObj();
            Append(out, " (%d %d obj)", static_cast<int>(indirect->GetObjNum()),
                   static_cast<int>(indirect->GetGenNum()));
        }
        Append(out, " %zu pairs", static_cast<std::size_t>(direct->Size()));
        if (!direct->GetDoc()) {
            out += " (no document)";
        }
    } else if (direct->IsArray()) {
        Append(out, "[ %p ] %zu entries", static_cast<const void*>(direct),
               static_cast<std::size_t>(direct->Size()));
    } else {
        out = "<Unknown>";
    }
    if (buffer && size > 0) {
        // Cuts the text to the buffer and ends it with a terminator. With a size of 0 or less the
        // buffer is left as it was.
        std::snprintf(buffer, std::size_t(size), "%s", out.c_str());
    }
    return buffer;
}

std::int32_t ipDocLock(IPDoc* binding, const SDF::Obj* obj) {
    (void)binding;
    (void)obj;
    return 1;
}

std::int32_t ipDebugHook() {
    return 1;
}

}  // namespace qel

// The functions of the object interface that create a value and place it into a container in
// one call, and the small queries over containers built on the container operations.
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

#include "Common/Matrix2D.h"
#include "Common/UString.h"
#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {

namespace {

// Puts a new value under the key; the value goes with its holder if the put fails.
template <class T>
T* PutValue(Obj& dict, const Name& key, std::unique_ptr<T> value) {
    // Put can throw, so the unique_ptr keeps the value until Put has returned, and only then does
    // release() leave it to the dictionary. With the two steps swapped, a throwing Put would leak
    // the value.
    dict.Put(key, value.get());
    return value.release();
}

// Inserts a new value at `pos` (kNotFound: at the end).
template <class T>
T* InsertValue(Obj& array, std::uint32_t pos, std::unique_ptr<T> value) {
    // The same order as in PutValue: release() follows a successful Insert. The pointer handed
    // back is borrowed, since the array now owns the value.
    array.Insert(pos, value.get());
    return value.release();
}

// An array of numbers put under the key before its numbers are appended, so that each number
// receives the array's new owner on the way in.
Array* PutNumbers(Obj& dict, const Name& key, std::initializer_list<double> numbers) {
    // From here on the dictionary owns the array. If an append below throws, the array stays under
    // the key with the numbers added so far.
    Array* array =
        PutValue(dict, key, std::make_unique<Array>(static_cast<std::uint32_t>(numbers.size())));
    for (const double number : numbers) {
        array->PushBackNumber(number);
    }
    return array;
}

// The clone is held in an UnplacedObj and not in a plain unique_ptr because its deleter asks
// IsIndirect() first: when Put throws, a direct copy is deleted while a reference is left alone.
Obj* PutClone(Obj& dict, const Name& key, const Obj& value) {
    UnplacedObj copy(value.Clone());
    dict.Put(key, copy.get());
    return copy.release();
}

std::unique_ptr<Str> NewString(const char* text) {
    return std::make_unique<Str>(StringRef(text));
}

}  // namespace

// The result is either shared or newly made, and the caller cannot tell which. It must therefore
// not go to a plain delete; PutNull and PushBackNull hold it in an UnplacedObj, which drops it the
// way a container would.
Obj* Obj::NewNullForContainer() const {
    // The containers of a document share its null; a container of no document gets its own.
    const Indirect* owner = GetIndirectObj();
    // An owner that has no document counts like no owner: both cases fall through to a new Null.
    if (owner != nullptr && owner->GetDocImpl() != nullptr) {
        return owner->GetDocImpl()->GetSharedNull();
    }
    return new Null();
}

// The Put functions from here on wrap the key in a temporary Name and leave it to Put whether this
// object can take an entry at all; they check no type themselves. The returned pointer belongs to
// the dictionary and must not be deleted by the caller.
Name* Obj::PutName(const char* key, const char* value) {
    return PutValue(*this, Name(key), std::make_unique<Name>(value));
}

Name* Obj::PutNameForKeyId(PredefinedNameId key, const char* value) {
    return PutValue(*this, Name(key), std::make_unique<Name>(value));
}

Name* Obj::PutNameIdForKeyId(PredefinedNameId key, PredefinedNameId value) {
    return PutValue(*this, Name(key), std::make_unique<Name>(value));
}

Name* Obj::PutNameStrForKeyId(PredefinedNameId key, StringRef value) {
    return PutValue(*this, Name(key), std::make_unique<Name>(value));
}

Name* Obj::PutNameStr(StringRef key, StringRef value) {
    return PutValue(*this, Name(key), std::make_unique<Name>(value));
}

// The array is empty when it is put, so it already has its owner, if there is one, by the time the
// caller fills it through the returned pointer. PutDict works the same way.
Array* Obj::PutArray(const char* key) {
    return PutValue(*this, Name(key), std::make_unique<Array>());
}

Array* Obj::PutArrayForKeyId(PredefinedNameId key) {
    return PutValue(*this, Name(key), std::make_unique<Array>());
}

Dict* Obj::PutDict(const char* key) {
    return PutValue(*this, Name(key), std::make_unique<Dict>());
}

Dict* Obj::PutDictForKeyId(PredefinedNameId key) {
    return PutValue(*this, Name(key), std::make_unique<Dict>());
}

Bool* Obj::PutBool(const char* key, bool value) {
    return PutValue(*this, Name(key), std::make_unique<Bool>(value));
}

Bool* Obj::PutBoolForKeyId(PredefinedNameId key, bool value) {
    return PutValue(*this, Name(key), std::make_unique<Bool>(value));
}

Bool* Obj::PutBoolTrue(const char* key) {
    return PutBool(key, true);
}

Number* Obj::PutNumber(const char* key, double value) {
    return PutValue(*this, Name(key), std::make_unique<Number>(value));
}

Number* Obj::PutNumberForKeyId(PredefinedNameId key, double value) {
    return PutValue(*this, Name(key), std::make_unique<Number>(value));
}

Number* Obj::PutNumberOne(const char* key) {
    return PutNumber(key, 1);
}

Str* Obj::PutEmptyString(const char* key) {
    return PutValue(*this, Name(key), std::make_unique<Str>());
}

Str* Obj::PutString(const char* key, const char* value) {
    return PutValue(*this, Name(key), NewString(value));
}

Str* Obj::PutStringForKeyId(PredefinedNameId key, const char* value) {
    return PutValue(*this, Name(key), NewString(value));
}

// The length is given apart from the bytes, so unlike with PutString the value may contain zero
// bytes.
Str* Obj::PutBytes(const char* key, const std::uint8_t* bytes, std::uint32_t length) {
    return PutValue(*this, Name(key), std::make_unique<Str>(bytes, length));
}

Str* Obj::PutBytesForKeyId(PredefinedNameId key, const std::uint8_t* bytes, std::uint32_t length) {
    return PutValue(*this, Name(key), std::make_unique<Str>(bytes, length));
}

Str* Obj::PutText(const char* key, const UString& text) {
    return PutValue(*this, Name(key), std::make_unique<Str>(text));
}

Str* Obj::PutTextForKeyId(PredefinedNameId key, const UString& text) {
    return PutValue(*this, Name(key), std::make_unique<Str>(text));
}

// The caller keeps `value`. What goes into the dictionary, and what is returned, is its clone.
Obj* Obj::PutCopy(const char* key, const Obj& value) {
    return PutClone(*this, Name(key), value);
}

Obj* Obj::PutCopyForKeyId(PredefinedNameId key, const Obj& value) {
    return PutClone(*this, Name(key), value);
}

// PutValue is not used here because its unique_ptr would delete the null if Put threw, and that
// null may be the one the whole document shares.
void Obj::PutNull(const char* key) {
    UnplacedObj null(NewNullForContainer());
    Put(Name(key), null.get());
    null.release();
}

// The numbers are stored in the order given and are not sorted into corners: 10, 20, 0, 0 becomes
// [10 20 0 0].
Array* Obj::PutRect(const char* key, double x1, double y1, double x2, double y2) {
    return PutNumbers(*this, Name(key), {x1, y1, x2, y2});
}

Array* Obj::PutRectForKeyId(PredefinedNameId key, double x1, double y1, double x2, double y2) {
    return PutNumbers(*this, Name(key), {x1, y1, x2, y2});
}

// Position alone tells the six numbers apart, so their order must stay as it is. A matrix with m_a
// and m_d at 1 and the rest at 0 gives [1 0 0 1 0 0].
Array* Obj::PutMatrix(const char* key, const Matrix2D& m) {
    return PutNumbers(*this, Name(key), {m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v});
}

Array* Obj::PutMatrixForKeyId(PredefinedNameId key, const Matrix2D& m) {
    return PutNumbers(*this, Name(key), {m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v});
}

// The PushBack functions are insertions at kNotFound, so an append takes the same path through
// Insert as an insertion in the middle.
Array* Obj::PushBackArray() {
    return InsertValue(*this, kNotFound, std::make_unique<Array>());
}

Dict* Obj::PushBackDict() {
    return InsertValue(*this, kNotFound, std::make_unique<Dict>());
}

Bool* Obj::PushBackBool(bool value) {
    return InsertValue(*this, kNotFound, std::make_unique<Bool>(value));
}

Number* Obj::PushBackNumber(double value) {
    return InsertValue(*this, kNotFound, std::make_unique<Number>(value));
}

Name* Obj::PushBackName(const char* text, std::uint32_t length) {
    return InsertValue(*this, kNotFound, std::make_unique<Name>(text, length));
}

Name* Obj::PushBackNameForKeyId(PredefinedNameId name) {
    return InsertValue(*this, kNotFound, std::make_unique<Name>(name));
}

Str* Obj::PushBackString(const std::uint8_t* bytes, std::uint32_t length) {
    return InsertValue(*this, kNotFound, std::make_unique<Str>(bytes, length));
}

Str* Obj::PushBackText(const UString& text) {
    return InsertValue(*this, kNotFound, std::make_unique<Str>(text));
}

// In a document the result is the shared null, so two calls on arrays of one document return the
// same pointer. It does not identify the new element.
Obj* Obj::PushBackNull() {
    UnplacedObj null(NewNullForContainer());
    Insert(kNotFound, null.get());
    return null.release();
}

Array* Obj::InsertArray(std::uint32_t pos) {
    return InsertValue(*this, pos, std::make_unique<Array>());
}

Number* Obj::InsertNumber(std::uint32_t pos, double value) {
    return InsertValue(*this, pos, std::make_unique<Number>(value));
}

// static_cast checks nothing at run time, so IsArray() has to be asked first. The cast is applied
// to the result of GetDirectObj(true) because this object may be a reference, which is not an
// Array itself.
Array* Obj::AsArray() {
    return IsArray() ? static_cast<Array*>(GetDirectObj(true)) : nullptr;
}

// Only the iterator is asked whether it stands on an entry; the value is not looked at.
bool Obj::HasKey(StringRef key) const {
    return Find(Name(key)).HasNext();
}

// Returns the first key of the dictionary under e_N that is not exactly "Off", or null when there
// is none. With the keys "Off" and "Yes" it returns "Yes"; the comparison is case-sensitive, so
// "off" would count as an on state. The name returned is the dictionary's own key, not a copy.
Name* Obj::GetOnStateName(Obj* dict) {
    if (dict == nullptr) {
        return nullptr;
    }
    Obj* states = dict->FindObj(Name(e_N));
    if (states == nullptr) {
        return nullptr;
    }
    for (DictIterator pos = states->DictBegin(); pos != states->DictEnd(); pos.Next()) {
        if (std::strcmp(pos.Key()->GetName(), "Off") != 0) {
            return pos.Key();
        }
    }
    return nullptr;
}

// The setter captures the dictionary's address and its own copy of the key, not `this`, so it does
// not depend on where the putter lives. The dictionary must outlive the putter and its setter; the
// key passed in need not.
Obj::DictPutter::DictPutter(Obj& dict, const Name& key)
    : m_dict(&dict),
      m_key(std::make_unique<Name>(key)),
      m_setter([target = &dict, name = Name(key)](Obj* value) { target->Put(name, value); }) {}

// Defaulted here, where Name is a complete type, because the unique_ptr in m_key needs that to
// delete it.
Obj::DictPutter::~DictPutter() = default;

// Treats a single value like an array of one. A lone value A is visited once as (A, 0), the array
// [A B] as (A, 0) and (B, 1), and a missing key or an empty array gives no visit.
void Obj::ForEachValue(const DictPutter& putter, const ValueVisit& visit) {
    Obj* value = putter.m_dict->FindObj(*putter.m_key);
    if (value == nullptr) {
        return;
    }
    // The setter of a lone value puts the new value under the key, whereas the setter of an
    // element replaces that element and keeps the array.
    if (!value->IsArray()) {
        visit(value, 0, putter.m_setter);
        return;
    }
    // The size is read again on each round because a visit may change the array. The array itself
    // must stay in place during the loop, since `value` and the element setters point to it.
    for (std::uint32_t i = 0; i < value->Size(); ++i) {
        const ValueSetter replace_element = [value, i](Obj* element) {
            value->Replace(i, element);
        };
        visit(value->GetAt(i), i, replace_element);
    }
}

// For visits that replace nothing: the setter is dropped. Capturing `visit` by reference is enough
// because the lambda is used only during this call.
void Obj::ForEachValue(const DictPutter& putter,
                       const std::function<void(Obj* value, std::uint32_t index)>& visit) {
    ForEachValue(putter, [&visit](Obj* value, std::uint32_t index, const ValueSetter&) {
        visit(value, index);
    });
}

}  // namespace SDF
}  // namespace qel

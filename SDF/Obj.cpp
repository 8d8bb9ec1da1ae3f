// The defaults of the object interface: unsupported operations throw, identity questions go to
// the owner, and the kind tests answer false.
#include "SDF/Obj.h"

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Private/ObjectMemory.h"

namespace qel {
namespace SDF {

Obj::~Obj() = default;

void* Obj::operator new(std::size_t size) {
    return ObjectMemory::Allocate(size);
}

// Because the destructor is virtual, a delete through an Obj pointer passes the size of the real
// kind, the same size that operator new was given.
void Obj::operator delete(void* object, std::size_t size) noexcept {
    ObjectMemory::Free(object, size);
}

// Being declared noreturn, this lets the defaults below that have a result type end without a
// return statement. Overloads share one message: both Erase forms read "Erase() can't be invoked
// on Obj of this type."
void Obj::ThrowUnsupported(const char* operation) {
    throw Common::FormatException("false", 17, "SDF/Obj", "IllegalFunctionException",
                                  "%s() can't be invoked on Obj of this type.", operation);
}

SDFDoc* Obj::GetDoc() const {
    return m_owner != nullptr ? m_owner->GetDoc() : nullptr;
}

// The load flag does not matter here, since a direct object is its own value and nothing has to be
// fetched.
Obj* Obj::GetDirectObj(bool) {
    return this;
}

const Obj* Obj::GetDirectObj(bool) const {
    return this;
}

Indirect* Obj::GetIndirectObj() {
    return m_owner;
}

const Indirect* Obj::GetIndirectObj() const {
    return m_owner;
}

bool Obj::IsBool() const {
    return false;
}

bool Obj::GetBool() const {
    ThrowUnsupported("GetBool");
}

void Obj::SetBool(bool) {
    ThrowUnsupported("SetBool");
}

bool Obj::IsNumber() const {
    return false;
}

double Obj::GetNumber() const {
    ThrowUnsupported("GetNumber");
}

void Obj::SetNumber(double) {
    ThrowUnsupported("SetNumber");
}

bool Obj::IsNull() const {
    return false;
}

bool Obj::IsString() const {
    return false;
}

const std::uint8_t* Obj::GetBuffer() const {
    ThrowUnsupported("GetBuffer");
}

FlexVector<std::uint8_t> Obj::GetRawBuffer() const {
    ThrowUnsupported("GetRawBuffer");
}

void Obj::GetAsPDFText(UString&) const {
    ThrowUnsupported("GetAsPDFText");
}

std::string Obj::GetAsPDFText() const {
    ThrowUnsupported("GetAsPDFText");
}

void Obj::SetString(const std::uint8_t*, std::uint32_t) {
    ThrowUnsupported("SetString");
}

void Obj::SetString(const UString&) {
    ThrowUnsupported("SetString");
}

bool Obj::IsName() const {
    return false;
}

const char* Obj::GetName() const {
    ThrowUnsupported("GetName");
}

void Obj::SetName(const char*) {
    ThrowUnsupported("SetName");
}

bool Obj::IsIndirect() const {
    return false;
}

// Without an owner there is no number to give, so this throws, as do GetGenNum and GetOffset;
// IsFree, IsMarked and IsDirty answer false instead. Test GetIndirectObj for null first when the
// object may be free-standing.
std::uint32_t Obj::GetObjNum() const {
    if (m_owner == nullptr) {
        ThrowUnsupported("GetObjNum");
    }
    return m_owner->GetObjNum();
}

std::uint16_t Obj::GetGenNum() const {
    if (m_owner == nullptr) {
        ThrowUnsupported("GetGenNum");
    }
    return m_owner->GetGenNum();
}

std::uint64_t Obj::GetOffset() const {
    if (m_owner == nullptr) {
        ThrowUnsupported("GetOffset");
    }
    return m_owner->GetOffset();
}

bool Obj::IsFree() const {
    return m_owner != nullptr && m_owner->IsFree();
}

// The mark is kept by the owner, not here: marking one value makes other values with the same
// owner read as marked too. Without an owner the call does nothing.
void Obj::SetMark(bool mark) {
    if (m_owner != nullptr) {
        m_owner->SetMark(mark);
    }
}

bool Obj::IsMarked() const {
    return m_owner != nullptr && m_owner->IsMarked();
}

bool Obj::IsLoaded() const {
    return true;
}

bool Obj::IsContainer() const {
    return false;
}

std::uint32_t Obj::Size() const {
    return 1;
}

DictIterator Obj::DictBegin() {
    ThrowUnsupported("DictBegin");
}

DictIterator Obj::DictBegin() const {
    ThrowUnsupported("DictBegin");
}

DictIterator Obj::DictEnd() {
    ThrowUnsupported("DictEnd");
}

DictIterator Obj::DictEnd() const {
    ThrowUnsupported("DictEnd");
}

bool Obj::IsDict() const {
    return false;
}

DictIterator Obj::Find(const Name&) const {
    ThrowUnsupported("Find");
}

Obj* Obj::FindObj(const Name&) const {
    ThrowUnsupported("FindObj");
}

DictIterator Obj::Get(const Name&) const {
    ThrowUnsupported("Get");
}

DictIterator Obj::Put(const Name&, Obj*) {
    ThrowUnsupported("Put");
}

void Obj::Erase(const Name&) {
    ThrowUnsupported("Erase");
}

void Obj::Erase(DictIterator) {
    ThrowUnsupported("Erase");
}

void Obj::Replace(DictIterator, Obj*) {
    ThrowUnsupported("Replace");
}

DictIterator Obj::Rename(DictIterator, StringRef) {
    ThrowUnsupported("Rename");
}

DictIterator Obj::Rename(StringRef, StringRef) {
    ThrowUnsupported("Rename");
}

bool Obj::IsArray() const {
    return false;
}

Obj* Obj::GetAt(std::uint32_t) const {
    ThrowUnsupported("GetAt");
}

Obj* Obj::Insert(std::uint32_t, Obj*) {
    ThrowUnsupported("Insert");
}

Obj* Obj::PushBack(Obj*) {
    ThrowUnsupported("PushBack");
}

void Obj::EraseAt(std::uint32_t) {
    ThrowUnsupported("EraseAt");
}

void Obj::Replace(std::uint32_t, Obj*) {
    ThrowUnsupported("Replace");
}

bool Obj::IsStream() const {
    return false;
}

// Unlike IsStream, this throws instead of answering false, so test IsStream first.
bool Obj::IsNewStream() const {
    ThrowUnsupported("IsNewStream");
}

std::size_t Obj::GetRawStreamLength() const {
    ThrowUnsupported("GetRawStreamLength");
}

std::unique_ptr<Filters::Filter> Obj::GetRawStream(bool) const {
    ThrowUnsupported("GetRawStream");
}

std::unique_ptr<Filters::Filter> Obj::GetDecodedStream(bool) const {
    ThrowUnsupported("GetDecodedStream");
}

// False asks for all filters to be applied. The call is virtual, so a kind that overrides just the
// bool form serves this one too.
std::unique_ptr<Filters::Filter> Obj::GetDecodedStream() const {
    return GetDecodedStream(false);
}

void Obj::SetStreamData(const std::uint8_t*, std::size_t, std::unique_ptr<Filters::Filter>) {
    ThrowUnsupported("SetStreamData");
}

std::uint32_t Obj::GetObjIndex(const Obj*) const {
    ThrowUnsupported("GetObjIndex");
}

// Passes the change up to the owner, with this object in place of a null argument:
// Number::SetNumber passes null, so the owner is told of the number itself. While there is no
// owner, the call leaves no trace.
void Obj::SetDirty(bool dirty, Obj* changed) {
    if (m_owner != nullptr) {
        m_owner->SetDirty(dirty, changed != nullptr ? changed : this);
    }
}

// The flag belongs to the owner, so clearing it through one value clears it for the others under
// the same owner.
void Obj::ClearDirty() {
    SetDirty(false, nullptr);
}

bool Obj::IsDirty() const {
    return m_owner != nullptr && m_owner->IsDirty();
}

bool Obj::IsSharedObj() const {
    return false;
}

bool Obj::IsDummyPage() const {
    return false;
}

void Obj::SetNumberNoSetDirty(double) {
    ThrowUnsupported("SetNumberNoSetDirty");
}

void DeleteDirectObj(Obj* obj) {
    if (obj == nullptr) {
        return;
    }
    // Other containers may still hold the shared null, so it must outlive this one. A reference
    // that is not shared would reach the delete below, so callers must pass direct children only.
    if (obj->IsSharedObj()) {
        obj->SetOwner(nullptr);
        return;
    }
    delete obj;
}

namespace {

// Present, and not a reference to a free object (asked without loading anything).
bool IsUsable(const Obj* obj) {
    // IsIndirect comes first because IsFree on a direct object answers for its owner: without it,
    // a value inside a free object would be rejected too.
    return obj != nullptr && !(obj->IsIndirect() && obj->IsFree());
}

}  // namespace

// The usable test runs before the kind test here and in the five functions below, so null is never
// dereferenced and a free reference is never asked for its kind.
bool ObjIsArray(const Obj* obj) {
    return IsUsable(obj) && obj->IsArray();
}

bool ObjIsDict(const Obj* obj) {
    return IsUsable(obj) && obj->IsDict();
}

bool ObjIsStream(const Obj* obj) {
    return IsUsable(obj) && obj->IsStream();
}

bool ObjIsName(const Obj* obj) {
    return IsUsable(obj) && obj->IsName();
}

bool ObjIsNumber(const Obj* obj) {
    return IsUsable(obj) && obj->IsNumber();
}

bool ObjIsString(const Obj* obj) {
    return IsUsable(obj) && obj->IsString();
}

}  // namespace SDF
}  // namespace qel

#include "SDF/Indirect.h"

#include <utility>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "SDF/AssocIndirectVst.h"
#include "SDF/DictIterator.h"
#include "SDF/Null.h"
#include "SDF/ObjVisitor.h"

namespace qel {
namespace SDF {

Indirect::Indirect(DocImpl* doc, Obj* value, std::uint64_t offset, std::uint32_t obj_num,
                   std::uint16_t gen_num, std::uint8_t flags)
    : m_ref(value),
      m_doc(doc),
      m_offset(offset),
      m_obj_num(obj_num),
      m_gen_num(gen_num),
      m_flags(flags) {
    if (value != nullptr) {
        AssocIndirectVst binder(*this);
        value->Accept(binder);
    }
}

Indirect::~Indirect() = default;

Obj* Indirect::GetRefObj() const {
    if (m_ref != nullptr) {
        return m_ref;
    }
    if (IsFree()) {
        Common::ReportWarning("false", 38, "SDF/Indirect", "GetRefObj",
                              "Corrupt PDF. Attempt to load a free object");
        Null* null = new Null();
        null->SetOwner(const_cast<Indirect*>(this));
        m_ref = null;
        return m_ref;
    }
    // An entry of no document has no file to load its value from.
    throw Common::FormatException("m_obj_parser.get() != NULL", 46, "SDF/SDFDocImpl", "LoadObj",
                                  "Document is not attached to a file");
}

void Indirect::Accept(ObjVisitor& visitor) {
    visitor.VisitIndirect(*this);
}

Obj* Indirect::Clone() const {
    return const_cast<Indirect*>(this);
}

Obj* Indirect::GetDirectObj(bool load) {
    return load ? GetRefObj() : m_ref;
}

const Obj* Indirect::GetDirectObj(bool load) const {
    return load ? GetRefObj() : m_ref;
}

std::uint16_t Indirect::GetGenNum() const {
    return (m_flags & kStateMask) == e_compressed ? 0 : m_gen_num;
}

void Indirect::SetMark(bool mark) {
    if (mark) {
        m_flags |= kMarkFlag;
    } else {
        m_flags &= ~kMarkFlag;
    }
}

void Indirect::SetDirty(bool dirty, Obj*) {
    if (dirty) {
        m_flags |= kModifiedFlag | kChangedFlag;
    } else {
        m_flags &= ~kModifiedFlag;
    }
}

Obj::Type Indirect::GetType() const {
    return GetRefObj()->GetType();
}

bool Indirect::IsBool() const {
    return GetRefObj()->IsBool();
}

bool Indirect::GetBool() const {
    return GetRefObj()->GetBool();
}

void Indirect::SetBool(bool value) {
    GetRefObj()->SetBool(value);
}

bool Indirect::IsNumber() const {
    return GetRefObj()->IsNumber();
}

double Indirect::GetNumber() const {
    return GetRefObj()->GetNumber();
}

void Indirect::SetNumber(double value) {
    GetRefObj()->SetNumber(value);
}

bool Indirect::IsNull() const {
    return GetRefObj()->IsNull();
}

bool Indirect::IsString() const {
    return GetRefObj()->IsString();
}

const std::uint8_t* Indirect::GetBuffer() const {
    return GetRefObj()->GetBuffer();
}

void Indirect::GetAsPDFText(UString& text) const {
    GetRefObj()->GetAsPDFText(text);
}

void Indirect::SetString(const std::uint8_t* bytes, std::uint32_t length) {
    GetRefObj()->SetString(bytes, length);
}

void Indirect::SetString(const UString& text) {
    GetRefObj()->SetString(text);
}

bool Indirect::IsName() const {
    return GetRefObj()->IsName();
}

const char* Indirect::GetName() const {
    return GetRefObj()->GetName();
}

void Indirect::SetName(const char* text) {
    GetRefObj()->SetName(text);
}

bool Indirect::IsContainer() const {
    return GetRefObj()->IsContainer();
}

std::uint32_t Indirect::Size() const {
    return GetRefObj()->Size();
}

DictIterator Indirect::DictBegin() {
    return GetRefObj()->DictBegin();
}

DictIterator Indirect::DictBegin() const {
    return GetRefObj()->DictBegin();
}

DictIterator Indirect::DictEnd() {
    return GetRefObj()->DictEnd();
}

DictIterator Indirect::DictEnd() const {
    return GetRefObj()->DictEnd();
}

bool Indirect::IsDict() const {
    return GetRefObj()->IsDict();
}

DictIterator Indirect::Find(const Name& key) const {
    return GetRefObj()->Find(key);
}

Obj* Indirect::FindObj(const Name& key) const {
    return GetRefObj()->FindObj(key);
}

DictIterator Indirect::Get(const Name& key) const {
    return GetRefObj()->Get(key);
}

DictIterator Indirect::Put(const Name& key, Obj* value) {
    return GetRefObj()->Put(key, value);
}

void Indirect::Erase(const Name& key) {
    GetRefObj()->Erase(key);
}

void Indirect::Erase(DictIterator pos) {
    GetRefObj()->Erase(pos);
}

void Indirect::Replace(DictIterator pos, Obj* value) {
    GetRefObj()->Replace(pos, value);
}

DictIterator Indirect::Rename(DictIterator pos, StringRef new_key) {
    return GetRefObj()->Rename(pos, new_key);
}

DictIterator Indirect::Rename(StringRef old_key, StringRef new_key) {
    return GetRefObj()->Rename(old_key, new_key);
}

bool Indirect::IsArray() const {
    return GetRefObj()->IsArray();
}

Obj* Indirect::GetAt(std::uint32_t index) const {
    return GetRefObj()->GetAt(index);
}

Obj* Indirect::Insert(std::uint32_t pos, Obj* value) {
    return GetRefObj()->Insert(pos, value);
}

Obj* Indirect::PushBack(Obj* value) {
    return GetRefObj()->PushBack(value);
}

void Indirect::EraseAt(std::uint32_t index) {
    GetRefObj()->EraseAt(index);
}

void Indirect::Replace(std::uint32_t pos, Obj* value) {
    GetRefObj()->Replace(pos, value);
}

bool Indirect::IsStream() const {
    return GetRefObj()->IsStream();
}

bool Indirect::IsNewStream() const {
    return GetRefObj()->IsNewStream();
}

std::size_t Indirect::GetRawStreamLength() const {
    return GetRefObj()->GetRawStreamLength();
}

std::unique_ptr<Filters::Filter> Indirect::GetRawStream(bool decrypt) const {
    return GetRefObj()->GetRawStream(decrypt);
}

std::unique_ptr<Filters::Filter> Indirect::GetDecodedStream(bool skip_last) const {
    return GetRefObj()->GetDecodedStream(skip_last);
}

void Indirect::SetStreamData(const std::uint8_t* data, std::size_t length,
                             std::unique_ptr<Filters::Filter> encoder) {
    GetRefObj()->SetStreamData(data, length, std::move(encoder));
}

std::uint32_t Indirect::GetObjIndex(const Obj* value) const {
    return GetRefObj()->GetObjIndex(value);
}
}  // namespace SDF
}  // namespace qel

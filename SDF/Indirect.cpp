/*
 * Implements a numbered object as the holder of a value that is loaded on first use. GetRefObj is
 * the gateway: the query and edit methods call it and forward to the value, so even a query may
 * load, warn or throw. With a document, loading and unloading run under its loading mutex, and
 * changes are reported to its cross-reference table and cache invalidator; an entry without a
 * document cannot load. Unload lets go of a value that can be parsed again, and SetDirty marks a
 * changed value so that Unload leaves it alone.
 */
#include "SDF/Indirect.h"

#include <mutex>
#include <utility>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "SDF/AssocIndirectVst.h"
#include "SDF/DictIterator.h"
#include "SDF/Null.h"
#include "SDF/ObjVisitor.h"
#include "SDF/Private/CacheInvalidator.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/LoadingLock.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {

// A null value leaves the entry unloaded until GetRefObj asks the document for it. The flags byte
// carries the state bits as well as the mark, modified and changed flags.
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

Indirect::Indirect(DocImpl* doc, Obj* value, std::uint64_t offset, std::uint32_t obj_num,
                   std::uint16_t gen_num, std::uint8_t flags, bool make_modified)
    : Indirect(doc, value, offset, obj_num, gen_num, flags) {
    // Registers with the table directly instead of through SetDirty, so no change is recorded with
    // the cache invalidator for an entry that is just being made.
    if (make_modified) {
        m_flags |= kModifiedFlag | kChangedFlag;
        if (m_doc != nullptr) {
            m_doc->GetXRef().MarkModified(this);
        }
    }
}

Indirect::~Indirect() {
    if (m_doc == nullptr || IsSharedObj()) {
        return;
    }
    // Caches still see the entry change as it goes; taking it into the modified set only to drop
    // it again on the next line would cost a hash insertion (and growth) per entry.
    m_flags |= kModifiedFlag;
    m_doc->GetCacheInvalidator().DropObject(*this);
    m_doc->GetXRef().UnmarkModified(this);
}

// This is const but fills m_ref, so even a query can change the entry. The free state matters only
// while m_ref is empty: an entry that has a value returns it whatever its state.
Obj* Indirect::GetRefObj() const {
    if (m_doc == nullptr) {
        if (m_ref == nullptr) {
            if (!IsFree()) {
                // An entry of no document has no file to load its value from.
                throw Common::FormatException("m_obj_parser.get() != NULL", 46, "SDF/SDFDocImpl",
                                              "LoadObj", "Document is not attached to a file");
            }
            Common::ReportWarning("false", 38, "SDF/Indirect", "GetRefObj",
                                  "Corrupt PDF. Attempt to load a free object");
            // There is no document to lend a shared null, so the entry gets one of its own.
            // Keeping it in m_ref means the warning comes once, not on every call.
            Null* null = new Null();
            null->SetOwner(const_cast<Indirect*>(this));
            m_ref = null;
        }
        return m_ref;
    }
    const LoadingLock lock(m_doc->GetLoadingMutex());
    // Checked under the lock, so a thread that waited while another one loaded finds the value and
    // does not load it again.
    if (m_ref != nullptr) {
        return m_ref;
    }
    if (IsFree()) {
        Common::ReportWarning("false", 38, "SDF/Indirect", "GetRefObj",
                              "Corrupt PDF. Attempt to load a free object");
        m_ref = m_doc->GetSharedNull();
        return m_ref;
    }
    m_doc->LoadObj(*const_cast<Indirect*>(this));
    return m_ref;
}

// Pointers and iterators into the old value are dead after it is unloaded; the next GetRefObj
// loads a new one, possibly at another address.
void Indirect::Unload() {
    if (m_doc == nullptr) {
        return;
    }
    const LoadingLock lock(m_doc->GetLoadingMutex());
    // An unloaded edit would be lost: a modified value stays until it is saved. A free entry
    // has nothing to parse again (entry 0 holds the trailer), and the shared null entry must
    // keep referring to the shared null.
    if (m_ref == nullptr || IsDirty() || IsFree() || IsSharedObj()) {
        return;
    }
    if (m_ref->GetDoc() != nullptr) {
        // The loading mutex is already held here, so code that needs both must take them in this
        // order or risk a deadlock.
        const std::lock_guard<std::recursive_mutex> resources(m_doc->GetResourceMutex());
        m_doc->RemoveCachedResource(*m_ref);
    }
    // The caches are told while the object still exists; after the deletion the reference would
    // dangle.
    m_doc->GetCacheInvalidator().DropObject(*m_ref);
    DeleteDirectObj(m_ref);
    m_ref = nullptr;
}

// Takes ownership out of the holder, which is empty afterwards. With `associate` an earlier value
// is deleted and the new one bound; without it the pointer is just stored, with neither deletion
// nor binding.
void Indirect::TakeValue(std::unique_ptr<Obj>& holder, bool associate) {
    const LoadingLock lock(m_doc != nullptr ? &m_doc->GetLoadingMutex() : nullptr);
    Obj* value = holder.release();
    if (associate) {
        Bind(value);
    } else {
        m_ref = value;
    }
}

void Indirect::Bind(Obj* value) {
    // Binding the value already held must not delete it. The binder below still runs, so a value
    // stored by TakeValue without association can be bound later by passing it again.
    if (m_ref != value) {
        DeleteDirectObj(m_ref);
        m_ref = value;
    }
    if (value != nullptr) {
        AssocIndirectVst binder(*this);
        value->Accept(binder);
    }
}

// Replaces just the state bits and keeps the mark, modified and changed flags. A state outside
// kStateMask would spill into those flags.
void Indirect::SetState(State state) {
    m_flags = static_cast<std::uint8_t>((m_flags & ~kStateMask) | state);
}

void Indirect::Accept(ObjVisitor& visitor) {
    visitor.VisitIndirect(*this);
}

SDFDoc* Indirect::GetDoc() const {
    return m_doc != nullptr ? m_doc->GetHandle() : nullptr;
}

// Gives the entry itself, so whoever clones a reference goes on sharing the same numbered object.
// The result is not new and must not be deleted as if it were.
Obj* Indirect::Clone() const {
    return const_cast<Indirect*>(this);
}

Obj* Indirect::GetDirectObj(bool load) {
    // The const reference picks the const overload; calling GetDirectObj on `this` would recurse
    // without end.
    const Indirect& self = *this;
    return const_cast<Obj*>(self.GetDirectObj(load));
}

const Obj* Indirect::GetDirectObj(bool load) const {
    if (m_doc == nullptr) {
        return load ? GetRefObj() : m_ref;
    }
    const LoadingLock lock(m_doc->GetLoadingMutex());
    // GetRefObj takes the same lock again on this thread, so the mutex has to allow nested
    // locking. With `load` false an unloaded entry gives null.
    if (m_ref == nullptr && load) {
        return GetRefObj();
    }
    return m_ref;
}

// In PDF, objects kept in object streams have generation 0, so a compressed entry with 7 in
// m_gen_num still reports 0.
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

void Indirect::SetDirty(bool dirty, Obj* changed) {
    if (!dirty) {
        // kChangedFlag stays set, so the entry still shows that it was changed at some time after
        // its modified state is cleared.
        m_flags &= ~kModifiedFlag;
        if (m_doc != nullptr) {
            m_doc->GetXRef().UnmarkModified(this);
        }
        return;
    }
    if (m_doc != nullptr) {
        // Only the step from clean to modified goes to the table, so the flag must be raised after
        // this test. RecordChange runs even when the entry is already modified, because `changed`
        // may be another object this time.
        if ((m_flags & kModifiedFlag) == 0) {
            m_doc->GetXRef().MarkModified(this);
        }
        m_doc->GetCacheInvalidator().RecordChange(*this, changed);
    }
    m_flags |= kModifiedFlag | kChangedFlag;
}

// Compares identity, not value: another null object is not the shared one.
bool Indirect::IsSharedObj() const {
    return m_doc != nullptr && m_doc->GetSharedNullEntry() == this;
}

// This and the forwarders below hold the loading lock only inside GetRefObj, not during the call
// on the value, so the caller has to keep Unload from running meanwhile.
Obj::Type Indirect::GetType() const {
    return GetRefObj()->GetType();
}

bool Indirect::IsBool() const {
    return GetRefObj()->IsBool();
}

bool Indirect::GetBool() const {
    return GetRefObj()->GetBool();
}

// The setter forwards to the value and does not touch the flags of this entry itself. On a free
// entry of a document that has no value yet, the call lands on the shared null.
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

// The pointer comes from the loaded value, so it must not be used once Unload or Bind has deleted
// that value.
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

// Iterators belong to the loaded value: begin and end must come from the same load, with no Unload
// between them.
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
    // The encoder is taken by value and moved on, so the caller has given it up even if the
    // forwarded call throws.
    GetRefObj()->SetStreamData(data, length, std::move(encoder));
}

std::uint32_t Indirect::GetObjIndex(const Obj* value) const {
    return GetRefObj()->GetObjIndex(value);
}

// Takes the current size of the table as its number and starts without a value. Being free, it
// gives the shared null, with a warning, when first read. The final `true` puts it in the modified
// set through the base constructor, without SetDirty.
DummyPage::DummyPage(DocImpl& doc)
    : Indirect(&doc, nullptr, 0, doc.GetXRef().GetSize(), 0, e_free, true) {}

// Rejects false as well as true, so the modified flag cannot be cleared this way. Destruction is
// unaffected, since the Indirect destructor goes to the table directly.
void DummyPage::SetDirty(bool, Obj*) {
    ThrowUnsupported("SetDirty");
}

}  // namespace SDF
}  // namespace qel

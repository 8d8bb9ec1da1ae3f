/*
 * Makes a stream usable wherever a dictionary is, by passing each dictionary operation to the Dict
 * that the concrete class returns from GetStreamDict. No state is kept here, so iterators obtained
 * from a stream are the dictionary's own and go back to it in Erase, Replace and Rename.
 */
#include "SDF/Stream.h"

#include "SDF/Dict.h"
#include "SDF/ObjVisitor.h"

namespace qel {
namespace SDF {

void Stream::Accept(ObjVisitor& visitor) {
    visitor.VisitStream(*this);
}

std::uint32_t Stream::Size() const {
    // This is the size of the dictionary, not of the data; GetRawStreamLength answers for the
    // bytes.
    return GetStreamDict().Size();
}

DictIterator Stream::DictBegin() {
    return GetStreamDict().DictBegin();
}

DictIterator Stream::DictBegin() const {
    // The cast only selects the other overload, which changes nothing itself: GetStreamDict is
    // const and already returns a modifiable dictionary.
    return const_cast<Stream*>(this)->DictBegin();
}

DictIterator Stream::DictEnd() {
    return GetStreamDict().DictEnd();
}

DictIterator Stream::DictEnd() const {
    return const_cast<Stream*>(this)->DictEnd();
}

DictIterator Stream::Find(const Name& key) const {
    return GetStreamDict().Find(key);
}

Obj* Stream::FindObj(const Name& key) const {
    return GetStreamDict().FindObj(key);
}

DictIterator Stream::Get(const Name& key) const {
    return GetStreamDict().Get(key);
}

DictIterator Stream::Put(const Name& key, Obj* value) {
    return GetStreamDict().Put(key, value);
}

void Stream::Erase(const Name& key) {
    GetStreamDict().Erase(key);
}

void Stream::Erase(DictIterator pos) {
    GetStreamDict().Erase(pos);
}

void Stream::Replace(DictIterator pos, Obj* value) {
    GetStreamDict().Replace(pos, value);
}

DictIterator Stream::Rename(DictIterator pos, StringRef new_key) {
    return GetStreamDict().Rename(pos, new_key);
}

DictIterator Stream::Rename(StringRef old_key, StringRef new_key) {
    return GetStreamDict().Rename(old_key, new_key);
}

}  // namespace SDF
}  // namespace qel

// A position in a dictionary: one entry (its key and value) or the end. Entries come in key
// order; a position stays valid until its entry is erased.
#pragma once

#include <cstddef>
#include <map>
#include <utility>

#include "SDF/Obj.h"

namespace qel {
namespace SDF {

// Gives the pieces of a standard container from the memory objects take theirs from.
template <class T>
struct ObjPieceAllocator {
    using value_type = T;
    ObjPieceAllocator() = default;
    template <class U>
    ObjPieceAllocator(const ObjPieceAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Obj::operator new(n * sizeof(T))); }
    void deallocate(T* piece, std::size_t n) { Obj::operator delete(piece, n * sizeof(T)); }
    template <class U>
    bool operator==(const ObjPieceAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const ObjPieceAllocator<U>&) const {
        return false;
    }
};

// The entries of a dictionary: owned key names (ordered by their texts) and their values.
using DictMap =
    std::map<Name*, Obj*, Obj::NameCompare, ObjPieceAllocator<std::pair<Name* const, Obj*>>>;

class DictIterator {
public:
    DictIterator(DictMap::iterator pos, DictMap::iterator end) : m_pos(pos), m_end(end) {}

    // The key and the value of the entry; not to be asked at the end.
    Name* Key() const { return m_pos->first; }
    Obj* Value() const { return m_pos->second; }
    // Moves to the next entry in key order; nothing at the end.
    void Next() {
        if (m_pos != m_end) {
            ++m_pos;
        }
    }
    // False at the end.
    bool HasNext() const { return m_pos != m_end; }

    bool operator==(const DictIterator& other) const { return m_pos == other.m_pos; }
    bool operator!=(const DictIterator& other) const { return m_pos != other.m_pos; }

private:
    friend class Dict;
    DictMap::iterator GetPosition() const { return m_pos; }

    DictMap::iterator m_pos;
    DictMap::iterator m_end;
};

}  // namespace SDF
}  // namespace qel

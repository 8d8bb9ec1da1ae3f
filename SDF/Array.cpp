/*
 * Keeps a sequence of object pointers in which direct elements belong to the array and indirect
 * ones are only referenced. Insertion and replacement place the value first, then mark the array
 * dirty, and alter the vector last. Elements that leave the array go through DisposeOfChild, which
 * deals with both kinds.
 */
#include "SDF/Array.h"

#include <memory>

#include "Common/Exception.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/ObjVisitor.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/Array";
constexpr const char* kDifferentDocuments = "Objects cannot belong to different documents";

}  // namespace

Array::Array(std::uint32_t capacity) {
    m_elements.reserve(capacity);
}

Array::~Array() {
    Clear();
}

void Array::Clear() {
    for (Obj* element : m_elements) {
        DisposeOfChild(element);
    }
    m_elements.clear();
}

void Array::Accept(ObjVisitor& visitor) {
    visitor.VisitArray(*this);
}

Obj* Array::Clone() const {
    // Room for all elements is reserved up front, so push_back does not reallocate between cloning
    // an element and storing it. The unique_ptr frees the partial copy if a Clone throws; on
    // success the caller owns the result.
    auto copy = std::make_unique<Array>(Size());
    for (const Obj* element : m_elements) {
        copy->m_elements.push_back(element->Clone());
    }
    return copy.release();
}

void Array::ThrowIndexOutOfRange() {
    throw Common::FormatException("index<size()", 52, kFile, "GetAt",
                                  "Array::GetAt - Index is out of range");
}

Obj* Array::Insert(std::uint32_t pos, Obj* value) {
    if (value == nullptr) {
        throw Common::FormatException("obj", 60, kFile, "Insert", "Obj can't be NULL (0)");
    }
    PlaceIntoContainer(*this, *value, kDifferentDocuments, "Insert", kFile);
    // Every change is marked before it is made: a mark that the owner refuses (a dummy page's)
    // leaves the array as it was and the value with the caller.
    SetDirty(true, nullptr);
    if (pos < Size()) {
        m_elements.insert(m_elements.begin() + pos, value);
    } else {
        // A position at or past the end appends: position 7 in an array of three puts the value at
        // index 3. PushBack relies on this.
        m_elements.push_back(value);
    }
    return value;
}

Obj* Array::PushBack(Obj* value) {
    return Insert(kNotFound, value);
}

Obj* Array::PushFront(Obj* value) {
    return Insert(0, value);
}

void Array::EraseAt(std::uint32_t index) {
    if (index >= Size()) {
        return;
    }
    SetDirty(true, nullptr);
    DisposeOfChild(m_elements[index]);
    m_elements.erase(m_elements.begin() + index);
}

void Array::Replace(std::uint32_t pos, Obj* value) {
    if (value == nullptr) {
        throw Common::FormatException("obj", 91, kFile, "Replace", "Obj can't be NULL (0)");
    }
    PlaceIntoContainer(*this, *value, kDifferentDocuments, "Replace", kFile);
    if (pos >= Size()) {
        throw Common::FormatException("pos < size()", 95, kFile, "Replace",
                                      "Array::Replace: Index is out of range");
    }
    Obj*& element = m_elements[pos];
    // Putting an element over itself must stop here, or a direct one would be disposed of and its
    // pointer stored again.
    if (element == value) {
        return;
    }
    SetDirty(true, nullptr);
    DisposeOfChild(element);
    element = value;
}

std::uint32_t Array::GetObjIndex(const Obj* value) const {
    for (std::uint32_t i = 0; i < Size(); ++i) {
        // Compares pointers, so an equal but separate object is not found; of duplicates the first
        // index is given.
        if (m_elements[i] == value) {
            return i;
        }
    }
    return kNotFound;
}

}  // namespace SDF
}  // namespace qel

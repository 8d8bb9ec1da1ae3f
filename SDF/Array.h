// The array kind: a sequence of objects, each a direct object the array owns or an indirect
// object it references. Elements are never none.
#pragma once

#include <cstdint>
#include <vector>

#include "SDF/Container.h"
#include "SDF/ObjPieces.h"

namespace qel {
namespace SDF {

class Array final : public Container {
public:
    Array() = default;
    // Empty, with room reserved for `capacity` elements.
    explicit Array(std::uint32_t capacity);
    // Disposes of every direct element (the shared null only loses its owner).
    ~Array() override;

    Type GetType() const override { return e_array; }
    void Accept(ObjVisitor& visitor) override;
    // Each element cloned in order: direct elements are copied deeply, references stay.
    Obj* Clone() const override;
    void Write(Filters::FilterWriter& writer, const ObjWriteContext* context) override;
    bool IsContainer() const override { return true; }
    std::uint32_t Size() const override { return static_cast<std::uint32_t>(m_elements.size()); }
    bool IsArray() const override { return true; }
    Obj* GetAt(std::uint32_t index) const override {
        if (index >= m_elements.size()) {
            ThrowIndexOutOfRange();
        }
        return m_elements[index];
    }
    Obj* Insert(std::uint32_t pos, Obj* value) override;
    Obj* PushBack(Obj* value) override;
    // Nothing happens for an index past the end.
    void EraseAt(std::uint32_t index) override;
    using Obj::Replace;
    void Replace(std::uint32_t pos, Obj* value) override;
    std::uint32_t GetObjIndex(const Obj* value) const override;

    // Inserts at position 0; gives `value`.
    Obj* PushFront(Obj* value);

    // Removes every element as the destructor does; marks nothing.
    void Clear();

private:
    [[noreturn]] static void ThrowIndexOutOfRange();

    std::vector<Obj*, ObjPieceAllocator<Obj*>> m_elements;
};

}  // namespace SDF
}  // namespace qel

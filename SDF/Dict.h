// The dictionary kind: entries of an owned key name and a value (a direct object the dictionary
// owns or an indirect object it references), unique by key text and kept in key order in a
// sorted list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "SDF/Container.h"
#include "SDF/DictIterator.h"

namespace qel {
namespace SDF {

class Dict : public Container {
public:
    Dict() = default;
    // Empty, with room reserved for `capacity` entries, so that as many puts of new keys take
    // no larger list.
    explicit Dict(std::uint32_t capacity);
    // Disposes of every key and every direct value (the shared null only loses its owner).
    ~Dict() override;

    Type GetType() const override { return e_dict; }
    void Accept(ObjVisitor& visitor) override;
    // Each value and key cloned, in key order: direct values are copied deeply, references stay.
    Obj* Clone() const override;
    void Write(Filters::FilterWriter& writer, const ObjWriteContext* context) override;
    bool IsContainer() const override { return true; }
    std::uint32_t Size() const override;
    DictIterator DictBegin() override;
    DictIterator DictBegin() const override;
    DictIterator DictEnd() override;
    DictIterator DictEnd() const override;
    bool IsDict() const override { return true; }
    DictIterator Find(const Name& key) const override;
    Obj* FindObj(const Name& key) const override;
    DictIterator Get(const Name& key) const override;
    DictIterator Put(const Name& key, Obj* value) override;
    // Nothing happens for a missing key.
    void Erase(const Name& key) override;
    void Erase(DictIterator pos) override;
    using Obj::Replace;
    void Replace(DictIterator pos, Obj* value) override;
    DictIterator Rename(DictIterator pos, StringRef new_key) override;
    DictIterator Rename(StringRef old_key, StringRef new_key) override;

    // Removes every entry as the destructor does; marks nothing.
    void Clear();

private:
    // The object interface hands out positions for change from its const queries too.
    DictEntries& Entries() const { return const_cast<DictEntries&>(m_entries); }
    DictIterator Position(std::size_t index) const;
    // The place of the entry with the key's text, or where it would go, and whether it is there.
    std::size_t Search(const Name& key, bool& found) const;
    // Disposes of the key and a direct value of the entry at `index` and removes it.
    void EraseEntry(std::size_t index);

    // The entries in key order.
    DictEntries m_entries;
};

}  // namespace SDF
}  // namespace qel

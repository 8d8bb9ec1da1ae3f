// The indirect object: one entry of a document's object table, with its number, generation,
// place in the file, state and the value it refers to. The entry answers the identity
// questions itself and forwards every question about the value to the referenced object.
// Inside a container an indirect object stands as a reference; containers never own it.
//
// This declares what the object kinds, containers and visitors rely on. Loading a value from
// the file, the document's record of modified entries and the unloading of values belong to
// the object table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "SDF/Obj.h"

namespace qel {
namespace SDF {

class DocImpl;

class Indirect : public Obj {
public:
    // The state, flag bits 0-1.
    enum State : std::uint8_t {
        e_free = 0,
        e_in_use = 1,
        e_compressed = 2,
    };
    static constexpr std::uint32_t kStateMask = 0x3;
    // Modified (dirty).
    static constexpr std::uint32_t kModifiedFlag = 0x4;
    // The traversal mark of SetMark and IsMarked.
    static constexpr std::uint32_t kMarkFlag = 0x8;
    // Changed since the last undo increment; set with the modified flag.
    static constexpr std::uint32_t kChangedFlag = 0x10;

    // An entry of `doc`'s table (none: an entry of no document) with the given flags, not
    // marked modified. A given value becomes the referenced object, and every direct object in
    // it names this entry as its owner.
    Indirect(DocImpl* doc, Obj* value, std::uint64_t offset, std::uint32_t obj_num,
             std::uint16_t gen_num, std::uint8_t flags);
    // Leaves the referenced object alone: whoever deletes entries deals with the values first.
    ~Indirect() override;

    // The referenced object, loaded on demand; never none. A free entry refers to a null.
    Obj* GetRefObj() const;

    // Operations answered by the entry itself.
    Type GetType() const override;
    void Accept(ObjVisitor& visitor) override;
    // The entry itself: an indirect object is never copied.
    Obj* Clone() const override;
    Obj* GetDirectObj(bool load) override;
    const Obj* GetDirectObj(bool load) const override;
    Indirect* GetIndirectObj() override { return this; }
    const Indirect* GetIndirectObj() const override { return this; }
    bool IsIndirect() const override { return true; }
    std::uint32_t GetObjNum() const override { return m_obj_num; }
    // 0 for a compressed entry, whose generation field holds its index in the object stream.
    std::uint16_t GetGenNum() const override;
    std::uint64_t GetOffset() const override { return m_offset; }
    bool IsFree() const override { return (m_flags & kStateMask) == e_free; }
    void SetMark(bool mark) override;
    bool IsMarked() const override { return (m_flags & kMarkFlag) != 0; }
    bool IsLoaded() const override { return m_ref != nullptr; }
    void SetDirty(bool dirty, Obj* changed) override;
    bool IsDirty() const override { return (m_flags & kModifiedFlag) != 0; }

    // Operations forwarded to the referenced object.
    bool IsBool() const override;
    bool GetBool() const override;
    void SetBool(bool value) override;
    bool IsNumber() const override;
    double GetNumber() const override;
    void SetNumber(double value) override;
    bool IsNull() const override;
    bool IsString() const override;
    const std::uint8_t* GetBuffer() const override;
    using Obj::GetAsPDFText;
    void GetAsPDFText(UString& text) const override;
    void SetString(const std::uint8_t* bytes, std::uint32_t length) override;
    void SetString(const UString& text) override;
    bool IsName() const override;
    const char* GetName() const override;
    void SetName(const char* text) override;
    bool IsContainer() const override;
    std::uint32_t Size() const override;
    DictIterator DictBegin() override;
    DictIterator DictBegin() const override;
    DictIterator DictEnd() override;
    DictIterator DictEnd() const override;
    bool IsDict() const override;
    DictIterator Find(const Name& key) const override;
    Obj* FindObj(const Name& key) const override;
    DictIterator Get(const Name& key) const override;
    DictIterator Put(const Name& key, Obj* value) override;
    void Erase(const Name& key) override;
    void Erase(DictIterator pos) override;
    void Replace(DictIterator pos, Obj* value) override;
    DictIterator Rename(DictIterator pos, StringRef new_key) override;
    DictIterator Rename(StringRef old_key, StringRef new_key) override;
    bool IsArray() const override;
    Obj* GetAt(std::uint32_t index) const override;
    Obj* Insert(std::uint32_t pos, Obj* value) override;
    Obj* PushBack(Obj* value) override;
    void EraseAt(std::uint32_t index) override;
    void Replace(std::uint32_t pos, Obj* value) override;
    bool IsStream() const override;
    bool IsNewStream() const override;
    std::size_t GetRawStreamLength() const override;
    std::unique_ptr<Filters::Filter> GetRawStream(bool decrypt) const override;
    using Obj::GetDecodedStream;
    std::unique_ptr<Filters::Filter> GetDecodedStream(bool skip_last) const override;
    void SetStreamData(const std::uint8_t* data, std::size_t length,
                       std::unique_ptr<Filters::Filter> encoder) override;
    std::uint32_t GetObjIndex(const Obj* value) const override;

private:
    // The value, owned by the entry; none until loaded.
    mutable Obj* m_ref;
    DocImpl* m_doc;
    std::uint64_t m_offset;
    std::uint32_t m_obj_num;
    std::uint16_t m_gen_num;
    std::uint32_t m_flags;
};

}  // namespace SDF
}  // namespace qel

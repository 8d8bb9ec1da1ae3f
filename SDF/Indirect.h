// The indirect object: one entry of a document's object table, with its number, generation,
// place in the file, state and the value it refers to. The value is parsed from the file on the
// first access that needs it (under the document's loading mutex) and kept until the entry is
// unloaded or destroyed. The entry answers the identity questions itself and forwards every
// question about the value to the referenced object. Inside a container an indirect object
// stands as a reference; containers never own it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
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
    static constexpr std::uint8_t kStateMask = 0x3;
    // Modified (dirty).
    static constexpr std::uint8_t kModifiedFlag = 0x4;
    // The traversal mark of SetMark and IsMarked.
    static constexpr std::uint8_t kMarkFlag = 0x8;
    // Changed since the last undo increment; set with the modified flag.
    static constexpr std::uint8_t kChangedFlag = 0x10;
    // The offset of a placeholder whose place in the file is not known yet.
    static constexpr std::uint64_t kUnknownOffset = ~static_cast<std::uint64_t>(0);

    // An entry of `doc`'s table (none: an entry of no document) with the given flags, not
    // marked modified. A given value becomes the referenced object, and every direct object in
    // it names this entry as its owner.
    Indirect(DocImpl* doc, Obj* value, std::uint64_t offset, std::uint32_t obj_num,
             std::uint16_t gen_num, std::uint8_t flags);
    // The same; with make_modified the modified and changed bits are set and the entry is
    // added to the document's set of modified entries.
    Indirect(DocImpl* doc, Obj* value, std::uint64_t offset, std::uint32_t obj_num,
             std::uint16_t gen_num, std::uint8_t flags, bool make_modified);
    // Tells the document's cache invalidator that the entry goes and takes it out of the set of
    // modified entries. The referenced object is left alone: whoever deletes entries deals with
    // the values first.
    ~Indirect() override;

    // The referenced object, loaded on demand; never none. A free entry refers to the
    // document's shared null (a null of its own without a document).
    Obj* GetRefObj() const;
    // Drops the loaded value so that the next access parses it again. A modified value is
    // kept, so that no edit is lost; free entries and the shared null entry keep their values.
    void Unload();
    // Takes the object out of the holder and makes it the referenced object; with `associate`
    // the current value is released first and every direct object in the new one names this
    // entry as its owner.
    void TakeValue(std::unique_ptr<Obj>& holder, bool associate);

    // The document implementation of the table that holds the entry, or none.
    DocImpl* GetDocImpl() const { return m_doc; }
    State GetState() const { return static_cast<State>(m_flags & kStateMask); }
    // Changes the state bits only.
    void SetState(State state);
    void SetOffset(std::uint64_t offset) { m_offset = offset; }
    void SetObjNum(std::uint32_t obj_num) { m_obj_num = obj_num; }
    // The generation field as stored: for a compressed entry the index inside its object
    // stream.
    std::uint16_t GetGenField() const { return m_gen_num; }
    void SetGenField(std::uint16_t gen_num) { m_gen_num = gen_num; }
    // The changed-since-the-last-undo-increment bit, which only the writer clears.
    bool IsChanged() const { return (m_flags & kChangedFlag) != 0; }
    void ClearChanged() { m_flags &= ~kChangedFlag; }

    // Operations answered by the entry itself.
    Type GetType() const override;
    void Accept(ObjVisitor& visitor) override;
    SDFDoc* GetDoc() const override;
    // The entry itself: an indirect object is never copied.
    Obj* Clone() const override;
    // A reference: the object number, the generation and "R"; "null" for a free entry and for
    // the shared null entry of a missing object.
    void Write(Filters::FilterWriter& writer, const ObjWriteContext* context) override;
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
    // True only for the document's shared null entry.
    bool IsSharedObj() const override;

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
    friend class DocImpl;

    // Releases the current value (unless it is `value`), stores `value` and makes every direct
    // object in it name this entry as its owner. The caller holds the loading mutex.
    void Bind(Obj* value);

    // The value, owned by the entry (except the document's shared null); none until loaded.
    mutable Obj* m_ref;
    DocImpl* m_doc;
    std::uint64_t m_offset;
    std::uint32_t m_obj_num;
    std::uint16_t m_gen_num;
    // The state and the flag bits above; one byte, so that an entry takes no padding beyond
    // its fields (a table holds one entry per object of the file).
    std::uint8_t m_flags;
};

// The standing for a page that the page tree cannot give: an entry numbered after the last
// entry of the table, free and marked modified until the page code gives it a blank page.
// Marking it dirty is refused.
class DummyPage : public Indirect {
public:
    explicit DummyPage(DocImpl& doc);

    void SetDirty(bool dirty, Obj* changed) override;
    bool IsDummyPage() const override { return true; }
};

// Unloads every indirect object reachable from `obj` through dictionaries, streams and arrays,
// each visited once (`visited` holds the objects met); free entries are not entered. Raises
// "Exceeds maximum nesting level" for a graph deeper than the tokenizer's nesting limit.
void UnloadObjGraph(Obj* obj, std::set<Obj*>& visited);

}  // namespace SDF
}  // namespace qel

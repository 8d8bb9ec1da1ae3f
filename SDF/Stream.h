// The abstract stream kind: a dictionary plus a run of bytes. A stream answers the dictionary
// operations through its dictionary; where the bytes live and how they are read, decoded and
// replaced belong to the concrete stream class.
#pragma once

#include <cstddef>
#include <memory>

#include "SDF/Container.h"

namespace qel {
namespace SDF {

class Stream : public Container {
public:
    Type GetType() const override { return e_stream; }
    void Accept(ObjVisitor& visitor) override;
    bool IsContainer() const override { return true; }
    bool IsStream() const override { return true; }

    // The stream's dictionary.
    virtual Dict& GetStreamDict() const = 0;

    // Dictionary operations, forwarded to the dictionary.
    std::uint32_t Size() const override;
    DictIterator DictBegin() override;
    DictIterator DictBegin() const override;
    DictIterator DictEnd() override;
    DictIterator DictEnd() const override;
    DictIterator Find(const Name& key) const override;
    Obj* FindObj(const Name& key) const override;
    DictIterator Get(const Name& key) const override;
    DictIterator Put(const Name& key, Obj* value) override;
    void Erase(const Name& key) override;
    void Erase(DictIterator pos) override;
    using Obj::Replace;
    void Replace(DictIterator pos, Obj* value) override;
    DictIterator Rename(DictIterator pos, StringRef new_key) override;
    DictIterator Rename(StringRef old_key, StringRef new_key) override;

    std::size_t GetRawStreamLength() const override = 0;
    std::unique_ptr<Filters::Filter> GetRawStream(bool decrypt) const override = 0;
    using Obj::GetDecodedStream;
    std::unique_ptr<Filters::Filter> GetDecodedStream(bool skip_last) const override = 0;

    // When "Length" is an indirect object, unloads it (and what it reaches), so that it is
    // parsed again on its next use.
    void UnloadIndirectLength();

protected:
    Stream() = default;
};

}  // namespace SDF
}  // namespace qel

// The abstract stream kind: a dictionary plus a run of bytes. This declares what the object
// kinds and the visitors rely on; where the bytes live and how they are read, decoded and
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

    std::size_t GetRawStreamLength() const override = 0;
    std::unique_ptr<Filters::Filter> GetRawStream(bool decrypt) const override = 0;
    using Obj::GetDecodedStream;
    std::unique_ptr<Filters::Filter> GetDecodedStream(bool skip_last) const override = 0;

protected:
    Stream() = default;
};

}  // namespace SDF
}  // namespace qel

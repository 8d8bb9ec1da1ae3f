// The null kind. One null per document carries the shared flag: the document's shared null,
// which any number of containers may hold at once and none deletes.
#pragma once

#include <memory>

#include "SDF/Obj.h"

namespace qel {
namespace SDF {

class Null : public Obj {
public:
    // A null with the shared flag as given; only a document makes its shared null.
    explicit Null(bool shared = false) : m_shared(shared) {}

    // A new null, shared flag clear.
    static std::unique_ptr<Null> Create();

    Type GetType() const override { return e_null; }
    void Accept(ObjVisitor& visitor) override;
    // A new null with the shared flag clear, also for the shared null.
    Obj* Clone() const override;
    void Write(Filters::FilterWriter& writer, const ObjWriteContext* context) override;
    bool IsNull() const override { return true; }
    bool IsSharedObj() const override { return m_shared; }

private:
    bool m_shared;
};

}  // namespace SDF
}  // namespace qel

// The boolean kind.
#pragma once

#include "SDF/Obj.h"

namespace qel {
namespace SDF {

class Bool : public Obj {
public:
    explicit Bool(bool value) : m_value(value) {}

    Type GetType() const override { return e_bool; }
    void Accept(ObjVisitor& visitor) override;
    Obj* Clone() const override;
    void Write(Filters::FilterWriter& writer, const ObjWriteContext* context) override;
    bool IsBool() const override { return true; }
    bool GetBool() const override { return m_value; }
    // Marks dirty, before storing, only when the value changes.
    void SetBool(bool value) override;

private:
    bool m_value;
};

}  // namespace SDF
}  // namespace qel

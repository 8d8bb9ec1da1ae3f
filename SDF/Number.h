// The number kind (a double), and the number that keeps its token text as read from a file.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"
#include "SDF/Obj.h"

namespace qel {
namespace SDF {

class Number : public Obj {
public:
    explicit Number(double value) : m_value(value) {}

    Type GetType() const override { return e_number; }
    void Accept(ObjVisitor& visitor) override;
    // A plain number with the same value.
    Obj* Clone() const override;
    void Write(Filters::FilterWriter& writer, const ObjWriteContext* context) override;
    bool IsNumber() const override { return true; }
    double GetNumber() const override { return m_value; }
    // Stores, then marks dirty, unless the value is equal to the stored one (a NaN on either
    // side always counts as a change).
    void SetNumber(double value) override;
    void SetNumberNoSetDirty(double value) override { m_value = value; }

private:
    double m_value;
};

// A number made by a parser that keeps the token text exactly as it stood in the input, for
// the file writer to write it back unchanged. It behaves as a plain number in every operation.
class OriginalStringNumber : public Number {
public:
    OriginalStringNumber(double value, StringRef token);

    StringRef GetOriginalText() const;

private:
    FlexVector<char> m_token;
};

}  // namespace SDF
}  // namespace qel

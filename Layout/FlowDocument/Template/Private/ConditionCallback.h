// Boolean conditions of templates: a condition evaluates to a boolean and describes itself as
// text. The fixed condition holds one value; the process keeps one shared false condition.
#pragma once

#include <memory>

namespace qel {

class iStringStream;

namespace Layout {

class iConditionCallback {
public:
    virtual ~iConditionCallback() = default;
    virtual bool Evaluate() const = 0;
    virtual void Describe(iStringStream& out) const = 0;
};

class SimpleConditionCallback final : public iConditionCallback {
public:
    explicit SimpleConditionCallback(bool value) : m_value(value) {}

    bool Evaluate() const override { return m_value; }
    // "True" or "False".
    void Describe(iStringStream& out) const override;

private:
    bool m_value;
};

// The shared condition that is always false, made on first use and kept for the whole run.
const std::shared_ptr<const iConditionCallback>& FalseCondition();

}  // namespace Layout
}  // namespace qel

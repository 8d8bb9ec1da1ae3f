// The receiver of properties read back from a serialised layout tree, and the value it receives.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// One property value as the tree reader hands it over: its kind and, for a number, the number.
// Receivers that expect a number read GetNumber, which gives 0 for a value of another kind.
class PropertyValue {
public:
    enum Kind : std::uint8_t { eNull = 0, eBoolean = 1, eNumber = 2, eString = 3 };

    // A value of the kind whose datum no receiver here reads.
    explicit PropertyValue(Kind kind) : m_kind(kind) {}
    static PropertyValue Number(double value);

    Kind GetKind() const { return m_kind; }
    // The number of a number value; 0 for any other kind.
    double GetNumber() const { return m_kind == eNumber ? m_number : 0.0; }

private:
    Kind m_kind;
    double m_number = 0.0;
};

// A record that a reader of serialised layout data fills by property id (the ids of
// PropertyName). The defaults know no property and have no nested objects.
class iSettableProperties {
public:
    virtual ~iSettableProperties() = default;

    // Whether the id is one this record takes; an unknown id changes nothing.
    virtual bool SetProperty(std::uint16_t id, const PropertyValue& value);
    // The receiver of the nested object stored under the id, or none.
    virtual iSettableProperties* GetSubProperties(std::uint16_t id);
    // Called after the last property of the object; true.
    virtual bool EndProperties();

protected:
    iSettableProperties() = default;
    iSettableProperties(const iSettableProperties&) = default;
    iSettableProperties& operator=(const iSettableProperties&) = default;
};

}  // namespace Layout
}  // namespace qel

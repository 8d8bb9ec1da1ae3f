// The receiver of deserialised properties and the tagged value it receives.
#pragma once

#include <cstdint>

#include "Common/IntegerPart.h"
#include "Common/StringRef.h"

namespace qel {
namespace Layout {

// A value handed to SetProperty: a datum and its tag. Tags 4 (pointer and length) and 5
// (pointer) pass stored data through; of the receivers of the document model only the readers
// of stored properties and of tracked-change snapshots read them, the others the first three.
// A setter that expects another tag takes 0, false or the empty text.
struct PropertyValue {
    enum Tag : std::uint8_t {
        kEmpty = 0,
        kBool = 1,
        kNumber = 2,
        kString = 3,
        kData = 4,
        kPointer = 5
    };

    Tag m_tag = kEmpty;
    bool m_bool = false;
    double m_number = 0;
    StringRef m_string;
    const void* m_pointer = nullptr;
    std::uint32_t m_size = 0;

    static PropertyValue Empty() { return PropertyValue(); }
    static PropertyValue Bool(bool value);
    static PropertyValue Number(double value);
    static PropertyValue String(StringRef value);

    bool IsNumber() const { return m_tag == kNumber; }
    bool IsString() const { return m_tag == kString; }
    double NumberOr0() const { return m_tag == kNumber ? m_number : 0; }
    bool BoolOrFalse() const { return m_tag == kBool && m_bool; }
    StringRef StringOrEmpty() const { return m_tag == kString ? m_string : StringRef(); }
    // The number truncated toward zero to a signed 32-bit integer (IntegerPart), 0 for another
    // tag.
    std::int32_t Int32OrZero() const { return IntegerPart(NumberOr0()); }
    // The number through the unsigned 32-bit conversion (UnsignedIntegerPart), 0 for another tag.
    std::uint32_t UInt32OrZero() const { return UnsignedIntegerPart(NumberOr0()); }
};

// Records read back from a serialised tree: properties arrive by 16-bit id, nested objects go to
// the receiver that GetSubProperties gives (index counts the elements of an array under the id,
// from 0; -1 for an object), and EndProperties closes an object.
class iSettableProperties {
public:
    virtual ~iSettableProperties() = default;

    // Whether the id was handled; the base handles none.
    virtual bool SetProperty(std::uint16_t id, const PropertyValue& value);
    // A value that is element `index` (from 0) of an array under the id; the base hands it to
    // SetProperty.
    virtual bool SetPropertyAt(std::uint16_t id, const PropertyValue& value, std::int32_t index);
    // The receiver of the nested object under the id, or none (the base).
    virtual iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index);
    // Called after the last property of the object; true in the base.
    virtual bool EndProperties();

protected:
    iSettableProperties() = default;
    iSettableProperties(const iSettableProperties&) = default;
    iSettableProperties& operator=(const iSettableProperties&) = default;
};

}  // namespace Layout
}  // namespace qel

// The list of further properties an element carries for other parts of the engine (the data
// and error-correction level of a QR code image), in the order they were stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {

class KeyValueSerializerBase;

namespace Layout {

class PropertyContainer {
public:
    // A view of the entry of the id: tag 1 boolean, 2 number, 3 text, 4 bytes (pointer
    // and size), 5 pointer; the empty value (tag 0) when no entry has the id.
    PropertyValue FindProperty(std::uint16_t id) const;
    // Gives the id's entry a copy of the value, appending an entry for a new id (texts and bytes
    // are copied, pointers are not); an empty value stores nothing.
    void StoreProperty(std::uint16_t id, const PropertyValue& value);
    // Every entry under its own id by its type; bytes as a text under the empty key.
    void SerializeEntries(KeyValueSerializerBase& serializer) const;

private:
    struct Entry {
        std::uint16_t m_id;
        PropertyValue::Tag m_tag;
        bool m_bool;
        double m_number;
        std::string m_bytes;
        const void* m_pointer;
    };

    std::vector<Entry> m_entries;
};

// Writes an address under the id as an unsigned integer of the pointer's width (32 bits in a
// 32-bit process, 64 in a 64-bit one), as trees write the pointers of the running process.
void PutAddressAt(KeyValueSerializerBase& serializer, std::int32_t id, const void* address);

}  // namespace Layout
}  // namespace qel

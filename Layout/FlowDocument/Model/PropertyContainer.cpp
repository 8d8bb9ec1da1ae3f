/*
 * Keeps properties as entries in one vector and finds them by a linear search on the id. Storing
 * under a known id replaces that entry in place, so an id has at most one entry and serialization
 * follows the order of first storage. Texts and bytes share one owned string per entry, and the
 * tag decides how a lookup hands it out.
 */
#include "Layout/FlowDocument/Model/PropertyContainer.h"

#include <cstdint>

#include "Common/KeyValueSerializerBase.h"

namespace qel {
namespace Layout {

PropertyValue PropertyContainer::FindProperty(std::uint16_t id) const {
    PropertyValue view;
    for (const Entry& entry : m_entries) {
        if (entry.m_id != id) {
            continue;
        }
        view.m_tag = entry.m_tag;
        view.m_bool = entry.m_bool;
        view.m_number = entry.m_number;
        if (entry.m_tag == PropertyValue::kString) {
            // The view points into the entry's own bytes, so a later StoreProperty can invalidate
            // it by replacing the entry or growing the vector.
            view.m_string = StringRef(entry.m_bytes.data(), entry.m_bytes.size());
        } else if (entry.m_tag == PropertyValue::kData) {
            view.m_pointer = entry.m_bytes.data();
            view.m_size = static_cast<std::uint32_t>(entry.m_bytes.size());
        } else {
            view.m_pointer = entry.m_pointer;
        }
        break;
    }
    return view;
}

void PropertyContainer::StoreProperty(std::uint16_t id, const PropertyValue& value) {
    // The copy is finished before any stored entry changes, so a view obtained from this container
    // can itself be stored.
    Entry entry{id, value.m_tag, false, 0, std::string(), nullptr};
    switch (value.m_tag) {
        case PropertyValue::kBool:
            entry.m_bool = value.m_bool;
            break;
        case PropertyValue::kNumber:
            entry.m_number = value.m_number;
            break;
        case PropertyValue::kString:
            entry.m_bytes.assign(value.m_string.Data(), value.m_string.Length());
            break;
        case PropertyValue::kData:
            // A null pointer gives an entry without bytes, whatever size the value states.
            if (value.m_pointer != nullptr) {
                entry.m_bytes.assign(static_cast<const char*>(value.m_pointer), value.m_size);
            }
            break;
        case PropertyValue::kPointer:
            entry.m_pointer = value.m_pointer;
            break;
        default:
            // Returns before the search, so an empty value leaves an existing entry of the id as
            // it was.
            return;
    }
    for (Entry& stored : m_entries) {
        if (stored.m_id == id) {
            stored = std::move(entry);
            return;
        }
    }
    m_entries.push_back(std::move(entry));
}

void PropertyContainer::SerializeEntries(KeyValueSerializerBase& serializer) const {
    for (const Entry& entry : m_entries) {
        switch (entry.m_tag) {
            case PropertyValue::kBool:
                serializer.PutBoolAt(entry.m_id, entry.m_bool);
                break;
            case PropertyValue::kNumber:
                serializer.PutDoubleAt(entry.m_id, entry.m_number);
                break;
            case PropertyValue::kString:
                serializer.PutStringAt(entry.m_id, entry.m_bytes);
                break;
            case PropertyValue::kData:
                serializer.PutString(StringRef(), entry.m_bytes);
                break;
            // Only kPointer gets here, because StoreProperty lets no other tag in.
            default:
                PutAddressAt(serializer, entry.m_id, entry.m_pointer);
                break;
        }
    }
}

void PutAddressAt(KeyValueSerializerBase& serializer, std::int32_t id, const void* address) {
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(address);
    // Decided at compile time: a 64-bit process writes 64 bits even for an address that would fit
    // in 32.
    if constexpr (sizeof(value) > sizeof(std::uint32_t)) {
        serializer.PutUInt64At(id, static_cast<std::uint64_t>(value));
    } else {
        serializer.PutUInt32At(id, static_cast<std::uint32_t>(value));
    }
}

}  // namespace Layout
}  // namespace qel

/*
 * Keeps names and values of an enumeration in two maps and can swap the value map for a plain list
 * when the values leave no gaps. Callers register the pairs, compact, and then look up; lookups
 * work the same whether or not the compaction succeeded. The mapper forwards to a registry it owns
 * and checks that the registry exists.
 */
#include "Common/EnumIDRegistry.h"

#include <stdexcept>

namespace qel {

namespace {

constexpr const char kNotInitialized[] = "EnumTypeRegistry not initialized.";
constexpr const char kUnknownName[] = "Unknown";

}  // namespace

void EnumTypeRegistry::Register(std::int32_t value, const char* name) {
    // Existing keys are left alone, so registering (1, "A") and then (1, "B") maps both names to
    // 1, while 1 keeps the name "A".
    m_type2name.emplace(value, name);
    m_name2type.emplace(name, value);
}

void EnumTypeRegistry::Compact() {
    // A successful compaction empties this map, so compacting a second time also throws.
    if (m_type2name.empty()) {
        throw std::logic_error(kNotInitialized);
    }
    std::vector<const char*> names;
    names.reserve(m_type2name.size());
    for (const auto& [value, name] : m_type2name) {
        // The map iterates in ascending order, so the next value must equal the count so far.
        // Values 0, 1, 3 stop at 3, and the map stays in use untouched.
        if (value != static_cast<std::int32_t>(names.size())) {
            return;
        }
        names.push_back(name);
    }
    m_names = std::move(names);
    m_type2name.clear();
}

std::int32_t EnumTypeRegistry::GetType(const char* name) const {
    if (m_name2type.empty()) {
        throw std::logic_error(kNotInitialized);
    }
    const auto found = m_name2type.find(name);
    if (found != m_name2type.end()) {
        return found->second;
    }
    if (!m_type2name.empty()) {
        // The last key of the ordered map is the largest value; after compaction, the last list
        // index serves the same purpose.
        return m_type2name.rbegin()->first;
    }
    if (!m_names.empty()) {
        return static_cast<std::int32_t>(m_names.size()) - 1;
    }
    throw std::logic_error("EnumTypeRegistry bug: have m_name2type but nothing else.");
}

const char* EnumTypeRegistry::GetName(std::int32_t value) const {
    if (!m_names.empty()) {
        // The sign is tested before the cast, as a negative value would turn into a huge index.
        return value >= 0 && static_cast<std::size_t>(value) < m_names.size() ? m_names[value]
                                                                              : kUnknownName;
    }
    if (m_type2name.empty()) {
        throw std::logic_error(kNotInitialized);
    }
    const auto found = m_type2name.find(value);
    return found != m_type2name.end() ? found->second : kUnknownName;
}

SimpleEnumMapper::SimpleEnumMapper() : m_registry(std::make_unique<EnumTypeRegistry>()) {}

SimpleEnumMapper::~SimpleEnumMapper() {
    m_registry.reset();
}

void SimpleEnumMapper::Register(std::int32_t value, const char* name) {
    if (!m_registry) {
        throw std::logic_error("SimpleEnumMapper::Register() called before initialization.");
    }
    m_registry->Register(value, name);
}

void SimpleEnumMapper::Compact() {
    // Without a registry this does nothing, whereas the other forwarding methods throw.
    if (m_registry) {
        m_registry->Compact();
    }
}

std::int32_t SimpleEnumMapper::GetType(const char* name) const {
    if (!m_registry) {
        throw std::logic_error("SimpleEnumMapper::GetType called before initialization.");
    }
    return m_registry->GetType(name);
}

const char* SimpleEnumMapper::GetName(std::int32_t value) const {
    if (!m_registry) {
        throw std::logic_error("SimpleEnumMapper::GetType called before initialization.");
    }
    return m_registry->GetName(value);
}

}  // namespace qel

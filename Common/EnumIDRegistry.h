// Translation between the values of an enumeration and their names, both ways.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qel {

// Filled once at start-up from a constant table of (value, name) pairs, then compacted, then
// only read (from any number of threads). Lookups of unknown input do not fail: an unknown name
// gives the largest registered value and a value without a name gives "Unknown". Misuse raises
// std::logic_error.
class EnumTypeRegistry {
public:
    // The first registration of a value keeps its name, and the first of a name its value. The
    // name text must live as long as the process (it is not copied for the value direction).
    void Register(std::int32_t value, const char* name);
    // Replaces the value map by a list indexed by value when the values are exactly 0 .. n-1.
    void Compact();
    // Exact, case-sensitive match.
    std::int32_t GetType(const char* name) const;
    const char* GetName(std::int32_t value) const;

private:
    // The value direction is held by the map until a compaction succeeds, then by the list.
    std::map<std::int32_t, const char*> m_type2name;
    std::map<std::string, std::int32_t, std::less<>> m_name2type;
    std::vector<const char*> m_names;
};

// The translator of one enumeration, kept in a process-wide variable of the owning unit.
class SimpleEnumMapper {
public:
    SimpleEnumMapper();
    ~SimpleEnumMapper();
    SimpleEnumMapper(const SimpleEnumMapper&) = delete;
    SimpleEnumMapper& operator=(const SimpleEnumMapper&) = delete;

    void Register(std::int32_t value, const char* name);
    void Compact();
    std::int32_t GetType(const char* name) const;
    const char* GetName(std::int32_t value) const;

private:
    std::unique_ptr<EnumTypeRegistry> m_registry;
};

}  // namespace qel

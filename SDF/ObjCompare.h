// The settings of the structural comparisons of objects (Obj::IsEqualDeep, Obj::IsEqualValue).
#pragma once

#include <set>
#include <utility>

namespace qel {
namespace SDF {

class Obj;

struct ObjCompareOptions {
    explicit ObjCompareOptions(double tolerance, bool same_offset = false)
        : m_same_offset(same_offset), m_tolerance(tolerance) {}

    // IsEqualValue takes two streams read from the same place of their files to hold the same
    // data without reading them.
    bool m_same_offset;
    // Two numbers are equal when they differ by less than this (0: no two numbers are).
    double m_tolerance;
    // The pairs IsEqualValue found equal; a pair in here is equal at once. Kept as long as the
    // options, so that comparisons made with the same options share it.
    std::set<std::pair<const Obj*, const Obj*>> m_equal_pairs;
};

// What IsEqualValue passes over in arrays and dictionaries.
struct ObjIgnoreSet {
    // Elements and entries whose value is one of these are skipped on both sides.
    std::set<const Obj*> m_objects;
    // Set: such a value that is a reference is not skipped but compared by object number.
    bool m_compare_references = false;
};

}  // namespace SDF
}  // namespace qel

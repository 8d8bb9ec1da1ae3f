// The named destinations of one document read once into a hash map, for the many lookups of a
// page import (one per link, widget and outline item).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class NamedDestinations {
public:
    explicit NamedDestinations(const SDF::SDFDoc& doc) : m_doc(doc) {}

    // What `Destination::ResolveNamed` gives for `obj`. Strings of the document are answered
    // from the map of its "Dests" name tree, read on the first such lookup; everything else,
    // and every string when the tree has a shape a map cannot answer as the tree search does
    // (a node reached twice, a key or bound that is no string, a malformed node, a damaged
    // object), goes to `Destination::ResolveNamed`.
    SDF::Obj* Resolve(SDF::Obj* obj);

    // What `Destination::ResolveNamedIn(target, key)` gives, where `target` is the one document
    // the import copies into. A target that had no "Dests" name tree when the first such
    // lookup was made gets one only from the names this import registers (NoteRegistered),
    // which the put keeps in search order: its strings are answered from them without a search.
    SDF::Obj* ResolveInTarget(const SDF::SDFDoc& target, SDF::Obj* key);
    // The import has put `dest` under the string or name `key` into the target's destinations.
    void NoteRegistered(SDF::Obj* key, SDF::Obj* dest);

private:
    void Read();
    void ReadNode(SDF::Obj* node, std::vector<SDF::Obj*>& limits, std::int32_t depth);

    const SDF::SDFDoc& m_doc;
    bool m_read = false;
    // False when lookups must search the tree.
    bool m_usable = false;
    // A value the tree search may find for a key, and the index of the next one it would try
    // (kNoValue after the last): the search goes on past a null value.
    struct Candidate {
        SDF::Obj* value;
        std::uint32_t next;
    };
    static constexpr std::uint32_t kNoValue = 0xFFFFFFFF;
    // Key -> its first candidate, and the last one (where the next is linked), in search order.
    // The values are looked at only on a lookup, so that reading the tree loads no destination.
    std::unordered_map<std::string, std::pair<std::uint32_t, std::uint32_t>> m_keys;
    std::vector<Candidate> m_candidates;
    std::unordered_set<const SDF::Obj*> m_visited;
    // The target side: whether it was looked at, whether its strings are answered from
    // m_registered, and the strings this import registered with their destinations.
    bool m_target_checked = false;
    bool m_target_registered_only = false;
    std::unordered_map<std::string, SDF::Obj*> m_registered;
};

}  // namespace PDF
}  // namespace qel

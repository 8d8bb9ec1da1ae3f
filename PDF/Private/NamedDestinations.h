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
    // the import copies into. When the first such lookup finds the target's "Dests" name tree
    // absent, or in the shape its put keeps (TargetTreeReader) with at most four times as many
    // keys as the source (at least 1,024), its strings are read into a map once and answered
    // from it, the names this import registers (RegisterInTarget) included; any other key, or
    // any other tree, is searched.
    SDF::Obj* ResolveInTarget(const SDF::SDFDoc& target, SDF::Obj* key);
    // Puts `dest` under the string or name `key` into the target's destinations
    // (PDFDoc::AddNamedDest) and notes it for the lookups above.
    void RegisterInTarget(SDF::SDFDoc& target, SDF::Obj* key, SDF::Obj* dest);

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
    // The target side: whether its tree was read, whether its strings are answered from the
    // map, and each string's value in its tree.
    bool m_target_read = false;
    bool m_target_mapped = false;
    std::unordered_map<std::string, SDF::Obj*> m_target_values;
};

}  // namespace PDF
}  // namespace qel

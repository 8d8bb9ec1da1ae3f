#include "PDF/Private/NamedDestinations.h"

#include <algorithm>

#include "Common/Exception.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "SDF/NNTree.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// The reason the tree cannot be read into the map; it never leaves this file.
struct NotMappable {};

// A target's tree is read into a map when it has at most this many keys per key of the source
// (and at least kTargetKeysLeast of them).
constexpr std::size_t kTargetKeysPerSourceKey = 4;
constexpr std::size_t kTargetKeysLeast = 256;

// Whether the key lies inside every "Limits" pair on its path from the root.
bool WithinLimits(const SDF::Obj& key, const std::vector<SDF::Obj*>& limits) {
    for (const SDF::Obj* pair : limits) {
        if (SDF::NNTree::CompareKeys(key, *pair->GetAt(0)) < 0 ||
            SDF::NNTree::CompareKeys(key, *pair->GetAt(1)) > 0) {
            return false;
        }
    }
    return true;
}

// Reads a target's name tree when it has the shape that its put keeps: the keys strictly
// ascending in tree order, every node below the root a non-empty node bounded by exact
// "Limits" (its first and last key), the root without "Limits", no node reached twice. In such
// a tree the search finds a key on its one path, and a put keeps the shape, so a map of its
// keys answers as the search does. Any other shape raises NotMappable.
struct TargetTreeReader {
    std::unordered_map<std::string, SDF::Obj*>& values;
    // More keys than this and the map is not made.
    std::size_t most_keys;
    std::unordered_set<const SDF::Obj*> visited;
    const SDF::Obj* last_key = nullptr;

    // Gives the first and last key of the node's subtree (none for an empty root).
    void Read(SDF::Obj* node, bool is_root, std::int32_t depth, const SDF::Obj*& first,
              const SDF::Obj*& last) {
        if (!SDF::ObjIsDict(node) || !visited.insert(node).second ||
            depth + 1 >= SDF::gl_max_levels) {
            throw NotMappable();
        }
        first = nullptr;
        last = nullptr;
        SDF::Obj* kids = node->FindObj(SDF::Name(SDF::e_Kids));
        SDF::Obj* names = node->FindObj(SDF::Name(SDF::e_Names));
        if (kids != nullptr) {
            if (!kids->IsArray() || kids->Size() == 0 || names != nullptr) {
                throw NotMappable();
            }
            for (std::uint32_t j = 0; j < kids->Size(); ++j) {
                const SDF::Obj* kid_first = nullptr;
                Read(kids->GetAt(j), false, depth + 1, kid_first, last);
                if (first == nullptr) {
                    first = kid_first;
                }
            }
        } else if (names != nullptr) {
            if (!names->IsArray() || names->Size() % 2 != 0) {
                throw NotMappable();
            }
            for (std::uint32_t i = 0; i < names->Size(); i += 2) {
                const SDF::Obj* key = names->GetAt(i);
                if (!key->IsString() || values.size() >= most_keys ||
                    (last_key != nullptr && SDF::NNTree::CompareKeys(*last_key, *key) >= 0)) {
                    throw NotMappable();
                }
                last_key = key;
                values.emplace(
                    std::string(reinterpret_cast<const char*>(key->GetBuffer()), key->Size()),
                    names->GetAt(i + 1));
                if (first == nullptr) {
                    first = key;
                }
                last = key;
            }
        }
        SDF::Obj* bounds = node->FindObj(SDF::Name(SDF::e_Limits));
        if (is_root) {
            if (bounds != nullptr) {
                throw NotMappable();
            }
            return;
        }
        if (first == nullptr || bounds == nullptr || !bounds->IsArray() || bounds->Size() != 2 ||
            !bounds->GetAt(0)->IsString() || !bounds->GetAt(1)->IsString() ||
            SDF::NNTree::CompareKeys(*bounds->GetAt(0), *first) != 0 ||
            SDF::NNTree::CompareKeys(*bounds->GetAt(1), *last) != 0) {
            throw NotMappable();
        }
    }
};

}  // namespace

// Mirrors the tree search: nodes in order, depth first; a node whose "Limits" exclude the key is
// not entered; in a leaf the first equal key decides, and a null value there sends the search on
// to the next leaf; the first value found is the answer, a destination or not. Each key's
// candidates are kept in that order.
void NamedDestinations::ReadNode(SDF::Obj* node, std::vector<SDF::Obj*>& limits,
                                 std::int32_t depth) {
    // At the search's nesting limit the search raises.
    if (!SDF::ObjIsDict(node) || !m_visited.insert(node).second ||
        depth + 1 >= SDF::gl_max_levels) {
        throw NotMappable();
    }
    SDF::Obj* bounds = node->FindObj(SDF::Name("Limits"));
    if (bounds != nullptr) {
        if (!bounds->IsArray() || bounds->Size() < 2 || !bounds->GetAt(0)->IsString() ||
            !bounds->GetAt(1)->IsString()) {
            throw NotMappable();
        }
        limits.push_back(bounds);
    }
    SDF::Obj* kids = node->FindObj(SDF::Name("Kids"));
    if (kids != nullptr) {
        if (!kids->IsArray()) {
            throw NotMappable();
        }
        for (std::uint32_t j = 0; j < kids->Size(); ++j) {
            ReadNode(kids->GetAt(j), limits, depth + 1);
        }
    } else if (SDF::Obj* names = node->FindObj(SDF::Name("Names"))) {
        if (!names->IsArray() || names->Size() % 2 != 0) {
            throw NotMappable();
        }
        std::unordered_set<std::string> in_leaf;
        for (std::uint32_t i = 0; i < names->Size(); i += 2) {
            const SDF::Obj* key = names->GetAt(i);
            if (!key->IsString()) {
                throw NotMappable();
            }
            std::string text(reinterpret_cast<const char*>(key->GetBuffer()), key->Size());
            if (!in_leaf.insert(text).second || !WithinLimits(*key, limits)) {
                continue;
            }
            const auto index = static_cast<std::uint32_t>(m_candidates.size());
            m_candidates.push_back(Candidate{names->GetAt(i + 1), kNoValue});
            const auto placed = m_keys.emplace(std::move(text), std::make_pair(index, index));
            if (!placed.second) {
                m_candidates[placed.first->second.second].next = index;
                placed.first->second.second = index;
            }
        }
    }
    if (bounds != nullptr) {
        limits.pop_back();
    }
}

void NamedDestinations::Read() {
    m_read = true;
    try {
        SDF::Obj* tree = m_doc.GetNamesEntry("Dests");
        if (SDF::ObjIsDict(tree)) {
            std::vector<SDF::Obj*> limits;
            ReadNode(tree, limits, 0);
        }
        m_usable = true;
    } catch (const NotMappable&) {
        m_keys.clear();
        m_candidates.clear();
    } catch (const Common::Exception&) {
        m_keys.clear();
        m_candidates.clear();
    }
    m_visited.clear();
}

SDF::Obj* NamedDestinations::Resolve(SDF::Obj* obj) {
    if (obj == nullptr || !obj->IsString() || obj->GetDoc() != &m_doc) {
        return Destination::ResolveNamed(obj);
    }
    if (!m_read) {
        Read();
    }
    if (!m_usable) {
        return Destination::ResolveNamed(obj);
    }
    const auto found =
        m_keys.find(std::string(reinterpret_cast<const char*>(obj->GetBuffer()), obj->Size()));
    if (found == m_keys.end()) {
        return nullptr;
    }
    for (std::uint32_t k = found->second.first; k != kNoValue; k = m_candidates[k].next) {
        SDF::Obj* value = m_candidates[k].value;
        if (!value->IsNull()) {
            return SDF::ObjIsDict(value) || SDF::ObjIsArray(value) ? value : nullptr;
        }
    }
    return nullptr;
}

SDF::Obj* NamedDestinations::ResolveInTarget(const SDF::SDFDoc& target, SDF::Obj* key) {
    if (!m_target_read) {
        m_target_read = true;
        try {
            SDF::Obj* tree = target.GetNamesEntry("Dests");
            if (SDF::ObjIsDict(tree)) {
                // An import looks up about as many names as its source has: a target of many
                // more (one that many inputs filled) is searched per lookup instead, so that
                // each import of a long merge does not read all the names the earlier ones put.
                const std::size_t most_keys =
                    kTargetKeysPerSourceKey * std::max(m_keys.size(), kTargetKeysLeast);
                TargetTreeReader reader{m_target_values, most_keys, {}};
                const SDF::Obj* first = nullptr;
                const SDF::Obj* last = nullptr;
                reader.Read(tree, true, 0, first, last);
            }
            m_target_mapped = true;
        } catch (const NotMappable&) {
            m_target_values.clear();
        } catch (const Common::Exception&) {
            m_target_values.clear();
        }
    }
    if (key == nullptr || !key->IsString() || !m_target_mapped) {
        return Destination::ResolveNamedIn(target, key);
    }
    const auto found = m_target_values.find(
        std::string(reinterpret_cast<const char*>(key->GetBuffer()), key->Size()));
    if (found == m_target_values.end()) {
        return nullptr;
    }
    SDF::Obj* value = found->second;
    return SDF::ObjIsDict(value) || SDF::ObjIsArray(value) ? value : nullptr;
}

void NamedDestinations::RegisterInTarget(SDF::SDFDoc& target, SDF::Obj* key, SDF::Obj* dest) {
    try {
        PDFDoc::AddNamedDest(*target.GetRoot(), key, dest);
    } catch (...) {
        // A put that failed part way may leave the tree in any shape: it is searched again.
        m_target_mapped = false;
        m_target_values.clear();
        throw;
    }
    if (m_target_mapped && key->IsString()) {
        m_target_values[std::string(reinterpret_cast<const char*>(key->GetBuffer()), key->Size())] =
            dest;
    }
}

}  // namespace PDF
}  // namespace qel

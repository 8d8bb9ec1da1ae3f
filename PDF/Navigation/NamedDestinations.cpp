#include "PDF/Private/NamedDestinations.h"

#include "Common/Exception.h"
#include "PDF/Navigation/Destination.h"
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
    if (!m_target_checked) {
        m_target_checked = true;
        m_target_registered_only = !SDF::ObjIsDict(target.GetNamesEntry("Dests"));
    }
    if (key == nullptr || !key->IsString() || !m_target_registered_only) {
        return Destination::ResolveNamedIn(target, key);
    }
    const auto found = m_registered.find(
        std::string(reinterpret_cast<const char*>(key->GetBuffer()), key->Size()));
    return found != m_registered.end() ? found->second : nullptr;
}

void NamedDestinations::NoteRegistered(SDF::Obj* key, SDF::Obj* dest) {
    if (m_target_registered_only && key->IsString()) {
        m_registered[std::string(reinterpret_cast<const char*>(key->GetBuffer()), key->Size())] =
            dest;
    }
}

}  // namespace PDF
}  // namespace qel

#include "SDF/NNTree.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "SDF/Array.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Parser.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {
namespace NNTree {
namespace {

constexpr const char* kFile = "SDF/NNTreeIterator";
// A leaf key array over 40 entries and a "Kids" array over 40 children are split; the first
// 20 entries (10 pairs) or 20 children stay.
constexpr std::uint32_t kMaxEntries = 40;
constexpr std::uint32_t kKeptEntries = 20;

int CompareBytes(const std::uint8_t* a, std::uint32_t a_size, const std::uint8_t* b,
                 std::uint32_t b_size) {
    if (a_size == 0 || b_size == 0) {
        return (a_size != 0) - (b_size != 0);
    }
    const int common = std::memcmp(a, b, std::min(a_size, b_size));
    if (common != 0) {
        return common;
    }
    return (a_size > b_size) - (a_size < b_size);
}

int CompareNumbers(double a, double b) {
    const double difference = a - b;
    return (difference > 0) - (difference < 0);
}

[[noreturn]] void ThrowNesting(const char* function) {
    throw Common::FormatException("depth < max_levels", 52, kFile, function,
                                  "Exceeds maximum nesting level");
}

void CheckEvenSize(const Obj& names, const char* function) {
    if (names.Size() % 2 != 0) {
        throw Common::FormatException(
            "(sz%2)== 0", 58, kFile, function,
            "The size of Names/Nums array in the name/number tree is not an even number");
    }
}

// Makes `value` a new indirect object of the document that `near` belongs to.
Obj* NewIndirect(const Obj& near, Obj* value) {
    UnplacedObj held(value);
    SDFDoc* doc = near.GetDoc();
    if (doc == nullptr) {
        throw Common::FormatException("doc", 68, kFile, "NewIndirect",
                                      "The name/number tree does not belong to a document");
    }
    Indirect* entry = doc->GetImpl()->AddObj(value);
    held.release();
    return entry;
}

// A new direct [low high] array under "Limits" of `node`.
void PutLimits(Obj& node, const Obj& low, const Obj& high) {
    Array* limits = node.PutArray("Limits");
    limits->PushBack(low.Clone());
    limits->PushBack(high.Clone());
}

// Limits[index] of a node that must have "Limits".
Obj* LimitOf(const Obj& node, std::uint32_t index) {
    return node.Get(Name(e_Limits)).Value()->GetAt(index);
}

// Widens the node's "Limits" to include the key.
void ExtendLimits(Obj& node, const Obj& key) {
    Obj* limits = node.Get(Name(e_Limits)).Value();
    Obj* low = limits->GetAt(0);
    Obj* high = limits->GetAt(1);
    bool below = false;
    bool above = false;
    if (key.IsNumber()) {
        if (!low->IsNumber()) {
            Obj::ThrowUnsupported("GetNumber");
        }
        if (!high->IsNumber()) {
            Obj::ThrowUnsupported("GetBuffer");
        }
        below = CompareNumbers(key.GetNumber(), low->GetNumber()) < 0;
        above = CompareNumbers(high->GetNumber(), key.GetNumber()) < 0;
    } else {
        if (!low->IsString()) {
            Obj::ThrowUnsupported("GetBuffer");
        }
        if (high->IsNumber()) {
            Obj::ThrowUnsupported("GetNumber");
        }
        if (!high->IsString()) {
            Obj::ThrowUnsupported("GetBuffer");
        }
        below = CompareKeys(key, *low) < 0;
        above = CompareKeys(*high, key) < 0;
    }
    if (below) {
        limits->Replace(0u, key.Clone());
    } else if (above) {
        limits->Replace(1u, key.Clone());
    }
}

// Puts the pair into a leaf key array in key order; an equal key gets the new value.
void InsertPair(Obj& names, const Obj& key, Obj* value) {
    const std::uint32_t pairs = (names.Size() + 1) / 2;
    for (std::uint32_t i = 0; i < pairs; ++i) {
        const int order = CompareKeys(key, *names.GetAt(2 * i));
        if (order < 0) {
            names.Insert(2 * i, value);
            names.Insert(2 * i, key.Clone());
            return;
        }
        if (order == 0) {
            names.Replace(2 * i + 1, value);
            return;
        }
    }
    names.PushBack(key.Clone());
    names.PushBack(value);
}

void AddLeafToKids(Obj& kids, const Obj& key, Obj* value, const char* key_name) {
    Obj* leaf = NewIndirect(kids, new Dict());
    PutLimits(*leaf, key, key);
    Obj* names = NewIndirect(kids, new Array());
    names->PushBack(key.Clone());
    names->PushBack(value);
    leaf->Put(Name(key_name), names);
    kids.PushBack(leaf);
}

// Inserts `node` after position `pos` of the parent's "Kids"; splits the parent when it then
// has too many children and gives the new sibling (else none).
Obj* ParentArrayInsert(Obj& parent, std::uint32_t pos, Obj* node) {
    Obj* kids = parent.Get(Name(e_Kids)).Value();
    kids->Insert(pos + 1, node);
    const std::uint32_t k = kids->Size();
    if (k <= kMaxEntries) {
        return nullptr;
    }
    Obj* new_node = NewIndirect(parent, new Dict());
    Obj* new_kids = NewIndirect(parent, new Array(k - kKeptEntries));
    new_node->Put(Name(e_Kids), new_kids);
    while (kids->Size() > kKeptEntries) {
        Obj* child = kids->GetAt(kKeptEntries);
        // A reference moves; a direct child is owned by the old array, so it moves as a copy.
        new_kids->PushBack(child->IsIndirect() ? child : child->Clone());
        kids->EraseAt(kKeptEntries);
    }
    if (!(kids->Size() == kKeptEntries && new_kids->Size() == k - kKeptEntries)) {
        throw Common::FormatException(
            "kids->Size() == arr1_sz && new_kids->Size() == new_kids_sz", 176, kFile,
            "ParentArrayInsert", "An error occurred while rebalancing the name/number tree (2)");
    }
    PutLimits(*new_node, *LimitOf(*new_kids->GetAt(0), 0),
              *LimitOf(*new_kids->GetAt(new_kids->Size() - 1), 1));
    Obj* last_kept = kids->GetAt(kKeptEntries - 1);
    Obj* limits = parent.FindObj(Name(e_Limits));
    if (limits == nullptr) {
        PutLimits(parent, *LimitOf(*kids->GetAt(0), 0), *LimitOf(*last_kept, 1));
    } else {
        limits->Replace(1u, LimitOf(*last_kept, 1)->Clone());
    }
    return new_node;
}

// Puts a new level under the root: its old children under one new node, `new_node` beside it.
void GrowRoot(Obj& root, Obj* new_node) {
    Obj* old_children = NewIndirect(root, new Dict());
    old_children->Put(Name(e_Kids), root.Get(Name(e_Kids)).Value()->Clone());
    Array* kids = root.PutArray("Kids");
    kids->PushBack(old_children);
    kids->PushBack(new_node);
    Obj* moved = old_children->FindObj(Name(e_Kids));
    PutLimits(*old_children, *LimitOf(*moved->GetAt(0), 0),
              *LimitOf(*moved->GetAt(moved->Size() - 1), 1));
    root.Erase(Name(e_Limits));
}

// Splits an overfull leaf and passes the new leaf up the path of parents.
void RebalanceTree(Obj& leaf, std::vector<Obj*>& nodes, std::vector<std::uint32_t>& positions,
                   Obj& root, const char* key_name) {
    const Name leaf_key(key_name);
    Obj* names = leaf.FindObj(leaf_key);
    const std::uint32_t s = names->Size();
    Obj* new_leaf = NewIndirect(leaf, new Dict());
    Array* new_names = new Array(s - kKeptEntries);
    new_leaf->Put(leaf_key, new_names);
    while (names->Size() > kKeptEntries) {
        new_names->PushBack(names->GetAt(kKeptEntries)->Clone());
        new_names->PushBack(names->GetAt(kKeptEntries + 1)->Clone());
        names->EraseAt(kKeptEntries);
        names->EraseAt(kKeptEntries);
    }
    if (!(names->Size() == kKeptEntries && new_names->Size() == s - kKeptEntries)) {
        throw Common::FormatException(
            "names->Size() == arr1_sz && new_names->Size() == new_names_sz", 226, kFile,
            "RebalanceTree", "An error occurred while rebalancing the name/number tree");
    }
    PutLimits(*new_leaf, *new_names->GetAt(0), *new_names->GetAt(s - 22));
    PutLimits(leaf, *names->GetAt(0), *names->GetAt(kKeptEntries - 2));

    if (nodes.empty()) {
        // The root was the leaf: it becomes an intermediate node over two leaves.
        Array* kids = root.PutArray("Kids");
        Obj* first = NewIndirect(root, new Dict());
        kids->PushBack(first);
        kids->PushBack(new_leaf);
        Obj* first_names = root.FindObj(leaf_key)->Clone();
        first->Put(leaf_key, first_names);
        PutLimits(*first, *first_names->GetAt(0), *first_names->GetAt(first_names->Size() - 2));
        root.Erase(Name(e_Limits));
        root.Erase(leaf_key);
        return;
    }
    Obj* node = new_leaf;
    for (;;) {
        Obj* parent = nodes.back();
        Obj* made = ParentArrayInsert(*parent, positions.back(), node);
        if (made == nullptr) {
            return;
        }
        if (nodes.size() == 1) {
            GrowRoot(root, made);
            return;
        }
        nodes.pop_back();
        positions.pop_back();
        node = made;
    }
}

// The value is disposed of as a container would when the pair cannot be placed.
void PutPair(Obj* root, const Obj& key, Obj* value, const char* key_name) {
    UnplacedObj unplaced(value);
    const Name kids_key(e_Kids);
    const Name leaf_key(key_name);
    const Name limits_key(e_Limits);
    std::vector<Obj*> nodes;
    std::vector<std::uint32_t> positions;
    Obj* leaf = nullptr;
    Obj* kids = root->FindObj(kids_key);
    if (kids == nullptr && root->FindObj(leaf_key) == nullptr) {
        Array* names = root->PutArray(key_name);
        names->PushBack(key.Clone());
        names->PushBack(unplaced.release());
        return;
    }
    // Nodes already on the path: a "Kids" array leading back to one of them is a loop.
    VisitedNodes on_path{root};
    Obj* node = root;
    while (leaf == nullptr) {
        kids = node->FindObj(kids_key);
        if (kids == nullptr) {
            Obj* names = node->FindObj(leaf_key);
            if (names == nullptr) {
                names = node->PutArray(key_name);
            }
            CheckEvenSize(*names, "PutNode");
            if (node->FindObj(limits_key) != nullptr) {
                ExtendLimits(*node, key);
            }
            InsertPair(*names, key, value);
            unplaced.release();
            leaf = node;
            break;
        }
        const std::uint32_t n = kids->Size();
        if (n == 0) {
            AddLeafToKids(*kids, key, value, key_name);
            unplaced.release();
            return;
        }
        std::uint32_t picked = n - 1;
        for (std::uint32_t j = 0; j < n; ++j) {
            if (CompareKeys(key, *LimitOf(*kids->GetAt(j), 1)) <= 0) {
                picked = j;
                break;
            }
        }
        Obj* child = kids->GetAt(picked);
        if (nodes.size() + 1 >= static_cast<std::size_t>(gl_max_levels) ||
            !on_path.insert(child).second) {
            ThrowNesting("PutNode");
        }
        ExtendLimits(*child, key);
        nodes.push_back(node);
        positions.push_back(picked);
        node = child;
    }
    if (leaf->FindObj(leaf_key)->Size() > kMaxEntries) {
        RebalanceTree(*leaf, nodes, positions, *root, key_name);
    }
}

}  // namespace

int CompareKeys(const Obj& a, const Obj& b) {
    if (a.IsNumber()) {
        return CompareNumbers(a.GetNumber(), b.GetNumber());
    }
    return CompareBytes(a.GetBuffer(), a.Size(), b.GetBuffer(), b.Size());
}

Obj* FindImpl(NNTreeIterator& it, VisitedNodes& visited, Obj* node, const Obj* key) {
    if (visited.count(node) != 0) {
        return nullptr;
    }
    if (it.m_pos.size() + 1 >= static_cast<std::size_t>(gl_max_levels)) {
        ThrowNesting("FindImpl");
    }
    if (key != nullptr) {
        if (Obj* limits = node->FindObj(Name(e_Limits))) {
            if (CompareKeys(*key, *limits->GetAt(0)) < 0 ||
                CompareKeys(*key, *limits->GetAt(1)) > 0) {
                return nullptr;
            }
        }
    }
    // Only a node the search enters can lead back to itself: the siblings whose limits leave
    // the key out (most of them) are passed without a mark.
    visited.insert(node);
    const bool is_name_tree = it.IsNameTree();
    Obj* kids = node->FindObj(Name(e_Kids));
    if (kids == nullptr) {
        Obj* names = node->FindObj(is_name_tree ? Name(e_Names) : Name(it.GetKeyName().c_str()));
        if (names == nullptr) {
            return nullptr;
        }
        CheckEvenSize(*names, "FindImpl");
        const std::uint32_t sz = names->Size();
        std::uint32_t found = 0;
        if (key == nullptr) {
            if (sz < 2) {
                return nullptr;
            }
        } else {
            for (found = 0; found < sz; found += 2) {
                const Obj* name = names->GetAt(found);
                if (!(is_name_tree ? name->IsString() : name->IsNumber())) {
                    throw Common::FormatException(
                        "is_name_tree ? name->IsString() : name->IsNumber()", 330, kFile,
                        "FindImpl", "Wrong type of the the key in the name/number tree");
                }
                if (CompareKeys(*key, *name) == 0) {
                    break;
                }
            }
            if (found == sz) {
                return nullptr;
            }
        }
        Obj* value = names->GetAt(found + 1);
        if (value->IsNull()) {
            return nullptr;
        }
        it.m_pos.push_back(static_cast<std::int32_t>(found));
        it.m_arr.push_back(names);
        it.m_names.push_back(true);
        return value;
    }
    const std::uint32_t count = kids->Size();
    for (std::uint32_t j = 0; j < count; ++j) {
        it.m_pos.push_back(static_cast<std::int32_t>(j));
        it.m_arr.push_back(kids);
        it.m_names.push_back(false);
        if (Obj* value = FindImpl(it, visited, kids->GetAt(j), key)) {
            return value;
        }
        it.m_pos.pop_back();
        it.m_arr.pop_back();
        it.m_names.pop_back();
    }
    return nullptr;
}

namespace {

NNTreeIterator FindByKey(Obj* root, const Obj& key, const char* key_name) {
    NNTreeIterator it(key_name);
    VisitedNodes visited;
    if (FindImpl(it, visited, root, &key) == nullptr) {
        it.Clear();
    }
    return it;
}

}  // namespace

NNTreeIterator FindImplByName(Obj* root, const std::uint8_t* key, std::uint32_t length) {
    return FindByKey(root, Str(key, length), "Names");
}

NNTreeIterator FindImplByNumber(Obj* root, std::int32_t key) {
    return FindByKey(root, Number(key), "Nums");
}

bool ContainsName(Obj* root, const std::uint8_t* key, std::uint32_t length) {
    return !FindImplByName(root, key, length).IsEnd();
}

void PutNode(Obj* root, const std::uint8_t* key, std::uint32_t length, Obj* value) {
    PutPair(root, Str(key, length), value, "Names");
}

void PutNumberNode(Obj* root, std::int32_t key, Obj* value) {
    PutPair(root, Number(key), value, "Nums");
}

void ShiftLimitsAlongPath(std::int32_t d, std::vector<Obj*>& arr, std::vector<std::int32_t>& pos) {
    while (pos.size() > 1 && arr.size() == pos.size() && pos.back() == 0) {
        pos.pop_back();
        arr.pop_back();
        if (arr.back()->IsArray() && pos.back() >= 0) {
            Obj* left = arr.back()->GetAt(static_cast<std::uint32_t>(pos.back()));
            ShiftLimits(left->FindObj(Name(e_Limits)), d, d);
        }
    }
}

void ShiftLimits(Obj* limits, std::int32_t low, std::int32_t high) {
    if (limits == nullptr || !limits->IsArray() || limits->Size() != 2) {
        return;
    }
    Obj* first = limits->GetAt(0);
    if (first->IsNumber()) {
        first->SetNumber(first->GetNumber() + low);
    }
    Obj* second = limits->GetAt(1);
    if (second->IsNumber()) {
        second->SetNumber(second->GetNumber() + high);
    }
}

}  // namespace NNTree
}  // namespace SDF
}  // namespace qel

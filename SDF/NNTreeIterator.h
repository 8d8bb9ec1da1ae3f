// A position in a name tree or a number tree: one level per node on the way from the root to
// the current leaf, each with the array examined there (a "Kids" array or the leaf's key array)
// and the position in it. The arrays belong to the tree; the iterator only refers to them.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qel {
namespace SDF {

class Obj;

class NNTreeIterator {
public:
    // The end position of a name tree.
    NNTreeIterator() = default;
    // The end position of the tree whose key array is `key_name` ("Names" or "Nums").
    explicit NNTreeIterator(std::string key_name)
        : m_key_name(std::move(key_name)), m_name_tree(m_key_name == "Names") {}

    void Copy(const NNTreeIterator& other) { *this = other; }
    // Same arrays and positions on every level (the level kinds and key name are not compared).
    bool Equals(const NNTreeIterator& other) const;
    bool operator==(const NNTreeIterator& other) const { return Equals(other); }
    bool operator!=(const NNTreeIterator& other) const { return !Equals(other); }

    bool IsEnd() const { return m_pos.empty(); }
    // The key and the value of the current pair; raise on the end position or a corrupt one.
    Obj* Key() const;
    Obj* Value() const;
    // Moves to the next pair in key order (empty nodes are skipped), or to the end.
    void Next();
    // Becomes the end position.
    void Clear();

    const std::string& GetKeyName() const { return m_key_name; }
    bool IsNameTree() const { return m_name_tree; }

    // The levels, root first: positions, examined arrays, and whether each array is a leaf key
    // array. Lookup and the tree operations build and shorten them directly.
    std::vector<std::int32_t> m_pos;
    std::vector<Obj*> m_arr;
    std::vector<bool> m_names;

private:
    // Checks the current level before Key or Value reads it; gives its array.
    Obj* CheckedLeafArray(const char* function) const;
    // Pushes the levels down to the first pair below the node at the top position; false when
    // that node holds no pair (or leads back to an array already on the path).
    bool Descend();
    void Push(std::int32_t pos, Obj* array, bool is_leaf);
    void Pop();

    std::string m_key_name = "Names";
    bool m_name_tree = true;
    // The arrays whose walk the iteration has finished.
    std::set<const Obj*> m_walked;
};

}  // namespace SDF
}  // namespace qel

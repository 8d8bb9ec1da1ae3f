#include "SDF/NNTreeIterator.h"

#include <algorithm>

#include "Common/Exception.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"

namespace qel {
namespace SDF {

bool NNTreeIterator::Equals(const NNTreeIterator& other) const {
    return m_arr == other.m_arr && m_pos == other.m_pos;
}

Obj* NNTreeIterator::CheckedLeafArray(const char* function) const {
    if (!(!m_pos.empty() && !m_names.empty() && !m_arr.empty() && m_pos.size() == m_names.size() &&
          m_pos.size() == m_arr.size())) {
        throw Common::FormatException(
            "!m_pos.empty() && !m_names.empty() && !m_arr.empty() && m_pos.size() == "
            "m_names.size() && m_pos.size() == m_arr.size()",
            40, "SDF/NNTreeIterator", function, "Dereferencing NULL Name/NumberTreeIterator");
    }
    if (!m_names.back()) {
        throw Common::FormatException("m_names.back()", 43, "SDF/NNTreeIterator", function,
                                      "Name/NumberTreeIterator is corrupt");
    }
    Obj* names_arr = m_arr.back();
    if (!(m_pos.back() >= 0 && m_pos.back() + 1 < static_cast<std::int64_t>(names_arr->Size()))) {
        throw Common::FormatException("m_pos.back()+1<int(names_arr->Size())", 48,
                                      "SDF/NNTreeIterator", function,
                                      "Name/NumberTreeIterator is corrupt");
    }
    return names_arr;
}

Obj* NNTreeIterator::Key() const {
    Obj* names_arr = CheckedLeafArray("Key");
    return names_arr->GetAt(static_cast<std::uint32_t>(m_pos.back()));
}

Obj* NNTreeIterator::Value() const {
    Obj* names_arr = CheckedLeafArray("Value");
    return names_arr->GetAt(static_cast<std::uint32_t>(m_pos.back()) + 1);
}

void NNTreeIterator::Clear() {
    m_pos.clear();
    m_arr.clear();
    m_names.clear();
    m_walked.clear();
}

void NNTreeIterator::Push(std::int32_t pos, Obj* array, bool is_leaf) {
    if (m_pos.size() + 1 >= static_cast<std::size_t>(gl_max_levels)) {
        throw Common::FormatException("depth < max_levels", 71, "SDF/NNTreeIterator", "Next",
                                      "Exceeds maximum nesting level");
    }
    m_pos.push_back(pos);
    m_arr.push_back(array);
    m_names.push_back(is_leaf);
}

void NNTreeIterator::Pop() {
    m_walked.insert(m_arr.back());
    m_pos.pop_back();
    m_arr.pop_back();
    m_names.pop_back();
}

bool NNTreeIterator::Descend() {
    const Name kids_key("Kids");
    const Name leaf_key(m_key_name.c_str());
    bool is_leaf = false;
    while (!is_leaf) {
        Obj* child = m_arr.back()->GetAt(static_cast<std::uint32_t>(m_pos.back()));
        Obj* array = child->FindObj(kids_key);
        is_leaf = array == nullptr;
        if (is_leaf) {
            array = child->FindObj(leaf_key);
        }
        // A node without its array, with an array that is not one, or one that leads back to
        // an array already on the path or already walked (a node shared by several parents of
        // a crafted tree) holds nothing to visit: each array is walked once, so a walk of any
        // file's tree takes linear time.
        if (array == nullptr || !array->IsArray() ||
            std::find(m_arr.begin(), m_arr.end(), array) != m_arr.end() ||
            m_walked.count(array) != 0) {
            return false;
        }
        Push(0, array, is_leaf);
        if (array->Size() < (is_leaf ? 2u : 1u)) {
            return false;
        }
    }
    return true;
}

void NNTreeIterator::Next() {
    if (IsEnd()) {
        return;
    }
    // Two entries per pair on a leaf level, one child per step on a "Kids" level.
    const auto step = [this] { return m_names.back() ? 2 : 1; };
    for (;;) {
        while (std::int64_t{m_pos.back()} + step() >=
               static_cast<std::int64_t>(m_arr.back()->Size())) {
            if (m_pos.size() == 1) {
                Clear();
                return;
            }
            Pop();
        }
        m_pos.back() += step();
        if (m_names.back() || Descend()) {
            return;
        }
    }
}

}  // namespace SDF
}  // namespace qel

// Test support for name and number trees: a document holding a tree root, key helpers, the
// pairs an iteration yields, and a check of every node's "Limits" and size bounds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Exception.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/NNTree.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Str.h"
#include "Tests/SDF/DocTestSupport.h"

namespace qel {
namespace SDF {
namespace testing {

inline const std::uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}
inline std::uint32_t Length(const std::string& text) {
    return static_cast<std::uint32_t>(text.size());
}
inline std::string KeyText(const Obj* key) {
    return std::string(reinterpret_cast<const char*>(key->GetBuffer()), key->Size());
}

// The message of the Common::Exception that `action` raises ("" when it raises none).
inline std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    return "";
}

class TreeDoc {
public:
    TreeDoc() : m_root(NewDict()) {}

    Obj* Root() { return m_root; }
    Obj* NewDict() { return m_pdf.Impl().AddObj(new Dict()); }
    Obj* NewArray() { return m_pdf.Impl().AddObj(new Array()); }

private:
    TestPDF m_pdf;
    Obj* m_root;
};

// The keys an iteration from the first pair yields, each turned into text by `text`.
inline std::vector<std::string> IteratedKeys(Obj* root, const char* key_name,
                                             const std::function<std::string(Obj*)>& text) {
    NNTreeIterator it(key_name);
    NNTree::VisitedNodes visited;
    std::vector<std::string> keys;
    if (NNTree::FindImpl(it, visited, root, nullptr) == nullptr) {
        return keys;
    }
    for (; !it.IsEnd(); it.Next()) {
        keys.push_back(text(it.Key()));
    }
    return keys;
}

// Checks that every non-root node's "Limits" are the lowest and highest keys below it and
// that no array is over its size limit; gives the depth of the tree (1 for a leaf root).
inline int CheckNode(Obj* node, const char* key_name, bool is_root, Obj** low, Obj** high) {
    Obj* kids = node->FindObj(Name("Kids"));
    int depth = 1;
    if (kids == nullptr) {
        Obj* names = node->FindObj(Name(key_name));
        EXPECT_LE(names->Size(), 40u);
        EXPECT_GE(names->Size(), 2u);
        *low = names->GetAt(0);
        *high = names->GetAt(names->Size() - 2);
    } else {
        EXPECT_LE(kids->Size(), 40u);
        for (std::uint32_t j = 0; j < kids->Size(); ++j) {
            Obj* child_low = nullptr;
            Obj* child_high = nullptr;
            depth = CheckNode(kids->GetAt(j), key_name, false, &child_low, &child_high) + 1;
            if (j == 0) {
                *low = child_low;
            }
            *high = child_high;
        }
    }
    Obj* limits = node->FindObj(Name("Limits"));
    if (is_root) {
        EXPECT_EQ(limits, nullptr);
    } else {
        EXPECT_NE(limits, nullptr);
        if (limits != nullptr) {
            EXPECT_EQ(NNTree::CompareKeys(*limits->GetAt(0), **low), 0);
            EXPECT_EQ(NNTree::CompareKeys(*limits->GetAt(1), **high), 0);
        }
    }
    return depth;
}

inline int CheckTree(Obj* root, const char* key_name) {
    Obj* low = nullptr;
    Obj* high = nullptr;
    return CheckNode(root, key_name, true, &low, &high);
}

}  // namespace testing
}  // namespace SDF
}  // namespace qel

// Test support for the outline, destination and action tests: outline items made in a new
// document, a bounded walk of the outline as the handles see it, and counts read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "PDF/Navigation/Bookmark.h"
#include "PDF/PDFDoc.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace testing {

inline UString U(const std::string& text) {
    return UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text);
}

// The catalog's "Outlines", made as an empty indirect dictionary when missing.
inline SDF::Obj* OutlineRoot(PDFDoc& doc) {
    SDF::Obj* catalog = doc.GetSDFDoc().GetRoot();
    if (SDF::Obj* root = catalog->FindObj(SDF::Name(SDF::e_Outlines))) {
        return root;
    }
    SDF::Obj* root = doc.CreateIndirectDict();
    catalog->Put(SDF::Name(SDF::e_Outlines), root);
    return root;
}

// A new unlinked indirect item with a title.
inline SDF::Obj* NewItem(PDFDoc& doc, const std::string& title) {
    SDF::Obj* item = doc.CreateIndirectDict();
    item->PutText("Title", U(title));
    return item;
}

// The titles of the outline in walk order, each prefixed by one "." per level below the top;
// the walk stops after `limit` items so that a test of a looping outline fails instead of
// hanging.
inline std::vector<std::string> WalkTitles(Bookmark first, std::size_t limit = 100) {
    std::vector<std::string> titles;
    struct Level {
        Bookmark item;
        std::string prefix;
    };
    std::vector<Level> stack{{first, ""}};
    while (!stack.empty() && titles.size() < limit) {
        Level level = stack.back();
        stack.pop_back();
        if (!level.item.IsValid()) {
            continue;
        }
        titles.push_back(level.prefix + level.item.GetTitle().ConvertToUtf8());
        stack.push_back({level.item.GetNext(), level.prefix});
        if (level.item.HasChildren()) {
            stack.push_back({level.item.GetFirstChild(), level.prefix + "."});
        }
    }
    return titles;
}

// "Count" as a number, or "-" when absent.
inline std::string CountText(const SDF::Obj* item) {
    const SDF::Obj* count = item->FindObj(SDF::Name(SDF::e_Count));
    return count != nullptr ? std::to_string(static_cast<long>(count->GetNumber())) : "-";
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel

// Test support for page insertion and removal: flat page trees of numbered pages, the pages in
// tree order, and a check that every node's "Count", "Parent" and "Kids" size are right.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PDF/PageIterator.h"
#include "Tests/PDF/FormTestSupport.h"

namespace qel {
namespace PDF {
namespace testing {

// A page dictionary of `doc`, not in the tree, that carries its number as "N".
inline SDF::Obj* NumberedPage(PDFDoc& doc, int number) {
    SDF::Obj* page = doc.CreateIndirectDict();
    page->PutName("Type", "Page");
    page->PutNumber("N", number);
    return page;
}

// Appends `count` numbered pages (from 1) directly to the page-tree root.
inline std::vector<SDF::Obj*> FlatTree(PDFDoc& doc, int count) {
    SDF::Obj* root = doc.GetPagesDict();
    std::vector<SDF::Obj*> pages;
    for (int i = 1; i <= count; ++i) {
        pages.push_back(AddKid(root, NumberedPage(doc, i)));
    }
    root->PutNumber("Count", count);
    return pages;
}

// The "N" numbers of the pages in tree order.
inline std::vector<int> PageNumbers(PDFDoc& doc) {
    std::vector<int> numbers;
    const PageIterator end = doc.PageEnd();
    for (PageIterator it = doc.PageBegin(); !it.Equals(end); it.Next()) {
        numbers.push_back(IntOf(it.Current().GetSDFObj(), "N"));
    }
    return numbers;
}

// Checks the subtree of `node`: each node's "Count" is the number of pages below it, each kid
// names it as "Parent", no "Kids" holds more than `max_kids`; gives the node's page count.
inline int CheckTree(SDF::Obj* node, std::uint32_t max_kids) {
    const SDF::Obj* kids = Entry(node, "Kids");
    if (kids == nullptr) {
        return 1;
    }
    EXPECT_LE(kids->Size(), max_kids);
    int pages = 0;
    for (std::uint32_t i = 0; i < kids->Size(); ++i) {
        SDF::Obj* kid = kids->GetAt(i);
        EXPECT_EQ(node, Entry(kid, "Parent"));
        EXPECT_FALSE(Has(kid, "__vortiq_tag"));
        pages += CheckTree(kid, max_kids);
    }
    EXPECT_EQ(pages, IntOf(node, "Count"));
    return pages;
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel

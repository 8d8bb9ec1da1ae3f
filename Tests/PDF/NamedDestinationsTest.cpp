// The named destinations read once into a map answer every string as the search of the "Dests"
// name tree does, on well-formed trees and on the shapes that send the lookup back to the tree.
#include "PDF/Private/NamedDestinations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

constexpr std::uint32_t kTree = 20;
constexpr std::uint32_t kQueries = 40;
const std::vector<std::string> kKeys = {"a", "b", "c", "e", "z", "missing", "d", "zz"};

// Pages 3 to 6, the name tree's objects from 20 on (20 its root) and the keys to look up as
// strings in object 40.
RefCountedPtr<SDF::SDFDoc> OpenTree(const std::vector<std::string>& tree) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 20 0 R >> >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >>");
    for (std::uint32_t page = 3; page <= 6; ++page) {
        pdf.AddObject(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    }
    for (std::size_t i = 0; i < tree.size(); ++i) {
        pdf.AddObject(static_cast<std::uint32_t>(kTree + i), tree[i]);
    }
    std::string queries;
    for (const std::string& key : kKeys) {
        queries += "(" + key + ") ";
    }
    pdf.AddObject(kQueries, "[" + queries + "]");
    pdf.WriteXRefTable("/Root 1 0 R");
    return TestSupport::OpenDoc(pdf.Bytes());
}

// What a lookup gives: the value, or the message it raised.
struct Answer {
    const SDF::Obj* value = nullptr;
    std::string raised;
    bool operator==(const Answer& other) const {
        return value == other.value && raised == other.raised;
    }
};

template <typename tLookup>
Answer Ask(tLookup lookup) {
    Answer answer;
    try {
        answer.value = lookup();
    } catch (const Common::Exception& e) {
        answer.raised = e.GetMessage();
    }
    return answer;
}

TEST(NamedDestinations, AnswerAsTheTreeSearchDoes) {
    struct Case {
        const char* what;
        std::vector<std::string> tree;
    };
    const Case cases[] = {
        {"one leaf; a repeated key gives its first value",
         {"<< /Names [(a) [3 0 R /Fit] (b) << /D [4 0 R /Fit] >> (a) [5 0 R /Fit] (e) 7] >>"}},
        {"kids with limits; a null value sends the search to the next leaf",
         {"<< /Kids [21 0 R 22 0 R] >>",
          "<< /Limits [(a) (c)] /Names [(a) [3 0 R /Fit] (c) null] >>",
          "<< /Limits [(c) (z)] /Names [(c) [4 0 R /Fit] (e) 7 (z) [5 0 R /Fit]] >>"}},
        {"a key outside its leaf's limits is found in a later leaf only",
         {"<< /Kids [21 0 R 22 0 R] >>",
          "<< /Limits [(a) (b)] /Names [(a) 23 0 R (z) [3 0 R /Fit]] >>",
          "<< /Names [(z) [6 0 R /Fit] (b) [4 0 R /Fit]] >>", "null"}},
        {"limits in the wrong order exclude every key",
         {"<< /Limits [(z) (a)] /Names [(a) [3 0 R /Fit] (z) [4 0 R /Fit]] >>"}},
        {"a leaf reached twice",
         {"<< /Kids [21 0 R 21 0 R] >>", "<< /Names [(a) [3 0 R /Fit]] >>"}},
        {"a key that is no string", {"<< /Names [/b [3 0 R /Fit] (a) [4 0 R /Fit]] >>"}},
        {"an odd number of entries", {"<< /Names [(a) [3 0 R /Fit] (b)] >>"}},
        {"limits that are no strings",
         {"<< /Kids [21 0 R] >>", "<< /Limits [1 2] /Names [(a) [3 0 R /Fit]] >>"}},
        {"a kid that is no dictionary",
         {"<< /Kids [7 21 0 R] >>", "<< /Names [(a) [3 0 R /Fit]] >>"}},
        {"no name tree", {"[(a) [3 0 R /Fit]]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefCountedPtr<SDF::SDFDoc> doc = OpenTree(c.tree);
        NamedDestinations names(*doc);
        SDF::Obj* queries = doc->GetEntryOrNull(kQueries);
        for (std::uint32_t i = 0; i < queries->Size(); ++i) {
            SDF::Obj* key = queries->GetAt(i);
            SCOPED_TRACE(kKeys[i]);
            EXPECT_EQ(Ask([&] { return Destination::ResolveNamed(key); }),
                      Ask([&] { return names.Resolve(key); }));
        }
    }
}

TEST(NamedDestinations, FindsTheDestinationsOfAWellFormedTree) {
    RefCountedPtr<SDF::SDFDoc> doc =
        OpenTree({"<< /Kids [21 0 R 22 0 R] >>",
                  "<< /Limits [(a) (c)] /Names [(a) [3 0 R /Fit] (c) null] >>",
                  "<< /Limits [(c) (z)] /Names [(c) [4 0 R /Fit] (e) 7] >>"});
    NamedDestinations names(*doc);
    SDF::Obj* queries = doc->GetEntryOrNull(kQueries);
    const auto page_of = [&](std::uint32_t i) -> SDF::Obj* {
        SDF::Obj* dest = names.Resolve(queries->GetAt(i));
        return dest != nullptr ? Destination(dest).GetExplicitDestPage() : nullptr;
    };
    EXPECT_EQ(doc->GetEntryOrNull(3), page_of(0));
    EXPECT_EQ(nullptr, page_of(1));
    EXPECT_EQ(doc->GetEntryOrNull(4), page_of(2));
    // A value that is no destination, and a key not in the tree.
    EXPECT_EQ(nullptr, page_of(3));
    EXPECT_EQ(nullptr, page_of(5));
    // Arrays are destinations themselves; names and objects of no document go to the tree
    // search.
    EXPECT_EQ(queries, names.Resolve(queries));
    EXPECT_EQ(nullptr, names.Resolve(nullptr));
}

// As the target of an import, a tree in the shape its put keeps is answered from a map and
// every other shape by the search; either way each string gets what the search gives, before
// and after the import registers names in it, new ones and one the tree has.
TEST(NamedDestinations, AnswerForTheTargetAsTheTreeSearchDoesAcrossRegistrations) {
    const std::vector<std::vector<std::string>> trees = {
        {"<< /Names [(a) [3 0 R /Fit] (c) [4 0 R /Fit] (e) 7] >>"},
        {"<< /Kids [21 0 R 22 0 R] >>",
         "<< /Limits [(a) (c)] /Names [(a) [3 0 R /Fit] (c) null] >>",
         "<< /Limits [(e) (z)] /Names [(e) [4 0 R /Fit] (z) [5 0 R /Fit]] >>"},
        {"<< /Kids [21 0 R] >>", "<< /Limits [(a) (z)] /Kids [22 0 R 23 0 R] >>",
         "<< /Limits [(a) (b)] /Names [(a) [3 0 R /Fit] (b) [4 0 R /Fit]] >>",
         "<< /Limits [(e) (z)] /Names [(e) [5 0 R /Fit] (z) [6 0 R /Fit]] >>"},
        // Shapes a put does not keep: loose limits, keys out of order, limits on the root.
        {"<< /Kids [21 0 R 22 0 R] >>", "<< /Limits [(a) (y)] /Names [(a) [3 0 R /Fit]] >>",
         "<< /Limits [(c) (z)] /Names [(c) [4 0 R /Fit] (z) [5 0 R /Fit]] >>"},
        {"<< /Names [(e) [3 0 R /Fit] (a) [4 0 R /Fit]] >>"},
        {"<< /Limits [(a) (e)] /Names [(a) [3 0 R /Fit] (e) [4 0 R /Fit]] >>"},
        {"<< /Kids [21 0 R 21 0 R] >>", "<< /Limits [(a) (a)] /Names [(a) [3 0 R /Fit]] >>"},
        {"<< /Names [(a) [3 0 R /Fit] (b)] >>"},
        {"[(a) [3 0 R /Fit]]"},
    };
    for (std::size_t t = 0; t < trees.size(); ++t) {
        SCOPED_TRACE(t);
        RefCountedPtr<SDF::SDFDoc> doc = OpenTree(trees[t]);
        NamedDestinations names(*doc);
        SDF::Obj* queries = doc->GetEntryOrNull(kQueries);
        const auto expect_search_answers = [&](const char* when) {
            SCOPED_TRACE(when);
            for (std::uint32_t i = 0; i < queries->Size(); ++i) {
                SDF::Obj* key = queries->GetAt(i);
                SCOPED_TRACE(kKeys[i]);
                EXPECT_EQ(Ask([&] { return Destination::ResolveNamedIn(*doc, key); }),
                          Ask([&] { return names.ResolveInTarget(*doc, key); }));
            }
        };
        expect_search_answers("before");
        // "b" and "d" are new, "zz" beyond every key, "a" already there.
        for (std::uint32_t i : {1u, 6u, 7u, 0u}) {
            SDF::Obj* dest = doc->CreateIndirectArray();
            dest->PushBack(doc->GetEntryOrNull(3 + i % 4));
            dest->PushBackName("Fit", 3);
            try {
                names.RegisterInTarget(*doc, queries->GetAt(i), dest);
            } catch (const Common::Exception&) {
                // The tree's own put refuses its shape; the lookups still agree.
            }
            expect_search_answers(kKeys[i].c_str());
        }
    }
}

// A target whose tree holds many more names than the source is searched per lookup instead of
// read into a map; the answers stay the search's.
TEST(NamedDestinations, ALargeTargetTreeIsAnsweredAsTheSearchDoes) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenTree({"<< /Names [] >>"});
    SDF::Obj* page = doc->GetEntryOrNull(3);
    for (int i = 0; i < 3000; ++i) {
        SDF::Obj* dest = doc->CreateIndirectArray();
        dest->PushBack(page);
        dest->PushBackName("Fit", 3);
        const std::string key = "name" + std::to_string(i);
        SDF::Obj* text = doc->CreateIndirectString(
            reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
        PDFDoc::AddNamedDest(*doc->GetRoot(), text, dest);
    }
    NamedDestinations names(*doc);
    for (const char* key : {"name0", "name1234", "name2999", "name3000", "a"}) {
        SCOPED_TRACE(key);
        SDF::Obj* text =
            doc->CreateIndirectString(reinterpret_cast<const std::uint8_t*>(key), std::strlen(key));
        EXPECT_EQ(Ask([&] { return Destination::ResolveNamedIn(*doc, text); }),
                  Ask([&] { return names.ResolveInTarget(*doc, text); }));
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel

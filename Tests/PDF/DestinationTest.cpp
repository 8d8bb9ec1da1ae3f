// Destinations: the explicit destination and its fit type and page, the validity check, new XYZ
// destinations, and named destinations looked up and registered in the catalog.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Common/Exception.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/NNTree.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "SDF/XRefTable.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using SDF::Name;
using Testing::Raised;

// Checks how destinations are read, created, moved to another page and looked up by name. Most
// tests open a ten-page document through OpenWithPages, with the objects under test numbered from
// 20, and compare results by pointer, so a page counts as found only if it is the document's own
// object. The last test starts from a new PDFDoc instead, registers names through AddNamedDest and
// resolves them again. The page count is repeated as text in the Count entry of the page tree, so
// the two must change together.
constexpr std::uint32_t kPages = 10;
// Page index i is object 3 + i, so index 9 is object 12.
constexpr std::uint32_t kFirstPage = 3;

// A document of ten pages (objects 3 to 12) whose object 20 holds `extra` and whose catalog has
// the entries `catalog_entries`; further objects from 21 on.
RefCountedPtr<SDF::SDFDoc> OpenWithPages(const std::string& catalog_entries = "",
                                         const std::vector<std::string>& objects = {}) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R " + catalog_entries + " >>");
    std::string kids;
    for (std::uint32_t i = 0; i < kPages; ++i) {
        kids += std::to_string(kFirstPage + i) + " 0 R ";
        pdf.AddObject(kFirstPage + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    }
    // The page tree root is added after its pages because its Kids text is gathered in the loop
    // above.
    pdf.AddObject(2, "<< /Type /Pages /Kids [" + kids + "] /Count 10 >>");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Numbers 13 to 19 get no object; the validity test uses 13 as a number with nothing
        // behind it.
        pdf.AddObject(static_cast<std::uint32_t>(20 + i), objects[i]);
    }
    pdf.WriteXRefTable("/Root 1 0 R");
    return TestSupport::OpenDoc(pdf.Bytes());
}

// The pointer belongs to the document, so the caller must keep the document while using it.
SDF::Obj* Object(SDF::SDFDoc& doc, std::uint32_t number) {
    return doc.GetEntryOrNull(number);
}

TEST(DestinationFitType, NamesOfElementOne) {
    struct Case {
        const char* dest;
        Destination::FitType type;
    };
    // A name that is no known fit type, such as /Bogus, reads as Fit rather than as an error. The
    // last case reaches its array through the D entry of a dictionary.
    const Case cases[] = {
        {"[3 0 R /XYZ 0 0 0]", Destination::e_XYZ},
        {"[3 0 R /Fit]", Destination::e_Fit},
        {"[3 0 R /FitH 700]", Destination::e_FitH},
        {"[3 0 R /FitR 0 0 1 1]", Destination::e_FitR},
        {"[3 0 R /FitBV 10]", Destination::e_FitBV},
        {"[3 0 R /Bogus]", Destination::e_Fit},
        {"<< /D [3 0 R /FitB] >>", Destination::e_FitB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        RefCountedPtr<SDF::SDFDoc> doc = OpenWithPages("", {c.dest});
        EXPECT_EQ(c.type, Destination(Object(*doc, 20)).GetFitType());
    }
    // Without element 1, or with one that is not a name, the object model's errors go through.
    RefCountedPtr<SDF::SDFDoc> doc = OpenWithPages("", {"[3 0 R]", "[3 0 R 5]"});
    EXPECT_EQ(
        "Array::GetAt - Index is out of range",
        std::string(Raised([&] { Destination(Object(*doc, 20)).GetFitType(); }).GetMessage()));
    // Any exception passes here; its message is not compared.
    Raised([&] { Destination(Object(*doc, 21)).GetFitType(); });
}

TEST(DestinationIsValid, TableOfDestinationShapes) {
    struct Case {
        const char* dest;
        bool valid;
        bool warns;
    };
    // A valid shape has a page or a number as element 0 and a name as element 1, either directly
    // in an array or in the array under D. Most other shapes are turned down silently.
    const Case cases[] = {
        {"[3 0 R /Fit]", true, false},
        {"[3 /Fit]", true, false},  // a page index
        {"<< /D [4 0 R /XYZ 0 0 0] >>", true, false},
        {"[3 0 R]", false, false},
        {"[3 0 R 5]", false, false},
        {"[(page) /Fit]", false, false},
        {"[99 0 R /Fit]", false, false},  // a page that does not exist
        {"<< /S /GoTo >>", false, false},
        {"<< /D /Name >>", false, false},
        {"<< /D << /a 1 /b 2 >> >>", false, true},  // a dictionary has no elements
        {"/Name", false, false},
        {"(string)", false, false},
        {"7", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        RefCountedPtr<SDF::SDFDoc> doc = OpenWithPages("", {c.dest});
        // The recorder starts after the document is open, so that warnings from opening it are not
        // counted with those of the checks.
        TestSupport::WarningRecorder warnings;
        const Destination dest(Object(*doc, 20));
        EXPECT_EQ(c.valid, dest.IsValid());
        // The method and the free function must agree on every shape.
        EXPECT_EQ(c.valid, IMPL_QEL_DestinationIsValid(dest.GetSDFObj()));
        // The check runs twice, once by the method and once by the function, so a shape that warns
        // leaves two messages.
        EXPECT_EQ(c.warns ? 2u : 0u, warnings.Messages().size());
        if (c.warns) {
            // The error of the failed element access ends up as a warning, and the caller just
            // gets false.
            EXPECT_EQ("GetAt() can't be invoked on Obj of this type.", warnings.Messages()[0]);
        }
    }
    RefCountedPtr<SDF::SDFDoc> doc = OpenWithPages();
    EXPECT_FALSE(Destination().IsValid());
    // An object number without an object: a reference to a free entry.
    EXPECT_FALSE(IMPL_QEL_DestinationIsValid(Object(*doc, 13)));
}

TEST(DestinationExplicitPage, PageDictionaryOrPageIndex) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenWithPages(
        "",
        {"[0 /Fit]", "[9 /Fit]", "[99 /Fit]", "[-1 /Fit]", "[5 0 R /Fit]", "<< /D [2.9 /Fit] >>"});
    // The number is that of the object holding the destination, not of the page: 20 to 25 follow
    // the order of the list above.
    auto page_of = [&](std::uint32_t number) {
        return Destination(Object(*doc, number)).GetExplicitDestPage();
    };
    EXPECT_EQ(Object(*doc, kFirstPage), page_of(20));
    EXPECT_EQ(Object(*doc, kFirstPage + 9), page_of(21));
    // No such page: the number itself.
    EXPECT_EQ(99, page_of(22)->GetNumber());
    // A negative index is handled like one past the last page.
    EXPECT_EQ(-1, page_of(23)->GetNumber());
    EXPECT_EQ(Object(*doc, 5), page_of(24));
    // The index 2.9 is cut to 2, the third page, which is object 5.
    EXPECT_EQ(Object(*doc, kFirstPage + 2), page_of(25));
}

TEST(DestinationExplicitDest, ArrayOrEntryD) {
    RefCountedPtr<SDF::SDFDoc> doc =
        OpenWithPages("", {"[3 0 R /Fit]", "<< /D 20 0 R >>", "<< >>"});
    EXPECT_EQ(Object(*doc, 20), IMPL_QEL_DestinationGetExplicitDestObj(Object(*doc, 20)));
    // D holds a reference, and the result is the array it leads to, the same object 20 as in the
    // line above.
    EXPECT_EQ(Object(*doc, 20), IMPL_QEL_DestinationGetExplicitDestObj(Object(*doc, 21)));
    // "D" must be there.
    Raised([&] { IMPL_QEL_DestinationGetExplicitDestObj(Object(*doc, 22)); });
    // Null is refused with an exception that carries both a message and the text of the failed
    // condition.
    const Common::Exception e = Raised([] { IMPL_QEL_DestinationGetExplicitDestObj(nullptr); });
    EXPECT_EQ(std::string("The Destination is not valid"), e.GetMessage());
    EXPECT_EQ("mp_obj", e.GetCondition());
}

TEST(DestinationCreateXYZ, IndirectArrayOnIndirectPage) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenWithPages();
    SDF::Obj* page = Object(*doc, kFirstPage + 1);
    // The three numbers are left, top and zoom, so the array becomes [page /XYZ 72 700 1.5], five
    // elements long.
    const Destination dest = IMPL_QEL_DestinationCreateXYZ(page, 72, 700, 1.5);
    SDF::Obj* array = dest.GetSDFObj();
    ASSERT_TRUE(array->IsIndirect());
    ASSERT_EQ(5u, array->Size());
    // The page is held by reference: element 0 is the page object itself and not a copy of its
    // dictionary.
    EXPECT_TRUE(array->GetAt(0)->IsIndirect());
    EXPECT_EQ(page, array->GetAt(0));
    EXPECT_STREQ("XYZ", array->GetAt(1)->GetName());
    EXPECT_EQ(72, array->GetAt(2)->GetNumber());
    EXPECT_EQ(700, array->GetAt(3)->GetNumber());
    EXPECT_EQ(1.5, array->GetAt(4)->GetNumber());
    EXPECT_EQ(Destination::e_XYZ, dest.GetFitType());
    EXPECT_EQ(page, dest.GetExplicitDestPage());

    // Moving it to another page replaces element 0 only.
    IMPL_QEL_DestinationSetPage(array, Object(*doc, kFirstPage));
    EXPECT_EQ(Object(*doc, kFirstPage), array->GetAt(0));
    EXPECT_EQ(5u, array->Size());

    // Direct pages are refused and nothing is made.
    const std::uint32_t size = doc->GetXRef().GetSize();
    // PutDict makes a direct dictionary inside the catalog, which takes no object number and so
    // leaves the size as it is.
    SDF::Obj* direct_page = Object(*doc, 1)->PutDict("DirectPage");
    // A null page is refused with the same message as a direct one.
    for (SDF::Obj* bad : {direct_page, static_cast<SDF::Obj*>(nullptr)}) {
        EXPECT_EQ(std::string("Destinations cannot be created from direct pages"),
                  Raised([&] { IMPL_QEL_DestinationCreateXYZ(bad, 0, 0, 0); }).GetMessage());
    }
    EXPECT_EQ(std::string("Destinations cannot be created from direct pages"),
              Raised([&] { IMPL_QEL_DestinationSetPage(array, direct_page); }).GetMessage());
    EXPECT_EQ(size, doc->GetXRef().GetSize());
    // The refused move left the array on the page set before it.
    EXPECT_EQ(Object(*doc, kFirstPage), array->GetAt(0));
}

// Catalog 1 with "Dests" 20 (when `with_dests`) and the "Dests" name tree 21 under "Names".
RefCountedPtr<SDF::SDFDoc> OpenNamedDests(bool with_dests) {
    // Objects 22 to 28 are the keys to look up, in the order listed. The same key leads to
    // different pages in the two places, so the page found shows where the lookup went: intro is
    // page object 3 in the dictionary and 6 in the tree. The tree's keys must stay in sorted
    // order, as name trees require.
    return OpenWithPages(
        std::string(with_dests ? "/Dests 20 0 R " : "") + "/Names << /Dests 21 0 R >>",
        {"<< /intro [3 0 R /Fit] /chapter << /D [4 0 R /Fit] >> /odd 7 >>",
         "<< /Names [(chapter) [5 0 R /Fit] (intro) [6 0 R /Fit] (number) 8 (tree-only) [7 0 R "
         "/Fit]] >>",
         "/intro", "(intro)", "/tree-only", "(number)", "/chapter", "(missing)", "/odd"});
}

// Null means that the name did not resolve. A resolved value may be an array or a dictionary with
// D, and the page is found through either.
SDF::Obj* PageOfResolved(SDF::SDFDoc& doc, std::uint32_t number) {
    SDF::Obj* dest = Destination::ResolveNamed(Object(doc, number));
    return dest != nullptr ? Destination(dest).GetExplicitDestPage() : nullptr;
}

TEST(DestinationResolveNamed, CatalogDestsBeatNameTree) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenNamedDests(true);
    // Names are looked up in "Dests" only, strings in the tree.
    EXPECT_EQ(Object(*doc, 3), PageOfResolved(*doc, 22));
    // The string (intro) goes to the tree and gives page 6, although the dictionary has an entry
    // of the same name.
    EXPECT_EQ(Object(*doc, 6), PageOfResolved(*doc, 23));
    // The name /tree-only is in the tree, but with a Dests dictionary present a name does not fall
    // back to it.
    EXPECT_EQ(nullptr, PageOfResolved(*doc, 24));
    EXPECT_EQ(Object(*doc, 4), PageOfResolved(*doc, 26));
    // Values that are no destination and misses give none.
    EXPECT_EQ(nullptr, PageOfResolved(*doc, 25));
    // The string (missing) is in neither place, while (number) above and /odd below are found but
    // hold plain numbers.
    EXPECT_EQ(nullptr, PageOfResolved(*doc, 27));
    EXPECT_EQ(nullptr, PageOfResolved(*doc, 28));
}

TEST(DestinationResolveNamed, NameTreeWithoutCatalogDests) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenNamedDests(false);
    // Without the catalog's Dests, names are looked up in the tree as well: /intro now gives page
    // 6 instead of 3, and /tree-only is found.
    EXPECT_EQ(Object(*doc, 6), PageOfResolved(*doc, 22));
    EXPECT_EQ(Object(*doc, 7), PageOfResolved(*doc, 24));
    EXPECT_EQ(Object(*doc, 5), PageOfResolved(*doc, 26));
    EXPECT_EQ(nullptr, PageOfResolved(*doc, 25));

    // Arrays and dictionaries are destinations themselves; other kinds are none.
    SDF::Obj* array = Object(*doc, 21)->FindObj(Name(SDF::e_Names));
    // This is the tree's own list of keys and values, not a destination: ResolveNamed goes by the
    // kind of object and does not check that the array is a valid destination.
    EXPECT_EQ(array, Destination::ResolveNamed(array));
    EXPECT_EQ(nullptr, Destination::ResolveNamed(nullptr));
    SDF::Number number(3);
    EXPECT_EQ(nullptr, Destination::ResolveNamed(&number));
    // A name of no document has nowhere to be looked up.
    Name loose("intro");
    EXPECT_EQ(nullptr, Destination::ResolveNamed(&loose));
}

TEST(DestinationAddNamedDest, NamesGoToDestsAndStringsToTheTree) {
    PDFDoc doc;
    SDF::Obj* catalog = doc.GetSDFDoc().GetRoot();
    // An empty array is enough as a target, since resolving hands back an array without looking
    // inside it.
    SDF::Obj* dest = doc.GetSDFDoc().CreateIndirectArray();
    // The keys are stored in a dictionary of the document so that they belong to it, which
    // ResolveNamed needs to reach the catalog.
    SDF::Obj* holder = doc.CreateIndirectDict();
    SDF::Obj* name_key = holder->PutName("n", "start");
    SDF::Obj* string_key = holder->PutString("s", "end");
    SDF::Obj* number_key = holder->PutNumber("k", 1);

    PDFDoc::AddNamedDest(*catalog, name_key, dest);
    PDFDoc::AddNamedDest(*catalog, string_key, dest);
    // Keys that are neither names nor strings, and null, are ignored without an exception; the
    // sizes checked below would show anything they added.
    PDFDoc::AddNamedDest(*catalog, number_key, dest);
    PDFDoc::AddNamedDest(*catalog, nullptr, dest);

    SDF::Obj* dests = catalog->FindObj(Name(SDF::e_Dests));
    ASSERT_NE(nullptr, dests);
    EXPECT_TRUE(dests->IsIndirect());
    // Only the name key is here; the string key went to the tree.
    EXPECT_EQ(1u, dests->Size());
    EXPECT_EQ(dest, Destination::ResolveNamed(name_key));
    SDF::Obj* names = catalog->FindObj(Name(SDF::e_Names));
    ASSERT_NE(nullptr, names);
    EXPECT_TRUE(names->IsIndirect());
    // The one entry is the Dests tree, which holds the string key.
    EXPECT_EQ(1u, names->Size());
    EXPECT_EQ(dest, Destination::ResolveNamed(string_key));

    // Further strings go into the same tree.
    SDF::Obj* second = doc.GetSDFDoc().CreateIndirectArray();
    // The new key sorts before the existing "end", so both are looked up again to show that the
    // tree still finds each of them.
    PDFDoc::AddNamedDest(*catalog, holder->PutString("t", "another"), second);
    EXPECT_EQ(second, Destination::ResolveNamed(holder->FindObj(Name("t"))));
    EXPECT_EQ(dest, Destination::ResolveNamed(string_key));
    // Keys and values alternate in the list, so two destinations take four elements.
    EXPECT_EQ(4u, names->FindObj(Name(SDF::e_Dests))->FindObj(Name(SDF::e_Names))->Size());
}

}  // namespace
}  // namespace PDF
}  // namespace qel

// Joining the structure of imported pages to the target: the root and its kids, parent-tree
// keys, and the class map, role map and ID tree with renaming.
#include <gtest/gtest.h>

#include <string>

#include "PDF/Struct/PageStructProcessor.h"
#include "PDF/Struct/SElement.h"
#include "PDF/Struct/StructTreeImport.h"
#include "SDF/Indirect.h"
#include "SDF/Number.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/PDF/StructTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using Testing::BytesOf;
using Testing::Catalog;
using Testing::Entry;
using Testing::ImportPages;
using Testing::ImportResult;
using Testing::NameOf;
using Testing::NewDict;
using Testing::NewElement;
using Testing::StructSource;

// Runs page import from a source document built object by object into a target, then checks the
// structure tree the target ends up with. The fixture holds one source and one empty target; tests
// shape both first, since the import reads them as they stand, and then find the copies through
// the cloner kept in the ImportResult. Tests with several cases make a new target and ImportResult
// per case but share the source, so source objects must survive an import unchanged. The last test
// stands apart: it opens a PDF written as text and links a single annotation by ID.
class StructTreeImportTest : public ::testing::Test {
protected:
    // A section on a new page of the source, holding a paragraph marked on it.
    SDF::Obj* NewMarkedPage(SDF::Obj*& section) {
        section = NewElement(m_src.Doc(), "Sect", m_src.Root(), nullptr);
        // The paragraph is made without a page because the page needs it first: NewPage stores it
        // in the parent-tree array. "Pg" is filled in afterwards, which closes the cycle of page,
        // parent tree and element.
        SDF::Obj* para = NewElement(m_src.Doc(), "P", section, nullptr);
        SDF::Obj* page = m_src.NewPage(m_next_key++, {para});
        para->Put(SDF::Name("Pg"), page);
        // The paragraph owns marked content 0, which matches its place as element 0 of the page's
        // parent-tree array.
        para->PutNumber("K", 0);
        return page;
    }

    // Looked up in the catalog on each call, so it gives null until an import or GetStructTreeRoot
    // has made the root.
    SDF::Obj* TargetRoot() { return Entry(Catalog(m_target), "StructTreeRoot"); }
    // Null when the import did not copy `src`; tests use that to tell a skipped object from a
    // copied one.
    SDF::Obj* Copy(ImportResult& result, SDF::Obj* src) {
        return result.cloner.GetImportedObj(src);
    }

    StructSource m_src;
    PDFDoc m_target;
    // Parent-tree key of the next source page, counted from 0. Annotations share the same number
    // tree, so a test that adds some must pick keys well above the pages' keys.
    std::int32_t m_next_key = 0;
};

TEST_F(StructTreeImportTest, NewRootHoldsTheSingleImportedElement) {
    SDF::Obj* section = nullptr;
    SDF::Obj* page = NewMarkedPage(section);
    // An entry set beforehand shows what the import does with a "MarkInfo" that already exists.
    Catalog(m_target)->PutDict("MarkInfo")->PutBool("Suspects", true);

    ImportResult result(m_src.Doc().GetSDFDoc(), m_target.GetSDFDoc());
    ImportPages(m_src, m_target, result, {page});

    SDF::Obj* root = TargetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsIndirect());
    EXPECT_EQ(NameOf(root, "Type"), "StructTreeRoot");
    // The target had no keys, so the page takes key 0 and the next free one is 1.
    EXPECT_EQ(Entry(root, "ParentTreeNextKey")->GetNumber(), 1);
    SDF::Obj* kids = Entry(root, "K");
    ASSERT_TRUE(kids->IsArray());
    ASSERT_EQ(kids->Size(), 1u);
    SDF::Obj* section_copy = Copy(result, section);
    EXPECT_EQ(kids->GetAt(0), section_copy);
    // The copy's parent is the target's root, with no element between them; a "Document" element
    // appears only when several elements are imported.
    EXPECT_EQ(Entry(section_copy, "P"), root);
    // The page copy's new key names a new array holding the paragraph's copy.
    SDF::Obj* page_copy = result.pages.at(0);
    EXPECT_EQ(Entry(page_copy, "StructParents")->GetNumber(), 0);
    SDF::Obj* array =
        Struct::FindInNumberTree(Entry(root, "ParentTree"), *Entry(page_copy, "StructParents"));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetAt(0), Entry(section_copy, "K")->GetAt(0));
    SDF::Obj* mark_info = Entry(Catalog(m_target), "MarkInfo");
    // Size 1 together with "Marked" means that "Suspects" was dropped, not kept beside the new
    // entry.
    EXPECT_EQ(mark_info->Size(), 1u);
    EXPECT_TRUE(Entry(mark_info, "Marked")->GetBool());
}

TEST_F(StructTreeImportTest, SeveralElementsGoUnderOneDocumentElementAtTheInsertPosition) {
    SDF::Obj* section1 = nullptr;
    SDF::Obj* section2 = nullptr;
    SDF::Obj* page1 = NewMarkedPage(section1);
    SDF::Obj* page2 = NewMarkedPage(section2);

    const struct {
        std::int32_t insert_pos;
        std::uint32_t index;
    } cases[] = {{1, 0}, {0, 0}, {5, 1}, {2147483647, 1}};
    for (const auto& c : cases) {
        PDFDoc target;
        SDF::Obj* root = Struct::GetStructTreeRoot(target.GetSDFDoc(), true);
        SDF::Obj* existing = NewElement(target, "Part", nullptr, nullptr);
        // "K" is the element itself, not an array, so the import must also turn a single kid into
        // an array without losing it.
        root->Put(SDF::Name("K"), existing);

        ImportResult result(m_src.Doc().GetSDFDoc(), target.GetSDFDoc());
        ImportPages(m_src, target, result, {page1, page2}, c.insert_pos);
        // Read after the import, because the value of "K" changes from the element to an array.
        SDF::Obj* kids = Entry(root, "K");
        ASSERT_EQ(kids->Size(), 2u) << c.insert_pos;
        // With two kids, 1 - index is the other slot: for index 0 the existing element has moved
        // to 1, for index 1 it has stayed at 0.
        EXPECT_EQ(kids->GetAt(1 - c.index), existing) << c.insert_pos;
        SDF::Obj* node = kids->GetAt(c.index);
        EXPECT_EQ(NameOf(node, "S"), "Document") << c.insert_pos;
        EXPECT_EQ(Entry(node, "P"), root);
        SDF::Obj* node_kids = Entry(node, "K");
        ASSERT_EQ(node_kids->Size(), 2u);
        EXPECT_EQ(node_kids->GetAt(0), result.cloner.GetImportedObj(section1));
        // The imported elements point at the new "Document" element, not at the root, so "P"
        // agrees with the "K" array that holds them.
        EXPECT_EQ(Entry(node_kids->GetAt(1), "P"), node);
    }
}

TEST_F(StructTreeImportTest, ParentTreeKeysContinueFromNextKey) {
    // Two pages with three annotations between them.
    SDF::Obj* section1 = nullptr;
    SDF::Obj* section2 = nullptr;
    SDF::Obj* page1 = NewMarkedPage(section1);
    SDF::Obj* page2 = NewMarkedPage(section2);
    std::vector<SDF::Obj*> annots;
    for (std::int32_t i = 0; i < 3; ++i) {
        SDF::Obj* element = NewElement(m_src.Doc(), "Link", section1, page1);
        // Source keys 20 to 22 stay clear of the page keys 0 and 1. The third annotation sits on
        // the second page although its element names the first.
        SDF::Obj* annot = m_src.NewAnnot(i == 2 ? page2 : page1, "Link", 20 + i, element);
        SDF::Obj* objr = element->PutArray("K")->PushBackDict();
        objr->PutName("Type", "OBJR");
        objr->Put(SDF::Name("Obj"), annot);
        annots.push_back(annot);
    }
    SDF::Obj* root = Struct::GetStructTreeRoot(m_target.GetSDFDoc(), true);
    // The tree is still empty, so keys that start at 7 can come only from this entry.
    root->PutNumber("ParentTreeNextKey", 7);

    ImportResult result(m_src.Doc().GetSDFDoc(), m_target.GetSDFDoc());
    ImportPages(m_src, m_target, result, {page1, page2});
    // Five keys are handed out, three for annotations and two for pages: 7 + 5 = 12.
    EXPECT_EQ(Entry(root, "ParentTreeNextKey")->GetNumber(), 12);
    std::set<double> annot_keys;
    for (SDF::Obj* annot : annots) {
        annot_keys.insert(Entry(Copy(result, annot), "StructParent")->GetNumber());
    }
    // Annotations are numbered before pages. Comparing sets leaves the order within each group
    // open.
    EXPECT_EQ(annot_keys, (std::set<double>{7, 8, 9}));
    std::set<double> page_keys;
    for (SDF::Obj* page : result.pages) {
        page_keys.insert(Entry(page, "StructParents")->GetNumber());
    }
    EXPECT_EQ(page_keys, (std::set<double>{10, 11}));
    // Each annotation's key names its element's copy.
    SDF::Obj* tree = Entry(root, "ParentTree");
    for (SDF::Obj* annot : annots) {
        SDF::Obj* copy = Copy(result, annot);
        // The source annotation still has its old key, say 20, while its copy has one of 7 to 9.
        // The keys can't be compared, so each is looked up in its own tree and the elements found
        // are compared.
        SDF::Obj* source_element =
            Struct::FindInNumberTree(m_src.ParentTree(), *Entry(annot, "StructParent"));
        EXPECT_EQ(Struct::FindInNumberTree(tree, *Entry(copy, "StructParent")),
                  Copy(result, source_element));
    }
}

TEST_F(StructTreeImportTest, ParentTreeArraySlotOfAnElementNotCopiedIsNull) {
    SDF::Obj* section1 = nullptr;
    SDF::Obj* page1 = NewMarkedPage(section1);
    // The first page's entry also names an element outside the structure tree.
    SDF::Obj* elsewhere = NewElement(m_src.Doc(), "P", nullptr, page1);
    elsewhere->PutNumber("K", 1);
    // "Nums" alternates keys and values, so index 1 is the array stored under key 0, the first
    // page's entry. The stray element becomes its item 1, in line with its marked content 1.
    Entry(m_src.ParentTree(), "Nums")->GetAt(1)->PushBack(elsewhere);

    ImportResult result(m_src.Doc().GetSDFDoc(), m_target.GetSDFDoc());
    ImportPages(m_src, m_target, result, {page1});
    EXPECT_EQ(Copy(result, elsewhere), nullptr);
    SDF::Obj* page_copy = result.pages.at(0);
    SDF::Obj* array = Struct::FindInNumberTree(Entry(TargetRoot(), "ParentTree"),
                                               *Entry(page_copy, "StructParents"));
    ASSERT_NE(array, nullptr);
    // The array keeps its length because a marked-content identifier is an index into it. Leaving
    // out the missing element would shift every later one to the wrong content.
    ASSERT_EQ(array->Size(), 2u);
    EXPECT_NE(array->GetAt(0)->GetDirectObj(true), nullptr);
    EXPECT_TRUE(array->GetAt(1)->IsNull());
}

TEST_F(StructTreeImportTest, AppendedKeysNeverOverwriteExistingEntries) {
    PDFDoc target;
    SDF::Obj* root = Struct::GetStructTreeRoot(target.GetSDFDoc(), true);
    SDF::Obj* tree = Struct::GetOrCreateParentTree(*root);
    SDF::Obj* kept = NewDict(target);
    SDF::NNTree::PutNumberNode(tree, 4, kept);
    // Without this entry the next key has to come from the tree itself. Starting again from 0
    // would in time reach key 4 and replace `kept`.
    root->Erase(SDF::Name("ParentTreeNextKey"));

    SDF::Obj* owner = NewDict(target);
    SDF::Obj* array = target.GetSDFDoc().CreateIndirectArray();
    SDF::Obj* element = NewDict(target);
    SDF::Dict direct;
    // Values that are not indirect arrays or dictionaries get no key.
    Struct::AddToParentTree(
        *root, {{array, owner}, {nullptr, owner}, {&direct, owner}, {element, nullptr}});
    // The largest key in use is 4, so the array gets 5. An array is recorded in its owner as
    // "StructParents", a dictionary would be as "StructParent"; the missing "StructParent" shows
    // that the direct dictionary was passed over.
    EXPECT_EQ(Entry(owner, "StructParents")->GetNumber(), 5);
    EXPECT_EQ(Entry(owner, "StructParent"), nullptr);
    // The array took 5 and the element 6, though the element has no owner to write the key to. The
    // two skipped values used up no number.
    EXPECT_EQ(Entry(root, "ParentTreeNextKey")->GetNumber(), 7);
    SDF::Number four(4);
    SDF::Number six(6);
    EXPECT_EQ(Struct::FindInNumberTree(tree, four), kept);
    EXPECT_EQ(Struct::FindInNumberTree(tree, six), element);
}

TEST_F(StructTreeImportTest, ClassNamesThatClashAreRenamed) {
    const struct {
        std::vector<const char*> target_classes;
        // The suffix counts up until a name is free: with "Red" and "Red_1" taken, the class
        // arrives as "Red_2".
        const char* expected;
    } cases[] = {{{}, "Red"}, {{"Red"}, "Red_1"}, {{"Red", "Red_1"}, "Red_2"}};
    SDF::Obj* section = nullptr;
    SDF::Obj* page = NewMarkedPage(section);
    SDF::Obj* para = Entry(section, "K")->GetAt(0);
    SDF::Obj* classes = para->PutArray("C");
    classes->PushBackName("Red", 3);
    // A number in a class array is the revision of the class before it. It must come through the
    // renaming as it is, in the same place.
    classes->PushBackNumber(2);
    // A class can be a single name or an array of names; the section covers the first form and the
    // paragraph the second.
    section->PutName("C", "Red");
    SDF::Obj* class_map = NewDict(m_src.Doc());
    class_map->PutDict("Red")->PutName("O", "Layout");
    m_src.Root()->Put(SDF::Name("ClassMap"), class_map);

    for (const auto& c : cases) {
        PDFDoc target;
        SDF::Obj* root = Struct::GetStructTreeRoot(target.GetSDFDoc(), true);
        SDF::Obj* target_map = Struct::GetOrCreateClassMap(*root);
        for (const char* name : c.target_classes) {
            target_map->PutDict(name);
        }
        ImportResult result(m_src.Doc().GetSDFDoc(), target.GetSDFDoc());
        ImportPages(m_src, target, result, {page});
        SDF::Obj* value = Entry(target_map, c.expected);
        ASSERT_NE(value, nullptr) << c.expected;
        // The target's own classes are empty dictionaries, so "O" proves that this is the imported
        // class and not one that was there before.
        EXPECT_EQ(NameOf(value, "O"), "Layout");
        EXPECT_EQ(NameOf(Copy(result, section), "C"), c.expected);
        SDF::Obj* copied_classes = Entry(Copy(result, para), "C");
        EXPECT_STREQ(copied_classes->GetAt(0)->GetName(), c.expected);
        EXPECT_EQ(copied_classes->GetAt(1)->GetNumber(), 2);
    }
}

TEST_F(StructTreeImportTest, RoleMapsShareEqualEntriesAndRenameClashes) {
    SDF::Obj* section = nullptr;
    SDF::Obj* page = NewMarkedPage(section);
    SDF::Obj* para = Entry(section, "K")->GetAt(0);
    para->PutName("S", "Para");
    section->PutName("S", "Heading");
    SDF::Obj* role_map = NewDict(m_src.Doc());
    // Two steps lead from "Heading" to the standard type H1, so a clash at either step affects the
    // name the section ends up with.
    role_map->PutName("Heading", "MyH");
    role_map->PutName("MyH", "H1");
    m_src.Root()->Put(SDF::Name("RoleMap"), role_map);

    const struct {
        const char* source_para;
        std::vector<std::pair<const char*, const char*>> target_roles;
        const char* para_type;
        const char* heading_type;
    } cases[] = {
        {"P", {{"Para", "P"}}, "Para", "Heading"},
        {"Span", {{"Para", "P"}}, "Para_1", "Heading"},
        // The chain is resolved from its standard end: MyH first, then Heading.
        {"P", {{"MyH", "H2"}, {"Heading", "MyH"}}, "Para", "Heading_1"},
    };
    for (const auto& c : cases) {
        // The source is shared by all cases, so this replaces the value left by the one before.
        role_map->PutName("Para", c.source_para);
        PDFDoc target;
        SDF::Obj* root = Struct::GetStructTreeRoot(target.GetSDFDoc(), true);
        SDF::Obj* target_map = Struct::GetOrCreateRoleMap(*root);
        for (const auto& role : c.target_roles) {
            target_map->PutName(role.first, role.second);
        }
        ImportResult result(m_src.Doc().GetSDFDoc(), target.GetSDFDoc());
        ImportPages(m_src, target, result, {page});
        SCOPED_TRACE(c.para_type);
        EXPECT_EQ(NameOf(Copy(result, para), "S"), c.para_type);
        EXPECT_EQ(NameOf(target_map, c.para_type), c.source_para);
        EXPECT_EQ(NameOf(Copy(result, section), "S"), c.heading_type);
        // Follows the chain by whatever name its middle link has now. In the third case the
        // target's MyH leads to H2, so the imported MyH needs a new name. Heading then differs
        // from the target's Heading and becomes "Heading_1". Had Heading been compared first, it
        // would have looked equal and ended at H2.
        const std::string my_h = NameOf(target_map, c.heading_type);
        EXPECT_EQ(NameOf(target_map, my_h.c_str()), "H1");
    }
}

TEST_F(StructTreeImportTest, ClashingIdsGetASuffix) {
    SDF::Obj* section = nullptr;
    SDF::Obj* page = NewMarkedPage(section);
    SDF::Obj* para = Entry(section, "K")->GetAt(0);
    para->PutString("ID", "x");
    SDF::Obj* id_tree = NewDict(m_src.Doc());
    id_tree->PutArray("Names");
    SDF::NNTree::PutNode(id_tree, reinterpret_cast<const std::uint8_t*>("x"), 1, para);
    m_src.Root()->Put(SDF::Name("IDTree"), id_tree);

    SDF::Obj* root = Struct::GetStructTreeRoot(m_target.GetSDFDoc(), true);
    SDF::Obj* target_ids = Struct::GetOrCreateIDTree(*root);
    SDF::Obj* existing = NewDict(m_target);
    SDF::NNTree::PutNode(target_ids, reinterpret_cast<const std::uint8_t*>("x"), 1, existing);

    ImportResult result(m_src.Doc().GetSDFDoc(), m_target.GetSDFDoc());
    ImportPages(m_src, m_target, result, {page});
    SDF::Obj* para_copy = Copy(result, para);
    // The new ID must be in both places, the element's own "ID" and the tree's key, or a lookup
    // would find an element that carries another ID.
    EXPECT_EQ(BytesOf(*Entry(para_copy, "ID")), "x_1");
    EXPECT_EQ(Struct::FindInNameTree(target_ids, "x_1"), para_copy);
    EXPECT_EQ(Struct::FindInNameTree(target_ids, "x"), existing);
}

TEST_F(StructTreeImportTest, NothingHappensWithoutImportedElements) {
    PDFDoc plain_source;
    SDF::Obj* page = NewDict(plain_source);
    PageStructProcessor processor(plain_source.GetSDFDoc());
    processor.ProcessPage(page);
    processor.CollectRootKids();
    SDF::ImportObjClonerMap cloner(m_target.GetSDFDoc().GetImpl());
    PDFDoc::ImportStructTree(m_target, processor, cloner, 1, {});
    // With no elements to import, not even an empty root or a "MarkInfo" is made, so the target
    // does not start to claim a structure.
    EXPECT_EQ(TargetRoot(), nullptr);
    EXPECT_EQ(Entry(Catalog(m_target), "MarkInfo"), nullptr);

    // One element without a copy: reported, nothing inserted.
    TestSupport::WarningRecorder recorder;
    PageStructProcessor missing(m_src.Doc().GetSDFDoc());
    // Put in the list by hand and never passed through the cloner, so no copy of it can be found.
    missing.m_root_kids.push_back(NewDict(m_src.Doc()));
    PDFDoc::ImportStructTree(m_target, missing, cloner, 1, {});
    ASSERT_EQ(recorder.Get().size(), 1u);
    EXPECT_EQ(recorder.Get()[0].message, "struct element node failed to copy");
    // By now the root itself exists, unlike in the first part; only its kids are missing.
    EXPECT_EQ(Entry(TargetRoot(), "K"), nullptr);
}

// An annotation that names an entry of the ID tree is linked only to a structure element; an
// entry that a damaged tree points at a page or at another annotation changes nothing.
TEST(LinkAnnotByStructNodeID, OnlyAStructureElementTakesTheAnnotation) {
    for (const char* id : {"page", "annot", "elem"}) {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R /StructTreeRoot 5 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(3,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [4 0 R 7 0 R] "
                      ">>");
        pdf.AddObject(4, std::string("<< /Subtype /Square /Rect [0 0 9 9] /P 3 0 R "
                                     "/QelCustomData ({\"StructNodeID\":\"") +
                             id + "\"}) >>");
        // The names are in sorted order, as a name tree lookup requires. Each of the three IDs
        // resolves, so what decides the result is the kind of object found, not a failed lookup.
        pdf.AddObject(5,
                      "<< /Type /StructTreeRoot /ParentTreeNextKey 0 /IDTree << /Names [(annot) 7 "
                      "0 R (elem) 6 0 R (page) 3 0 R] >> >>");
        pdf.AddObject(6, "<< /Type /StructElem /S /Figure /P 5 0 R /ID (elem) >>");
        pdf.AddObject(7, "<< /Subtype /Circle /Rect [0 0 9 9] /P 3 0 R >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
        SDF::Obj* annot = doc->GetXRef().GetEntry(4);
        Struct::LinkAnnotByStructNodeID(*doc, annot);

        // Linking has two halves, a "StructParent" on the annotation and a "K" on the element.
        // Both must appear for "elem" and neither for the other IDs.
        const bool linked = std::string(id) == "elem";
        EXPECT_EQ(linked, annot->HasKey("StructParent")) << id;
        EXPECT_EQ(linked, doc->GetXRef().GetEntry(6)->HasKey("K")) << id;
        // Neither the page nor the other annotation has a "K" at the start, so finding one here
        // would mean it had been treated as a structure element.
        EXPECT_FALSE(doc->GetXRef().GetEntry(3)->HasKey("K")) << id;
        EXPECT_FALSE(doc->GetXRef().GetEntry(7)->HasKey("K")) << id;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel

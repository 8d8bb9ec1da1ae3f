/*
 * Checks when a cached result tied to a root object has to be thrown away. The fixture builds a
 * catalog, a page tree and its leaves in memory; a test makes an identifier over one of them,
 * changes some object and asks IsInvalid. The identifier types differ in what counts: a change to
 * anything the root reaches, a change to the page tree's nodes alone, or nothing but the loss of
 * the root.
 */
#include <memory>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "SDF/Array.h"
#include "SDF/CacheIdentifier.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {
namespace {

// A catalog over a page tree of two pages; each page has its own contents stream stand-in.
class CacheIdentifierTest : public ::testing::Test {
protected:
    CacheIdentifierTest() {
        DocImpl& impl = m_pdf.Impl();
        m_catalog = impl.AddObj(new Dict());
        m_pages = impl.AddObj(new Dict());
        m_page1 = impl.AddObj(new Dict());
        m_page2 = impl.AddObj(new Dict());
        m_contents = impl.AddObj(new Dict());
        m_outlines = impl.AddObj(new Dict());
        m_catalog->PutName("Type", "Catalog");
        m_catalog->Put(Name("Pages"), m_pages);
        m_catalog->Put(Name("Outlines"), m_outlines);
        m_pages->PutName("Type", "Pages");
        Array* kids = m_pages->PutArray("Kids");
        kids->PushBack(m_page1);
        kids->PushBack(m_page2);
        m_pages->PutNumber("Count", 2);
        for (Obj* page : {m_page1, m_page2}) {
            page->PutName("Type", "Page");
            page->Put(Name("Parent"), m_pages);
        }
        // Only page 1 gets the stream, so an identifier on the tree reaches it by a single path:
        // Kids, page 1, Contents.
        m_page1->Put(Name("Contents"), m_contents);
    }

    testing::TestPDF m_pdf;
    Indirect* m_catalog;
    Indirect* m_pages;
    Indirect* m_page1;
    Indirect* m_page2;
    Indirect* m_contents;
    Indirect* m_outlines;
};

TEST_F(CacheIdentifierTest, SeesOnlyChangesMadeAfterItWasMade) {
    // This edit comes before the identifier exists and must not count, although the object is
    // already modified by then.
    m_pages->PutNumber("Count", 3);
    CacheIdentifier id(m_catalog);
    EXPECT_FALSE(id.IsInvalid());
    m_pages->PutNumber("Count", 2);
    EXPECT_TRUE(id.IsInvalid());
}

TEST_F(CacheIdentifierTest, ADependencyChangeStaysInvalidAnOtherChangeRebases) {
    Indirect* unrelated = m_pdf.Impl().AddObj(new Dict());
    CacheIdentifier id(m_pages);
    unrelated->PutNumber("X", 1);
    EXPECT_FALSE(id.IsInvalid());
    // Asked twice because the first answer moves the reference point past the unrelated change;
    // the second has to agree with it.
    EXPECT_FALSE(id.IsInvalid());
    m_contents->PutNumber("Length", 5);
    EXPECT_TRUE(id.IsInvalid());
    EXPECT_TRUE(id.IsInvalid());
}

TEST_F(CacheIdentifierTest, SkipPagesCountsThePageTreeOnly) {
    SkipPagesCacheIdentifier id(m_catalog);
    m_contents->PutNumber("Length", 5);
    m_page1->PutNumber("Rotate", 90);
    m_outlines->PutNumber("Count", 0);
    EXPECT_FALSE(id.IsInvalid());

    // Dropping page 2 changes the shape of the tree, while the edits above touch a stream, a leaf
    // and the outlines.
    m_pages->FindObj(Name("Kids"))->EraseAt(1);
    EXPECT_TRUE(id.IsInvalid());
}

TEST_F(CacheIdentifierTest, ANodeUnderANewParentIsReachedThroughTheParentsKids) {
    SkipPagesCacheIdentifier id(m_catalog);
    m_contents->PutNumber("Length", 5);
    EXPECT_FALSE(id.IsInvalid());
    // The dependencies are known now; a new intermediate node is found through the change of
    // the "Kids" that take it in.
    Indirect* node = m_pdf.Impl().AddObj(new Dict());
    node->PutName("Type", "Pages");
    m_pages->FindObj(Name("Kids"))->PushBack(node);
    EXPECT_TRUE(id.IsInvalid());
}

TEST_F(CacheIdentifierTest, DummyIdentifierIgnoresEveryChange) {
    DummyObjectIdentifier id(m_pages);
    m_pages->PutNumber("Count", 7);
    EXPECT_FALSE(id.IsInvalid());
}

TEST_F(CacheIdentifierTest, AnIdentifierRootedAtAnUnloadedValueIsOrphaned) {
    // The value is clean, so unloading drops it.
    m_pdf.Impl().GetXRef().ClearModified();
    // The root is the value held by the indirect object, not the indirect object itself, so
    // unloading destroys the root while m_outlines lives on.
    Obj* value = m_outlines->GetRefObj();
    DummyObjectIdentifier id(value);
    EXPECT_FALSE(id.IsInvalid());
    m_outlines->Unload();
    EXPECT_EQ(nullptr, id.GetRoot());
    EXPECT_TRUE(id.IsInvalid());
}

TEST(CacheIdentifierOrphanTest, AnIdentifierThatOutlivesItsDocumentIsInvalid) {
    std::unique_ptr<CacheIdentifier> id;
    {
        testing::TestPDF pdf;
        Indirect* root = pdf.Impl().AddObj(new Dict());
        id = std::make_unique<DummyObjectIdentifier>(root);
        EXPECT_FALSE(id->IsInvalid());
    }
    EXPECT_TRUE(id->IsInvalid());
}

TEST(CacheIdentifierOrphanTest, AFreeStandingRootGivesAnOrphan) {
    // A dictionary on the stack belongs to no document, so there is nothing to watch and the
    // identifier starts out invalid.
    Dict dict;
    CacheIdentifier id(&dict);
    EXPECT_TRUE(id.IsInvalid());
}

}  // namespace
}  // namespace SDF
}  // namespace qel

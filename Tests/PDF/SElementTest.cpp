// Structure elements and content items: kids, content-item kinds and pages, inserting kids,
// and the structure element of a marked-content element.
#include <gtest/gtest.h>

#include <string>

#include "Common/Exception.h"
#include "PDF/Struct/SElement.h"
#include "SDF/Indirect.h"
#include "Tests/PDF/StructTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using Testing::Entry;
using Testing::NewDict;
using Testing::NewElement;

class SElementTest : public ::testing::Test {
protected:
    PDFDoc m_doc;
};

TEST_F(SElementTest, KidsOfSingleArrayAndMissingK) {
    SDF::Obj* single = NewElement(m_doc, "P", nullptr, nullptr);
    // A bare number as K is one kid, the id of marked content, without an array around it.
    single->PutNumber("K", 3);
    const SElement one(single);
    EXPECT_EQ(one.GetNumKids(), 1u);
    EXPECT_TRUE(one.IsContentItem(0));
    EXPECT_EQ(one.GetAsContentItem(0).GetType(), ContentItem::e_MCID);
    // Past the last kid, GetKid gives null and GetAsStructElem an invalid element, while
    // GetAsContentItem, as the next block shows, throws.
    EXPECT_EQ(one.GetKid(1), nullptr);
    EXPECT_FALSE(one.GetAsStructElem(1).IsValid());

    const SElement none(NewElement(m_doc, "P", nullptr, nullptr));
    EXPECT_EQ(none.GetNumKids(), 0u);
    EXPECT_FALSE(none.IsContentItem(0));
    try {
        none.GetAsContentItem(0);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ(e.GetMessage(), "Failed to get the content item");
    }

    SDF::Obj* parent = NewElement(m_doc, "Sect", nullptr, nullptr);
    NewElement(m_doc, "P", parent, nullptr);
    // NewElement has put the paragraph into an array under K, so three more dictionaries can
    // follow it. Of the types used here, only MCR and OBJR count as content items.
    SDF::Obj* kids = Entry(parent, "K");
    kids->PushBackDict()->PutName("Type", "MCR");
    kids->PushBackDict()->PutName("Type", "OBJR");
    kids->PushBackDict()->PutName("Type", "Annot");
    const SElement many(parent);
    ASSERT_EQ(many.GetNumKids(), 4u);
    const ContentItem::Type expected[] = {ContentItem::e_Unknown, ContentItem::e_MCR,
                                          ContentItem::e_OBJR, ContentItem::e_Unknown};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(many.IsContentItem(i), i == 1 || i == 2) << i;
        EXPECT_EQ(many.GetAsContentItem(i).GetType(), expected[i]) << i;
    }
    // Without an object there is no type to read, and the answer is e_Unknown, not an exception.
    EXPECT_EQ(ContentItem(nullptr, parent).GetType(), ContentItem::e_Unknown);
}

TEST_F(SElementTest, IsStructElemByType) {
    SDF::Obj* untyped = NewDict(m_doc);
    SDF::Obj* typed = NewDict(m_doc);
    typed->PutName("Type", "StructElem");
    SDF::Obj* annot = NewDict(m_doc);
    annot->PutName("Type", "Annot");
    SDF::Obj* number = m_doc.GetSDFDoc().CreateIndirectArray();
    // A dictionary without Type passes, since only a different Type rules it out.
    EXPECT_TRUE(Struct::IsStructElem(untyped));
    EXPECT_TRUE(Struct::IsStructElem(typed));
    EXPECT_FALSE(Struct::IsStructElem(annot));
    // The object here is an array, and what is not a dictionary is rejected.
    EXPECT_FALSE(Struct::IsStructElem(number));
    EXPECT_FALSE(Struct::IsStructElem(nullptr));
}

TEST_F(SElementTest, ContentItemPageComesFromTheNearestElementWithPg) {
    SDF::Obj* page = NewDict(m_doc);
    SDF::Obj* other_page = NewDict(m_doc);
    SDF::Obj* sect = NewElement(m_doc, "Sect", nullptr, page);
    SDF::Obj* para = NewElement(m_doc, "P", sect, nullptr);
    SDF::Obj* mcr = para->PutArray("K")->PushBackDict();
    mcr->PutName("Type", "MCR");
    const ContentItem item(mcr, para);
    // Neither the item nor its paragraph has a Pg, so the walk up the P entries ends at the
    // section.
    EXPECT_EQ(item.GetPage(), page);
    mcr->Put(SDF::Name("Pg"), other_page);
    // A Pg of the item itself comes first. It is read at the call, since item was made before the
    // entry was added.
    EXPECT_EQ(item.GetPage(), other_page);

    // A "P" cycle without any "Pg" ends the walk.
    SDF::Obj* a = NewElement(m_doc, "Div", nullptr, nullptr);
    SDF::Obj* b = NewElement(m_doc, "Div", a, nullptr);
    // Now a has b as its parent and b has a, so a walk that kept no limit would go round for ever.
    a->Put(SDF::Name("P"), b);
    SDF::Obj* kid = b->PutArray("Extra")->PushBackDict();
    EXPECT_EQ(ContentItem(kid, b).GetPage(), nullptr);
    EXPECT_EQ(ContentItem(kid, b).GetRefObj(), nullptr);
}

TEST_F(SElementTest, InsertKidMakesKAnArray) {
    // Positions past the end append: with one kid, position 7 puts the new one at index 1. There
    // are two kids afterwards, so the old one is at 1 - new_index.
    const struct {
        std::uint32_t position;
        std::uint32_t new_index;
    } cases[] = {{0, 0}, {1, 1}, {7, 1}};
    for (const auto& c : cases) {
        SDF::Obj* parent = NewElement(m_doc, "Sect", nullptr, nullptr);
        SDF::Obj* old_kid = NewElement(m_doc, "P", nullptr, nullptr);
        // Put by hand, so that K is the element itself and InsertKid has to build the array.
        parent->Put(SDF::Name("K"), old_kid);
        SElement new_kid = CreateStructElement(m_doc.GetSDFDoc(), "Span");
        SDF::Obj* new_obj = new_kid.GetSDFObj();
        EXPECT_EQ(Testing::NameOf(new_obj, "S"), "Span");
        // A new indirect object of the document, which a reference can name.
        ASSERT_TRUE(new_obj->IsIndirect());
        EXPECT_EQ(static_cast<SDF::Obj*>(m_doc.GetSDFDoc().GetEntryOrNull(new_obj->GetObjNum())),
                  new_obj);

        SElement handle(parent);
        handle.InsertKid(new_kid, c.position);
        SDF::Obj* kids = Entry(parent, "K");
        ASSERT_TRUE(kids->IsArray()) << c.position;
        ASSERT_EQ(kids->Size(), 2u);
        EXPECT_EQ(kids->GetAt(c.new_index), new_obj) << c.position;
        EXPECT_EQ(kids->GetAt(1 - c.new_index), old_kid) << c.position;
        EXPECT_EQ(Entry(new_obj, "P"), parent);
        EXPECT_EQ(new_kid.GetSDFObj(), new_obj);
        // handle was made before the insertion and must still see the change.
        EXPECT_EQ(handle.GetNumKids(), 2u);
    }
}

TEST_F(SElementTest, ParentStructElementOfMarkedContent) {
    SDF::Obj* first = NewElement(m_doc, "P", nullptr, nullptr);
    SDF::Obj* second = NewElement(m_doc, "P", nullptr, nullptr);
    SDF::Obj* entry = m_doc.GetSDFDoc().CreateIndirectArray();
    entry->PushBack(first);
    entry->PushBack(second);
    entry->PushBackNumber(5);
    SDF::Obj* props = NewDict(m_doc);

    // MCID is the index into the entry's array: 1 gives second, while a missing or negative one
    // gives an invalid element. Index 2 holds the number 5, which is no element.
    EXPECT_FALSE(Struct::GetParentStructElement(entry, props).IsValid());
    props->PutNumber("MCID", 1);
    EXPECT_EQ(Struct::GetParentStructElement(entry, props).GetSDFObj(), second);
    props->PutNumber("MCID", 2);
    EXPECT_FALSE(Struct::GetParentStructElement(entry, props).IsValid());
    props->PutNumber("MCID", -1);
    EXPECT_FALSE(Struct::GetParentStructElement(entry, props).IsValid());
    EXPECT_FALSE(Struct::GetParentStructElement(nullptr, props).IsValid());
    // The array has three entries, so 3 is the first index past its end; 1e12 is also beyond 32
    // bits. Both throw, unlike the negative id.
    for (const double mcid : {3.0, 1e12}) {
        props->PutNumber("MCID", mcid);
        EXPECT_THROW(Struct::GetParentStructElement(entry, props), Common::Exception) << mcid;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel

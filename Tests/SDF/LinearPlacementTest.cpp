// The table operations of the linearized ordering: exchanging entries, placing objects at the
// cursor, deferring them to object-stream blocks, and the owner-slot guard.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "DocTestSupport.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/LinearPlacement.h"
#include "SDF/Name.h"
#include "SDF/Number.h"

namespace qel {
namespace SDF {
namespace {

using lindetail::DeferredList;
using lindetail::SectionTags;

// Entries 1 to 30 hold the numbers 100 + n (entry 5 is read from the file, not yet loaded).
class LinearPlacementTest : public ::testing::Test {
protected:
    LinearPlacementTest() : m_tags(40, 0) {
        m_pdf.Write("%PDF-1.7\n");
        m_pdf.Define(5, "5 0 obj 105 endobj\n");
        m_pdf.Open();
        for (std::uint32_t n = 1; n <= 30; ++n) {
            if (n != 5) {
                std::unique_ptr<Obj> value(new Number(100 + n));
                m_pdf.AddEntry(n, 0).TakeValue(value, true);
            }
            m_tags[n] = static_cast<std::uint8_t>(n);
        }
        m_pdf.Impl().GetXRef().ClearModified();
    }
    Indirect* Entry(std::uint32_t n) { return m_pdf.Impl().GetXRef().GetEntry(n); }

    testing::TestPDF m_pdf;
    SectionTags m_tags;
};

TEST_F(LinearPlacementTest, SwapEntriesRenumbersBoth) {
    Indirect* const five = Entry(5);
    ASSERT_FALSE(five->IsLoaded());
    SwapEntries(m_pdf.Impl(), 5, 5);
    EXPECT_TRUE(five->IsLoaded());
    EXPECT_TRUE(five->IsDirty());
    EXPECT_EQ(5u, five->GetObjNum());

    Indirect* const seven = Entry(7);
    SwapEntries(m_pdf.Impl(), 7, 5);
    EXPECT_EQ(five, Entry(7));
    EXPECT_EQ(seven, Entry(5));
    EXPECT_EQ(7u, five->GetObjNum());
    EXPECT_EQ(105, five->GetNumber());

    // With an empty slot the entry moves and leaves its old slot empty.
    SwapEntries(m_pdf.Impl(), 9, 35);
    EXPECT_EQ(nullptr, Entry(9));
    EXPECT_EQ(109, Entry(35)->GetNumber());
    EXPECT_EQ(35u, Entry(35)->GetObjNum());
}

TEST_F(LinearPlacementTest, PlaceOrDeferAtTheCursor) {
    std::uint32_t cursor = 12;
    EXPECT_TRUE(lindetail::PlaceOrDefer(cursor, *Entry(12), m_pdf.Impl(), nullptr, m_tags));
    EXPECT_EQ(13u, cursor);
    cursor = 20;
    EXPECT_FALSE(lindetail::PlaceOrDefer(cursor, *Entry(12), m_pdf.Impl(), nullptr, m_tags));
    EXPECT_EQ(20u, cursor);
    EXPECT_EQ(12u, Entry(12)->GetObjNum());

    // Above the cursor: swapped to it, the tags moving with the objects.
    Indirect* const moved = Entry(25);
    EXPECT_TRUE(lindetail::PlaceObject(cursor, *moved, m_pdf.Impl(), m_tags));
    EXPECT_EQ(21u, cursor);
    EXPECT_EQ(moved, Entry(20));
    EXPECT_EQ(120, Entry(25)->GetNumber());
    EXPECT_EQ(25, m_tags[20]);
    EXPECT_EQ(20, m_tags[25]);
}

TEST_F(LinearPlacementTest, DeferredObjectsFillBlocksOfOneHundred) {
    std::uint32_t cursor = 1;
    DeferredList deferred;
    for (std::uint32_t n = 2; n <= 30; ++n) {
        EXPECT_FALSE(lindetail::PlaceOrDefer(cursor, *Entry(n), m_pdf.Impl(), &deferred, m_tags));
        EXPECT_TRUE(Entry(n)->IsMarked());
    }
    EXPECT_EQ(1u, cursor);
    ASSERT_EQ(1u, deferred.size());
    deferred.back().resize(lindetail::kDeferredBlockSize, Entry(2));
    EXPECT_FALSE(lindetail::PlaceOrDefer(cursor, *Entry(3), m_pdf.Impl(), &deferred, m_tags));
    EXPECT_EQ(2u, deferred.size());

    // A signature widget is placed (and marked) even with a list.
    Indirect* const widget = m_pdf.Impl().AddObj(new Dict());
    widget->PutName("Subtype", "Widget");
    widget->PutName("FT", "Sig");
    EXPECT_TRUE(lindetail::IsSignatureWidget(*widget));
    EXPECT_TRUE(lindetail::PlaceOrDefer(cursor, *widget, m_pdf.Impl(), &deferred, m_tags));
    EXPECT_EQ(1u, widget->GetObjNum());
    EXPECT_TRUE(widget->IsMarked());
}

// The pending signature dictionary is placed at once and marked, with a list or without.
TEST_F(LinearPlacementTest, PendingSignatureIsPlacedAndMarked) {
    Indirect* const signature = m_pdf.Impl().AddObj(new Dict());
    signature->PutName("Type", "Sig");
    m_pdf.Impl().GetSaveState().m_signatures.SetPendingSignature(0, signature, nullptr);
    DeferredList deferred;
    std::uint32_t cursor = 3;
    for (DeferredList* list : {&deferred, static_cast<DeferredList*>(nullptr)}) {
        signature->SetMark(false);
        const std::uint32_t was = cursor;
        EXPECT_TRUE(lindetail::PlaceOrDefer(cursor, *signature, m_pdf.Impl(), list, m_tags));
        EXPECT_EQ(was + 1, cursor);
        EXPECT_EQ(was, signature->GetObjNum());
        EXPECT_EQ(signature, Entry(was));
        EXPECT_TRUE(signature->IsMarked());
        // Back above the cursor for the next round.
        SwapEntries(m_pdf.Impl(), was, 35);
        cursor = was + 1;
    }
    EXPECT_TRUE(deferred.empty());
}

TEST(ScopedOwnerSwapTest, PutsTheHeldObjectBack) {
    std::unique_ptr<std::string> slot(new std::string("first"));
    {
        ScopedOwnerSwap<std::string> guard(slot);
        guard.Replace(std::make_unique<std::string>("second"));
        EXPECT_EQ("second", *slot);
    }
    EXPECT_EQ("first", *slot);
    ScopedOwnerSwap<std::string> guard(slot);
    guard.Replace(std::make_unique<std::string>("third"));
    guard.Restore();
    EXPECT_EQ("first", *slot);
}

}  // namespace
}  // namespace SDF
}  // namespace qel

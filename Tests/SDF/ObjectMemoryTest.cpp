#include "SDF/Private/ObjectMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Common/RefCountedPtr.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace SDF {
namespace {

// A memory held by the test until it ends.
ObjectMemoryHold NewMemory() {
    return ObjectMemoryHold(ObjectMemory::Create());
}

TEST(ObjectMemory, RecyclesPiecesBySize) {
    ObjectMemoryHold memory = NewMemory();
    std::vector<std::pair<void*, std::size_t>> pieces;
    std::set<void*> distinct;
    for (std::size_t size : {1u, 8u, 24u, 64u, 248u}) {
        void* piece = memory->AllocateHere(size);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(piece) % 8) << size;
        std::memset(piece, 0x77, size);
        EXPECT_TRUE(distinct.insert(piece).second) << size;
        pieces.emplace_back(piece, size);
    }
    EXPECT_EQ(5u, memory->GetPiecesInUse());
    void* first = memory->AllocateHere(24);
    ObjectMemory::Free(first, 24);
    // A piece of the same size class comes back; one of another size does not.
    void* other = memory->AllocateHere(40);
    EXPECT_NE(first, other);
    EXPECT_EQ(first, memory->AllocateHere(17));
    ObjectMemory::Free(first, 17);
    ObjectMemory::Free(other, 40);
    for (const auto& piece : pieces) {
        ObjectMemory::Free(piece.first, piece.second);
    }
    EXPECT_EQ(0u, memory->GetPiecesInUse());
}

TEST(ObjectMemory, LargePiecesAndManySlabs) {
    ObjectMemoryHold memory = NewMemory();
    // A large piece comes from the general allocator and is not counted.
    void* large = memory->AllocateHere(ObjectMemory::kLargestPiece + 1);
    std::memset(large, 0x11, ObjectMemory::kLargestPiece + 1);
    EXPECT_EQ(0u, memory->GetPiecesInUse());
    ObjectMemory::Free(large, ObjectMemory::kLargestPiece + 1);
    // More pieces than one slab holds.
    std::vector<void*> pieces;
    for (std::size_t i = 0; i < 3 * ObjectMemory::kSlabBytes / 64; ++i) {
        pieces.push_back(memory->AllocateHere(56));
        std::memset(pieces.back(), static_cast<int>(i), 56);
    }
    EXPECT_EQ(pieces.size(), memory->GetPiecesInUse());
    EXPECT_EQ(pieces.size(), std::set<void*>(pieces.begin(), pieces.end()).size());
    for (void* piece : pieces) {
        ObjectMemory::Free(piece, 56);
    }
    EXPECT_EQ(0u, memory->GetPiecesInUse());
}

TEST(ObjectMemory, EachPieceGoesBackToItsOwnMemory) {
    ObjectMemoryHold first = NewMemory();
    ObjectMemoryHold second = NewMemory();
    // Pieces of every size class, interleaved between the two memories over several slabs,
    // and pieces made with no memory current among them.
    std::vector<std::pair<void*, std::size_t>> from_first;
    std::vector<std::pair<void*, std::size_t>> from_second;
    std::vector<std::pair<void*, std::size_t>> outside;
    for (std::size_t i = 0; i < 3 * ObjectMemory::kSlabBytes / 128; ++i) {
        const std::size_t size = 1 + i % ObjectMemory::kLargestPiece;
        from_first.emplace_back(first->AllocateHere(size), size);
        from_second.emplace_back(second->AllocateHere(size), size);
        if (i % 64 == 0) {
            outside.emplace_back(Obj::operator new(size), size);
        }
        std::memset(from_first.back().first, 0x31, size);
        std::memset(from_second.back().first, 0x32, size);
    }
    for (const auto& piece : outside) {
        Obj::operator delete(piece.first, piece.second);
    }
    EXPECT_EQ(from_first.size(), first->GetPiecesInUse());
    EXPECT_EQ(from_second.size(), second->GetPiecesInUse());
    // The first memory is let go while its pieces are out; each free finds its own memory.
    first.reset();
    for (const auto& piece : from_first) {
        ObjectMemory::Free(piece.first, piece.second);
    }
    EXPECT_EQ(from_second.size(), second->GetPiecesInUse());
    for (std::size_t i = 0; i < from_second.size(); ++i) {
        const auto& piece = from_second[from_second.size() - 1 - i];
        EXPECT_EQ(0x32, *static_cast<unsigned char*>(piece.first));
        ObjectMemory::Free(piece.first, piece.second);
    }
    EXPECT_EQ(0u, second->GetPiecesInUse());
}

TEST(ObjectMemory, PiecesOutliveTheRelease) {
    ObjectMemoryHold memory = NewMemory();
    auto* piece = static_cast<std::uint64_t*>(memory->AllocateHere(sizeof(std::uint64_t)));
    *piece = 42;
    // The maker lets go while a piece is out: the piece stays usable, and its free ends the
    // memory (a sanitizer sees the slabs go).
    memory.reset();
    EXPECT_EQ(42u, *piece);
    ObjectMemory::Free(piece, sizeof(std::uint64_t));
}

TEST(ObjectMemory, ScopeGivesObjectsTheCurrentMemory) {
    ObjectMemoryHold memory = NewMemory();
    std::unique_ptr<Number> outside(new Number(1));
    {
        const ObjectMemory::Scope scope(memory.get());
        std::unique_ptr<Dict> inside(new Dict());
        inside->Put(Name(e_Length), new Number(2));
#if defined(SHEAFMILL_PLAIN_MALLOC)
        // A build for the address sanitizer keeps every object with malloc.
        EXPECT_EQ(0u, memory->GetPiecesInUse());
#else
        // The dictionary, its entry, its key and the number.
        EXPECT_EQ(4u, memory->GetPiecesInUse());
#endif
        {
            // A nested scope without memory, and the memory again after it.
            const ObjectMemory::Scope none(nullptr);
            std::unique_ptr<Number> general(new Number(3));
        }
        inside->Put(Name(e_Size), new Number(4));
        EXPECT_EQ(2.0, inside->FindObj(Name(e_Length))->GetNumber());
    }
    EXPECT_EQ(0u, memory->GetPiecesInUse());
    EXPECT_EQ(1.0, outside->GetNumber());
}

TEST(ObjectMemory, WhatObjectsHoldLiesInTheirMemory) {
    ObjectMemoryHold memory = NewMemory();
    {
        const ObjectMemory::Scope scope(memory.get());
        std::unique_ptr<Array> array(new Array());
        array->PushBack(new Name("NoPredefinedName"));
        array->PushBack(new Str(StringRef("eight by")));
        // A zero byte ends a name's text, as every reader of the text sees it.
        const char with_zero[] = {'a', 'b', 0, 'c', 'd'};
        array->PushBack(new Name(with_zero, 5));
#if !defined(SHEAFMILL_PLAIN_MALLOC)
        // The array and its element block, two names and a text of each, the string and its
        // bytes.
        EXPECT_EQ(8u, memory->GetPiecesInUse());
#endif
        EXPECT_STREQ("NoPredefinedName", array->GetAt(0)->GetName());
        EXPECT_EQ(0, std::memcmp("eight by", array->GetAt(1)->GetBuffer(), 8));
        EXPECT_STREQ("ab", array->GetAt(2)->GetName());
        array->GetAt(2)->SetName("Longer than the first text");
        EXPECT_STREQ("Longer than the first text", array->GetAt(2)->GetName());
        array->GetAt(1)->SetString(reinterpret_cast<const std::uint8_t*>("x"), 1);
        EXPECT_EQ(1u, array->GetAt(1)->Size());
    }
    EXPECT_EQ(0u, memory->GetPiecesInUse());
}

TEST(ObjectMemory, ObjectsOfADocumentOutliveIt) {
    TestSupport::TestPdfBuilder pdf;
    TestSupport::AddMinimalDocument(pdf);
    pdf.AddObject(5, "<< /Kids [1 2.5 (three) /OwnName] /Type /Page >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
    DocImpl& impl = *doc->GetImpl();
    Indirect* holder = impl.GetObj(5);
    Obj* value = holder->GetDirectObj(true);
    ASSERT_TRUE(value->IsDict());
#if !defined(SHEAFMILL_PLAIN_MALLOC)
    EXPECT_LT(0u, impl.GetObjectMemory()->GetPiecesInUse());
#endif
    // A value without references, taken out of its document, stays whole after the document
    // has gone.
    impl.DetachEntryValue(*holder);
    value->SetOwner(nullptr);
    std::unique_ptr<Obj> kept(value);
    doc.Reset();
    EXPECT_STREQ("Page", kept->FindObj(Name(e_Type))->GetName());
    const Obj* kids = kept->FindObj(Name(e_Kids));
    EXPECT_EQ(2.5, kids->GetAt(1)->GetNumber());
    EXPECT_EQ(0, std::memcmp("three", kids->GetAt(2)->GetBuffer(), 5));
    EXPECT_STREQ("OwnName", kids->GetAt(3)->GetName());
}

}  // namespace
}  // namespace SDF
}  // namespace qel

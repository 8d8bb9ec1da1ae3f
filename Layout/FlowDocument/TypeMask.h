// The 64-bit type masks of the layout elements and the type index written under "Type".
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// A class's mask is its own bit and the bits of the bases its declaration names; a cast to T
// succeeds when every bit of T's mask is set in the object's mask. Every bit stays below 55.
namespace TypeBit {
// The one is widened before the shift, since shifting a 32-bit int by 32 or more, as Of(54) would,
// is undefined.
constexpr std::uint64_t Of(int bit) {
    return std::uint64_t(1) << bit;
}
constexpr std::uint64_t kConstElement = Of(0);
constexpr std::uint64_t kContentElement = Of(1);
constexpr std::uint64_t kContentNode = Of(2);
constexpr std::uint64_t kMutableElement = Of(3);
constexpr std::uint64_t kSimple = Of(4);
constexpr std::uint64_t kTextStyledElement = Of(5);
constexpr std::uint64_t kTextRun = Of(6);
constexpr std::uint64_t kGroup = Of(7);
constexpr std::uint64_t kMutableTextRun = Of(8);
constexpr std::uint64_t kHyperLinkTextRun = Of(9);
constexpr std::uint64_t kIndirectContentStream = Of(10);
constexpr std::uint64_t kBox = Of(11);
constexpr std::uint64_t kMutableBox = Of(12);
constexpr std::uint64_t kParagraph = Of(13);
constexpr std::uint64_t kTableCell = Of(14);
constexpr std::uint64_t kTable = Of(15);
constexpr std::uint64_t kTableRow = Of(16);
constexpr std::uint64_t kMutableTableRow = Of(17);
constexpr std::uint64_t kImage = Of(18);
constexpr std::uint64_t kMutableSection = Of(19);
constexpr std::uint64_t kMutableParagraph = Of(20);
constexpr std::uint64_t kMutableSignal = Of(21);
constexpr std::uint64_t kSection = Of(22);
constexpr std::uint64_t kFixedContentElement = Of(23);
// The numbers have gaps, here from 23 to 27. TypeIndex makes them visible, so renumbering a bit
// changes the index of each class whose highest bit it is.
constexpr std::uint64_t kFloatingBox = Of(27);
constexpr std::uint64_t kNullElement = Of(28);
constexpr std::uint64_t kMutableFloatingBox = Of(29);
constexpr std::uint64_t kTemplateNode = Of(32);
constexpr std::uint64_t kMutableIndirectContentStream = Of(33);
constexpr std::uint64_t kMutableImage = Of(34);
constexpr std::uint64_t kMutableTable = Of(35);
constexpr std::uint64_t kMutableMetaNode = Of(36);
constexpr std::uint64_t kReference = Of(37);
constexpr std::uint64_t kSimpleSignal = Of(38);
constexpr std::uint64_t kField = Of(39);
constexpr std::uint64_t kFlexibleSpace = Of(45);
constexpr std::uint64_t kMutableTableCellWithFloats = Of(49);
constexpr std::uint64_t kMutableReference = Of(54);
}  // namespace TypeBit

// The masks of the document classes and of the layout-time ones the model names.
namespace TypeMasks {
using namespace TypeBit;
// Bits 0, 1, 2 and 4, which is 0x17. The masks built on it add their own higher bits, so their
// objects pass a cast to any of these bases.
constexpr std::uint64_t kDocumentNode = kConstElement | kContentElement | kContentNode | kSimple;
constexpr std::uint64_t kSimpleGroup = kDocumentNode | kGroup;
constexpr std::uint64_t kSimpleBox = kDocumentNode | kBox;
// Includes the box bit, so a table cell also passes a cast to a box, while a plain box fails a
// cast to a cell. The highest bit is 14, and the type index is 15.
constexpr std::uint64_t kSimpleTableCell = kSimpleBox | kTableCell;
constexpr std::uint64_t kSimpleParagraph = kDocumentNode | kParagraph;
constexpr std::uint64_t kSimpleTable = kDocumentNode | kTable;
constexpr std::uint64_t kSimpleTableRow = kDocumentNode | kTableRow;
constexpr std::uint64_t kDocumentSection = kDocumentNode | kSection;
constexpr std::uint64_t kSimpleFixedContentElement = kDocumentNode | kFixedContentElement;
constexpr std::uint64_t kSimpleFloatingBox = kDocumentNode | kFloatingBox;
constexpr std::uint64_t kSimpleTemplateNode = kDocumentNode | kTemplateNode;
// The qualified name is required: the constant being declared hides the bit of the same name from
// its own initializer, which would otherwise read itself. The same holds for the other qualified
// names below.
constexpr std::uint64_t kIndirectContentStream =
    kConstElement | kContentElement | kContentNode | TypeBit::kIndirectContentStream;
constexpr std::uint64_t kSimpleReference =
    kConstElement | kContentElement | kContentNode | kReference;
// Images and text runs carry no kContentNode bit, so a cast that asks for it fails on them.
constexpr std::uint64_t kSimpleImage = kConstElement | kContentElement | kSimple | kImage;
constexpr std::uint64_t kSimpleTextRun =
    kConstElement | kContentElement | kSimple | kTextStyledElement | kTextRun;
// A field has all the bits of a text run, so code that casts to a text run accepts fields too; its
// type index is 40 instead of 7.
constexpr std::uint64_t kSimpleField = kSimpleTextRun | kField;
constexpr std::uint64_t kSimpleSignal = kConstElement | kContentElement | TypeBit::kSimpleSignal;
// Stands alone without even kConstElement, so a cast to a type whose mask has that bit fails.
constexpr std::uint64_t kNullElement = TypeBit::kNullElement;
// The mutable classes share only kConstElement with the document classes. This mask has bits 0, 3
// and 12 and lacks kBox, so a cast to a type with the kBox bit fails, and the type index is 13.
constexpr std::uint64_t kMutableBox = kConstElement | kMutableElement | TypeBit::kMutableBox;
constexpr std::uint64_t kMutableSection =
    kConstElement | kMutableElement | TypeBit::kMutableSection;
constexpr std::uint64_t kMutableImage = kConstElement | kMutableElement | TypeBit::kMutableImage;
constexpr std::uint64_t kMutableFloatingBox =
    kConstElement | kMutableElement | TypeBit::kMutableFloatingBox;
constexpr std::uint64_t kMutableIndirectContentStream =
    kConstElement | kMutableElement | TypeBit::kMutableIndirectContentStream;
constexpr std::uint64_t kMutableSignal = kConstElement | kMutableElement | TypeBit::kMutableSignal;
constexpr std::uint64_t kMutableReference =
    kConstElement | kMutableElement | TypeBit::kMutableReference;
constexpr std::uint64_t kMutableMetaNode =
    kConstElement | kMutableElement | TypeBit::kMutableMetaNode;
constexpr std::uint64_t kMutableTextRun =
    kConstElement | kMutableElement | TypeBit::kMutableTextRun;
constexpr std::uint64_t kMutableTable = kConstElement | kMutableElement | TypeBit::kMutableTable;
constexpr std::uint64_t kMutableTableRow =
    kConstElement | kMutableElement | TypeBit::kMutableTableRow;
constexpr std::uint64_t kMutableTableCellWithFloats =
    kConstElement | kMutableElement | TypeBit::kMutableTableCellWithFloats;
}  // namespace TypeMasks

// 1 + the number of the highest bit set among bits 0 to 54 of the mask, 0 when none is.
constexpr std::int32_t TypeIndex(std::uint64_t mask) {
    // The search runs from the top because a class's own bit lies above those of its bases: a
    // paragraph has bits 0, 1, 2, 4 and 13 and gives 14. A new class needs a bit higher than its
    // bases' bits, or it would share an index with one of them. Bits from 55 up are ignored, so a
    // mask with only such bits gives 0.
    for (int bit = 54; bit >= 0; --bit) {
        if ((mask >> bit) & 1) {
            return bit + 1;
        }
    }
    return 0;
}

}  // namespace Layout
}  // namespace qel

// Whether texts fit the encoding kinds of CanEncodeText.
#include "Common/TextEncodability.h"

#include <gtest/gtest.h>

#include <vector>

namespace qel {
namespace {

TEST(TextEncodability, EachKindTestsEveryUnit) {
    struct Case {
        std::vector<std::uint16_t> units;
        std::uint32_t count;
        std::uint32_t kind;
        bool result;
    };
    const Case cases[] = {
        {{}, 0, 0, true},
        {{}, 0, 7, true},
        {{0x0041, 0x20AC}, 2, kPDFDocEncodingKind, true},
        {{0x0041, 0x00A0}, 2, kPDFDocEncodingKind, false},
        // Only the given count is examined.
        {{0x0041, 0x00A0}, 1, kPDFDocEncodingKind, true},
        {{0x00AD}, 1, kPDFDocEncodingKind, false},
        {{0xFB01}, 1, kPDFDocEncodingKind, true},
        {{0x0041, 0x0000}, 2, kPDFDocEncodingKind, false},
        // A surrogate pair: each unit on its own.
        {{0xD83D, 0xDE00}, 2, kPDFDocEncodingKind, false},
        {{0x00FF}, 1, 0, true},
        {{0x0100}, 1, 0, false},
        {{0x0041, 0x0100}, 2, 1, true},
        {{0x0080}, 1, 1, false},
        {{0x0000}, 1, 3, false},
        {{0x0100}, 1, 3, true},
        {{0x0080, 0xFFFF}, 2, 4, true},
        {{0x0041, 0x0000}, 2, 4, false},
        {{0x0041}, 1, 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, CanEncodeText(c.units.data(), c.count, c.kind))
            << "kind " << c.kind << ", first unit " << (c.units.empty() ? 0 : c.units[0]);
    }
}

}  // namespace
}  // namespace qel

// The registry of fonts made from faces: its keys, and a font that fails while it is filled.
#include "PDF/Font/FaceRegistry.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>
#include <string>

#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontTestDoc.h"

namespace qel {
namespace PDF {
namespace {

// Checks how a registry key is put together and how a font is looked up, filled and, when filling
// throws, dropped. FindOrRegisterFont reports through hit whether the face is already known, and
// FillRegisteredFont then runs the callback that writes the new font.
TEST(FaceRegistryKey, NamesTheFileByPathOrByCountAndChecksum) {
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    const std::string many(3000, 'x');
    const std::string head(1024, 'x');
    // The checksum of the first 1024 bytes alone, while the key still carries the full count of
    // 3000.
    const std::string head_crc = std::to_string(
        crc32(0, reinterpret_cast<const Bytef*>(head.data()), static_cast<uInt>(head.size())));
    const struct {
        const char* style;
        const char* path;
        const std::uint8_t* bytes;
        std::size_t count;
        // -1 adds nothing to the key, whereas 0 and 1 are appended. A path takes the place of
        // count and checksum, and an empty style counts like none.
        std::int32_t number;
        std::string key;
    } kCases[] = {
        {"Book", nullptr, abc, 3, -1, "Face_Book_3_891568578\n"},
        {nullptr, nullptr, abc, 3, 1, "Face_3_891568578_1\n"},
        {"", "/fonts/face.ttf", abc, 3, 0, "Face_/fonts/face.ttf_0\n"},
        // Only the first 1024 bytes enter the checksum.
        {nullptr, nullptr, reinterpret_cast<const std::uint8_t*>(many.data()), many.size(), -1,
         "Face_3000_" + head_crc + "\n"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(c.key, Fnt::FaceRegistryKey("Face", c.style, c.path, c.bytes, c.count, c.number));
    }
}

TEST(FindOrRegisterFont, FontThatFailsWhileFilledIsForgotten) {
    testing::FontTestDoc pdf;
    SDF::SDFDoc& doc = pdf.Open();
    const std::uint8_t bytes[] = {1, 2, 3};
    const Fnt::RegisteredFace first =
        Fnt::FindOrRegisterFont(doc, nullptr, "Face", nullptr, bytes, 3, -1);
    EXPECT_FALSE(first.hit);
    // The exception of the callback reaches the caller.
    EXPECT_THROW(Fnt::FillRegisteredFont(doc, first,
                                         [&]() -> int {
                                             // An entry is written before the throw, so the font
                                             // is really half filled.
                                             first.font->PutName("Type", "Font");
                                             throw std::runtime_error("half way");
                                         }),
                 std::runtime_error);
    // Asked again, the face is made anew instead of taking the half-written font.
    const Fnt::RegisteredFace again =
        Fnt::FindOrRegisterFont(doc, nullptr, "Face", nullptr, bytes, 3, -1);
    EXPECT_FALSE(again.hit);
    EXPECT_NE(first.font, again.font);
    // The result of the callback is passed through.
    EXPECT_EQ(3, Fnt::FillRegisteredFont(doc, again, [] { return 3; }));
    const Fnt::RegisteredFace found =
        Fnt::FindOrRegisterFont(doc, nullptr, "Face", nullptr, bytes, 3, -1);
    // Only now, after a filling that succeeded, does the same face give a hit.
    EXPECT_TRUE(found.hit);
    EXPECT_EQ(again.font, found.font);
}

}  // namespace
}  // namespace PDF
}  // namespace qel

// Faces of TrueType collections made with fontTools (make-collection.py, headers patched) as
// stand-alone fonts, read back by FreeType and ttx; damaged and foreign collections.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/Exception.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/TrueTypeCollection.h"
#include "Tests/FontSupport/FontFixtures.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace FontSupport {
namespace {

// Builds font collections by running a Python script, extracts one face by index, and judges the
// result by its raw bytes, by the family name FreeType reads and by the table list of ttx. Damaged
// collections are cut or patched copies of good ones, with big-endian offsets read from the bytes
// to find the place to damage. Good extracts end in FamilyOfExtract, refused ones in Failure,
// which also checks that the output was left alone. The fixture's counter gives each generated
// file its own name in the temporary folder.
std::uint32_t Read32(const std::string& bytes, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The explicit length keeps the zero bytes that font data is full of.
std::string Bytes(const AlignedBuffer<16>& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

class TrueTypeCollectionTest : public ::testing::Test {
protected:
    // The bytes of a new collection made with the script's arguments.
    std::string Make(const std::string& arguments) {
        const std::string path = m_folder.At("c" + std::to_string(m_count++) + ".ttc");
        int status = 0;
        const std::string output = RunCommand(
            std::string(FONTTOOLS_PYTHON) + " " + COLLECTION_SCRIPT + " " + path + " " + arguments,
            status);
        // A fatal ASSERT needs a function returning void, so a failing script is only recorded
        // here and the test goes on.
        EXPECT_EQ(status, 0) << output;
        return ReadFile(path);
    }

    // The message of the exception that extracting raises; the output must stay untouched.
    std::string Failure(const std::string& collection, std::uint32_t index) {
        AlignedBuffer<16> output;
        // Known old content makes a partial write before the exception visible.
        output.Allocate(3);
        std::memcpy(output.GetData(), "old", 3);
        try {
            ExtractTtfFromTtc(StringRef(collection), output, index);
        } catch (const Common::Exception& e) {
            EXPECT_EQ(Bytes(output), "old");
            EXPECT_EQ(e.GetFunction(), "ExtractTtfFromTtc");
            return e.GetMessage();
        }
        // Equals none of the expected messages, so an extraction that wrongly succeeds fails the
        // caller's comparison.
        return "no exception";
    }

    // The family name that FreeType reads from the extract; ttx must list its tables.
    std::string FamilyOfExtract(const AlignedBuffer<16>& output) {
        const std::string path = m_folder.At("extract" + std::to_string(m_count++) + ".ttf");
        WriteFile(path, Bytes(output));
        int status = 0;
        const std::string listing = RunCommand(std::string(FONTTOOLS_TTX) + " -l " + path, status);
        EXPECT_EQ(status, 0) << listing;
        EXPECT_NE(listing.find("glyf"), std::string::npos) << listing;
        FT::FreeTypeFace face(
            &m_library,
            StringRef(reinterpret_cast<const char*>(output.GetData()), output.GetSize()), 64000,
            72);
        // The name is turned into a string of its own before the local face is destroyed.
        return face.GetFamilyNameRef().ToString();
    }

    TempFolder m_folder;
    FT::FreeTypeLibrary m_library{UString(), nullptr};
    int m_count = 0;
};

TEST_F(TrueTypeCollectionTest, ExtractsTheWantedFaceOfVersionOneAndTwo) {
    for (const char* version : {"1.0", "2.0"}) {
        const std::string collection = Make(std::string("--faces 3 --version ") + version);
        // Each face is named after its index, so extracting a neighbour by mistake shows up as a
        // wrong family name.
        for (std::uint32_t index = 0; index < 3; ++index) {
            AlignedBuffer<16> output;
            ExtractTtfFromTtc(StringRef(collection), output, index);
            EXPECT_EQ(FamilyOfExtract(output), "Face " + std::to_string(index)) << version;
        }
    }
}

TEST_F(TrueTypeCollectionTest, RefusesOtherVersionsTagsAndMissingFaces) {
    // A differing minor version is refused as well, not just an unknown major one.
    EXPECT_EQ(Failure(Make("--version 1.1"), 0), "TTC font data is in an unsupported version.");
    EXPECT_EQ(Failure(Make("--version 3.0"), 0), "TTC font data is in an unsupported version.");
    const std::string plain = m_folder.At("plain.ttf");
    MakeTestFont(plain, "");
    EXPECT_EQ(Failure(ReadFile(plain), 0), "Font data does not have the TTCF tag.");
    // Three bytes cannot hold the four-byte tag, and the message is the same as for a wrong tag.
    EXPECT_EQ(Failure("ttc", 0), "Font data does not have the TTCF tag.");
    // Indexes start at 0, so 2 is one past the last of two faces.
    EXPECT_EQ(Failure(Make("--faces 2"), 2), "Error: Did not find desired font in TTC data");
    // Tag, version 1.0 and a face count of 0; the length is passed because the text contains zero
    // bytes.
    const std::string empty("ttcf\0\1\0\0\0\0\0\0", 12);
    EXPECT_EQ(Failure(empty, 0), "Error: Did not find desired font in TTC data");
}

TEST_F(TrueTypeCollectionTest, SkipsAnOttoFaceWithOneWarning) {
    const std::string collection = Make("--otto-first");
    TestSupport::WarningRecorder warnings;
    AlignedBuffer<16> output;
    // Reaching face 1 means passing the OTTO face at index 0, which causes the warning.
    ExtractTtfFromTtc(StringRef(collection), output, 1);
    EXPECT_EQ(FamilyOfExtract(output), "Face 1");
    EXPECT_EQ(warnings.Messages(),
              std::vector<std::string>{"Unknown font version in TTC file, skipped."});

    // The wanted face itself: nothing written, nothing raised.
    warnings.Clear();
    // A fresh buffer of size 0 shows that the skipped face wrote nothing.
    AlignedBuffer<16> untouched;
    ExtractTtfFromTtc(StringRef(collection), untouched, 0);
    EXPECT_EQ(untouched.GetSize(), 0u);
    EXPECT_EQ(warnings.Messages().size(), 1u);
}

TEST_F(TrueTypeCollectionTest, PadsTablesInDirectoryOrderWithChecksumsOverThePadding) {
    const std::string collection = Make("--faces 1 --odd-table");
    AlignedBuffer<16> output;
    ExtractTtfFromTtc(StringRef(collection), output, 0);
    const std::string bytes = Bytes(output);
    // The table count is a big-endian 16-bit number at byte 4 of the directory.
    const std::uint32_t tables =
        (static_cast<unsigned char>(bytes[4]) << 8) | static_cast<unsigned char>(bytes[5]);
    // Table data starts right after the 12-byte header and the 16-byte records: with 10 tables, at
    // 12 + 160 = 172.
    std::uint32_t position = 12 + 16 * tables;
    bool found = false;
    for (std::uint32_t j = 0; j < tables; ++j) {
        const std::size_t record = 12 + 16 * j;
        const std::uint32_t length = Read32(bytes, record + 12);
        // Comparing with the running position proves that tables follow the directory order
        // without gaps or overlaps.
        EXPECT_EQ(Read32(bytes, record + 8), position);
        if (bytes.compare(record, 4, "zzzz") == 0) {
            found = true;
            EXPECT_EQ(length, 5u);
            EXPECT_EQ(bytes.substr(position, 8), std::string("\1\2\3\4\5\0\0\0", 8));
            // The checksum adds big-endian words, the last one filled up with zeros: 0x01020304 +
            // 0x05000000 = 0x06020304.
            EXPECT_EQ(Read32(bytes, record + 4), 0x01020304u + 0x05000000u);
        }
        // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
        position += (length + 3) & ~3u;
    }
    // Without this, a lost "zzzz" table would silently skip the checks above.
    EXPECT_TRUE(found);
    // The last table is padded too, so the file ends on the rounded position.
    EXPECT_EQ(position, bytes.size());
    EXPECT_EQ(FamilyOfExtract(output), "Face 0");
}

TEST_F(TrueTypeCollectionTest, AFaceWithoutTablesGivesItsDirectoryHeader) {
    // A 12-byte header with one face, its offset 0x10, and at byte 16 a 12-byte directory with
    // zero tables: 28 bytes in all.
    const std::string collection(
        "ttcf\0\1\0\0\0\0\0\1\0\0\0\x10"
        "\0\1\0\0\0\0\0\0\0\0\0\0",
        28);
    AlignedBuffer<16> output;
    ExtractTtfFromTtc(StringRef(collection), output, 0);
    EXPECT_EQ(Bytes(output), collection.substr(16));
}

TEST_F(TrueTypeCollectionTest, RefusesCollectionsThatPointOutsideTheirBytes) {
    const std::string collection = Make("--faces 2");
    const std::string outside = "TTC font data points outside its bytes.";
    // Cut inside the header, the offsets, the second directory and the last table.
    for (std::size_t length : {std::size_t(4), std::size_t(8), std::size_t(18),
                               std::size_t(Read32(collection, 16) + 20), collection.size() - 1}) {
        // Face 1 is asked for, so its offset at byte 16 and its directory have to be read; 18 cuts
        // that offset in half, and 20 bytes into the directory is the middle of its first record.
        EXPECT_EQ(Failure(collection.substr(0, length), 1), outside) << length;
    }
    std::string far = collection;
    // Byte 12 is the high byte of the first face's offset, which now lies near 2 GiB.
    far[12] = '\x7F';
    EXPECT_EQ(Failure(far, 0), outside);
    // A table length that would reach past 4 GiB with its offset.
    std::string long_table = collection;
    // The first table record of face 0, just past its 12-byte directory header; the length field
    // is 12 bytes into the record.
    const std::size_t record = Read32(collection, 12) + 12;
    // In 32 bits the sum would wrap to a small number: offset 0x100 plus 0xFFFFFFFF gives 0xFF,
    // which looks as if it were inside the data.
    long_table.replace(record + 12, 4, "\xFF\xFF\xFF\xFF");
    EXPECT_EQ(Failure(long_table, 0), outside);
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel

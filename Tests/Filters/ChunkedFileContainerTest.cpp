// Resource containers made by a packer in the test: records with CRC-32, scrambled names and
// chunks stored or compressed with zlib, the xz tool's LZMA format and the brotli tool.
#include "Filters/ChunkedFileContainer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Common/Exception.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/ImageFixtures.h"
#include "Tests/Support/ChunkedContainerPacker.h"

namespace qel {
namespace {

using Filters::Testing::Bytes;
using qel::Testing::Raised;

// Takes the characters without a terminating zero, so chunk offsets and lengths count just the
// visible text.
Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes Zlib(const Bytes& plain) {
    return TestSupport::ChunkedContainerPacker::Zlib(plain);
}

// The xz tool's LZMA file without its 8-byte size field, as the decoder reads it.
Bytes Lzma(const Bytes& plain) {
    // The -k flag keeps the input file and -f overwrites an output left by an earlier run, which
    // matters because the path is asked for under the same name each time.
    const std::string path = Filters::Testing::TempPath("lzma-input");
    Filters::Testing::WriteFileBytes(path, plain);
    Filters::Testing::RunTool("xz --format=lzma -kf " + path);
    const Bytes file = Filters::Testing::ReadFileBytes(path + ".lzma");
    // Bytes 0 to 4 are the properties byte and the dictionary size. The size field fills bytes 5
    // to 12, so the compressed data resumes at byte 13.
    Bytes out(file.begin(), file.begin() + 5);
    out.insert(out.end(), file.begin() + 13, file.end());
    return out;
}

Bytes Brotli(const Bytes& plain) {
    const std::string path = Filters::Testing::TempPath("brotli-input");
    Filters::Testing::WriteFileBytes(path, plain);
    // As with xz, -f lets the tool replace an output file that already exists.
    Filters::Testing::RunTool("brotli -f -o " + path + ".br " + path);
    return Filters::Testing::ReadFileBytes(path + ".br");
}

using Packer = TestSupport::ChunkedContainerPacker;

// Copies the bytes into a string of its own, so a result can be compared without regard to the
// buffer behind the container's view.
std::string Read(ChunkedFileContainer& container, const char* name) {
    const StringRef bytes = container.ReadChunk(name);
    return std::string(bytes.Data(), bytes.Length());
}

// Steps through the alphabet by 7, giving a, h, o, v, c and so on. As 7 and 26 share no factor,
// the text repeats only after 26 bytes: it compresses well, yet a slice read a few bytes off its
// place differs from the expected one.
Bytes Text(std::size_t n) {
    Bytes text(n);
    for (std::size_t i = 0; i < n; ++i) {
        text[i] = static_cast<std::uint8_t>('a' + (i * 7) % 26);
    }
    return text;
}

TEST(ChunkedFileContainer, ReadsItemsOfEveryMethod) {
    const Bytes plain = Text(5000);
    const std::string text(plain.begin(), plain.end());
    Packer packer;
    const std::uint32_t stored = packer.AddChunk(0, FromText("stored-bytes"));
    const std::uint32_t zlib = packer.AddChunk(1, Zlib(plain));
    const std::uint32_t lzma = packer.AddChunk(2, Lzma(plain));
    const std::uint32_t brotli = packer.AddChunk(3, Brotli(plain));
    // Method 9 has no decoder, and its chunk is read back unchanged: offset 3 and length 2 of
    // "as-is" give "is".
    const std::uint32_t other = packer.AddChunk(9, FromText("as-is"));
    packer.AddItem("s", stored, 0, 6);
    packer.AddItem("zlib-a", zlib, 0, 10);
    packer.AddItem("zlib-b", zlib, 4990, 10);  // two items share one chunk
    packer.AddItem("lzma", lzma, 100, 20);
    packer.AddItem("brotli", brotli, 4000, 1000);
    packer.AddItem("other", other, 3, 2);
    packer.AddItem("tail", zlib, 4995, 100);  // runs past the chunk: cut at its end
    packer.AddItem("past", zlib, 6000, 1);    // starts past the chunk: empty
    const Bytes file = packer.Build();

    std::mutex mutex;
    // The container reads from the caller's bytes and locks the caller's mutex, so both are
    // declared before it and outlive it.
    ChunkedFileContainer container(file.data(), file.size(), &mutex);
    EXPECT_EQ("stored", Read(container, "s"));
    EXPECT_EQ(text.substr(0, 10), Read(container, "zlib-a"));
    EXPECT_EQ(text.substr(4990, 10), Read(container, "zlib-b"));
    EXPECT_EQ(text.substr(100, 20), Read(container, "lzma"));
    EXPECT_EQ(text.substr(4000, 1000), Read(container, "brotli"));
    EXPECT_EQ("is", Read(container, "other"));
    // The item asks for 100 bytes from 4995, but the chunk ends at 5000, so 5 bytes come back.
    EXPECT_EQ(text.substr(4995), Read(container, "tail"));
    EXPECT_EQ("", Read(container, "past"));

    // A stored chunk is served in place; a decoded chunk is decoded once and kept.
    const StringRef s = container.ReadChunk("s");
    EXPECT_GE(s.Data(), reinterpret_cast<const char*>(file.data()));
    EXPECT_LT(s.Data(), reinterpret_cast<const char*>(file.data() + file.size()));
    EXPECT_EQ(container.ReadChunk("zlib-a").Data(), container.ReadChunk("zlib-a").Data());
    // The second item starts at 4990 in the same chunk, so this distance holds only if both views
    // point into one decoded buffer.
    EXPECT_EQ(container.ReadChunk("zlib-a").Data() + 4990, container.ReadChunk("zlib-b").Data());

    EXPECT_TRUE(container.HasChunk("lzma"));
    // A shorter and a longer name than "lzma" show that the whole name is compared and not just a
    // common beginning.
    EXPECT_FALSE(container.HasChunk("lzm"));
    EXPECT_FALSE(container.HasChunk("lzmaa"));
    // An absent name is reported by a null pointer and length 0, not by an exception.
    const StringRef missing = container.ReadChunk("missing");
    EXPECT_EQ(nullptr, missing.Data());
    EXPECT_EQ(0u, missing.Length());
}

TEST(ChunkedFileContainer, TheLaterOfTwoEntriesWithOneNameIsRead) {
    Packer packer;
    const std::uint32_t chunk = packer.AddChunk(0, FromText("firstsecond"));
    // Another name stands between the two equal ones, so the later one must win without being next
    // to the first. Offset 0 with length 5 is "first", offset 5 with length 6 is "second".
    packer.AddItem("twice", chunk, 0, 5);
    packer.AddItem("b", chunk, 0, 1);
    packer.AddItem("twice", chunk, 5, 6);
    const Bytes file = packer.Build();
    ChunkedFileContainer container(file.data(), file.size(), nullptr);
    EXPECT_EQ("second", Read(container, "twice"));
    EXPECT_EQ("f", Read(container, "b"));
}

TEST(ChunkedFileContainer, NamesAreScrambledInWholeGroupsOnly) {
    // "abcdefgh\0" plus "x\0": 11 bytes, two whole groups and 3 bytes taken as they are.
    Packer packer;
    const std::uint32_t chunk = packer.AddChunk(0, FromText("12"));
    packer.AddItem("abcdefgh", chunk, 0, 1);
    packer.AddItem("x", chunk, 1, 1);
    const Bytes scrambled = packer.ScrambledNames();
    ASSERT_EQ(11u, scrambled.size());
    // Bytes 0 to 7 form the two groups of 4. Byte 8 is the zero that ends the first name, so 'x'
    // stands at 9, in the tail that is left as it is.
    EXPECT_EQ('x', scrambled[9]);
    EXPECT_NE('a', scrambled[0]);
    const Bytes file = packer.Build();
    ChunkedFileContainer container(file.data(), file.size(), nullptr);
    // The first name crosses from the scrambled groups into the plain tail, and the second lies
    // wholly in the tail; both must still be found.
    EXPECT_EQ("1", Read(container, "abcdefgh"));
    EXPECT_EQ("2", Read(container, "x"));
}

TEST(ChunkedFileContainer, DamagedFilesAreRefused) {
    Packer packer;
    const std::uint32_t chunk = packer.AddChunk(1, Zlib(Text(100)));
    packer.AddItem("item", chunk, 0, 10);
    const Bytes good = packer.Build();
    // Record 1 is a 4-byte length, the entries and a 4-byte CRC, so record 2 begins after all
    // three.
    const std::size_t second_record = 4 + packer.m_entries.size() + 4;

    struct Case {
        const char* name;
        Bytes file;
        const char* message;
        const char* condition;
        const char* function;
    };
    const char* kCrc = "CRC check failed, bad chunked data";
    const char* kFormat = "unexpected data: compressed chunks not in correct format";
    Bytes bad_crc = good;
    // Flipping one bit is sure to change the byte, whatever its scrambled value is.
    bad_crc[second_record + 5] ^= 1;  // a name byte of record 2
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes too_long = good;
    too_long[second_record] = 0xFF;  // record 2's length runs past the data
    Bytes huge_length = good;
    // In 32 bits, 4294967295 plus 4 is 3, a sum that would pass for a length inside the file.
    for (int i = 0; i < 4; ++i) {
        huge_length[i] = 0xFF;  // L4 would wrap in 32 bits
    }
    // Three bytes cannot hold even the 4-byte length that opens the first record.
    const Bytes truncated(good.begin(), good.begin() + 3);
    // These two change the packer's entries before Build, not the finished file. The CRC then fits
    // the changed bytes, and the offset checks behind it are reached: the expected message is the
    // format one.
    Packer bad_name = packer;
    bad_name.m_entries[0] = 200;
    Packer bad_chunk = packer;
    bad_chunk.m_entries[4] = 200;
    const Case cases[] = {
        {"bad CRC in record 2", bad_crc, kCrc, "crc_check == expected_crc", "ReadBufferPlusCRC"},
        {"a byte after record 3", trailing, kFormat, "pair.second.empty()", "ChunkedFileContainer"},
        {"record past the data", too_long, kCrc, "crc_check == expected_crc", "ReadBufferPlusCRC"},
        {"length of all ones", huge_length, kCrc, "crc_check == expected_crc", "ReadBufferPlusCRC"},
        {"3 bytes", truncated, kCrc, "crc_check == expected_crc", "ReadBufferPlusCRC"},
        {"name offset outside", bad_name.Build(), kFormat, "name_offset <= names_length",
         "ChunkedFileContainer"},
        {"chunk offset outside", bad_chunk.Build(), kFormat, "chunk_offset < chunks_length",
         "ChunkedFileContainer"},
    };
    // The error must come from the constructor, since the lambda reads no item.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Common::Exception e =
            Raised([&] { ChunkedFileContainer container(c.file.data(), c.file.size(), nullptr); });
        EXPECT_STREQ(c.message, e.GetMessage());
        EXPECT_EQ(c.condition, e.GetCondition());
        EXPECT_EQ(c.function, e.GetFunction());
        EXPECT_EQ("ChunkedFileContainer", e.GetFileName());
    }
    // The undamaged file opens and serves its item, so the refusals above come from the damage and
    // not from the packer's layout.
    ChunkedFileContainer container(good.data(), good.size(), nullptr);
    EXPECT_EQ(10u, container.ReadChunk("item").Length());
}

TEST(ChunkedFileContainer, ThreadsShareOneContainerUnderItsMutex) {
    // All eight items lie in one compressed chunk, so whichever thread comes first causes the
    // decoding and the others meet it under way or finished.
    const Bytes plain = Text(20000);
    Packer packer;
    const std::uint32_t chunk = packer.AddChunk(1, Zlib(plain));
    for (int i = 0; i < 8; ++i) {
        packer.AddItem("item" + std::to_string(i), chunk, static_cast<std::uint32_t>(i * 100), 100);
    }
    const Bytes file = packer.Build();
    std::mutex mutex;
    ChunkedFileContainer container(file.data(), file.size(), &mutex);
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes its own element, and the vector never
    // moves while they run.
    std::vector<std::string> results(8);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back(
            [&, i] { results[i] = Read(container, ("item" + std::to_string(i)).c_str()); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // Results are compared only after every join, when no thread can still be writing. Item 3, for
    // example, is bytes 300 to 399 of the text.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(std::string(plain.begin() + i * 100, plain.begin() + i * 100 + 100), results[i]);
    }
}

}  // namespace
}  // namespace qel

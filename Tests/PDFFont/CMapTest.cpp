// CMaps: the identity CMaps, the lookups of stream CMaps, the reader of CMap text with its
// merging of ranges and its errors, and the predefined CMaps of a resources document, with the
// chains of parents that loop.
#include "PDF/Font/CMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PDF/Font/Private/CMapStm.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

using TestSupport::CaughtMessage;

// What one reading step over a byte string yields: the bytes taken, the character code and its
// CID.
struct Mapped {
    std::uint32_t used;
    std::uint32_t code;
    std::uint32_t cid;
};

// Code and CID start at 0xEEEE, so an output that the call leaves untouched can be told from one
// set to 0.
Mapped MapBytes(const CMap& cmap, const std::vector<std::uint8_t>& bytes) {
    Mapped result{0, 0xEEEE, 0xEEEE};
    result.used = cmap.MapToCID(bytes.data(), static_cast<std::int32_t>(bytes.size()), result.code,
                                result.cid);
    return result;
}

// Returns the UTF-16 units written for a code. The count and the result of the call are passed on
// only when the caller gives a place for them.
std::vector<std::uint16_t> Units(const CMap& cmap, std::uint32_t code, std::int32_t capacity,
                                 std::int32_t* count = nullptr, bool* mapped = nullptr) {
    // At least one unit is allocated even for a capacity of 0, so the call gets a pointer to real
    // storage.
    std::vector<std::uint16_t> out(static_cast<std::size_t>(capacity > 0 ? capacity : 1), 0);
    std::int32_t n = -1;
    const bool ok = cmap.MapToUnicode(code, out.data(), capacity, n);
    if (count != nullptr) {
        *count = n;
    }
    if (mapped != nullptr) {
        *mapped = ok;
    }
    // The reported count may exceed the capacity, as it tells how many units the code has. Only
    // those that fit were written, so the smaller of the two is kept, and a negative count gives
    // an empty result.
    out.resize(static_cast<std::size_t>(std::max(0, std::min(n, capacity))));
    return out;
}

// A CMap read from one stream of CMap text (none when it does not read).
class StreamCMap {
public:
    // The text becomes stream object 2 of a small document, with the given entries in its
    // dictionary. Text that does not read leaves a null CMap, so a test should check Get() before
    // it uses the operators or Cid().
    explicit StreamCMap(const std::string& text, const std::string& entries = "") {
        m_doc.Stream(2, entries, text).Open();
        m_cmap = CMap::Create(m_doc.Get(2));
    }
    const CMap* operator->() const { return m_cmap.get(); }
    const CMap& operator*() const { return *m_cmap; }
    const CMap* Get() const { return m_cmap.get(); }
    std::uint32_t Cid(std::uint32_t code) const { return m_cmap->MapToCID(code); }

private:
    testing::FontTestDoc m_doc;
    // Declared after the document and so destroyed before it, which keeps the stream's document
    // alive for as long as the CMap exists.
    std::unique_ptr<CMap> m_cmap;
};

// The identity CMaps take two bytes for a code, or four when these form a surrogate pair, and the
// CID equals the code.
TEST(CMapIdentity, SplitsBytesIntoTwoByteCodesAndSurrogatePairs) {
    const std::unique_ptr<CMap> vertical = CMap::Create(StringRef("Identity-V"));
    const std::unique_ptr<CMap> horizontal = CMap::Create(StringRef("Identity-H"));
    ASSERT_NE(nullptr, vertical);
    ASSERT_NE(nullptr, horizontal);
    EXPECT_FALSE(vertical->IsHorizontal());
    EXPECT_TRUE(horizontal->IsHorizontal());
    EXPECT_EQ("Identity-V", vertical->GetName());
    // A CMap made from a name has no stream object behind it.
    EXPECT_EQ(nullptr, vertical->GetSDFObj());
    EXPECT_FALSE(vertical->IsSingleByte());

    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint32_t used;
        std::uint32_t code;
    };
    // In the first case the pair D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. A high
    // surrogate without its low half stands alone as a two-byte code. A single remaining byte is a
    // code of its own, 0x41 and not 0x4100, and empty input uses nothing.
    const Case cases[] = {
        {{0xD8, 0x3D, 0xDE, 0x00}, 4, 0x1F600},
        {{0xD8, 0x3D, 0x00, 0x41}, 2, 0xD83D},
        {{0xD8, 0x3D, 0xDE}, 2, 0xD83D},  // one byte of the low half is no low surrogate
        {{0x00, 0x41, 0x00}, 2, 0x0041},
        {{0x41}, 1, 0x41},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        const Mapped mapped = MapBytes(*vertical, c.bytes);
        EXPECT_EQ(c.used, mapped.used) << c.bytes.size();
        EXPECT_EQ(c.code, mapped.code) << c.bytes.size();
        EXPECT_EQ(c.code, mapped.cid) << c.bytes.size();
    }
    // The overload that takes a code instead of bytes returns it unchanged.
    EXPECT_EQ(0x1234u, vertical->MapToCID(0x1234));
}

// Unicode text is the code itself, written as a surrogate pair when it needs one and there is
// room. The pair is built from the low 16 bits: for 0xD800 the upper six are 0x36, hence D836, and
// the lower ten are 0, hence DC00.
TEST(CMapIdentity, MapsCodesToTheirOwnUnicode) {
    const std::unique_ptr<CMap> identity = CMap::Create(StringRef("Identity-H"));
    std::int32_t count = -1;
    EXPECT_EQ((std::vector<std::uint16_t>{0xD83D, 0xDE00}), Units(*identity, 0x1F600, 2, &count));
    EXPECT_EQ(2, count);
    // With room for one unit the pair cannot be written; the low 16 bits of the code are stored
    // instead and the count is 1, not 2.
    EXPECT_EQ((std::vector<std::uint16_t>{0xF600}), Units(*identity, 0x1F600, 1, &count));
    EXPECT_EQ(1, count);
    // A lone surrogate used as a code is written as the pair its bits make.
    EXPECT_EQ((std::vector<std::uint16_t>{0xD836, 0xDC00}), Units(*identity, 0xD800, 2));
    EXPECT_EQ((std::vector<std::uint16_t>{0x0041}), Units(*identity, 0x41, 4));
    // A four-byte code of another CMap beyond U+10FFFF is no code point: its low 16 bits.
    EXPECT_EQ((std::vector<std::uint16_t>{0x5678}), Units(*identity, 0x12345678, 2, &count));
    EXPECT_EQ(1, count);
}

// Code 0x15 is defined twice, by itself as CID 7 and within the range, where it would be 105.
const char* const kRangeAndSingle =
    "1 begincidchar <0015> 7 endcidchar\n"
    "1 begincidrange <0010> <0020> 100 endcidrange\n";

// Within the range a CID is 100 plus the distance from 0x10, so 0x16 gives 106. The high end 0x20
// still belongs to it and gives 116, while 0x21 is unmapped and gives 0.
TEST(CMapStm, SingleCodesComeBeforeRangesAndShorterCodesBeforeLonger) {
    const StreamCMap cmap(kRangeAndSingle);
    ASSERT_NE(nullptr, cmap.Get());
    EXPECT_EQ(7u, cmap.Cid(0x15));
    EXPECT_EQ(106u, cmap.Cid(0x16));
    EXPECT_EQ(100u, cmap.Cid(0x10));
    EXPECT_EQ(116u, cmap.Cid(0x20));
    EXPECT_EQ(0u, cmap.Cid(0x21));
    EXPECT_FALSE(cmap->IsSingleByte());

    // The byte 00 alone is no code here, so the two-byte code 0016 is tried and found. The third
    // byte is left for the next step.
    const Mapped hit = MapBytes(*cmap, {0x00, 0x16, 0x99});
    EXPECT_EQ(2u, hit.used);
    EXPECT_EQ(0x16u, hit.code);
    EXPECT_EQ(106u, hit.cid);
    // No code at any length and no parent: one byte, code and CID 0.
    const Mapped miss = MapBytes(*cmap, {0x7F, 0x7F});
    EXPECT_EQ(1u, miss.used);
    EXPECT_EQ(0u, miss.code);
    EXPECT_EQ(0u, miss.cid);
}

// Only one byte is given, yet the two-byte code 0000 matches. The count is the length of the code
// and can exceed the bytes handed in, which a caller stepping through a string has to allow for.
TEST(CMapStm, AMissingByteCountsAsZero) {
    const StreamCMap cmap("1 begincidchar <0000> 9 endcidchar\n");
    const Mapped mapped = MapBytes(*cmap, {0x00});
    EXPECT_EQ(2u, mapped.used);
    EXPECT_EQ(9u, mapped.cid);
}

TEST(CMapStm, MapsCodesToUnicodeWithinTheCapacity) {
    const StreamCMap cmap(
        "2 beginbfchar <01> <004100420043> <02> <D83DDE00> endbfchar\n"
        "1 beginbfrange <10> <12> <0061> endbfrange\n");
    std::int32_t count = -1;
    bool mapped = false;
    // The code stands for three units but only one fits: that one is written, the count still says
    // 3 and the call succeeds. A caller can thus see that its buffer was too small.
    EXPECT_EQ((std::vector<std::uint16_t>{0x41}), Units(*cmap, 0x01, 1, &count, &mapped));
    EXPECT_EQ(3, count);
    EXPECT_TRUE(mapped);
    // The third code of the range, so its target is 0x61 + 2.
    EXPECT_EQ((std::vector<std::uint16_t>{0x63}), Units(*cmap, 0x12, 4));
    // An unmapped code yields U+FFFD with a count of 1. Only the returned false tells it from a
    // code mapped to that character.
    EXPECT_EQ((std::vector<std::uint16_t>{0xFFFD}), Units(*cmap, 0x13, 4, &count, &mapped));
    EXPECT_FALSE(mapped);
    EXPECT_EQ(1, count);
    // A code above U+FFFF is looked up as its surrogate pair.
    const StreamCMap pairs("1 beginbfchar <D83DDE00> <0058> endbfchar\n");
    EXPECT_EQ((std::vector<std::uint16_t>{0x58}), Units(*pairs, 0x1F600, 2));
    std::uint16_t unit = 0;
    // With no room at all the call fails, although the code is mapped.
    EXPECT_FALSE(pairs->MapToUnicode(0x1F600, &unit, 0, count));
    // Four bytes of a surrogate pair give the code point as the char code.
    const Mapped four = MapBytes(*pairs, {0xD8, 0x3D, 0xDE, 0x00});
    EXPECT_EQ(4u, four.used);
    EXPECT_EQ(0x1F600u, four.code);
    // The target of a bfchar entry also serves as the CID, here 0x0058.
    EXPECT_EQ(0x58u, four.cid);
}

// What one text of CMap sections maps: codes (with their length in bytes) to CIDs.
struct ParseCase {
    const char* name;
    const char* text;
    // Pairs of a code and the CID expected for it, where 0 means that the code is not mapped.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cids;
    // A stored range counts as two entries, so 2 means one range, 4 means two, and 0 that
    // everything became single codes or nothing.
    std::size_t range_entries;  // of the two-byte range map
};

TEST(CMapParser, MergesAndTrimsRanges) {
    // In the second case 0x0080 already has CID 1 + 128 = 129, just where the new range starts, so
    // both become one range. In the third the CIDs disagree: 0x0080 to 0x00FF keep their first
    // values, and the new range is trimmed to begin at 0x0100 with 500 + 128 = 628. In the sixth
    // the high code 02 reads as 0200, whose CID is 10 + 256 = 266. The last stops at the largest
    // signed 32-bit number.
    const ParseCase cases[] = {
        {"codespace ranges define no codes",
         "2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange\n",
         {{0x00, 0}, {0x8140, 0}},
         0},
        {"a range continuing the last one extends it",
         "1 begincidrange <0000> <00FF> 1 endcidrange\n"
         "1 begincidrange <0080> <017F> 129 endcidrange\n",
         {{0x0000, 1}, {0x0080, 129}, {0x00FF, 256}, {0x0100, 257}, {0x017F, 384}},
         2},
        {"an overlapping range keeps its codes after the last one",
         "1 begincidrange <0000> <00FF> 1 endcidrange\n"
         "1 begincidrange <0080> <017F> 500 endcidrange\n",
         {{0x0080, 129}, {0x00FF, 256}, {0x0100, 628}, {0x017F, 755}, {0x0180, 0}},
         4},
        {"a range of one code is a single code",
         "1 begincidrange <0005> <0005> 50 endcidrange\n",
         {{0x0005, 50}, {0x0006, 0}},
         0},
        {"a high code below the low code defines nothing",
         "1 begincidrange <0009> <0001> 50 endcidrange\n",
         {{0x0001, 0}, {0x0009, 0}},
         0},
        {"a short high code counts its missing bytes as zero",
         "1 begincidrange <0100> <02> 10 endcidrange\n",
         {{0x0100, 10}, {0x0200, 266}, {0x0201, 0}},
         2},
        {"a CID beyond the 32-bit range saturates",
         "1 begincidchar <0001> 99999999999 endcidchar\n",
         {{0x0001, 2147483647u}},
         0},
    };
    for (const ParseCase& c : cases) {
        const StreamCMap cmap(c.text);
        ASSERT_NE(nullptr, cmap.Get()) << c.name;
        for (const auto& [code, cid] : c.cids) {
            EXPECT_EQ(cid, cmap.Cid(code)) << c.name << " " << code;
        }
        // The cast relies on a CMap read from a stream being a CMapStm. The size of its two-byte
        // range map shows whether ranges were merged, which the looked-up CIDs alone cannot tell.
        const auto& stm = static_cast<const CMapStm&>(*cmap);
        EXPECT_EQ(c.range_entries, stm.GetRangeMap(2).size()) << c.name;
    }
}

TEST(CMapParser, ReadsCharSectionsAndDefinitions) {
    // The same code defined in two sections keeps its first target.
    const StreamCMap first_wins(
        "1 beginbfchar <41> <0041> endbfchar\n1 beginbfchar <41> <0042> endbfchar\n");
    EXPECT_EQ((std::vector<std::uint16_t>{0x41}), Units(*first_wins, 0x41, 2));
    EXPECT_TRUE(first_wins->IsSingleByte());

    // With an array each code takes the element at its own position. The range has three codes and
    // the array two elements, so 0x12 stays unmapped and yields U+FFFD.
    const StreamCMap array_range("1 beginbfrange <10> <12> [<0061> <0062>] endbfrange\n");
    EXPECT_EQ((std::vector<std::uint16_t>{0x61}), Units(*array_range, 0x10, 2));
    EXPECT_EQ((std::vector<std::uint16_t>{0x62}), Units(*array_range, 0x11, 2));
    EXPECT_EQ((std::vector<std::uint16_t>{0xFFFD}), Units(*array_range, 0x12, 2));

    // Counting up within a range changes the last unit of the target: the second code turns DE00
    // into DE01 and leaves the high surrogate as it is.
    const StreamCMap pair_range("1 beginbfrange <0000> <0002> <D83DDE00> endbfrange\n");
    EXPECT_EQ((std::vector<std::uint16_t>{0xD83D, 0xDE01}), Units(*pair_range, 0x0001, 2));

    // Three bytes make one full unit and a remainder; the last byte 42 becomes the unit 0042.
    const StreamCMap odd_bytes("1 beginbfchar <01> <004142> endbfchar\n");
    EXPECT_EQ((std::vector<std::uint16_t>{0x0041, 0x0042}), Units(*odd_bytes, 0x01, 4));

    // Of two names the first is kept. A WMode of 1 makes the CMap vertical, while 0 and 2 below
    // leave it horizontal.
    const StreamCMap named("/CMapName /Mine def /CMapName /Other def /WMode 1 def\n");
    EXPECT_EQ("Mine", named->GetName());
    EXPECT_FALSE(named->IsHorizontal());
    for (const char* mode : {"/WMode 0 def", "/WMode 2 def"}) {
        EXPECT_TRUE(StreamCMap(mode)->IsHorizontal()) << mode;
    }
    // The stream's WMode entry decides over the text.
    EXPECT_TRUE(StreamCMap("/WMode 1 def", "/WMode 0")->IsHorizontal());
    // The entry need not be a whole number: 1.7 still makes the CMap vertical, here with no text
    // to say anything else.
    EXPECT_FALSE(StreamCMap("", "/WMode 1.7")->IsHorizontal());

    // An unknown "usecmap" leaves the CMap without parent, and the reading goes on.
    const StreamCMap unknown_parent("/Korvane-H usecmap\n1 begincidchar <0001> 5 endcidchar\n");
    ASSERT_NE(nullptr, unknown_parent.Get());
    EXPECT_EQ(5u, unknown_parent.Cid(1));
}

// Each damaged text is read twice. The constructor of CMapStm raises the precise message, while
// CMap::Create turns any of these failures into a null result and one general warning.
TEST(CMapParser, DamagedTextGivesNoCMap) {
    // The first four lack the count that must stand before the operator. The next four end before
    // the section is closed. Codes of five bytes and of none are refused, and in the last case a
    // number stands where the code string should be, so the message comes from the object and not
    // from the parser.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"beginbfchar <41> <0041> endbfchar", "Invalid CMap: beginbfchar operand"},
        {"beginbfrange endbfrange", "Invalid CMap: beginbfrange operand"},
        {"begincidchar endcidchar", "Invalid CMap: begincidchar operand"},
        {"begincidrange endcidrange", "Invalid CMap: begincidrange operand"},
        {"1 begincidrange <00> <01> 1 endcmap", "Invalid CMap: endcidrange expected"},
        {"1 begincidchar <00> 1 endcmap", "Invalid CMap: endcidchar expected"},
        {"1 beginbfchar <00> <01> endcmap", "Invalid CMap: endbfchar expected"},
        {"1 beginbfrange <00> <01> <01> endcmap", "Invalid CMap"},
        {"1 begincidchar <0102030405> 1 endcidchar", "Invalid CMap: invalid code size"},
        {"1 begincidchar <> 1 endcidchar", "Invalid CMap: invalid code size"},
        {"1 beginbfchar <01> <> endbfchar", "Bad CMap"},
        {"/A /B usecmap", "Invalid CMap: usecmap operand"},
        {"1 begincidchar 5 1 endcidchar", "GetBuffer() can't be invoked on Obj of this type."},
    };
    for (const auto& c : cases) {
        testing::FontTestDoc doc;
        doc.Stream(2, "", c.text).Open();
        // The constructor takes the chain of CMaps being read; a new one for each text means that
        // no parent is under way.
        CMapChain chain;
        const std::string message = CaughtMessage([&] { CMapStm(*doc.Get(2), chain); });
        EXPECT_EQ(c.message, message) << c.text;
        // Set up after the direct construction, so that it surrounds the call to Create alone.
        const TestSupport::WarningRecorder warnings;
        EXPECT_EQ(nullptr, CMap::Create(doc.Get(2))) << c.text;
        EXPECT_EQ((std::vector<std::string>{"CMap error"}), warnings.Messages()) << c.text;
    }
}

// A resources document whose trailer holds predefined CMaps under "C", reached through the
// document services for the length of a test.
class PredefinedCMapTest : public ::testing::Test {
protected:
    // The pointer is set before the services are installed, so the callback finds the document
    // from its first call on.
    void SetUp() override {
        gl_resources = &m_resources;
        // Child-H builds on Base-H, LoopA-H and LoopB-H name each other, Self-V names itself, and
        // Broken-H has a word where its CID should be.
        m_resources.Stream(2, "", "1 begincidrange <0000> <00FF> 10 endcidrange\n")
            .Stream(3, "", "/Base-H usecmap\n1 begincidchar <0001> 77 endcidchar\n")
            .Stream(4, "", "/LoopB-H usecmap\n1 begincidchar <0001> 1 endcidchar\n")
            .Stream(5, "", "/LoopA-H usecmap\n1 begincidchar <0002> 2 endcidchar\n")
            .Stream(6, "", "/Self-V usecmap\n1 begincidchar <0003> 3 endcidchar\n")
            .Stream(7, "", "1 begincidchar <0001> broken endcidchar\n")
            .Open(
                "/C << /Base-H 2 0 R /Child-H 3 0 R /LoopA-H 4 0 R /LoopB-H 5 0 R "
                "/Self-V 6 0 R /Broken-H 7 0 R >>");
        SDF::DocumentServices services;
        services.m_use_resources_doc = &UseResources;
        SDF::InstallDocumentServices(services);
    }
    // Without this, later tests would still reach the services of a finished test. They are
    // removed before the pointer is cleared.
    void TearDown() override {
        SDF::ClearDocumentServices();
        gl_resources = nullptr;
    }

    // A static function has no fixture object to work on, so it finds the document through the
    // static pointer. The callback runs in either case and gets null when there is no document.
    static void UseResources(const std::function<void(SDF::SDFDoc*)>& use) {
        use(gl_resources != nullptr ? &gl_resources->Doc() : nullptr);
    }

    static testing::FontTestDoc* gl_resources;
    testing::FontTestDoc m_resources;
};

testing::FontTestDoc* PredefinedCMapTest::gl_resources = nullptr;

// One text for both failures: a name that the resources lack and a CMap in them that does not
// read.
const char* const kNotFound =
    "Searching for 'korvane.res'. Use Korvane::SetResourcesPath()\nto set the correct resource "
    "path.";

TEST_F(PredefinedCMapTest, ReadsByNameWithParents) {
    const std::unique_ptr<CMap> child = CMap::Create(StringRef("Child-H"));
    ASSERT_NE(nullptr, child);
    EXPECT_EQ("Child-H", child->GetName());
    EXPECT_EQ(nullptr, child->GetSDFObj());
    // The child's own entry wins over its parent, where code 1 would be 10 + 1 = 11. Code 2 is
    // missing in the child and comes from Base-H as 12.
    EXPECT_EQ(77u, child->MapToCID(1));
    EXPECT_EQ(12u, child->MapToCID(2));
    EXPECT_FALSE(child->IsSingleByte());
    EXPECT_TRUE(child->IsHorizontal());
    // Reading from bytes falls back to the parent as well: the child lacks 0005, and Base-H gives
    // 10 + 5.
    const Mapped from_parent = MapBytes(*child, {0x00, 0x05});
    EXPECT_EQ(2u, from_parent.used);
    EXPECT_EQ(15u, from_parent.cid);
    // A name ending in "-V" is vertical whatever its text says.
    const std::unique_ptr<CMap> vertical = CMap::Create(StringRef("Self-V"));
    ASSERT_NE(nullptr, vertical);
    EXPECT_FALSE(vertical->IsHorizontal());
}

// A parent that is already being read must end the chain, or loading would never finish. The CMap
// stays usable with the codes collected up to there.
TEST_F(PredefinedCMapTest, ChainsThatLoopEnd) {
    const std::unique_ptr<CMap> loop = CMap::Create(StringRef("LoopA-H"));
    ASSERT_NE(nullptr, loop);
    // Code 1 is defined in LoopA-H itself and code 2 in its parent LoopB-H, so the loop does not
    // cost it the parent's codes.
    EXPECT_EQ(1u, loop->MapToCID(1));
    EXPECT_EQ(2u, loop->MapToCID(2));
    EXPECT_EQ(3u, CMap::Create(StringRef("Self-V"))->MapToCID(3));

    // Two streams naming each other in /UseCMap.
    testing::FontTestDoc doc;
    doc.Stream(2, "/UseCMap 3 0 R", "1 begincidchar <0001> 1 endcidchar\n")
        .Stream(3, "/UseCMap 2 0 R", "1 begincidchar <0002> 2 endcidchar\n")
        .Open();
    const TestSupport::WarningRecorder warnings;
    const std::unique_ptr<CMap> streams = CMap::Create(doc.Get(2));
    ASSERT_NE(nullptr, streams);
    // The second stream is still the parent of the first, although it points back to it. The loop
    // is reported by a single warning.
    EXPECT_EQ(2u, streams->MapToCID(2));
    EXPECT_EQ((std::vector<std::string>{"CMap error"}), warnings.Messages());
}

TEST_F(PredefinedCMapTest, UnknownOrBrokenNamesRaise) {
    for (const char* name : {"korvane", "Broken-H"}) {
        try {
            // The result is dropped on purpose: only the exception counts, and reaching the next
            // line is recorded as a failure.
            CMap::Create(StringRef(name));
            ADD_FAILURE() << name;
        } catch (const CMap::CMapNotFoundExc& e) {
            EXPECT_EQ(kNotFound, std::string(e.GetMessage())) << name;
            EXPECT_STREQ("CMapNotFoundExc", e.GetTypeName());
        }
    }
    // The same name as a stream's /UseCMap: the stream CMap fails and is none.
    testing::FontTestDoc doc;
    doc.Stream(2, "/UseCMap /korvane", "\n").Open();
    // Here the exception does not reach the caller; Create reports it as a warning and returns
    // null.
    const TestSupport::WarningRecorder warnings;
    EXPECT_EQ(nullptr, CMap::Create(doc.Get(2)));
    EXPECT_EQ((std::vector<std::string>{"CMap error"}), warnings.Messages());
}

// A plain test without the fixture, so no resources document is installed. A predefined name then
// gives null and not the exception that an unknown name raises when there is one.
TEST(PredefinedCMap, NoneWithoutResources) {
    EXPECT_EQ(nullptr, CMap::Create(StringRef("UniJIS-UCS2-H")));
}

// The result is the position of the match, 5 for "BOLD" in "ArialBold", or -1. An empty pattern
// matches at 0, but in an empty text nothing is found, not even the empty pattern.
TEST(FindNoCase, ComparesUpperCased) {
    EXPECT_EQ(5, FindNoCase(StringRef("ArialBold"), StringRef("BOLD")));
    EXPECT_EQ(0, FindNoCase(StringRef("Arial"), StringRef("")));
    EXPECT_EQ(-1, FindNoCase(StringRef(""), StringRef("")));
    EXPECT_EQ(-1, FindNoCase(StringRef("Arial"), StringRef("Narrow")));
}

}  // namespace
}  // namespace Fnt
}  // namespace PDF
}  // namespace qel

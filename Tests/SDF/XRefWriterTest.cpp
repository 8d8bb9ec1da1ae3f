/*
 * Checks the text and field widths of cross-reference sections. The small tests pass entries
 * without a document straight to the entry writers, while the fixture builds nine numbers and
 * writes whole sections. XRefSectionState brings in the previous section's offset and the base,
 * and takes away the new offset. Output goes through a FilterWriter into memory and is flushed
 * before it is compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Common/Exception.h"
#include "DocTestSupport.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Number.h"
#include "SDF/XRefWriter.h"

namespace qel {
namespace SDF {
namespace {

std::string Contents(Filters::MemoryFilter& memory) {
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

// A width has to hold the largest value plus one, so 254 fits one byte, 255 needs two and 65535
// needs three; it stops at four. A largest generation of 0 gives width 0, while the offset keeps
// at least one byte.
TEST(XRefWriterTest, FieldWidthsFollowTheLargestValues) {
    const struct {
        std::uint64_t max_offset;
        std::uint64_t max_gen;
        std::uint32_t w2;
        std::uint32_t w3;
    } cases[] = {
        {0, 0, 1, 0},
        {254, 1, 1, 1},
        {255, 254, 2, 1},
        {65534, 255, 2, 2},
        {65535, 65535, 3, 3},
        {0xFFFFFE, 0xFFFFFE, 3, 3},
        {0xFFFFFF, 0xFFFFFF, 4, 4},
        {0xFFFFFFFF, 0, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max_offset);
        const XRefFieldWidths widths = GetXRefFieldWidths(c.max_offset, c.max_gen);
        EXPECT_EQ(c.w2, widths.m_w2);
        EXPECT_EQ(c.w3, widths.m_w3);
    }
}

// Ten digits, a space, five digits, a space, a letter and two line-end bytes make 20. The
// incremental form subtracts the base, 1234 - 200 = 1034, but leaves the 9 of a free entry alone,
// since that is an object number and not a position.
TEST(XRefWriterTest, ClassicEntriesAreTwentyBytes) {
    Indirect in_use(nullptr, nullptr, 1234, 3, 2, Indirect::e_in_use);
    Indirect free_entry(nullptr, nullptr, 9, 4, 65535, Indirect::e_free);
    Indirect compressed(nullptr, nullptr, 7, 5, 1, Indirect::e_compressed);
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    WriteFullEntry(in_use, writer);
    WriteFullEntry(free_entry, writer);
    WriteFullEntry(compressed, writer);
    WriteIncrementalEntry(in_use, writer, 200);
    WriteIncrementalEntry(free_entry, writer, 200);
    writer.Flush();
    EXPECT_EQ(
        "0000001234 00002 n\r\n"
        "0000000009 65535 f\r\n"
        "0000000007 00001 n\r\n"
        "0000001034 00002 n\r\n"
        "0000000009 65535 f\r\n",
        Contents(memory));
}

// The ten-digit field ends at 9999999999, one below this offset.
TEST(XRefWriterTest, ClassicEntryRefusesAnElevenDigitOffset) {
    Indirect entry(nullptr, nullptr, 10000000000ull, 3, 0, Indirect::e_in_use);
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    EXPECT_THROW(WriteFullEntry(entry, writer), Common::Exception);
}

// A table of plain numbers: the section is written after 100 bytes of earlier output.
class XRefSectionTest : public ::testing::Test {
protected:
    XRefSectionTest() {
        for (std::uint32_t n = 1; n <= 9; ++n) {
            Indirect* entry = m_pdf.Impl().AddObj(new Number(n));
            entry->SetOffset(100 + 10 * n);
        }
        // AddObj marked the nine entries dirty, and without this the incremental test would list
        // them all.
        m_pdf.Impl().GetXRef().ClearModified();
    }

    std::string Write(bool trailer_only, std::uint64_t start) {
        Filters::MemoryFilter memory(64, false);
        Filters::FilterWriter writer(&memory);
        writer.WriteString(std::string(100, ' '));
        WriteXRefSection(m_pdf.Impl(), m_state, writer, trailer_only, start, false, 0, 9);
        writer.Flush();
        return Contents(memory).substr(100);
    }

    testing::TestPDF m_pdf;
    XRefSectionState m_state;
};

// The old Prev must not appear in a full table's trailer. Afterwards the state holds 100, where
// this section began.
TEST_F(XRefSectionTest, FullTableListsEveryEntry) {
    m_state.m_prev_offset = 77;
    m_pdf.Trailer().PutNumber("Prev", 77);
    std::string expected = "xref\r0 10\r0000000000 65535 f\r\n";
    for (int n = 1; n <= 9; ++n) {
        expected += "00000001" + std::to_string(n) + "0 00000 n\r\n";
    }
    expected += "trailer\r<</Size 10>>\rstartxref\r100\r";
    EXPECT_EQ(expected, Write(false, 0));
    EXPECT_EQ(100u, m_state.m_prev_offset);
}

// With base 10, object 5 at offset 150 is written as 140, and the section start of 100 as 90.
// Objects 5 and 6 share one run and 9 gets its own.
TEST_F(XRefSectionTest, IncrementalTableListsRunsOfChangedEntries) {
    m_state.m_prev_offset = 40;
    m_state.m_base = 10;
    for (std::uint32_t n : {5u, 6u, 9u}) {
        m_pdf.Impl().GetXRef().GetEntry(n)->SetDirty(true, nullptr);
    }
    EXPECT_EQ(
        "xref\r5 2\r0000000140 00000 n\r\n0000000150 00000 n\r\n"
        "9 1\r0000000180 00000 n\r\n"
        "trailer\r<</Prev 40/Size 10>>\rstartxref\r90\r",
        Write(false, 50));
    EXPECT_FALSE(m_pdf.Impl().GetXRef().AnyModified());
    EXPECT_EQ(90u, m_state.m_prev_offset);
}

TEST_F(XRefSectionTest, TrailerOnlyHasNoTableAndNoStartxref) {
    m_pdf.Trailer().PutNumber("XRefStm", 5);
    EXPECT_EQ("trailer\r<</Size 10>>\r", Write(true, 0));
}

}  // namespace
}  // namespace SDF
}  // namespace qel

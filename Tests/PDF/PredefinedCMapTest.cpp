// The predefined CMaps of the built-in resources document, reached by the fonts through the
// document services: every name loads, and each CMap maps as the poppler-data file it was made
// from does when that file is read as a CMap stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "PDF/DocumentServices.h"
#include "PDF/Font/CMap.h"
#include "PDF/Runtime/Internals.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using Fnt::CMap;

// Ends in a slash because the test appends paths such as Adobe-GB1/GBK-EUC-H to it directly.
constexpr const char* kCMapDir = "/usr/share/poppler/cMap/";

using TestSupport::ReadFile;

// Puts in place what the lookups by name depend on: the document services and the resources
// document. The fixture owns neither of them, so TearDown has to undo what SetUp did, or the state
// would carry over into the next test.
class PredefinedCMapTest : public ::testing::Test {
protected:
    // The services are installed first, then the resources document is fetched under the internals
    // mutex. A null document is a fatal failure: GoogleTest then skips the test body but still
    // runs TearDown.
    void SetUp() override {
        InstallDocumentServices();
        const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
        ASSERT_NE(nullptr, GetResourcesDoc());
    }
    // Undoes SetUp in reverse: the resources document goes first, under the same mutex, and the
    // services after it. The CMaps a test makes are locals of its body, so they are destroyed
    // before this runs.
    void TearDown() override {
        const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
        ReleaseResourcesDoc();
        SDF::ClearDocumentServices();
    }
};

TEST_F(PredefinedCMapTest, EveryNameLoadsAndVerticalNamesAreVertical) {
    // Kept in byte order, where capitals come before small letters: ETHK-B5-H stands ahead of
    // ETen-B5-H. A new name is easiest to check for duplicates when it goes in its place.
    const char* const names[] = {"83pv-RKSJ-H",
                                 "90ms-RKSJ-H",
                                 "90ms-RKSJ-UCS2",
                                 "90ms-RKSJ-V",
                                 "90msp-RKSJ-H",
                                 "90msp-RKSJ-V",
                                 "90pv-RKSJ-H",
                                 "90pv-RKSJ-UCS2",
                                 "90pv-RKSJ-UCS2C",
                                 "Add-RKSJ-H",
                                 "Add-RKSJ-V",
                                 "Adobe-CNS1-B5pc",
                                 "Adobe-CNS1-ETen-B5",
                                 "Adobe-CNS1-H-CID",
                                 "Adobe-CNS1-H-Host",
                                 "Adobe-CNS1-H-Mac",
                                 "Adobe-CNS1-UCS2",
                                 "Adobe-GB1-GBK-EUC",
                                 "Adobe-GB1-GBpc-EUC",
                                 "Adobe-GB1-H-CID",
                                 "Adobe-GB1-H-Host",
                                 "Adobe-GB1-H-Mac",
                                 "Adobe-GB1-UCS2",
                                 "Adobe-Japan1-90ms-RKSJ",
                                 "Adobe-Japan1-90pv-RKSJ",
                                 "Adobe-Japan1-H-CID",
                                 "Adobe-Japan1-H-Host",
                                 "Adobe-Japan1-H-Mac",
                                 "Adobe-Japan1-PS-H",
                                 "Adobe-Japan1-PS-V",
                                 "Adobe-Japan1-UCS2",
                                 "Adobe-Korea1-H-CID",
                                 "Adobe-Korea1-H-Host",
                                 "Adobe-Korea1-H-Mac",
                                 "Adobe-Korea1-KSCms-UHC",
                                 "Adobe-Korea1-KSCpc-EUC",
                                 "Adobe-Korea1-UCS2",
                                 "B5pc-H",
                                 "B5pc-UCS2",
                                 "B5pc-UCS2C",
                                 "B5pc-V",
                                 "CNS-EUC-H",
                                 "CNS-EUC-V",
                                 "ETHK-B5-H",
                                 "ETHK-B5-V",
                                 "ETen-B5-H",
                                 "ETen-B5-UCS2",
                                 "ETen-B5-V",
                                 "ETenms-B5-H",
                                 "ETenms-B5-V",
                                 "EUC-H",
                                 "EUC-V",
                                 "Ext-RKSJ-H",
                                 "Ext-RKSJ-V",
                                 "GB-EUC-H",
                                 "GB-EUC-V",
                                 "GBK-EUC-H",
                                 "GBK-EUC-UCS2",
                                 "GBK-EUC-V",
                                 "GBK2K-H",
                                 "GBK2K-V",
                                 "GBKp-EUC-H",
                                 "GBKp-EUC-V",
                                 "GBT-EUC-H",
                                 "GBT-EUC-V",
                                 "GBpc-EUC-H",
                                 "GBpc-EUC-UCS2",
                                 "GBpc-EUC-UCS2C",
                                 "GBpc-EUC-V",
                                 "H",
                                 "HKdla-B5-H",
                                 "HKdla-B5-V",
                                 "HKdlb-B5-H",
                                 "HKdlb-B5-V",
                                 "HKgccs-B5-H",
                                 "HKgccs-B5-V",
                                 "HKm314-B5-H",
                                 "HKm314-B5-V",
                                 "HKm471-B5-H",
                                 "HKm471-B5-V",
                                 "HKscs-B5-H",
                                 "HKscs-B5-V",
                                 "Identity-H",
                                 "Identity-V",
                                 "KSC-EUC-H",
                                 "KSC-EUC-V",
                                 "KSCms-UHC-H",
                                 "KSCms-UHC-HW-H",
                                 "KSCms-UHC-HW-V",
                                 "KSCms-UHC-UCS2",
                                 "KSCms-UHC-V",
                                 "KSCpc-EUC-H",
                                 "KSCpc-EUC-UCS2",
                                 "KSCpc-EUC-UCS2C",
                                 "UCS2-90ms-RKSJ",
                                 "UCS2-90pv-RKSJ",
                                 "UCS2-B5pc",
                                 "UCS2-ETen-B5",
                                 "UCS2-GBK-EUC",
                                 "UCS2-GBpc-EUC",
                                 "UCS2-KSCms-UHC",
                                 "UCS2-KSCpc-EUC",
                                 "UniCNS-UCS2-H",
                                 "UniCNS-UCS2-V",
                                 "UniCNS-UTF16-H",
                                 "UniCNS-UTF16-V",
                                 "UniGB-UCS2-H",
                                 "UniGB-UCS2-V",
                                 "UniGB-UTF16-H",
                                 "UniGB-UTF16-V",
                                 "UniJIS-UCS2-H",
                                 "UniJIS-UCS2-HW-H",
                                 "UniJIS-UCS2-HW-V",
                                 "UniJIS-UCS2-V",
                                 "UniJIS-UTF16-H",
                                 "UniJIS-UTF16-V",
                                 "UniKS-UCS2-H",
                                 "UniKS-UCS2-V",
                                 "UniKS-UTF16-H",
                                 "UniKS-UTF16-V",
                                 "V"};
    // Guards the list itself: a name dropped or added by accident changes the count. Whoever
    // extends the list on purpose has to change this number too.
    EXPECT_EQ(121u, sizeof(names) / sizeof(names[0]));
    for (const char* name : names) {
        const std::unique_ptr<CMap> cmap = CMap::Create(StringRef(name));
        // Fatal, because the checks below dereference the CMap; the first name that gives null
        // ends the test.
        ASSERT_NE(nullptr, cmap) << name;
        EXPECT_EQ(name, cmap->GetName());
        const std::string text(name);
        // A name is vertical if it is V alone or ends in -V, as 90ms-RKSJ-V does; the others, the
        // UCS2 ones included, must be horizontal. The size test comes first because for the
        // one-letter name H the unsigned 1 - 2 would wrap round and substr would throw.
        const bool vertical =
            text == "V" || (text.size() > 2 && text.substr(text.size() - 2) == "-V");
        EXPECT_EQ(!vertical, cmap->IsHorizontal()) << name;
    }
    // A name that looks regular but is not known must throw, not return null, so callers can tell
    // it by the exception type.
    EXPECT_THROW(CMap::Create(StringRef("Korvane-H")), CMap::CMapNotFoundExc);
}

// Builds each CMap twice, once from the poppler-data text wrapped in a PDF stream and once by its
// predefined name, and compares the two over all two-byte values. Some fixed values follow, since
// the comparison alone would also pass if both CMaps were wrong in the same way.
TEST_F(PredefinedCMapTest, MapsAsThePopplerDataFile) {
    struct Case {
        const char* file;  // below the poppler-data CMap folder
        const char* name;
    };
    // The cases mix a horizontal and vertical pair, codes of one or two bytes (RKSJ, GBK), Unicode
    // codes (UCS2, UTF16) and, last, a CMap that leads from CIDs to Unicode.
    const Case cases[] = {
        {"Adobe-Japan1/90ms-RKSJ-H", "90ms-RKSJ-H"},
        {"Adobe-Japan1/90ms-RKSJ-V", "90ms-RKSJ-V"},
        {"Adobe-Japan1/UniJIS-UCS2-H", "UniJIS-UCS2-H"},
        {"Adobe-GB1/GBK-EUC-H", "GBK-EUC-H"},
        {"Adobe-Korea1/UniKS-UTF16-H", "UniKS-UTF16-H"},
        {"Adobe-Japan1/Adobe-Japan1-UCS2", "Adobe-Japan1-UCS2"},
    };
    for (const Case& c : cases) {
        const std::string text = ReadFile(std::string(kCMapDir) + c.file);
        // Without the poppler-data files there is nothing to compare with, so empty text fails the
        // test here and not later as a confusing mismatch.
        ASSERT_FALSE(text.empty()) << c.file;
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog >>");
        pdf.AddStream(2, "", text);
        pdf.WriteXRefTable("/Root 1 0 R");
        // Declared before both CMaps and so destroyed after them: the document that holds the
        // stream outlives the CMap read from it.
        const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes(), false);
        const std::unique_ptr<CMap> from_file = CMap::Create(doc->GetEntryOrNull(2));
        const std::unique_ptr<CMap> predefined = CMap::Create(StringRef(c.name));
        ASSERT_NE(nullptr, from_file) << c.file;
        ASSERT_NE(nullptr, predefined) << c.name;
        // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop; a 16-bit
        // one would wrap to 0 and run for ever.
        for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
            // The high byte goes first, as in the string of a PDF font: 0x8141 becomes 0x81, 0x41.
            const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(code >> 8),
                                           static_cast<std::uint8_t>(code)};
            std::uint32_t file_code = 0;
            std::uint32_t file_cid = 0;
            std::uint32_t code_out = 0;
            std::uint32_t cid = 0;
            // The return values have to agree as well as the CIDs. The checks are fatal because
            // one bad CMap could otherwise report up to 65536 failures; the message shows the code
            // in decimal, so 0x8140 appears as 33088.
            ASSERT_EQ(from_file->MapToCID(bytes, 2, file_code, file_cid),
                      predefined->MapToCID(bytes, 2, code_out, cid))
                << c.name << " " << code;
            ASSERT_EQ(file_cid, cid) << c.name << " " << code;
            // Zeroed anew for each code, so nothing is left over from the one before. The 4 passed
            // below is the room in these arrays and must change with their size.
            std::uint16_t file_units[4] = {};
            std::uint16_t units[4] = {};
            std::int32_t file_count = 0;
            std::int32_t count = 0;
            // This direction takes the code as a number, not as bytes. For Adobe-Japan1-UCS2 that
            // number is a CID.
            ASSERT_EQ(from_file->MapToUnicode(code, file_units, 4, file_count),
                      predefined->MapToUnicode(code, units, 4, count))
                << c.name << " " << code;
            ASSERT_EQ(file_count, count) << c.name << " " << code;
        }
    }
    // Values read off the files' text.
    const std::unique_ptr<CMap> rksj = CMap::Create(StringRef("90ms-RKSJ-H"));
    EXPECT_EQ(231u, rksj->MapToCID(0x20));
    EXPECT_EQ(633u, rksj->MapToCID(0x8140));
    // The same mapping through the overload that reads bytes: the result 2 shows that both were
    // used, and the CID is one above that of 0x8140, 633 + 1 = 634.
    const std::uint8_t two[2] = {0x81, 0x41};
    std::uint32_t code = 0;
    std::uint32_t cid = 0;
    EXPECT_EQ(2u, rksj->MapToCID(two, 2, code, cid));
    EXPECT_EQ(634u, cid);
    const std::unique_ptr<CMap> vertical = CMap::Create(StringRef("90ms-RKSJ-V"));
    // Same CID as in the horizontal CMap: a vertical one must also answer for codes whose glyph
    // does not change with the writing direction.
    EXPECT_EQ(633u, vertical->MapToCID(0x8140));
    EXPECT_FALSE(vertical->IsHorizontal());
    const std::unique_ptr<CMap> ucs2 = CMap::Create(StringRef("Adobe-Japan1-UCS2"));
    std::uint16_t unit = 0;
    std::int32_t count = 0;
    // The input is CID 61 (0x3D), not a character code, and it maps to the yen sign, U+00A5. One
    // unit of room is enough for it.
    EXPECT_TRUE(ucs2->MapToUnicode(0x3D, &unit, 1, count));
    EXPECT_EQ(0x00A5, unit);
}

}  // namespace
}  // namespace PDF
}  // namespace qel

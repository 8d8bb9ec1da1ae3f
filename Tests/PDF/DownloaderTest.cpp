// The bookkeeping of progressive downloads and the page iterator used while one is incomplete.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Forms/NeedAppearances.h"
#include "PDF/Linearized/DownloadPageIterator.h"
#include "PDF/Linearized/Downloader.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Support/DownloadInput.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace Download {
namespace {

using TestSupport::DownloadInput;

TEST(AddChunksFromRange, ChunksOfARange) {
    std::set<std::uint64_t> chunks;
    LinearDownloader::AddChunksFromRange(chunks, {4095, 10}, nullptr, 4096);
    EXPECT_EQ((std::set<std::uint64_t>{0, 4096}), chunks);

    // Arrived chunks are skipped; a range past the states stops at the last chunk.
    const std::vector<std::uint8_t> states = {0, 1, 0};
    std::set<std::uint64_t> clipped;
    TestSupport::WarningRecorder warnings;
    LinearDownloader::AddChunksFromRange(clipped, {100, 4 * 1024}, &states, 1024);
    EXPECT_EQ((std::set<std::uint64_t>{0, 2048}), clipped);
    EXPECT_EQ(std::vector<std::string>{"Download request goes beyond the end of the file"},
              warnings.Messages());

    // Offsets past 4 GiB and a range whose last byte would wrap stay in 64 bits.
    std::set<std::uint64_t> far;
    LinearDownloader::AddChunksFromRange(far, {0x100000000ull, 1}, nullptr, 4096);
    EXPECT_EQ((std::set<std::uint64_t>{0x100000000ull}), far);
    std::set<std::uint64_t> wrapping;
    const std::vector<std::uint8_t> two = {0, 0};
    LinearDownloader::AddChunksFromRange(wrapping, {4096, ~std::uint64_t{0}}, &two, 4096);
    EXPECT_EQ((std::set<std::uint64_t>{4096}), wrapping);

    std::set<std::uint64_t> none;
    LinearDownloader::AddChunksFromRange(none, {5, 0}, nullptr, 0);  // empty: nothing
    EXPECT_TRUE(none.empty());
    try {
        LinearDownloader::AddChunksFromRange(none, {5, 1}, nullptr, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Chunk size must be non-zero base 2 value", e.GetMessage());
        EXPECT_EQ("chunk_size != 0", e.GetCondition());
    }
}

struct Requests {
    std::vector<std::uint64_t> offsets;
    static void Record(void* user1, std::uint64_t offset, std::uint32_t, void*, void*) {
        static_cast<Requests*>(user1)->offsets.push_back(offset);
    }
};

TEST(Downloader, AtMostEightRequestsAreInFlight) {
    Requests made;
    Downloader downloader({1024}, 16, &Requests::Record, &made, nullptr, nullptr);
    downloader.GetChunkStates()[3] = 1;
    std::lock_guard<std::mutex> lock(downloader.GetRequestMutex());
    downloader.AddRequestNoLock(3 * 1024);  // arrived: not made
    for (std::uint64_t i = 4; i < 13; ++i) {
        downloader.AddRequestNoLock(i * 1024);
    }
    downloader.AddRequestNoLock(5 * 1024);  // requested already
    EXPECT_EQ(8u, made.offsets.size());
    EXPECT_EQ(8u, downloader.GetRequestsInFlight());
    ASSERT_EQ(1u, downloader.GetQueue().size());
    EXPECT_EQ(12u * 1024, downloader.GetQueue().front().first);

    Downloader no_size({0}, 4, &Requests::Record, &made, nullptr, nullptr);
    EXPECT_THROW(no_size.AddRequestNoLock(0), Common::Exception);
}

// A transfer that failed frees its request: the first one waiting goes, and the chunk is asked
// for again behind it. A report of a chunk that is not in flight changes nothing.
TEST(Downloader, AFailedTransferIsAskedForAgain) {
    Requests made;
    Downloader downloader({1024}, 16, &Requests::Record, &made, nullptr, nullptr);
    {
        std::lock_guard<std::mutex> lock(downloader.GetRequestMutex());
        for (std::uint64_t i = 0; i < 9; ++i) {
            downloader.AddRequestNoLock(i * 1024);
        }
    }
    downloader.ReportFailedChunk(8 * 1024);   // waiting
    downloader.ReportFailedChunk(12 * 1024);  // never asked for
    EXPECT_EQ(8u, made.offsets.size());
    EXPECT_EQ(1u, downloader.GetQueue().size());

    downloader.ReportFailedChunk(3 * 1024);
    ASSERT_EQ(9u, made.offsets.size());
    EXPECT_EQ(8u * 1024, made.offsets.back());
    EXPECT_EQ(8u, downloader.GetRequestsInFlight());
    const std::uint8_t bytes[1024] = {};
    downloader.ReceiveChunk(0, bytes, 1024);
    ASSERT_EQ(10u, made.offsets.size());
    EXPECT_EQ(3u * 1024, made.offsets.back());
    EXPECT_TRUE(downloader.GetQueue().empty());

    downloader.ReceiveChunk(3 * 1024, bytes, 1024);
    downloader.ReportFailedChunk(3 * 1024);  // arrived
    EXPECT_EQ(10u, made.offsets.size());
    EXPECT_EQ(7u, downloader.GetRequestsInFlight());
    for (const std::uint64_t offset : {std::uint64_t{100}, std::uint64_t{16 * 1024}}) {
        try {
            downloader.ReportFailedChunk(offset);
            ADD_FAILURE() << "no exception at " << offset;
        } catch (const Common::Exception& e) {
            EXPECT_STREQ("Bad chunk", e.GetMessage());
        }
    }
}

class Parts : public iLinearizationInfo {
public:
    bool IsReady() const override { return true; }
    ByteRange GetOutlineRange() const override { return {0, 2048}; }
    ByteRange GetNamesRange() const override { return {4096, 100}; }
    bool IsPageAvailable(std::int32_t) const override { return false; }
    std::uint32_t GetPageObjNum(std::int32_t) const override { return 0; }
};

TEST(Downloader, TheOutlineSignalWaitsForTheNamesPart) {
    Requests made;
    Parts parts;
    Downloader downloader({1024}, 8, &Requests::Record, &made, nullptr, &parts);
    {
        std::unique_lock<std::mutex> lock(downloader.GetRequestMutex());
        downloader.RequestOutlineRange(lock);
        downloader.RequestNamesRange(lock);
    }
    EXPECT_EQ((std::vector<std::uint64_t>{0, 1024, 4096}), made.offsets);

    downloader.MarkOutlineRangeDone();
    EXPECT_TRUE(downloader.IsOutlineDone());
    EXPECT_FALSE(downloader.WasOutlineSignalled());
    downloader.MarkNamesRangeDone();
    EXPECT_TRUE(downloader.WasOutlineSignalled());
    EXPECT_TRUE(downloader.WasNamesSignalled());

    // Parts whose chunks have all arrived are done at once.
    Downloader arrived({1024}, 8, &Requests::Record, &made, nullptr, &parts);
    for (std::uint8_t& state : arrived.GetChunkStates()) {
        state = 1;
    }
    std::unique_lock<std::mutex> lock(arrived.GetRequestMutex());
    arrived.RequestNamesRange(lock);
    EXPECT_TRUE(arrived.IsNamesDone());
    EXPECT_TRUE(arrived.WasNamesSignalled());
}

TEST(DownloadDests, GivenOnceTheNamesPartHasArrived) {
    const std::string bytes = TestSupport::MakePdf(
        {{1, "<< /Type /Catalog /Pages 2 0 R /Dests << /here [3 0 R /Fit] >> /Start /here >>"},
         {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
         {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"}},
        "/Root 1 0 R");
    RefCountedPtr<SDF::SDFDoc> download(
        new SDF::SDFDoc(std::make_unique<DownloadInput>(bytes), false));
    ASSERT_TRUE(download->IsProgressiveDownload());
    SDF::Obj* here = download->GetRoot()->FindObj(SDF::Name("Start"));
    ASSERT_NE(nullptr, here);

    // Before the names part is there, the catalog's "Dests" is not asked.
    EXPECT_EQ(nullptr, download->GetDownloadDests());
    EXPECT_EQ(nullptr, Destination::ResolveNamed(here));

    download->MarkDownloadNamesDone();
    SDF::Obj* dests = download->GetDownloadDests();
    ASSERT_NE(nullptr, dests);
    EXPECT_EQ(download->GetRoot()->FindObj(SDF::Name("Dests")), dests);
    SDF::Obj* dest = Destination::ResolveNamed(here);
    ASSERT_NE(nullptr, dest);
    EXPECT_EQ(2u, dest->Size());

    // A complete file is no download: nothing to give, marked or not.
    RefCountedPtr<SDF::SDFDoc> whole = TestSupport::OpenDoc(bytes);
    whole->MarkDownloadNamesDone();
    EXPECT_EQ(nullptr, whole->GetDownloadDests());
}

// A linearization source that names the page objects and the arrived pages a test sets; it
// counts the questions about page objects.
class PageTable : public iLinearizationInfo {
public:
    bool IsReady() const override { return m_ready; }
    ByteRange GetOutlineRange() const override { return {}; }
    ByteRange GetNamesRange() const override { return {}; }
    bool IsPageAvailable(std::int32_t page) const override { return m_arrived.count(page) != 0; }
    std::uint32_t GetPageObjNum(std::int32_t page) const override {
        ++m_asked;
        const auto found = m_obj_nums.find(page);
        return found != m_obj_nums.end() ? found->second : 0;
    }

    bool m_ready = false;
    std::map<std::int32_t, std::uint32_t> m_obj_nums;
    std::set<std::int32_t> m_arrived;
    mutable int m_asked = 0;
};

TEST(Downloader, AnswersFromItsChunksAndTheLinearizationInformation) {
    PageTable table;
    table.m_obj_nums = {{1, 99}, {2, 10}, {3, 20}};
    Downloader downloader({1024}, 2, nullptr, nullptr, nullptr, &table);
    EXPECT_TRUE(downloader.IsIncomplete());
    downloader.SetChunksReceived(2);
    EXPECT_FALSE(downloader.IsIncomplete());

    // Nothing is known before the linearization data is ready.
    EXPECT_EQ(0u, downloader.GetPageObjNum(3));
    EXPECT_FALSE(downloader.IsPageReceived(1));
    table.m_ready = true;
    table.m_arrived = {1, 2};
    EXPECT_EQ(20u, downloader.GetPageObjNum(3));
    EXPECT_EQ(20u, downloader.GetPageObjNum(3));
    EXPECT_EQ(1, table.m_asked);
    EXPECT_EQ(99u, downloader.GetPageObjNum(1));
    EXPECT_EQ(0u, downloader.GetPageObjNum(0));
    EXPECT_TRUE(downloader.IsPageReceived(2));
    EXPECT_FALSE(downloader.IsPageReceived(3));
    Downloader without({1024}, 2, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(0u, without.GetPageObjNum(1));
    EXPECT_FALSE(without.IsPageReceived(1));
}

// A document of `pages` pages (objects 3 on) with a form that asks for its appearances.
std::string FormDocument(int pages) {
    std::map<std::uint32_t, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] /NeedAppearances true >> >>"}};
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        const std::uint32_t number = static_cast<std::uint32_t>(3 + i);
        kids += std::to_string(number) + " 0 R ";
        objects[number] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>";
    }
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    return TestSupport::MakePdf(objects, "/Root 1 0 R");
}

RefCountedPtr<SDF::SDFDoc> OpenDownload(const std::string& bytes) {
    return RefCountedPtr<SDF::SDFDoc>(
        new SDF::SDFDoc(std::make_unique<DownloadInput>(bytes), false));
}

// The form lookup and the unlock refresh wait for the download to be complete: a download is
// incomplete until its state is given with no chunk missing; a document read from complete
// bytes never is.
TEST(DownloadCompletion, TheFormWaitsForTheLastChunk) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenDownload(FormDocument(1));
    SDF::Obj* const form = doc->GetRoot()->FindObj(SDF::Name("AcroForm"));
    const auto need_appearances = [&] {
        return form->FindObj(SDF::Name("NeedAppearances"))->GetBool();
    };
    EXPECT_TRUE(doc->IsDownloadIncomplete());
    EXPECT_EQ(nullptr, PDFDoc::GetAcroFormIfComplete(*doc));
    RefreshNeedAppearances(*doc);
    EXPECT_TRUE(need_appearances());

    Downloader downloader({1024}, 2, nullptr, nullptr, nullptr, nullptr);
    downloader.SetChunksReceived(1);
    PushDownloadState(downloader, *doc);
    EXPECT_TRUE(doc->IsDownloadIncomplete());
    RefreshNeedAppearances(*doc);
    EXPECT_TRUE(need_appearances());

    downloader.SetChunksReceived(2);
    PushDownloadState(downloader, *doc);
    EXPECT_FALSE(doc->IsDownloadIncomplete());
    EXPECT_EQ(form, PDFDoc::GetAcroFormIfComplete(*doc));
    RefreshNeedAppearances(*doc);
    EXPECT_FALSE(need_appearances());

    RefCountedPtr<SDF::SDFDoc> whole = TestSupport::OpenDoc(FormDocument(1));
    EXPECT_FALSE(whole->IsDownloadIncomplete());
    EXPECT_NE(nullptr, PDFDoc::GetAcroFormIfComplete(*whole));
}

// The pages not arrived go to the document by their page objects: from page 1 up to the first
// page the linearization data does not name, without objects outside the document's table,
// each new state replacing the last; none once the download is complete.
TEST(DownloadCompletion, TheMissingPagesGoToTheDocument) {
    // Objects 1 to 8: the table has 9 entries.
    RefCountedPtr<SDF::SDFDoc> doc = OpenDownload(FormDocument(6));
    PageTable table;
    table.m_obj_nums = {{1, 8}, {2, 3}, {3, 4}, {4, 40}, {5, 6}, {7, 7}};
    table.m_arrived = {1, 3};
    Downloader downloader({1024}, 2, nullptr, nullptr, nullptr, &table);
    PushDownloadState(downloader, *doc);
    EXPECT_EQ(0, doc->GetDownloadMissingPage(3));  // the information is not ready
    table.m_ready = true;

    PushDownloadState(downloader, *doc);
    const struct {
        std::uint32_t obj_num;
        std::int32_t page;
    } cases[] = {{8, 0}, {3, 2}, {4, 0}, {40, 0}, {6, 5}, {7, 0}, {5, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.page, doc->GetDownloadMissingPage(c.obj_num)) << c.obj_num;
    }

    table.m_arrived.insert(2);
    PushDownloadState(downloader, *doc);
    EXPECT_EQ(0, doc->GetDownloadMissingPage(3));
    EXPECT_EQ(5, doc->GetDownloadMissingPage(6));

    downloader.SetChunksReceived(2);
    PushDownloadState(downloader, *doc);
    EXPECT_EQ(0, doc->GetDownloadMissingPage(6));

    // A document read from complete bytes has no missing pages.
    RefCountedPtr<SDF::SDFDoc> whole = TestSupport::OpenDoc(FormDocument(6));
    table.m_arrived.clear();
    Downloader running({1024}, 2, nullptr, nullptr, nullptr, &table);
    PushDownloadState(running, *whole);
    EXPECT_EQ(0, whole->GetDownloadMissingPage(3));
}

// Linearization data that name one object for every page: the pages asked stop at the
// document's table, whose 9 entries hold at most 8 pages, and the object keeps its first page.
class EveryPageOneObject : public iLinearizationInfo {
public:
    bool IsReady() const override { return true; }
    ByteRange GetOutlineRange() const override { return {}; }
    ByteRange GetNamesRange() const override { return {}; }
    bool IsPageAvailable(std::int32_t) const override { return false; }
    std::uint32_t GetPageObjNum(std::int32_t) const override {
        ++m_asked;
        return 3;
    }
    mutable int m_asked = 0;
};

TEST(DownloadCompletion, PagesAreBoundedByTheObjectTable) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenDownload(FormDocument(6));
    ASSERT_EQ(9u, doc->GetXRef().GetSize());
    EveryPageOneObject info;
    Downloader downloader({1024}, 2, nullptr, nullptr, nullptr, &info);
    PushDownloadState(downloader, *doc);
    EXPECT_EQ(8, info.m_asked);
    EXPECT_EQ(1, doc->GetDownloadMissingPage(3));
}

}  // namespace
}  // namespace Download
}  // namespace PDF
}  // namespace qel

// The bookkeeping of progressive downloads and the page iterator used while one is incomplete.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Linearized/DownloadPageIterator.h"
#include "PDF/Linearized/Downloader.h"
#include "PDF/Navigation/Destination.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace Download {
namespace {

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
    downloader.AddRequestNoLock(3 * 1024, 1024);  // arrived: not made
    for (std::uint64_t i = 4; i < 13; ++i) {
        downloader.AddRequestNoLock(i * 1024, 1024);
    }
    downloader.AddRequestNoLock(5 * 1024, 1024);  // requested already
    EXPECT_EQ(8u, made.offsets.size());
    EXPECT_EQ(8u, downloader.GetRequestsInFlight());
    ASSERT_EQ(1u, downloader.GetQueue().size());
    EXPECT_EQ(12u * 1024, downloader.GetQueue().front().first);

    Downloader no_size({0}, 4, &Requests::Record, &made, nullptr, nullptr);
    EXPECT_THROW(no_size.AddRequestNoLock(0, 1), Common::Exception);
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

std::string TwoPages() {
    return TestSupport::MakePdf(
        {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
            {3, "<< /Type /Page /Parent 2 0 R >>"},
            {4, "<< /Type /Page /Parent 2 0 R >>"},
        },
        "/Root 1 0 R");
}

std::string Message(const std::function<void()>& call) {
    try {
        call();
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    return "";
}

TEST(DownloadPageIterator, StepsByPageNumber) {
    const auto doc = TestSupport::OpenDoc(TwoPages());
    DownloadPageIterator it(*doc, 1, GetPageObjByNum(*doc, 1));
    EXPECT_EQ("Invalid Decrement Operation", Message([&] { it.decrement(); }));
    EXPECT_EQ("This operation is not permitted when downloader is running",
              Message([&] { it.GetDepth(); }));
    EXPECT_EQ("This operation is not permitted when downloader is running",
              Message([&] { it.ErasePage(); }));
    it.increment();
    EXPECT_EQ(2, it.GetPageNumber());
    EXPECT_EQ(static_cast<SDF::Obj*>(doc->GetEntryOrNull(4)), it.Current().GetSDFObj());
    it.increment();
    EXPECT_EQ(0, it.GetPageNumber());
    EXPECT_EQ("Invalid Increment Operation", Message([&] { it.increment(); }));

    DownloadPageIterator end(*doc, -3, nullptr);
    EXPECT_TRUE(it.IsEqual(end));
    EXPECT_TRUE(end.Clone()->IsEqual(it));
    end.decrement();
    EXPECT_EQ(2, end.GetPageNumber());
    EXPECT_EQ(static_cast<SDF::Obj*>(doc->GetEntryOrNull(4)), end.Current().GetSDFObj());
    end.Advance(-1);
    EXPECT_EQ(1, end.GetPageNumber());
    EXPECT_FALSE(end.IsEqual(it));
}

// The input of a progressive download: the whole file is there, as after its last chunk.
class DownloadInput : public Filters::MemoryFilter {
public:
    explicit DownloadInput(const std::string& bytes)
        : MemoryFilter(static_cast<std::uint32_t>(bytes.size()), false) {
        Filters::FilterWriter writer(this);
        writer.WriteString(bytes);
        writer.Flush();
        SetAsInputFilter();
    }
    const char* GetName() const override { return "LinearDownloader"; }
};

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

}  // namespace
}  // namespace Download
}  // namespace PDF
}  // namespace qel

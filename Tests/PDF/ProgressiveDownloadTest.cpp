// A linearized file that the library wrote, opened over a downloader and served chunk by chunk
// in an order each test chooses: what the document shows before, while and after the rest of
// the file arrives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "LinearizationTestSupport.h"
#include "PDF/Linearized/DownloadPageIterator.h"
#include "PDF/Linearized/Downloader.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "PDF/PageIterator.h"
#include "PDF/Private/DownloadLinearization.h"
#include "SDF/SaveFlags.h"
#include "SDF/XRefTable.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace Download {
namespace {

constexpr std::uint32_t kChunk = 1024;

// The text of page n: its number and 20000 letters that do not compress, so that each page
// spans many chunks and the pages lie far from the end of the file that the open reads.
std::string PageText(int page) {
    std::string text = "Page " + std::to_string(page) + " ";
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(page);
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char>('a' + (seed >> 16) % 26);
    }
    return text;
}

// A four-page linearized file with an outline, a named destination "there" on page 3 in the
// catalog's name tree, the catalog's /OpenAction naming it, and a destination "here" on page 2
// in the catalog's /Dests that the catalog's /Start names.
std::string LinearizedFile() {
    testing::LinearizationDoc doc;
    std::vector<SDF::Indirect*> pages;
    for (int i = 1; i <= 4; ++i) {
        pages.push_back(doc.AddPage(PageText(i)));
    }
    // An outline and a name tree large enough to lie outside the end of the file that the open
    // reads.
    std::vector<SDF::Indirect*> items;
    for (int i = 0; i < 400; ++i) {
        items.push_back(pages[static_cast<std::size_t>(i % 4)]);
    }
    doc.AddOutline(items);
    SDF::Indirect* tree = doc.Impl().AddObj(new SDF::Dict());
    SDF::Obj* names = tree->PutArray("Names");
    for (int i = 0; i < 600; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "name %04d", i);
        names->PushBackString(reinterpret_cast<const std::uint8_t*>(key), 9);
        SDF::Obj* other = names->PushBackArray();
        other->PushBack(pages[0]);
        other->PushBackName("XYZ", 3);
        other->PushBackNumber(100 + i);
        other->PushBackNumber(200 + i);
        other->PushBackNumber(0);
    }
    names->PushBackString(reinterpret_cast<const std::uint8_t*>("there"), 5);
    SDF::Obj* dest = names->PushBackArray();
    dest->PushBack(pages[2]);
    dest->PushBackName("Fit", 3);
    doc.Catalog().PutDict("Names")->Put(SDF::Name("Dests"), tree);
    doc.Catalog().PutString("OpenAction", "there");
    SDF::Obj* here = doc.Catalog().PutDict("Dests")->PutArray("here");
    here->PushBack(pages[1]);
    here->PushBackName("Fit", 3);
    doc.Catalog().PutName("Start", "here");
    const std::string path =
        doc.Save("download.pdf", SDF::SaveFlags::e_linear_layout | SDF::SaveFlags::e_pdf14_syntax);
    return TestSupport::ReadFile(path);
}

// The transport: records each request, each of which asks for one chunk of the file (the last
// one as long as what is left of the file); the test delivers what it wants when it wants, as
// many bytes as were asked.
struct Server {
    std::string bytes;
    std::deque<std::pair<std::uint64_t, std::uint32_t>> pending;
    std::vector<std::uint64_t> requested;
    Downloader* downloader = nullptr;

    static void Request(void* user, std::uint64_t offset, std::uint32_t size, void*, void*) {
        Server& server = *static_cast<Server*>(user);
        EXPECT_EQ(server.LengthAt(offset), size) << "at " << offset;
        server.pending.emplace_back(offset, size);
        server.requested.push_back(offset);
    }
    std::uint32_t LengthAt(std::uint64_t offset) const {
        const std::uint64_t left = offset < bytes.size() ? bytes.size() - offset : 0;
        return static_cast<std::uint32_t>(left < kChunk ? left : kChunk);
    }
    void Deliver(std::uint64_t offset, std::uint32_t size) {
        downloader->ReceiveChunk(offset, reinterpret_cast<const std::uint8_t*>(&bytes[offset]),
                                 size);
    }
    void Deliver(std::uint64_t offset) { Deliver(offset, LengthAt(offset)); }
    // Answers every request, the ones the answers make too.
    void DeliverRequested() {
        while (!pending.empty()) {
            const std::pair<std::uint64_t, std::uint32_t> request = pending.front();
            pending.pop_front();
            Deliver(request.first, request.second);
        }
    }
    // Delivers the chunks not yet there in file order, one at a time, until `enough` says so.
    template <class tEnough>
    void DeliverInOrderUntil(tEnough enough) {
        for (std::uint64_t offset = 0; offset < bytes.size() && !enough(); offset += kChunk) {
            Deliver(offset);
        }
    }
};

// A download of the file opened once its first part is there.
struct OpenedDownload {
    Server server;
    Downloader* state = nullptr;
    std::unique_ptr<PDFDoc> doc;

    explicit OpenedDownload(const std::string& bytes) {
        server.bytes = bytes;
        auto downloader = std::make_unique<Downloader>(Downloader::Options{kChunk}, bytes.size(),
                                                       &Server::Request, &server, nullptr);
        state = downloader.get();
        server.downloader = state;
        state->Start();
        server.DeliverRequested();
        EXPECT_TRUE(state->IsReadyToOpen());
        doc = OpenDownload(std::move(downloader));
    }
    SDF::SDFDoc& Sdf() { return doc->GetSDFDoc(); }
};

std::string ContentOf(const Page& page) {
    std::unique_ptr<Filters::Filter> data =
        page.GetSDFObj()->FindObj(SDF::Name("Contents"))->GetDecodedStream();
    Filters::FilterReader reader(data.get());
    std::string text;
    char chunk[256];
    while (const std::uint32_t n = reader.Read(chunk, sizeof chunk)) {
        text.append(chunk, n);
    }
    return text;
}

std::string Drawn(int page) {
    return "BT /F1 24 Tf 72 700 Td (" + PageText(page) + ") Tj ET";
}

// The pages the iteration shows from the first page on, by the number each one draws (0 for a
// page that draws none of them).
std::vector<int> IteratedPages(PDFDoc& doc) {
    std::vector<int> pages;
    for (PageIterator it = doc.PageBegin(); !it.Equals(doc.PageEnd()); it.Next()) {
        const std::string content = ContentOf(it.Current());
        int drawn = 0;
        for (int n = 1; n <= 4 && drawn == 0; ++n) {
            drawn = content == Drawn(n) ? n : 0;
        }
        pages.push_back(drawn);
    }
    return pages;
}

class ProgressiveDownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_file = new std::string(LinearizedFile()); }
    static void TearDownTestSuite() {
        delete s_file;
        s_file = nullptr;
    }
    static std::string* s_file;
};

std::string* ProgressiveDownloadTest::s_file = nullptr;

// The open needs the first part, the hint stream and the main cross-reference data only; the
// first page reads then, and the iteration stops at the first page that has not arrived, until
// its bytes are there.
TEST_F(ProgressiveDownloadTest, PagesShowAsTheyArrive) {
    OpenedDownload download(*s_file);
    ASSERT_TRUE(download.state->IsIncomplete());
    EXPECT_TRUE(download.Sdf().IsDownloadIncomplete());
    ASSERT_FALSE(download.state->IsPageReceived(2));
    TestSupport::WarningRecorder warnings;
    EXPECT_EQ(std::vector<int>{1}, IteratedPages(*download.doc));
    // A page asked by number that has not arrived is the end, and nothing is read for it.
    EXPECT_TRUE(download.doc->GetPageIterator(3).Equals(download.doc->PageEnd()));

    download.server.DeliverInOrderUntil([&] { return download.state->IsPageReceived(2); });
    ASSERT_FALSE(download.state->IsPageReceived(3));
    EXPECT_EQ((std::vector<int>{1, 2}), IteratedPages(*download.doc));
    EXPECT_TRUE(warnings.Messages().empty());

    // The download's iterator keeps no parent chain.
    PageIterator it = download.doc->PageBegin();
    try {
        it.GetImpl().GetDepth();
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("This operation is not permitted when downloader is running", e.GetMessage());
    }
}

std::string Message(const std::function<void()>& call) {
    try {
        call();
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    return "";
}

// The download's iterator steps by page number through the pages that have arrived, refuses the
// operations on the parent chain, and from past the end moves to the last page of the tree.
TEST_F(ProgressiveDownloadTest, TheDownloadIteratorStepsByPageNumber) {
    OpenedDownload download(*s_file);
    SDF::SDFDoc& doc = download.Sdf();
    download.server.DeliverInOrderUntil([&] { return download.state->IsPageReceived(2); });
    ASSERT_FALSE(download.state->IsPageReceived(3));
    DownloadPageIterator it(doc, 1, GetPageObjByNum(doc, 1));
    EXPECT_EQ("Invalid Decrement Operation", Message([&] { it.decrement(); }));
    EXPECT_EQ("This operation is not permitted when downloader is running",
              Message([&] { it.GetDepth(); }));
    EXPECT_EQ("This operation is not permitted when downloader is running",
              Message([&] { it.ErasePage(); }));
    // Each step tells whether it reached a page: page 3 has not arrived.
    EXPECT_TRUE(it.increment());
    EXPECT_EQ(2, it.GetPageNumber());
    EXPECT_TRUE(Drawn(2) == ContentOf(it.Current()));
    EXPECT_FALSE(it.increment());
    EXPECT_EQ(0, it.GetPageNumber());
    EXPECT_EQ("Invalid Increment Operation", Message([&] { it.increment(); }));

    DownloadPageIterator end(doc, -3, nullptr);
    EXPECT_TRUE(it.IsEqual(end));
    EXPECT_TRUE(end.Clone()->IsEqual(it));
    download.server.DeliverInOrderUntil([] { return false; });
    end.decrement();
    EXPECT_EQ(4, end.GetPageNumber());
    EXPECT_TRUE(Drawn(4) == ContentOf(end.Current()));
    end.Advance(-1);
    EXPECT_EQ(3, end.GetPageNumber());
    EXPECT_FALSE(end.IsEqual(it));
    // Without a downloader there is no page table to answer from.
    const RefCountedPtr<SDF::SDFDoc> file = TestSupport::OpenDoc(*s_file);
    EXPECT_EQ(nullptr, GetPageObjByNum(*file, 1));
}

// A lookup in the catalog's name tree requests the names part once and reads nothing of it
// until it is all there; the destination's page, not arrived yet, is not read either.
TEST_F(ProgressiveDownloadTest, NamedDestinationsWaitForTheNamesPart) {
    OpenedDownload download(*s_file);
    SDF::SDFDoc& doc = download.Sdf();
    SDF::Obj* name = doc.GetRoot()->FindObj(SDF::Name("OpenAction"));
    ASSERT_NE(nullptr, name);
    TestSupport::WarningRecorder warnings;
    // Requests made, and those waiting for a free request.
    const auto asked = [&] {
        return download.server.requested.size() + download.state->GetQueue().size();
    };
    const std::size_t before = asked();
    EXPECT_EQ(nullptr, Destination::ResolveNamed(name));
    const std::size_t names_part = asked() - before;
    ASSERT_NE(0u, names_part);
    EXPECT_EQ(nullptr, Destination::ResolveNamed(name));
    EXPECT_EQ(before + names_part, asked());

    // The names part arrives: the destination resolves while its page is still missing.
    download.server.DeliverRequested();
    SDF::Obj* dest = Destination::ResolveNamed(name);
    ASSERT_NE(nullptr, dest);
    ASSERT_FALSE(download.state->IsPageReceived(3));
    EXPECT_TRUE(Destination(dest).IsValid());
    EXPECT_EQ(nullptr, Destination(dest).GetExplicitDestPage());
    EXPECT_FALSE(dest->GetAt(0)->IsLoaded());
    EXPECT_TRUE(warnings.Messages().empty());
    EXPECT_EQ(before + names_part, asked());

    // The outline asks for its own part, then shows.
    EXPECT_FALSE(download.doc->GetFirstBookmark().IsValid());
    download.server.DeliverRequested();
    EXPECT_TRUE(download.doc->GetFirstBookmark().IsValid());

    download.server.DeliverInOrderUntil([&] { return download.state->IsPageReceived(3); });
    SDF::Obj* page = Destination(dest).GetExplicitDestPage();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(Drawn(3) == ContentOf(Page(page)));
}

// The names part arrived before any lookup asked for it: the first lookup of a name in the
// catalog's /Dests finds it.
TEST_F(ProgressiveDownloadTest, NamesThatArrivedAheadAreFoundAtOnce) {
    const RefCountedPtr<SDF::SDFDoc> file = TestSupport::OpenDoc(*s_file);
    const std::vector<std::uint8_t> states(s_file->size(), 1);
    FileLinearization info(states, 1, s_file->size());
    ASSERT_TRUE(
        info.ReadDictionary(reinterpret_cast<const std::uint8_t*>(s_file->data()), s_file->size()));
    info.ReadHints(*file);
    const ByteRange names = info.GetNamesRange();
    ASSERT_NE(0u, names.length);

    OpenedDownload download(*s_file);
    for (std::uint64_t offset = names.offset / kChunk * kChunk;
         offset < names.offset + names.length; offset += kChunk) {
        download.server.Deliver(offset);
    }
    ASSERT_TRUE(download.state->IsIncomplete());
    SDF::Obj* start = download.Sdf().GetRoot()->FindObj(SDF::Name("Start"));
    ASSERT_NE(nullptr, start);
    SDF::Obj* dest = Destination::ResolveNamed(start);
    ASSERT_NE(nullptr, dest);
    EXPECT_EQ(file->GetRoot()->FindObj(SDF::Name("Dests"))->FindObj(SDF::Name("here"))->Size(),
              dest->Size());
}

// A save is refused while chunks are missing, and the document shows what it showed. Once the
// file is all there the save is made, the document reads the file it wrote, and the downloader,
// which the document keeps, ignores a chunk delivered again.
TEST_F(ProgressiveDownloadTest, ASaveWaitsForTheWholeFile) {
    TestSupport::TempFolder folder;
    OpenedDownload download(*s_file);
    const std::string refused = folder.At("refused.pdf");
    const std::string message = "The document cannot be saved until its download is complete";
    for (const std::uint32_t flags : {0u, SDF::SaveFlags::e_incremental}) {
        EXPECT_NE(std::string::npos, Message([&] {
                                         download.Sdf().Save(testing::U(refused), flags, nullptr,
                                                             nullptr);
                                     }).find(message))
            << flags;
    }
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    EXPECT_NE(std::string::npos, Message([&] {
                                     download.Sdf().SaveToMemory(bytes, size, 0, nullptr, nullptr);
                                 }).find(message));
    // The document's own save reads the page tree first, which has not arrived.
    EXPECT_THROW(download.doc->Save(testing::U(refused), SDF::SaveFlags::e_linear_layout, nullptr),
                 Common::Exception);
    EXPECT_FALSE(std::filesystem::exists(refused));
    EXPECT_TRUE(download.Sdf().IsDownloadIncomplete());
    EXPECT_EQ(std::vector<int>{1}, IteratedPages(*download.doc));

    download.server.DeliverInOrderUntil([] { return false; });
    const std::string saved = folder.At("saved.pdf");
    download.doc->Save(testing::U(saved), 0, nullptr);
    EXPECT_FALSE(download.Sdf().IsProgressiveDownload());
    download.server.Deliver(0);
    download.state->ReportFailedChunk(kChunk);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), IteratedPages(*download.doc));
    EXPECT_EQ("here",
              std::string(download.Sdf().GetRoot()->FindObj(SDF::Name("Start"))->GetName()));
    std::string check;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + saved, check)) << check;
    EXPECT_EQ(*s_file, TestSupport::ReadFile(saved));
}

// The hint tables place the pages as if the hint stream were not in the file: a page is there
// with the last byte of its part (the byte before the next page's object), not that stream's
// length earlier.
TEST_F(ProgressiveDownloadTest, APageIsThereWithTheLastByteOfItsPart) {
    const std::string& bytes = *s_file;
    const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(bytes);
    // One state a byte: every byte has arrived but the one the test takes away.
    std::vector<std::uint8_t> states(bytes.size(), 1);
    FileLinearization info(states, 1, bytes.size());
    ASSERT_TRUE(
        info.ReadDictionary(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    info.ReadHints(*doc);
    ASSERT_TRUE(info.IsReady());
    const std::uint64_t third = doc->GetXRef().GetEntry(info.GetPageObjNum(3))->GetOffset();
    ASSERT_GT(third, 0u);
    states[third - 1] = 0;
    EXPECT_FALSE(info.IsPageAvailable(2));
    EXPECT_TRUE(info.IsPageAvailable(3));
    states[third - 1] = 1;
    states[third] = 0;
    EXPECT_TRUE(info.IsPageAvailable(2));
    EXPECT_FALSE(info.IsPageAvailable(3));
}

// Once the last chunk is there the document reads as the file does: the whole page tree, its
// ordinary iterator and the catalog of the file.
TEST_F(ProgressiveDownloadTest, ACompleteDownloadReadsAsTheFile) {
    OpenedDownload download(*s_file);
    download.server.DeliverInOrderUntil([] { return false; });
    EXPECT_FALSE(download.state->IsIncomplete());
    EXPECT_FALSE(download.Sdf().IsDownloadIncomplete());
    EXPECT_TRUE(
        download.server.requested.size() ==
        std::set<std::uint64_t>(download.server.requested.begin(), download.server.requested.end())
            .size());

    const RefCountedPtr<SDF::SDFDoc> file = TestSupport::OpenDoc(*s_file);
    PDFDoc whole(file);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), IteratedPages(whole));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), IteratedPages(*download.doc));
    EXPECT_NO_THROW(download.doc->PageBegin().GetImpl().GetDepth());
    EXPECT_NE(nullptr, Destination::ResolveNamed(
                           download.Sdf().GetRoot()->FindObj(SDF::Name("OpenAction"))));
    EXPECT_TRUE(download.doc->GetFirstBookmark().IsValid());
}

// Linearization data that do not describe the file: the open waits for the whole file. A hint
// stream that is not where the dictionary says leaves the pages waiting for the whole file too.
TEST_F(ProgressiveDownloadTest, BadLinearizationDataWaitForTheWholeFile) {
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = *s_file;
        const std::size_t at = bytes.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        bytes.replace(at, from.size(), to);
        return bytes;
    };
    const std::string length = "/L " + std::to_string(s_file->size());
    const std::string not_this_file[] = {
        replaced(length, "/L " + std::to_string(s_file->size() + 1000)),
        replaced(length, "/L 0"),
        replaced("/Linearized 1", "/Linearized -"),
    };
    for (const std::string& bytes : not_this_file) {
        Server server;
        server.bytes = bytes;
        auto downloader = std::make_unique<Downloader>(Downloader::Options{kChunk}, bytes.size(),
                                                       &Server::Request, &server, nullptr);
        server.downloader = downloader.get();
        downloader->Start();
        ASSERT_EQ(1u, server.pending.size());
        server.DeliverRequested();
        // The rest of the file was asked for, and the open waited for all of it.
        EXPECT_EQ((bytes.size() + kChunk - 1) / kChunk, server.requested.size());
        EXPECT_FALSE(downloader->IsIncomplete());
    }

    // The hint stream moved by one byte: nothing lies there.
    const std::size_t hint_at = s_file->find("/H [ ") + 5;
    std::string moved = *s_file;
    moved[hint_at] = static_cast<char>(moved[hint_at] == '9' ? '8' : moved[hint_at] + 1);
    TestSupport::WarningRecorder warnings;
    OpenedDownload download(moved);
    EXPECT_TRUE(download.doc->PageBegin().Equals(download.doc->PageEnd()));
    ASSERT_FALSE(warnings.Messages().empty());
    EXPECT_EQ("Bad linearization data (no hint stream): the pages wait for the whole file",
              warnings.Messages().front());
    download.server.DeliverInOrderUntil([] { return false; });
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), IteratedPages(*download.doc));

    EXPECT_THROW(OpenDownload(std::make_unique<Downloader>(
                     Downloader::Options{kChunk}, s_file->size(), nullptr, nullptr, nullptr)),
                 Common::Exception);

    // Chunk errors: a chunk size that is no power of two, a chunk off the grid or too short.
    EXPECT_THROW(Downloader(Downloader::Options{100}, 1000, nullptr, nullptr, nullptr),
                 Common::Exception);
    Downloader downloader(Downloader::Options{64}, 100, nullptr, nullptr, nullptr);
    const std::uint8_t bytes[64] = {};
    EXPECT_THROW(downloader.ReceiveChunk(1, bytes, 64), Common::Exception);
    EXPECT_THROW(downloader.ReceiveChunk(64, bytes, 64), Common::Exception);  // 36 bytes are left
    EXPECT_THROW(downloader.ReceiveChunk(128, bytes, 1), Common::Exception);
}

// Hint tables written bit by bit, high bit first, each field of the width given.
class HintBits {
public:
    HintBits& Put(std::uint64_t value, std::uint32_t width) {
        for (std::uint32_t i = width; i-- > 0;) {
            if (m_bit % 8 == 0) {
                m_bytes.push_back('\0');
            }
            if ((value >> i) & 1u) {
                m_bytes.back() = static_cast<char>(m_bytes.back() | (0x80 >> (m_bit % 8)));
            }
            ++m_bit;
        }
        return *this;
    }
    HintBits& Align() {
        m_bit = (m_bit + 7) / 8 * 8;
        return *this;
    }
    std::size_t Size() const { return m_bytes.size(); }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::uint64_t m_bit = 0;
};

struct PageTableHeader {
    std::uint64_t least_objects = 1, first_location = 0, object_bits = 0, least_length = 10,
                  length_bits = 0, ref_bits = 0, id_bits = 0;
};

struct SharedTableHeader {
    std::uint64_t first_part_groups = 0, groups = 0, least_length = 5, length_bits = 0;
};

// A page offset table of two pages with `refs` shared references each, then a shared object
// table at the offset it gives.
std::string HintTables(const PageTableHeader& page, std::uint64_t refs,
                       const SharedTableHeader& shared, std::uint64_t& shared_offset) {
    HintBits bits;
    bits.Put(page.least_objects, 32).Put(page.first_location, 32).Put(page.object_bits, 16);
    bits.Put(page.least_length, 32).Put(page.length_bits, 16);
    bits.Put(0, 32).Put(0, 16).Put(0, 32).Put(0, 16);
    bits.Put(page.ref_bits, 16).Put(page.id_bits, 16).Put(4, 16).Put(8, 16).Align();
    for (int i = 0; i < 2; ++i) {
        bits.Put(0, static_cast<std::uint32_t>(page.object_bits));
    }
    bits.Align();
    for (int i = 0; i < 2; ++i) {
        bits.Put(0, static_cast<std::uint32_t>(page.length_bits));
    }
    bits.Align();
    for (int i = 0; i < 2; ++i) {
        bits.Put(refs, static_cast<std::uint32_t>(page.ref_bits));
    }
    bits.Align();
    for (int i = 0; i < 2; ++i) {
        for (std::uint64_t r = 0; r < refs && r < 4; ++r) {
            bits.Put(0, static_cast<std::uint32_t>(page.id_bits));
        }
    }
    bits.Align();
    shared_offset = bits.Size();
    bits.Put(1, 32).Put(page.first_location + 20, 32).Put(shared.first_part_groups, 32);
    bits.Put(shared.groups, 32).Put(0, 16).Put(shared.least_length, 32);
    bits.Put(shared.length_bits, 16).Align();
    for (std::uint64_t g = 0; g < shared.groups && g < 4; ++g) {
        bits.Put(0, static_cast<std::uint32_t>(shared.length_bits));
    }
    return bits.Bytes();
}

// Hint tables that do not hold (widths beyond 32 bits, counts beyond the data or the object
// table, places beyond the file) leave the information not ready: no page is known, none is
// available. The tables that hold give the pages their objects and places.
TEST(FileLinearization, HintTablesAreCheckedAgainstTheFile) {
    const PageTableHeader good_page;
    const SharedTableHeader good_shared;
    PageTableHeader wide = good_page;
    wide.object_bits = 33;
    PageTableHeader long_pages = good_page;
    long_pages.least_length = 1u << 30;
    PageTableHeader many_refs = good_page;
    many_refs.ref_bits = 16;
    many_refs.id_bits = 8;
    SharedTableHeader many_groups = good_shared;
    many_groups.groups = 1000;
    SharedTableHeader far_groups = good_shared;
    far_groups.groups = 1;
    far_groups.least_length = 1u << 30;
    const struct {
        const char* name;
        PageTableHeader page;
        std::uint64_t refs;
        SharedTableHeader shared;
        bool ready;
    } cases[] = {
        {"tables that hold", good_page, 0, good_shared, true},
        {"a field wider than 32 bits", wide, 0, good_shared, false},
        {"pages beyond the end of the file", long_pages, 0, good_shared, false},
        {"more references than the data holds", many_refs, 60000, good_shared, false},
        {"more groups than objects", good_page, 0, many_groups, false},
        {"a group beyond the end of the file", good_page, 0, far_groups, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t shared_offset = 0;
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
        pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R >>");
        pdf.AddObject(4, "<< /Type /Page /Parent 2 0 R >>");
        const std::string hints = HintTables(c.page, c.refs, c.shared, shared_offset);
        const std::uint64_t hint_offset =
            pdf.AddStream(5, "/S " + std::to_string(shared_offset), hints);
        pdf.WriteXRefTable("/Root 1 0 R");
        const std::string& bytes = pdf.Bytes();
        const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(bytes);

        const std::vector<std::uint8_t> states((bytes.size() + 1023) / 1024, 1);
        FileLinearization info(states, 1024, bytes.size());
        const std::string dict = "1 0 obj << /Linearized 1 /L " + std::to_string(bytes.size()) +
                                 " /H [" + std::to_string(hint_offset) + " 100] /O 3 /E 60" +
                                 " /N 2 /T 70 >> endobj";
        ASSERT_TRUE(
            info.ReadDictionary(reinterpret_cast<const std::uint8_t*>(dict.data()), dict.size()));
        TestSupport::WarningRecorder warnings;
        info.ReadHints(*doc);
        EXPECT_EQ(c.ready, info.IsReady());
        EXPECT_EQ(c.ready, warnings.Messages().empty());
        EXPECT_EQ(c.ready ? 3u : 0u, info.GetPageObjNum(1));
        EXPECT_EQ(c.ready ? 1u : 0u, info.GetPageObjNum(2));
        EXPECT_EQ(c.ready, info.IsPageAvailable(2));
        EXPECT_EQ(0u, info.GetPageObjNum(3));
    }

    // Dictionaries that do not describe the file.
    const std::vector<std::uint8_t> states(1, 1);
    const char* const dictionaries[] = {
        "<< /Linearized 1 /L 999 /H [10 10] /O 3 /E 60 /N 2 /T 70 >>",       // not the length
        "<< /Linearized 1 /L 500 /H [495 10] /O 3 /E 60 /N 2 /T 70 >>",      // hints past the end
        "<< /Linearized 1 /L 500 /H [10 10] /O 0 /E 60 /N 2 /T 70 >>",       // no first page object
        "<< /Linearized 1 /L 500 /H [10 10] /O 3 /E 60 /N 0 /T 70 >>",       // no page
        "<< /Linearized 1 /L 500 /H [10 10] /O 3 /E -6 /N 2 /T 70 >>",       // a negative place
        "<< /Linearized 1 /L 500 /H [10 10] /O 3.5 /E 60 /N 2 /T 70 >>",     // no whole number
        "<< /Linearized 1 /L 500 /H [10 10 40 5] /O 3 /E 60 /N 2 /T 70 >>",  // overflow hints
        "<< /L 500 /H [10 10] /O 3 /E 60 /N 2 /T 70 >>",                     // not linearized
        "<< /Linearized 1 /L 500 /H [10 10] /O 3 /E 60 /N 2 /T 70",          // not closed
    };
    for (const char* dict : dictionaries) {
        FileLinearization info(states, 1024, 500);
        EXPECT_FALSE(
            info.ReadDictionary(reinterpret_cast<const std::uint8_t*>(dict), std::strlen(dict)))
            << dict;
    }
}

}  // namespace
}  // namespace Download
}  // namespace PDF
}  // namespace qel

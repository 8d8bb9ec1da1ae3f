// The FreeType library's face lookup (request cache, source registry, recent faces, data cache),
// its cached provider, font lists from folders and the process-wide library.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FontSupport/CachedFontProvider.h"
#include "FontSupport/FontListFile.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/WebFontProvider.h"
#include "Tests/FontSupport/FontFixtures.h"

namespace qel {
namespace FT {
namespace {

using FontSupport::FaceRecord;
using FontSupport::FontRequest;
using FontSupport::MakeTestFont;
using FontSupport::TempFolder;
using FontSupport::WriteFile;

// Opens files and counts how often it was asked.
class CountingProvider : public Filters::iDataProvider {
public:
    std::unique_ptr<Filters::Filter> GetDataForPath(const char* path) override {
        // The count goes up before the file is opened, so attempts that fail are counted too.
        ++opened;
        return GetFileDataProvider()->GetDataForPath(path);
    }
    int opened = 0;
};

// The text sets the coverage a face must have. The test font holds A, B and C, so the default can
// be served and a Z cannot.
FontRequest Request(const char* text = "AB") {
    FontRequest request;
    request.SetFamilyName("Test Face");
    request.AddCoverageFromText(StringRef(text));
    return request;
}

// Each test gets a fresh library, font file and counting provider, so the number of opens shows
// when the library took bytes from its caches.
class FreeTypeLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_font = m_folder.At("latin.ttf");
        MakeTestFont(m_font, "--text ABC");
        m_provider = std::make_shared<CountingProvider>();
    }

    // The record and the empty data pointer are new on every call, so anything reused between
    // calls must come from the library itself.
    std::shared_ptr<FreeTypeFace> Find(const FontRequest& request, std::int32_t size = 64000) {
        FaceRecord record(StringRef(m_font), m_provider);
        std::shared_ptr<FontData> data;
        return m_library.FindFace(record, request, size, 72, data, nullptr);
    }

    TempFolder m_folder;
    std::string m_font;
    std::shared_ptr<CountingProvider> m_provider;
    FreeTypeLibrary m_library{UString(), nullptr};
};

TEST_F(FreeTypeLibraryTest, FacesAreSharedAndBytesReadOnce) {
    const std::shared_ptr<FreeTypeFace> first = Find(Request());
    ASSERT_TRUE(first);
    EXPECT_EQ(Find(Request()), first);
    const std::shared_ptr<FreeTypeFace> smaller = Find(Request(), 32000);
    ASSERT_TRUE(smaller);
    // A face belongs to one size, so another size needs another face. Both use the same font data,
    // which is why the file was opened once.
    EXPECT_NE(smaller, first);
    EXPECT_TRUE(smaller->HasSize(32000, 72));
    EXPECT_EQ(smaller->GetDataProvider(), first->GetDataProvider());
    EXPECT_EQ(m_provider->opened, 1);
}

TEST_F(FreeTypeLibraryTest, OnlyTheLastEightFacesOutliveTheirUsers) {
    // Weak pointers leave the library as the one owner, so expiry shows when it lets go of a face.
    std::vector<std::weak_ptr<FreeTypeFace>> made;
    for (std::int32_t i = 1; i <= 9; ++i) {
        // The returned shared pointer dies at the end of this statement. Nine sizes, from 1000 to
        // 9000, give nine different faces.
        made.push_back(Find(Request(), i * 1000));
        ASSERT_FALSE(made.back().expired());
    }
    // The ninth face pushes out the oldest; the other eight are still held.
    EXPECT_TRUE(made[0].expired());
    for (std::size_t i = 1; i < made.size(); ++i) {
        EXPECT_FALSE(made[i].expired()) << i;
    }
    // The first size is made anew from the cached bytes.
    EXPECT_TRUE(Find(Request(), 1000));
    // Dropping a face does not drop the bytes, so making it again needs no second open.
    EXPECT_EQ(m_provider->opened, 1);
}

TEST_F(FreeTypeLibraryTest, KnownCoverageRefusesRequestsUnread) {
    const std::shared_ptr<FreeTypeFace> latin = Find(Request());
    ASSERT_TRUE(latin);
    // The source's coverage is known from the first face, so this request is turned down without
    // another look at the file.
    EXPECT_FALSE(Find(Request("A\xE4\xB8\x80")));  // U+4E00
    // The size is new, so this passes the coverage check and makes a face from the bytes already
    // read.
    EXPECT_TRUE(Find(Request("AB"), 12000));
    EXPECT_EQ(m_provider->opened, 1);
}

TEST_F(FreeTypeLibraryTest, ANewFaceMissingACodePointIsRefusedAndNotCached) {
    EXPECT_FALSE(Find(Request("AZ")));
    EXPECT_FALSE(Find(Request("AZ")));
    // Nothing was known about this source, so it had to be opened to find that Z is missing. The
    // refusal leaves nothing behind, so the second try opens it again.
    EXPECT_EQ(m_provider->opened, 2);
}

TEST_F(FreeTypeLibraryTest, EmptyRecordsAnswerFromTheRequestCache) {
    FontSupport::CachedFontProvider& cached = *m_library.GetCachedProvider();
    // Nothing has been looked up yet, and asking the cached provider does not create a face.
    EXPECT_FALSE(cached.GetFace(Request(), 64000, 72));
    const std::shared_ptr<FreeTypeFace> face = Find(Request());
    ASSERT_TRUE(face);
    EXPECT_EQ(cached.GetFace(Request(), 64000, 72), face);

    // A record without a path names no source, so the answer must come from the remembered
    // request.
    FaceRecord record;
    std::shared_ptr<FontData> data;
    EXPECT_EQ(m_library.FindFace(record, Request(), 64000, 72, data, nullptr), face);
    // FindFace also fills the empty record with the path and provider of the face it found, so the
    // caller learns the source.
    EXPECT_EQ(record.GetPath(), StringRef(m_font));
    EXPECT_EQ(record.GetProvider(), m_provider);

    // Without the store switch, the request is not remembered.
    FontRequest unstored = Request("A");
    // The coverage differs from the earlier request, so the entry stored above cannot answer for
    // this one. The lookup itself still succeeds.
    unstored.SetStoreInRequestCache(false);
    EXPECT_TRUE(Find(unstored));
    EXPECT_FALSE(cached.GetFace(unstored, 64000, 72));
}

TEST_F(FreeTypeLibraryTest, SimilarRequestsShareLiveFacesWhenAsked) {
    const std::shared_ptr<FreeTypeFace> face = Find(Request("A"));
    ASSERT_TRUE(face);
    // The face was found for A alone, but its font also holds B and C, so it could serve this
    // request too.
    FontRequest wider = Request("ABC");
    FaceRecord empty;
    std::shared_ptr<FontData> data;
    // By default an empty record is answered just for a request seen before, and this coverage is
    // new.
    EXPECT_FALSE(m_library.FindFace(empty, wider, 64000, 72, data, nullptr));
    // With this switch on, a live face of a similar request may answer, as long as its source
    // covers the new text.
    wider.SetUseRequestCache(true);
    EXPECT_EQ(m_library.FindFace(empty, wider, 64000, 72, data, nullptr), face);
    // A coverage beyond the source's is not answered that way.
    FontRequest beyond = Request("AZ");
    beyond.SetUseRequestCache(true);
    EXPECT_FALSE(m_library.FindFace(empty, beyond, 64000, 72, data, nullptr));
}

TEST_F(FreeTypeLibraryTest, AGoneDataProviderForgetsItsRequests) {
    EXPECT_TRUE(Find(Request()));
    // The fixture held the last reference, so the provider is destroyed here. The remembered
    // request depends on it and must no longer be answered, though recent faces outlive their
    // users.
    m_provider.reset();
    FaceRecord record;
    std::shared_ptr<FontData> data;
    EXPECT_FALSE(m_library.FindFace(record, Request(), 64000, 72, data, nullptr));
    // A failed lookup leaves the record as empty as it was.
    EXPECT_TRUE(record.GetPath().IsEmpty());
}

TEST_F(FreeTypeLibraryTest, BytesWithoutPathAreCachedUnderTheRequest) {
    FaceRecord record;
    // The bytes are handed in directly and the record has no path, so the request is the one key
    // they can be kept under.
    std::shared_ptr<FontData> data = FontSupport::FontDataOf(m_font);
    const std::shared_ptr<FreeTypeFace> face =
        m_library.FindFace(record, Request(), 64000, 72, data, nullptr);
    ASSERT_TRUE(face);
    std::shared_ptr<FontData> none;
    FaceRecord again;
    // Size 32000 has no face yet and no data is passed, so the new face must be made from the
    // bytes kept by the first call.
    const std::shared_ptr<FreeTypeFace> other =
        m_library.FindFace(again, Request(), 32000, 72, none, nullptr);
    ASSERT_TRUE(other);
    // The same data object is shared; the bytes are not copied for the second face.
    EXPECT_EQ(other->GetDataProvider(), data);
}

TEST_F(FreeTypeLibraryTest, ForgottenFacesAreMadeAgain) {
    // Holding the old face keeps its address in use, so the comparison at the end cannot match by
    // chance.
    const std::shared_ptr<FreeTypeFace> face = Find(Request());
    // Forgetting takes request, size and resolution together, the same three values the face was
    // looked up with.
    m_library.ForgetFaces(Request(), 64000, 72);
    EXPECT_FALSE(m_library.GetCachedProvider()->GetFace(Request(), 64000, 72));
    const std::shared_ptr<FreeTypeFace> again = Find(Request());
    ASSERT_TRUE(again);
    EXPECT_NE(again, face);
}

TEST_F(FreeTypeLibraryTest, DamagedBytesGiveNoFace) {
    const std::string junk = m_folder.At("junk.ttf");
    WriteFile(junk, "not a font");
    FaceRecord record{StringRef(junk)};
    std::shared_ptr<FontData> data;
    // The face constructor throws on such bytes, but the lookup reports the failure as an empty
    // pointer, so callers need no handler here.
    EXPECT_FALSE(m_library.FindFace(record, Request(), 64000, 72, data, nullptr));
    FaceRecord missing{StringRef(m_folder.At("missing.ttf"))};
    // A file that is not there gives the same empty result.
    EXPECT_FALSE(m_library.FindFace(missing, Request(), 64000, 72, data, nullptr));
}

TEST(FaceRecord, OrdersByPathThenSelectorAndReadsWholeFiles) {
    const auto other = std::make_shared<CountingProvider>();
    FaceRecord a("A"), a1("A", other), b("B");
    a1.SetSelector("1");
    EXPECT_TRUE(a < a1);
    EXPECT_TRUE(a1 < b);
    // The provider takes no part in the order: records with the same path and selector are
    // equivalent whichever provider they carry.
    EXPECT_FALSE(FaceRecord("A", other) < a);
    EXPECT_FALSE(a < FaceRecord("A", other));

    // The face index is the number at the start of the selector. Without one, as in a plain style
    // name or an empty selector, it is 0.
    const std::pair<const char*, std::uint32_t> selectors[] = {{"2", 2}, {"Foo Bold", 0}, {"", 0}};
    for (const auto& s : selectors) {
        FaceRecord record;
        record.SetSelector(s.first);
        EXPECT_EQ(record.GetFaceIndex(), s.second) << s.first;
    }

    TempFolder folder;
    WriteFile(folder.At("big"), std::string(300000, 'x'));
    WriteFile(folder.At("empty"), "");
    const std::shared_ptr<FontData> big = FaceRecord(StringRef(folder.At("big"))).ReadData();
    ASSERT_TRUE(big);
    EXPECT_EQ(big->GetSize(), 300000u);
    // An empty file gives no data at all rather than a block of size 0.
    EXPECT_FALSE(FaceRecord(StringRef(folder.At("empty"))).ReadData());
    // The provider exists only for this statement. The record does not keep it alive, so the read
    // below fails although the file is there.
    FaceRecord orphan(StringRef(folder.At("big")), std::make_shared<CountingProvider>());
    EXPECT_FALSE(orphan.ReadData());
    EXPECT_EQ(GetFileDataProvider()->GetDataForPath(""), nullptr);
}

// Font lists are looked for in folder order; the first that the matcher reads is installed.
TEST(FreeTypeLibraryFontList, InstallsTheFirstValidListOnce) {
    TempFolder root;
    const std::string a = root.At("a"), b = root.At("b"), c = root.At("c"), d = root.At("d");
    // Folder a has no list, b has a malformed one, and c and d both hold a valid one, so c must
    // win.
    for (const std::string& folder : {a, b, c, d}) {
        std::filesystem::create_directory(folder);
    }
    const std::string list = R"({"fontList": [], "matchPatterns": []})";
    WriteFile(b + "/fonts.json", "{not json");
    WriteFile(c + "/fonts.json", list);
    WriteFile(d + "/fonts.json", list);
    FreeTypeLibrary library(UString(StringRef(root.At("cache"))), nullptr);
    StringList folders;
    for (const std::string& folder : {a, b, c, d}) {
        folders.PushBack(UString(StringRef(folder)));
    }
    EXPECT_TRUE(library.LoadFontList(folders));
    EXPECT_EQ(library.GetFontListRoot().ConvertToUtf8(), "file://" + c + "/");
    EXPECT_EQ(library.GetWebFontProvider()->GetRootURL(), "file://" + c + "/");
    // Once a list is installed, a further call changes nothing and returns false.
    EXPECT_FALSE(library.LoadFontList(folders));

    // A list entry may name the file itself.
    FreeTypeLibrary other(UString(), nullptr);
    StringList files;
    files.PushBack(UString(StringRef(a + "/fonts.json")));
    files.PushBack(UString(StringRef(d + "/fonts.json")));
    EXPECT_TRUE(other.LoadFontList(files));
    // The root is the folder that holds the file, not the file itself. The entry before it names a
    // missing file and is passed over.
    EXPECT_EQ(other.GetFontListRoot().ConvertToUtf8(), "file://" + d + "/");
}

TEST(FontListFile, ReadsOnlyFilesWithinTheBound) {
    TempFolder folder;
    WriteFile(folder.At("list"), "0123456789");
    WriteFile(folder.At("empty"), "");
    AlignedBuffer<16> buffer;
    // The bound is inclusive: 10 bytes fit a bound of 10, and the same file fails with 9.
    EXPECT_TRUE(FontSupport::ReadFileWithin(StringRef(folder.At("list")), 10, buffer));
    EXPECT_EQ(buffer.GetSize(), 10u);
    EXPECT_FALSE(FontSupport::ReadFileWithin(StringRef(folder.At("list")), 9, buffer));
    EXPECT_FALSE(FontSupport::ReadFileWithin(StringRef(folder.At("empty")), 9, buffer));
    EXPECT_FALSE(FontSupport::ReadFileWithin(StringRef(folder.At("missing")), 9, buffer));
    // A directory is refused like a missing file.
    EXPECT_FALSE(FontSupport::ReadFileWithin(StringRef(folder.Path()), 9, buffer));
    // The four refused reads left the buffer alone, so it still has the size from the first one.
    EXPECT_EQ(buffer.GetSize(), 10u);
    // Deeper nesting than the JSON reader takes is no list.
    WriteFile(folder.At("deep.json"), std::string(5000, '[') + std::string(5000, ']'));
    EXPECT_NE(FontSupport::ReadFontListFile(StringRef(folder.At("deep.json"))).GetKind(),
              WorkerVar::e_array);
}

TEST(FreeTypeLibraryFontList, TheCacheFolderKeepsOrDropsTheWebProvider) {
    TempFolder root;
    FreeTypeLibrary library(UString(StringRef(root.At("one"))), nullptr);
    // A weak pointer watches the provider without keeping it alive, so it expires as soon as the
    // library drops it.
    std::weak_ptr<FontSupport::WebFontProvider> first =
        library.GetWebFontProvider()->shared_from_this();
    // Setting the folder already in use keeps the provider; a different folder, as below, replaces
    // it.
    library.SetCacheFolder(UString(StringRef(root.At("one"))));
    EXPECT_FALSE(first.expired());
    library.SetCacheFolder(UString(StringRef(root.At("two"))));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(library.GetWebFontProvider()->GetCacheFolder(),
              StringRef(root.At("two") + "/sheafmillwebfont"));
    EXPECT_FALSE(library.HasWebFontList());
}

// The FreeType handle is made by the first use, once, also when threads ask for it at the same
// time, and stays the library's handle.
TEST(FreeTypeLibraryHandle, ThreadsAskingAtOnceGetOneHandle) {
    FreeTypeLibrary library(UString(), nullptr);
    constexpr int kThreads = 8;
    // The slots exist before the threads start, so each thread writes its own element and the
    // vector never grows under them.
    std::vector<FT_Library> handles(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop variable goes on changing while the
        // threads run.
        threads.emplace_back([&library, &handles, i] { handles[i] = library.get(); });
    }
    for (std::thread& thread : threads) {
        // All threads must have ended before the handles are read below.
        thread.join();
    }
    ASSERT_NE(handles[0], nullptr);
    for (const FT_Library handle : handles) {
        EXPECT_EQ(handle, handles[0]);
    }
    EXPECT_EQ(library.get(), handles[0]);
}

TEST(FreeTypeLibraryProcess, CreatesAndReleasesTheProcessWideLibrary) {
    // This relies on a process without a library so far, so no other test in the same program may
    // leave one behind.
    EXPECT_EQ(GetFreeTypeLibrary(), nullptr);
    CreateFreeTypeLibrary(UString(), nullptr);
    FreeTypeLibrary* first = GetFreeTypeLibrary();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->get(), nullptr);
    EXPECT_NE(first->GetCachedProvider(), nullptr);
    // A second call while a library exists must still leave one in place. The pointer taken before
    // is not used after this, since the test does not say whether that library is kept.
    CreateFreeTypeLibrary(UString(), nullptr);
    EXPECT_NE(GetFreeTypeLibrary(), nullptr);
    ReleaseFreeTypeLibrary();
    EXPECT_EQ(GetFreeTypeLibrary(), nullptr);
    { const LockFreeType lock; }
    // The guard's block has ended by now, so the mutex can be taken here, and the next line gives
    // it back.
    EXPECT_TRUE(GetFreeTypeMutex().try_lock());
    GetFreeTypeMutex().unlock();
}

}  // namespace
}  // namespace FT
}  // namespace qel

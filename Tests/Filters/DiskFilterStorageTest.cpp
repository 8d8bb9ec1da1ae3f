/*
 * Checks a filter storage backed by a file: the bytes of successive Store calls come back joined
 * from one Retrieve, after which the storage counts as empty. Each test works in the fixture's
 * temporary folder, and Stored drains a retrieved filter into a string to compare.
 */
#include "Filters/DiskFilterStorage.h"

#include <gtest/gtest.h>

#include <string>

#include "Filters/ExtBufInputFilter.h"
#include "Tests/Filters/FileFilterFixture.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using DiskFilterStorageTest = FileFilterFixture;

std::string Stored(Filter& filter) {
    const Testing::Bytes bytes = Testing::ReadAll(filter);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(DiskFilterStorageTest, StoresAppendAndRetrieveReadsThemBack) {
    // The folders made/on/demand do not exist in the fresh temporary folder, so the storage has to
    // create them itself.
    DiskFilterStorage storage(U(At("made/on/demand/snapshots.temp")));
    EXPECT_STREQ("DiskFilterStorage", storage.GetTypeName());
    EXPECT_EQ(nullptr, storage.Retrieve());  // nothing stored yet

    const std::string first = Digits(100);
    const std::string second(50, 'x');
    ExtBufInputFilter a{StringRef(first)};
    ExtBufInputFilter b{StringRef(second)};
    EXPECT_EQ(100u, storage.Store(a));
    EXPECT_EQ(50u, storage.Store(b));
    std::unique_ptr<Filter> back = storage.Retrieve();
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(first + second, Stored(*back));
    back.reset();
    EXPECT_EQ(nullptr, storage.Retrieve());

    // The Store after a Retrieve starts the file afresh.
    ExtBufInputFilter c{StringRef("again")};
    EXPECT_EQ(5u, storage.Store(c));
    back = storage.Retrieve();
    EXPECT_EQ("again", Stored(*back));
}

TEST_F(DiskFilterStorageTest, AStorageThatCannotBeMadeStoresNothing) {
    WriteFile(At("plain-file"), "x");
    // The first path has no slash, and the second lies below a regular file, where no folder can
    // be made. Either way the failure shows as 0 bytes stored and a null Retrieve, with no
    // exception.
    for (const std::string& path : {std::string("no-folder-part"), At("plain-file/below")}) {
        SCOPED_TRACE(path);
        DiskFilterStorage storage(U(path));
        ExtBufInputFilter source{StringRef("bytes")};
        EXPECT_EQ(0u, storage.Store(source));
        EXPECT_EQ(nullptr, storage.Retrieve());
    }
}

}  // namespace
}  // namespace Filters
}  // namespace qel

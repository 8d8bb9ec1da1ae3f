/*
 * Tests how a URI is turned into an input filter: data URIs are decoded, file URIs opened and HTTP
 * URIs downloaded, and other input raises an exception. BytesFor follows the path to the end and
 * returns the bytes the filter delivers, while ErrorFor returns the exception raised on the way.
 * The provider is a single shared instance, so a test that changes its timeouts has to put them
 * back. The file tests work in a temporary folder made for each test, and the download tests share
 * one local server.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/Network/URIDataProvider.h"
#include "Filters/FilterReader.h"
#include "Filters/StdFile.h"
#include "Tests/CommonNetwork/LocalHttpServer.h"

namespace qel {
namespace {

std::string ReadAll(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    std::string bytes;
    // A small odd size makes even short contents take several reads, so a filter that loses its
    // position between reads shows up.
    char piece[7];
    // A read of 0 bytes marks the end. Only the first n bytes of the piece are valid, because the
    // last read may be short.
    while (const std::uint32_t n = reader.Read(piece, sizeof piece)) {
        bytes.append(piece, n);
    }
    return bytes;
}

// An empty result can stand for an empty resource, so a null filter is reported as a failure of
// its own.
std::string BytesFor(const std::string& uri) {
    const std::unique_ptr<Filters::Filter> filter =
        URIDataProvider::GetInstance().GetDataForPath(uri.c_str());
    EXPECT_NE(nullptr, filter);
    EXPECT_TRUE(filter->IsInputFilter());
    return filter ? ReadAll(*filter) : std::string();
}

// The exception raised for the URI, or a failure when none is.
Common::Exception ErrorFor(const char* uri) {
    try {
        URIDataProvider::GetInstance().GetDataForPath(uri);
    } catch (const Common::Exception& e) {
        return e;
    }
    // Records the failure without leaving the function, so the caller goes on with the blank
    // exception below and its comparisons fail as well.
    ADD_FAILURE() << "no exception for " << (uri ? uri : "(null)");
    return Common::Exception("", 0, "", "", "");
}

TEST(URIDataProvider, RaisesForURIsItCannotRead) {
    const struct {
        const char* uri;
        const char* condition;
        // The line number stored in the exception. It ties each case to one particular check in
        // the provider, so these numbers must follow when lines move there.
        std::int32_t line;
        const char* message;
    } cases[] = {
        {"relative/path", "!uri.Scheme().empty()", 184, "URI is missing a scheme."},
        {"", "!uri.Scheme().empty()", 184, "URI is missing a scheme."},
        {nullptr, "!uri.Scheme().empty()", 184, "URI is missing a scheme."},
        {"ftp://x", "false", 201, "Unrecognized URI scheme: 'ftp'."},
        {"FTP://x/a.png", "false", 201, "Unrecognized URI scheme: 'FTP'."},
        {"c:/dir/f.png", "false", 201, "Unrecognized URI scheme: 'c'."},
        {"file://other/tmp/x", "uri.Authority().empty() || uri.Authority() == \"localhost\"", 194,
         "File URI must use localhost or empty hostname: 'file://other/tmp/x'."},
        {"file://LOCALHOST/tmp/x", "uri.Authority().empty() || uri.Authority() == \"localhost\"",
         194, "File URI must use localhost or empty hostname: 'file://LOCALHOST/tmp/x'."},
    };
    // The cases show that "c:/dir/f.png" is read as a URI of scheme "c", not as a drive path, that
    // messages keep the spelling of the input, and that the host comparison respects case, unlike
    // the schemes "DATA" and "FILE" accepted further down.
    for (const auto& c : cases) {
        const Common::Exception e = ErrorFor(c.uri);
        SCOPED_TRACE(c.uri ? c.uri : "(null)");
        EXPECT_STREQ(c.message, e.GetMessage());
        EXPECT_EQ(c.condition, e.GetCondition());
        EXPECT_EQ(c.line, e.GetLine());
        EXPECT_EQ("URIUtil", e.GetFileName());
        EXPECT_EQ("GetDataForPath", e.GetFunction());
    }
}

TEST(URIDataProvider, DecodesDataURIs) {
    EXPECT_EQ("abc", BytesFor("data:,abc"));
    EXPECT_EQ("Hello", BytesFor("data:text/plain;base64,SGVsbG8="));
    // Seven base64 digits without the closing "=": 42 bits, of which 40 make the five bytes.
    EXPECT_EQ("Hello", BytesFor("DATA:text/plain;base64,SGVsbG8"));
    EXPECT_EQ("a b\x01", BytesFor("data:text/plain,a%20b%01"));
    // The explicit length 2 keeps the leading zero byte, at which a plain literal would end.
    EXPECT_EQ(std::string("\0\xFF", 2), BytesFor("data:;base64,AP8="));
    EXPECT_EQ("", BytesFor("data:image/png;base64,"));
    EXPECT_EQ("", BytesFor("data:,"));
}

TEST(URIDataProvider, PassesTheErrorsOfDataURIsAndOfTheBase64Decoder) {
    // The first URI has no comma to start the data, and the second has an authority part.
    EXPECT_STREQ("Invalid data URI", ErrorFor("data:text").GetMessage());
    EXPECT_STREQ("Invalid data URI", ErrorFor("data://h/x,y").GetMessage());
    // A single base64 digit carries 6 bits, too few for one byte.
    EXPECT_STREQ("Invalid base64 data!", ErrorFor("data:;base64,T").GetMessage());
    // Neither "%" nor a blank is a base64 digit. The function name shows that the decoder's own
    // exception arrives, not one wrapped by the provider.
    EXPECT_EQ("Base64TableLookup", ErrorFor("data:;base64,TW%20u").GetFunction());
}

TEST(URIDataProvider, MakesBufferFiltersOverACopy) {
    std::string bytes = "some bytes";
    const std::unique_ptr<Filters::ExtSharedBufInputFilter> filter = MakeBufferInputFilter(bytes);
    // The same size lets the string reuse its storage, so a filter that merely pointed at it would
    // now read "xxxxxxxxxx".
    bytes.assign(bytes.size(), 'x');
    // Made before the filter is read: reading the filter to its end must not move the iterator.
    std::unique_ptr<Filters::Filter> iterator = filter->CreateInputIterator();
    EXPECT_EQ("some bytes", ReadAll(*filter));
    EXPECT_EQ("some bytes", ReadAll(*iterator));
    EXPECT_EQ("", ReadAll(*MakeBufferInputFilter(StringRef())));
}

// Gives each test a folder of its own with one file, whose name has a blank so that its URI needs
// "%20".
class URIDataProviderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/uri-data-provider-test-XXXXXX";
        // mkdtemp replaces the X's in the array itself, hence a writable array and not a literal.
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_folder = pattern;
        std::ofstream(m_folder + "/a b.txt", std::ios::binary) << m_contents;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string m_folder;
    // 70003 bytes, more than 64 KiB, so the file spans many reads. The distinct ending shows that
    // the tail arrives: after 10000 full pieces of 7 bytes, "end" is left.
    const std::string m_contents = std::string(70000, 'z') + "end";
};

TEST_F(URIDataProviderFiles, OpensFileURIsOnTheLocalHost) {
    EXPECT_EQ(m_contents, BytesFor("file://" + m_folder + "/a%20b.txt"));
    EXPECT_EQ(m_contents, BytesFor("file://localhost" + m_folder + "/a%20b.txt"));
    // The query and the fragment take no part in the file name.
    EXPECT_EQ(m_contents, BytesFor("FILE:" + m_folder + "/a%20b.txt?query#fragment"));

    const std::unique_ptr<Filters::Filter> filter =
        URIDataProvider::GetInstance().GetDataForPath(("file:" + m_folder + "/a%20b.txt").c_str());
    // The caller gets the file filter itself, and its path is the decoded one, with the blank in
    // place of "%20".
    ASSERT_NE(nullptr, dynamic_cast<Filters::StdFile*>(filter.get()));
    EXPECT_EQ(m_folder + "/a b.txt", filter->GetFilePath().ConvertToUtf8());
}

TEST_F(URIDataProviderFiles, PassesTheErrorOfAFileThatCannotBeOpened) {
    const std::string uri = "file://" + m_folder + "/missing.txt";
    EXPECT_EQ("InitL", ErrorFor(uri.c_str()).GetFunction());
}

// Shares one server among its tests, because each start makes a certificate and launches a
// process.
class URIDataProviderDownloads : public ::testing::Test {
protected:
    // The result is dropped here, and SetUp checks IsRunning instead, so each test fails with a
    // clear message when the server is missing.
    static void SetUpTestSuite() { s_server.Start(); }
    static void TearDownTestSuite() { s_server.Stop(); }
    void SetUp() override {
        ASSERT_TRUE(s_server.IsRunning()) << "the local test server did not start";
    }

    static inline LocalHttpServer s_server;
};

TEST_F(URIDataProviderDownloads, DownloadsHttpURIs) {
    EXPECT_EQ("hello", BytesFor(s_server.Http("/ok")));
    // "/redirect" has an empty body of its own, so "hello" proves that the redirect was followed.
    EXPECT_EQ("hello", BytesFor(s_server.Http("/redirect")));
    EXPECT_EQ("chunk-one chunk-two", BytesFor(s_server.Http("/chunked")));
}

TEST_F(URIDataProviderDownloads, FailedDownloadsRaiseWithTheAddressAndTheCause) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    const struct {
        std::string uri;
        // Left empty where the wording comes from the HTTP client or the system. The size check
        // below then still demands some cause.
        std::string cause;  // the start of it
    } cases[] = {
        {s_server.Http("/missing"), "HTTP error 404"},
        {s_server.Http("/empty"), "Resource is empty"},
        {closed, ""},
        // The server's certificate is not trusted by the system.
        {s_server.Https("127.0.0.1", "/ok"), ""},
        // "blob" URIs go to the HTTP client too, which cannot read them.
        {"blob:" + s_server.Http("/ok"), ""},
    };
    for (const auto& c : cases) {
        const Common::Exception e = ErrorFor(c.uri.c_str());
        const std::string prefix = "Could not download '" + c.uri + "': ";
        const std::string message = e.GetMessage();
        // rfind with position 0 can match only at the start, so a result of 0 means "starts with".
        EXPECT_EQ(message.rfind(prefix + c.cause, 0), 0u) << message;
        EXPECT_GT(message.size(), prefix.size()) << "no cause: " << message;
        EXPECT_EQ("GetDataForPath", e.GetFunction()) << c.uri;
        // The same line for each case: failures of different origin are raised in one place.
        EXPECT_EQ(212, e.GetLine()) << c.uri;
    }
}

TEST_F(URIDataProviderDownloads, ADownloadPastItsTransferTimeOutRaises) {
    URIDataProvider& provider = URIDataProvider::GetInstance();
    const NetworkTimeouts defaults = provider.GetTimeouts();
    EXPECT_EQ(30000u, defaults.connect_ms);
    EXPECT_EQ(300000u, defaults.transfer_ms);
    NetworkTimeouts short_ones;
    // The server holds "/stall" for 60 seconds, so 300 ms run out long before any answer. The
    // connect limit keeps its initial value.
    short_ones.transfer_ms = 300;
    provider.SetTimeouts(short_ones);
    const std::string uri = s_server.Http("/stall");
    // Copied into a string because the exception is a temporary that is gone after this statement.
    const std::string message = ErrorFor(uri.c_str()).GetMessage();
    // Restored before the checks, since the provider outlives this test and later downloads would
    // inherit the short limit.
    provider.SetTimeouts(defaults);
    EXPECT_EQ(message.rfind("Could not download '" + uri + "': ", 0), 0u) << message;
    EXPECT_NE(message.find("timed out"), std::string::npos) << message;
    // The defaults are back: the same server answers.
    EXPECT_EQ("hello", BytesFor(s_server.Http("/ok")));
}

}  // namespace
}  // namespace qel

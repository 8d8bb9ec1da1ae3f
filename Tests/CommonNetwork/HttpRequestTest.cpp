/*
 * Sends HTTP and HTTPS requests to a server on the local machine and checks what comes back.
 * BuildRequest fills in a NetworkRequest, Request performs it and returns the answer whatever its
 * status, and FetchURL is the shortcut that accepts only a 200 with a body. The fixture's tests
 * share one server, started before the first and stopped after the last. The HttpRequestBuild
 * tests look at the filled-in request alone and need no server.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "Common/Exception.h"
#include "Common/Network/HttpRequest.h"
#include "Tests/CommonNetwork/LocalHttpServer.h"

namespace qel {
namespace {

class HttpRequestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server.Start(); }
    static void TearDownTestSuite() { s_server.Stop(); }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test's body from running, so a missing server gives
        // one clear message instead of many network errors.
        ASSERT_TRUE(s_server.IsRunning()) << "the local test server did not start";
    }

    static std::string Http(const char* path) { return s_server.Http(path); }
    static std::string Https(const char* host, const char* path) {
        return s_server.Https(host, path);
    }

    static NetworkResponse Send(std::int32_t method, const std::string& url,
                                const std::string& body = std::string(),
                                const std::string& content_type = std::string()) {
        NetworkRequest request;
        // User name and password are empty, so requests made here carry no Authorization header.
        BuildRequest(request, method, url, "", "", body, {}, content_type);
        return Request(request);
    }

    static std::string Fetched(const std::string& url) {
        AlignedBuffer<16> out;
        FetchURL(url, out);
        return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
    }

    // Static, so that one server serves the whole suite; inline lets it be defined inside the
    // class.
    static inline LocalHttpServer s_server;
};

// Turns the outcome into text that tests can compare. A Common::Exception gets a prefix, which
// tells it from a plain std::runtime_error, and success gives "no error".
std::string RuntimeErrorOf(void (*action)(const std::string&), const std::string& url) {
    try {
        action(url);
    } catch (const Common::Exception& e) {
        return std::string("Common::Exception: ") + e.what();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

void FetchInto(const std::string& url) {
    AlignedBuffer<16> out;
    FetchURL(url, out);
}

TEST_F(HttpRequestTest, FetchURLCopiesTheBodyIntoABufferOfItsSize) {
    AlignedBuffer<16> out;
    // The buffer starts larger than the body, so the size of 5 shows that it was resized to fit
    // and not merely filled.
    out.Allocate(100);
    FetchURL(Http("/ok"), out);
    ASSERT_EQ(5u, out.GetSize());
    EXPECT_EQ(0, std::memcmp("hello", out.GetData(), 5));
}

TEST_F(HttpRequestTest, FetchURLRaisesForStatusesOtherThan200AndForEmptyBodies) {
    EXPECT_EQ("HTTP error 404", RuntimeErrorOf(&FetchInto, Http("/missing")));
    EXPECT_EQ("HTTP error 400", RuntimeErrorOf(&FetchInto, Http("/unknown")));
    EXPECT_EQ("Resource is empty", RuntimeErrorOf(&FetchInto, Http("/empty")));

    // A failed fetch must leave the caller's buffer alone: size and contents are still the old
    // ones after the exception.
    AlignedBuffer<16> out;
    out.Allocate(3);
    std::memcpy(out.GetData(), "old", 3);
    EXPECT_THROW(FetchURL(Http("/missing"), out), std::runtime_error);
    ASSERT_EQ(3u, out.GetSize());
    EXPECT_EQ(0, std::memcmp("old", out.GetData(), 3));
}

TEST_F(HttpRequestTest, FetchURLFollowsRedirectsAndReadsChunkedBodies) {
    EXPECT_EQ("hello", Fetched(Http("/redirect")));
    EXPECT_EQ("chunk-one chunk-two", Fetched(Http("/chunked")));
}

TEST_F(HttpRequestTest, FetchURLSendsCacheControlAndNoAuthorization) {
    const std::string echo = Fetched(Http("/echo"));
    // The server's /echo answers with the method on the first line, then the headers it received,
    // a blank line and the body. Searching for "\nName: value\n" therefore matches one whole
    // header line.
    EXPECT_EQ(0u, echo.find("GET\n")) << echo;
    EXPECT_NE(std::string::npos, echo.find("\nCache-Control: max-age=0\n")) << echo;
    EXPECT_EQ(std::string::npos, echo.find("Authorization")) << echo;
}

TEST_F(HttpRequestTest, RequestReturnsTheFinalAnswersStatusReasonAndHeaders) {
    const NetworkResponse response = Send(NetworkRequest::e_get, Http("/redirect"));
    EXPECT_EQ(200, response.m_status);
    EXPECT_EQ("OK", response.m_status_message);
    EXPECT_EQ("hello", response.m_body);
    bool has_test_header = false;
    for (const auto& header : response.m_headers) {
        // Location belongs to the redirect answer; finding it here would mean that headers of the
        // earlier answer were mixed with those of the final one.
        EXPECT_NE("Location", header.first);
        has_test_header = has_test_header || (header.first == "X-Test" && header.second == "yes");
    }
    EXPECT_TRUE(has_test_header);

    // Unlike FetchURL, Request returns an error status as a normal answer, together with its
    // reason and body.
    const NetworkResponse missing = Send(NetworkRequest::e_get, Http("/missing"));
    EXPECT_EQ(404, missing.m_status);
    EXPECT_EQ("Not Found", missing.m_status_message);
    EXPECT_EQ("not here", missing.m_body);
}

TEST_F(HttpRequestTest, RequestSendsEachMethod) {
    const NetworkResponse head = Send(NetworkRequest::e_head, Http("/ok"));
    EXPECT_EQ(200, head.m_status);
    // An answer to HEAD has no body, although a GET of the same path gives "hello".
    EXPECT_EQ("", head.m_body);

    EXPECT_EQ(0u, Send(NetworkRequest::e_delete, Http("/echo")).m_body.find("DELETE\n"));

    const std::string post =
        Send(NetworkRequest::e_post, Http("/echo"), "a=1", "text/plain").m_body;
    EXPECT_EQ(0u, post.find("POST\n")) << post;
    EXPECT_NE(std::string::npos, post.find("\nContent-Type: text/plain\n")) << post;
    // The last five characters are the blank line's two newlines and the three of the body, so
    // nothing may follow or precede "a=1".
    EXPECT_EQ("\n\na=1", post.substr(post.size() - 5)) << post;

    // The body is sent as the body and the content type as the header, for PUT as for POST.
    const std::string put = Send(NetworkRequest::e_put, Http("/echo"), "data", "text/csv").m_body;
    EXPECT_EQ(0u, put.find("PUT\n")) << put;
    EXPECT_NE(std::string::npos, put.find("\nContent-Type: text/csv\n")) << put;
    EXPECT_EQ("\n\ndata", put.substr(put.size() - 6)) << put;

    // A body without a content type is still sent with one, a generic binary type.
    const std::string untyped = Send(NetworkRequest::e_post, Http("/echo"), "x").m_body;
    EXPECT_NE(std::string::npos, untyped.find("\nContent-Type: x-application/octet-stream\n"))
        << untyped;
}

TEST_F(HttpRequestTest, RequestWithAnUnknownMethodSendsNothing) {
    // Nothing listens on the port, so sending anything would raise.
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    // One value above the known methods and one below; both give an untouched response with status
    // 0 instead of an exception.
    for (const std::int32_t method : {7, -1}) {
        const NetworkResponse response = Send(method, url);
        EXPECT_EQ(0, response.m_status);
        EXPECT_TRUE(response.m_headers.empty());
        EXPECT_EQ("", response.m_body);
        EXPECT_EQ("", response.m_status_message);
    }
}

TEST_F(HttpRequestTest, NetworkFailuresRaiseStandardRuntimeErrors) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    // Only the fact of an error is checked, not its text. The next line makes sure that it arrives
    // as a standard exception and not as a Common::Exception.
    EXPECT_NE("no error", RuntimeErrorOf(&FetchInto, refused));
    EXPECT_EQ(std::string::npos, RuntimeErrorOf(&FetchInto, refused).find("Common::Exception"));
    // A redirect that never ends, a scheme other than HTTP, and an IPv6 address without its
    // closing bracket must all raise.
    EXPECT_THROW(Send(NetworkRequest::e_get, Http("/loop")), std::runtime_error);
    EXPECT_THROW(Send(NetworkRequest::e_get, "ftp://127.0.0.1/x"), std::runtime_error);
    EXPECT_THROW(Send(NetworkRequest::e_get, "http://[::1"), std::runtime_error);
    // Cut off at the zero byte, this URL would be the valid /ok and succeed, so the exception
    // shows that the whole string is examined.
    EXPECT_THROW(Send(NetworkRequest::e_get, Http("/ok") + std::string(1, '\0') + "x"),
                 std::runtime_error);
}

TEST_F(HttpRequestTest, RequestGivesUpOnAStalledServer) {
    NetworkRequest request;
    BuildRequest(request, NetworkRequest::e_get, Http("/stall"), "", "", "", {}, "");
    // The server accepts the request but does not finish its answer, so the limit of 300
    // milliseconds is what ends the transfer.
    request.m_transfer_timeout_ms = 300;
    EXPECT_THROW(Request(request), std::runtime_error);
}

TEST_F(HttpRequestTest, RequestTakesTheLongestTimeOuts) {
    // They exceed a 32-bit long, which the 32-bit build must not hand on as a negative value.
    NetworkRequest request;
    BuildRequest(request, NetworkRequest::e_get, Http("/ok"), "", "", "", {}, "");
    // 4294967295 is above 2147483647, the largest signed 32-bit value, and would become -1 if it
    // were merely cast.
    request.m_connect_timeout_ms = 0xFFFFFFFFu;
    request.m_transfer_timeout_ms = 0xFFFFFFFFu;
    const NetworkResponse response = Request(request);
    EXPECT_EQ(200, response.m_status);
    EXPECT_EQ("hello", response.m_body);
}

TEST_F(HttpRequestTest, HttpsVerifiesTheCertificateAndTheHostName) {
    NetworkRequest request;
    BuildRequest(request, NetworkRequest::e_get, Https("127.0.0.1", "/ok"), "", "", "", {}, "");
    // The server's certificate is not among the trusted ones, so the connection must fail until
    // the file is named below.
    EXPECT_THROW(Request(request), std::runtime_error) << "untrusted certificate accepted";

    // The same request now succeeds, so the certificate was the only obstacle.
    request.m_certificate_file = s_server.CertificateFile();
    const NetworkResponse response = Request(request);
    EXPECT_EQ(200, response.m_status);
    EXPECT_EQ("hello", response.m_body);

    // The certificate names 127.0.0.1 only.
    request.m_url = Https("localhost", "/ok");
    // The certificate is still trusted and the server is the same; only the host name in the URL
    // no longer matches.
    EXPECT_THROW(Request(request), std::runtime_error) << "wrong host name accepted";
}

TEST(HttpRequestBuild, CompletesUrlHeadersAndAuthorization) {
    NetworkRequest request;
    BuildRequest(request, NetworkRequest::e_get, "host/f.ttf", "", "", "", {{"A", "1"}}, "");
    // A URL without a scheme is completed with https, while the http URL below is kept as given.
    EXPECT_EQ("https://host/f.ttf", request.m_url);
    EXPECT_EQ((HttpHeaders{{"A", "1"}}), request.m_headers);

    // Reuses the request on purpose: the header "A" must appear once and not twice, so
    // BuildRequest replaces the headers of the call before.
    BuildRequest(request, NetworkRequest::e_post, "http://h/", "user", "pass", "body", {{"A", "1"}},
                 "text/plain");
    EXPECT_EQ("http://h/", request.m_url);
    // The order is fixed: the caller's headers, then Content-Type, then Authorization, whose value
    // is "user:pass" in Base64.
    EXPECT_EQ(
        (HttpHeaders{
            {"A", "1"}, {"Content-Type", "text/plain"}, {"Authorization", "Basic dXNlcjpwYXNz"}}),
        request.m_headers);
    EXPECT_EQ("user", request.m_user_name);
    EXPECT_EQ("pass", request.m_password);
    EXPECT_EQ("body", request.m_body);
}

TEST(HttpRequestBuild, AddsNeitherHeaderWhenOneOfItsPartsIsMissing) {
    NetworkRequest request;
    // A user name without a password gives no Authorization, and a content type without a body
    // gives no Content-Type. The second call tries the password without a user name.
    BuildRequest(request, NetworkRequest::e_post, "http://h/", "user", "", "", {}, "text/plain");
    EXPECT_TRUE(request.m_headers.empty());
    BuildRequest(request, NetworkRequest::e_post, "http://h/", "", "pass", "", {}, "");
    EXPECT_TRUE(request.m_headers.empty());
}

}  // namespace
}  // namespace qel

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Common/Exception.h"
#include "Common/Network/HttpRequest.h"

namespace qel {
namespace {

// Answers on 127.0.0.1 over HTTP and, with a certificate made for 127.0.0.1, over HTTPS.
// Prints the two ports once both listen.
const char* const kServerScript = R"PY(
import http.server, ssl, sys, threading, time

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def answer(self):
        length = int(self.headers.get("Content-Length", 0))
        body = self.rfile.read(length) if length else b""
        path = self.path
        if path == "/ok":
            self.reply(200, b"hello", [("X-Test", "yes")])
        elif path == "/empty":
            self.reply(200)
        elif path == "/missing":
            self.reply(404, b"not here")
        elif path == "/redirect":
            self.reply(301, b"", [("Location", "/ok")])
        elif path == "/loop":
            self.reply(302, b"", [("Location", "/loop")])
        elif path == "/echo":
            lines = [self.command] + ["%s: %s" % item for item in self.headers.items()]
            self.reply(200, ("\n".join(lines) + "\n\n").encode() + body)
        elif path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for part in (b"chunk-one ", b"chunk-two"):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/stall":
            time.sleep(60)
        else:
            self.reply(400)

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = answer

def serve(server):
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()

plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
secure.socket = context.wrap_socket(secure.socket, server_side=True)
serve(plain)
serve(secure)
print(plain.server_address[1], secure.server_address[1], flush=True)
threading.Event().wait()
)PY";

class HttpRequestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Requests to the local server must never go through a proxy of the environment.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        char pattern[] = "/tmp/http-request-test-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            return;
        }
        s_folder = pattern;
        s_certificate = s_folder + "/cert.pem";
        const std::string key = s_folder + "/key.pem";
        const std::string script = s_folder + "/server.py";
        std::ofstream(script) << kServerScript;
        const std::string make_certificate =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + s_certificate + " >/dev/null 2>&1";
        if (std::system(make_certificate.c_str()) != 0) {
            return;
        }
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0) {
            return;
        }
        s_server = fork();
        if (s_server == 0) {
            dup2(pipe_ends[1], STDOUT_FILENO);
            close(pipe_ends[0]);
            close(pipe_ends[1]);
            execlp("python3", "python3", script.c_str(), s_certificate.c_str(), key.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipe_ends[1]);
        FILE* ports = fdopen(pipe_ends[0], "r");
        if (ports != nullptr) {
            if (std::fscanf(ports, "%d %d", &s_http_port, &s_https_port) != 2) {
                s_http_port = s_https_port = 0;
            }
            std::fclose(ports);
        }
    }

    static void TearDownTestSuite() {
        if (s_server > 0) {
            kill(s_server, SIGTERM);
            waitpid(s_server, nullptr, 0);
        }
        if (!s_folder.empty()) {
            std::filesystem::remove_all(s_folder);
        }
    }

    void SetUp() override { ASSERT_NE(0, s_http_port) << "the local test server did not start"; }

    static std::string Http(const char* path) {
        return "http://127.0.0.1:" + std::to_string(s_http_port) + path;
    }
    static std::string Https(const char* host, const char* path) {
        return "https://" + std::string(host) + ":" + std::to_string(s_https_port) + path;
    }

    static NetworkResponse Send(std::int32_t method, const std::string& url,
                                const std::string& body = std::string(),
                                const std::string& content_type = std::string()) {
        NetworkRequest request;
        BuildRequest(request, method, url, "", "", body, {}, content_type);
        return Request(request);
    }

    static std::string Fetched(const std::string& url) {
        AlignedBuffer<16> out;
        FetchURL(url, out);
        return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
    }

    static inline std::string s_folder;
    static inline std::string s_certificate;
    static inline pid_t s_server = 0;
    static inline int s_http_port = 0;
    static inline int s_https_port = 0;
};

// A port on 127.0.0.1 on which nothing listens.
int ClosedPort() {
    const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(socket_fd, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(socket_fd);
    return ntohs(address.sin_port);
}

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
    out.Allocate(100);
    FetchURL(Http("/ok"), out);
    ASSERT_EQ(5u, out.GetSize());
    EXPECT_EQ(0, std::memcmp("hello", out.GetData(), 5));
}

TEST_F(HttpRequestTest, FetchURLRaisesForStatusesOtherThan200AndForEmptyBodies) {
    EXPECT_EQ("HTTP error 404", RuntimeErrorOf(&FetchInto, Http("/missing")));
    EXPECT_EQ("HTTP error 400", RuntimeErrorOf(&FetchInto, Http("/unknown")));
    EXPECT_EQ("Resource is empty", RuntimeErrorOf(&FetchInto, Http("/empty")));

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
        EXPECT_NE("Location", header.first);
        has_test_header = has_test_header || (header.first == "X-Test" && header.second == "yes");
    }
    EXPECT_TRUE(has_test_header);

    const NetworkResponse missing = Send(NetworkRequest::e_get, Http("/missing"));
    EXPECT_EQ(404, missing.m_status);
    EXPECT_EQ("Not Found", missing.m_status_message);
    EXPECT_EQ("not here", missing.m_body);
}

TEST_F(HttpRequestTest, RequestSendsEachMethod) {
    const NetworkResponse head = Send(NetworkRequest::e_head, Http("/ok"));
    EXPECT_EQ(200, head.m_status);
    EXPECT_EQ("", head.m_body);

    EXPECT_EQ(0u, Send(NetworkRequest::e_delete, Http("/echo")).m_body.find("DELETE\n"));

    const std::string post =
        Send(NetworkRequest::e_post, Http("/echo"), "a=1", "text/plain").m_body;
    EXPECT_EQ(0u, post.find("POST\n")) << post;
    EXPECT_NE(std::string::npos, post.find("\nContent-Type: text/plain\n")) << post;
    EXPECT_EQ("\n\na=1", post.substr(post.size() - 5)) << post;

    // The body is sent as the body and the content type as the header, for PUT as for POST.
    const std::string put = Send(NetworkRequest::e_put, Http("/echo"), "data", "text/csv").m_body;
    EXPECT_EQ(0u, put.find("PUT\n")) << put;
    EXPECT_NE(std::string::npos, put.find("\nContent-Type: text/csv\n")) << put;
    EXPECT_EQ("\n\ndata", put.substr(put.size() - 6)) << put;

    const std::string untyped = Send(NetworkRequest::e_post, Http("/echo"), "x").m_body;
    EXPECT_NE(std::string::npos, untyped.find("\nContent-Type: x-application/octet-stream\n"))
        << untyped;
}

TEST_F(HttpRequestTest, RequestWithAnUnknownMethodSendsNothing) {
    // Nothing listens on the port, so sending anything would raise.
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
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
    EXPECT_NE("no error", RuntimeErrorOf(&FetchInto, refused));
    EXPECT_EQ(std::string::npos, RuntimeErrorOf(&FetchInto, refused).find("Common::Exception"));
    EXPECT_THROW(Send(NetworkRequest::e_get, Http("/loop")), std::runtime_error);
    EXPECT_THROW(Send(NetworkRequest::e_get, "ftp://127.0.0.1/x"), std::runtime_error);
    EXPECT_THROW(Send(NetworkRequest::e_get, "http://[::1"), std::runtime_error);
    EXPECT_THROW(Send(NetworkRequest::e_get, Http("/ok") + std::string(1, '\0') + "x"),
                 std::runtime_error);
}

TEST_F(HttpRequestTest, RequestGivesUpOnAStalledServer) {
    NetworkRequest request;
    BuildRequest(request, NetworkRequest::e_get, Http("/stall"), "", "", "", {}, "");
    request.m_transfer_timeout_ms = 300;
    EXPECT_THROW(Request(request), std::runtime_error);
}

TEST_F(HttpRequestTest, HttpsVerifiesTheCertificateAndTheHostName) {
    NetworkRequest request;
    BuildRequest(request, NetworkRequest::e_get, Https("127.0.0.1", "/ok"), "", "", "", {}, "");
    EXPECT_THROW(Request(request), std::runtime_error) << "untrusted certificate accepted";

    request.m_certificate_file = s_certificate;
    const NetworkResponse response = Request(request);
    EXPECT_EQ(200, response.m_status);
    EXPECT_EQ("hello", response.m_body);

    // The certificate names 127.0.0.1 only.
    request.m_url = Https("localhost", "/ok");
    EXPECT_THROW(Request(request), std::runtime_error) << "wrong host name accepted";
}

TEST(HttpRequestBuild, CompletesUrlHeadersAndAuthorization) {
    NetworkRequest request;
    BuildRequest(request, NetworkRequest::e_get, "host/f.ttf", "", "", "", {{"A", "1"}}, "");
    EXPECT_EQ("https://host/f.ttf", request.m_url);
    EXPECT_EQ((HttpHeaders{{"A", "1"}}), request.m_headers);

    BuildRequest(request, NetworkRequest::e_post, "http://h/", "user", "pass", "body", {{"A", "1"}},
                 "text/plain");
    EXPECT_EQ("http://h/", request.m_url);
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
    BuildRequest(request, NetworkRequest::e_post, "http://h/", "user", "", "", {}, "text/plain");
    EXPECT_TRUE(request.m_headers.empty());
    BuildRequest(request, NetworkRequest::e_post, "http://h/", "", "pass", "", {}, "");
    EXPECT_TRUE(request.m_headers.empty());
}

}  // namespace
}  // namespace qel

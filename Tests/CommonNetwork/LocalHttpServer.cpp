/*
 * Runs a throwaway web server for the network tests as a python3 child process. Start makes a
 * temporary folder, writes the script and a fresh certificate into it, forks the server and then
 * reads the two port numbers from a pipe, which doubles as the signal that both sockets listen. A
 * non-zero HTTP port stands for a running server, and the URL builders insert the ports read at
 * that moment. Stop undoes whatever part of Start was reached, so a failed Start needs no clean-up
 * of its own.
 */
#include "Tests/CommonNetwork/LocalHttpServer.h"

#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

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

}  // namespace

bool LocalHttpServer::Start() {
    // The last argument replaces a value already set, and the child process inherits the variable
    // as well.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    char pattern[] = "/tmp/local-http-server-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return false;
    }
    m_folder = pattern;
    m_certificate = m_folder + "/cert.pem";
    const std::string key = m_folder + "/key.pem";
    const std::string script = m_folder + "/server.py";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before python3 opens it.
    std::ofstream(script) << kServerScript;
    const std::string make_certificate =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + m_certificate + " >/dev/null 2>&1";
    // A missing openssl gives a non-zero status too. The folder stays behind for Stop, which the
    // destructor calls.
    if (std::system(make_certificate.c_str()) != 0) {
        return false;
    }
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return false;
    }
    m_server = fork();
    if (m_server == 0) {
        // The script's print goes to standard output, so this sends the port numbers into the
        // pipe.
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        execlp("python3", "python3", script.c_str(), m_certificate.c_str(), key.c_str(),
               static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the closing pipe lets the parent read end of file.
        _exit(127);
    }
    // With its own write end open, the parent would never see end of file from a child that died
    // before printing, and the read below would block.
    close(pipe_ends[1]);
    FILE* ports = fdopen(pipe_ends[0], "r");
    if (ports == nullptr) {
        close(pipe_ends[0]);
        return false;
    }
    if (std::fscanf(ports, "%d %d", &m_http_port, &m_https_port) != 2) {
        // One number may have been stored before the failure, so both are cleared to keep
        // IsRunning false.
        m_http_port = m_https_port = 0;
    }
    // Closes the pipe's descriptor as well, since fdopen took it over.
    std::fclose(ports);
    return IsRunning();
}

void LocalHttpServer::Stop() {
    // A failed fork leaves -1 here, which as an argument of kill would signal every process the
    // user may signal.
    if (m_server > 0) {
        kill(m_server, SIGTERM);
        // Collects the ended child so that no zombie remains.
        waitpid(m_server, nullptr, 0);
        m_server = 0;
    }
    m_http_port = m_https_port = 0;
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        m_folder.clear();
    }
}

std::string LocalHttpServer::Http(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(m_http_port) + path;
}

std::string LocalHttpServer::Https(const char* host, const char* path) const {
    return "https://" + std::string(host) + ":" + std::to_string(m_https_port) + path;
}

int ClosedPort() {
    const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0, so the system picks a free one, which getsockname then reports. The
    // socket never listens, and closing it gives the port back.
    bind(socket_fd, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(socket_fd);
    return ntohs(address.sin_port);
}

}  // namespace qel

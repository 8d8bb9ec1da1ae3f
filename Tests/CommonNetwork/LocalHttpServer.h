// The HTTP and HTTPS server of the network tests: python3's http.server on 127.0.0.1, on ports
// chosen by the system, with a self-signed certificate for 127.0.0.1 made at start.
//
// Paths: "/ok" answers "hello" (header "X-Test: yes"); "/empty" an empty 200; "/missing" 404
// with a body; "/redirect" 301 to "/ok"; "/loop" redirects to itself; "/echo" the method, the
// request headers and the body; "/chunked" a chunked body; "/stall" nothing for a minute; any
// other path 400.
#pragma once

#include <sys/types.h>

#include <string>

namespace qel {

class LocalHttpServer {
public:
    LocalHttpServer() = default;
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer() { Stop(); }

    // Starts the server and waits until both ports listen; false when it could not start.
    // Requests to 127.0.0.1 and localhost are kept away from any proxy of the environment.
    bool Start();
    void Stop();

    bool IsRunning() const { return m_http_port != 0; }
    std::string Http(const char* path) const;
    std::string Https(const char* host, const char* path) const;
    // The PEM file of the server's certificate, to be trusted by the client.
    const std::string& CertificateFile() const { return m_certificate; }

private:
    std::string m_folder;
    std::string m_certificate;
    pid_t m_server = 0;
    int m_http_port = 0;
    int m_https_port = 0;
};

// A port on 127.0.0.1 on which nothing listens.
int ClosedPort();

}  // namespace qel

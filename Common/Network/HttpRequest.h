// Synchronous HTTP(S) requests: the request and response records, the steps that complete a
// request, the exchange itself (on libcurl) and the one-call download of a URL.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Common/AlignedBuffer.h"

namespace qel {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct NetworkRequest {
    enum Method : std::int32_t { e_post = 0, e_get = 1, e_put = 2, e_delete = 3, e_head = 4 };

    // Bounds of one exchange, so that a stalled server cannot block the caller forever.
    static constexpr std::uint32_t kDefaultConnectTimeoutMs = 30000;
    static constexpr std::uint32_t kDefaultTransferTimeoutMs = 300000;

    std::int32_t m_method = e_get;
    std::string m_url;
    std::string m_content_type;
    HttpHeaders m_headers;  // sent in list order
    std::string m_body;
    std::string m_password;
    std::string m_user_name;

    // Time to establish the connection, and time for the whole exchange; 0 means the default.
    std::uint32_t m_connect_timeout_ms = kDefaultConnectTimeoutMs;
    std::uint32_t m_transfer_timeout_ms = kDefaultTransferTimeoutMs;
    // PEM file of the certificates trusted for "https:"; empty: the system's trusted store.
    // Certificate chain and host name are always verified.
    std::string m_certificate_file;
};

// The time-outs of a download: to establish the connection, and for the whole exchange; 0
// means the default.
struct NetworkTimeouts {
    std::uint32_t connect_ms = NetworkRequest::kDefaultConnectTimeoutMs;
    std::uint32_t transfer_ms = NetworkRequest::kDefaultTransferTimeoutMs;
};

struct NetworkResponse {
    std::int32_t m_status = 0;  // 0 when no request was sent
    HttpHeaders m_headers;      // of the final answer, in the order received
    std::string m_body;
    std::string m_status_message;
};

// Fills the record (copying everything), then applies PrepareRequest and AddBasicAuthorization.
void BuildRequest(NetworkRequest& request, std::int32_t method, const std::string& url,
                  const std::string& user_name, const std::string& password,
                  const std::string& body, const HttpHeaders& headers,
                  const std::string& content_type);

// Prefixes "https://" to a URL without "://", and adds "Content-Type" when both the body and
// the content type are set.
void PrepareRequest(NetworkRequest& request);

// Adds "Authorization: Basic ..." when both the user name and the password are set.
void AddBasicAuthorization(NetworkRequest& request);

// Performs the request, following redirects, and returns the final answer. An unknown method
// sends nothing and gives the empty response. Network, TLS and URL failures raise
// std::runtime_error. libcurl is opened by the first request that sends; when it cannot be, the
// request raises "The library could not be loaded".
NetworkResponse Request(const NetworkRequest& request);

// Downloads the URL with GET into `out`, within the time-outs. Raises std::runtime_error "HTTP
// error <status>" for any status but 200 and "Resource is empty" for an empty body, and passes
// the errors of Request (a time-out among them); `out` is unchanged on failure.
void FetchURL(const std::string& url, AlignedBuffer<16>& out,
              const NetworkTimeouts& timeouts = NetworkTimeouts());

}  // namespace qel

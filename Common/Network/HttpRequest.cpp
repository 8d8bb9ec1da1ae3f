// Building requests and downloading a URL; the exchange itself is in CurlRequest.cpp.
#include "Common/Network/HttpRequest.h"

#include <cstring>
#include <stdexcept>

#include "Common/Base64.h"
#include "Common/ExceptionKinds.h"

namespace qel {

void BuildRequest(NetworkRequest& request, std::int32_t method, const std::string& url,
                  const std::string& user_name, const std::string& password,
                  const std::string& body, const HttpHeaders& headers,
                  const std::string& content_type) {
    request.m_method = method;
    request.m_url = url;
    request.m_user_name = user_name;
    request.m_password = password;
    request.m_body = body;
    request.m_headers = headers;
    request.m_content_type = content_type;
    // Runs once the fields are set, since both steps read them. Both append to m_headers, so
    // running either again on the same record can add its header twice; the assignment above drops
    // whatever an earlier build left. Time-outs and certificate file keep their values.
    PrepareRequest(request);
    AddBasicAuthorization(request);
}

void PrepareRequest(NetworkRequest& request) {
    if (request.m_url.find("://") == std::string::npos) {
        request.m_url.insert(0, "https://");
    }
    // Without a header from here, a POST or PUT still gets the default type in BuildHeaderList,
    // unless its list names one.
    if (!request.m_body.empty() && !request.m_content_type.empty()) {
        request.m_headers.emplace_back("Content-Type", request.m_content_type);
    }
}

void AddBasicAuthorization(NetworkRequest& request) {
    if (request.m_user_name.empty() || request.m_password.empty()) {
        return;
    }
    // User "user" with password "pw" is encoded as the single text "user:pw".
    const std::string credentials = request.m_user_name + ":" + request.m_password;
    request.m_headers.emplace_back("Authorization",
                                   "Basic " + Base64Encode(credentials.data(), credentials.size()));
}

void FetchURL(const std::string& url, AlignedBuffer<16>& out, const NetworkTimeouts& timeouts) {
    NetworkRequest request;
    // max-age=0 asks caches on the way to revalidate a stored copy before answering with it.
    BuildRequest(request, NetworkRequest::e_get, url, std::string(), std::string(), std::string(),
                 HttpHeaders{{"Cache-Control", "max-age=0"}}, std::string());
    request.m_connect_timeout_ms = timeouts.connect_ms;
    request.m_transfer_timeout_ms = timeouts.transfer_ms;
    const NetworkResponse response = Request(request);
    // Redirects are already followed, so this is the final answer's status; other successes such
    // as 204 raise too.
    if (response.m_status != 200) {
        throw std::runtime_error("HTTP error " + std::to_string(response.m_status));
    }
    if (response.m_body.empty()) {
        throw std::runtime_error("Resource is empty");
    }
    // Tested on the full-width size, before the cast to 32 bits.
    if (response.m_body.size() > kMaxBlockBytes) {
        throw StorageCapacityException("response.m_body.size() <= kMaxBlockBytes", 57,
                                       "Common/Network/HttpRequest", "FetchURL",
                                       "required buffer exceeds maximum size");
    }
    const std::uint32_t size = static_cast<std::uint32_t>(response.m_body.size());
    // A buffer that already has the right size is reused and overwritten.
    if (out.GetSize() != size) {
        out.Allocate(size);
    }
    std::memcpy(out.GetData(), response.m_body.data(), size);
}

}  // namespace qel

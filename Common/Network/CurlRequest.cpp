// Request: one HTTP(S) exchange through libcurl, on the calling thread. libcurl is opened at the
// first request: linked, it and its network and TLS stacks (some twenty libraries) would be
// loaded and started by every run of a program that never makes a request.
#include <curl/curl.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "Common/Exception.h"
#include "Common/Network/HttpRequest.h"
#include "Common/SharedLibrary.h"

namespace qel {
namespace {

// At most this many redirects are followed before the request fails.
constexpr long kMaxRedirects = 20;

// Content type sent with a POST or PUT whose headers name none.
constexpr const char* kDefaultContentType = "x-application/octet-stream";

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// The functions of libcurl that a request calls.
struct CurlFunctions {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// The functions, found once; a library that cannot be loaded raises, and the next request tries
// again.
const CurlFunctions& Curl() {
    static const CurlFunctions functions = [] {
        static const SharedLibrary library(kCurlLibrary);
        return CurlFunctions{
            library.Function<decltype(curl_global_init)>("curl_global_init"),
            library.Function<decltype(curl_easy_init)>("curl_easy_init"),
            library.Function<decltype(curl_easy_setopt)>("curl_easy_setopt"),
            library.Function<decltype(curl_easy_perform)>("curl_easy_perform"),
            library.Function<decltype(curl_easy_getinfo)>("curl_easy_getinfo"),
            library.Function<decltype(curl_easy_strerror)>("curl_easy_strerror"),
            library.Function<decltype(curl_easy_cleanup)>("curl_easy_cleanup"),
            library.Function<decltype(curl_slist_append)>("curl_slist_append"),
            library.Function<decltype(curl_slist_free_all)>("curl_slist_free_all")};
    }();
    return functions;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { Curl().easy_cleanup(handle); }
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlDeleter>;

void InitCurlOnce() {
    static const CURLcode code = Curl().global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        throw std::runtime_error(Curl().easy_strerror(code));
    }
}

// What the callbacks collect. An exception may not cross libcurl's C frames, so a callback
// keeps it here, makes libcurl stop, and it is raised again after the transfer.
struct Exchange {
    NetworkResponse response;
    std::exception_ptr error;
};

std::string TrimBlanks(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t')) {
        ++begin;
    }
    while (end > begin &&
           (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n')) {
        --end;
    }
    return std::string(begin, end);
}

// A status line starts the headers of a new answer (after a redirect or an interim answer),
// so only the final answer's headers and reason text remain.
void TakeHeaderLine(NetworkResponse& response, const char* line, std::size_t length) {
    const char* end = line + length;
    if (length >= 5 && std::memcmp(line, "HTTP/", 5) == 0) {
        response.m_headers.clear();
        const char* code = static_cast<const char*>(std::memchr(line, ' ', length));
        const char* reason =
            code ? static_cast<const char*>(std::memchr(code + 1, ' ', end - code - 1)) : nullptr;
        response.m_status_message = reason ? TrimBlanks(reason + 1, end) : std::string();
        return;
    }
    const char* colon = static_cast<const char*>(std::memchr(line, ':', length));
    if (colon == nullptr) {
        return;  // the blank line that ends the headers
    }
    response.m_headers.emplace_back(std::string(line, colon), TrimBlanks(colon + 1, end));
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    Exchange& exchange = *static_cast<Exchange*>(user);
    try {
        TakeHeaderLine(exchange.response, data, size * count);
        return size * count;
    } catch (...) {
        exchange.error = std::current_exception();
        return 0;
    }
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    Exchange& exchange = *static_cast<Exchange*>(user);
    try {
        exchange.response.m_body.append(data, size * count);
        return size * count;
    } catch (...) {
        exchange.error = std::current_exception();
        return 0;
    }
}

bool NamesHeader(const HttpHeaders& headers, const char* name) {
    for (const auto& header : headers) {
        if (strcasecmp(header.first.c_str(), name) == 0) {
            return true;
        }
    }
    return false;
}

CurlList BuildHeaderList(const NetworkRequest& request, bool sends_body) {
    CurlList list;
    auto add = [&list](const std::string& line) {
        curl_slist* longer = Curl().slist_append(list.get(), line.c_str());
        if (longer == nullptr) {
            throw std::bad_alloc();
        }
        list.release();
        list.reset(longer);
    };
    for (const auto& header : request.m_headers) {
        // libcurl removes a header given as "Name:"; "Name;" sends it with an empty value.
        add(header.second.empty() ? header.first + ";" : header.first + ": " + header.second);
    }
    if (sends_body && !NamesHeader(request.m_headers, "Content-Type")) {
        add(std::string("Content-Type: ") + kDefaultContentType);
    }
    return list;
}

template <class tValue>
void SetOption(CURL* handle, CURLoption option, tValue value) {
    const CURLcode code = Curl().easy_setopt(handle, option, value);
    if (code != CURLE_OK) {
        throw std::runtime_error(Curl().easy_strerror(code));
    }
}

// libcurl takes a long; where long is 32 bits wide, longer time-outs are cut to its largest
// value (about 24 days) instead of wrapping to a negative number, which libcurl refuses.
long TimeoutMs(std::uint32_t value, std::uint32_t fallback) {
    const std::uint64_t ms = value != 0 ? value : fallback;
    return static_cast<long>(
        std::min<std::uint64_t>(ms, static_cast<std::uint64_t>(std::numeric_limits<long>::max())));
}

NetworkResponse PerformRequest(const NetworkRequest& request) {
    const std::int32_t method = request.m_method;
    if (method < NetworkRequest::e_post || method > NetworkRequest::e_head) {
        return NetworkResponse();
    }
    // libcurl reads the URL up to its first zero byte, which would request another resource.
    if (request.m_url.find('\0') != std::string::npos) {
        throw std::runtime_error("Malformed URL: it holds a zero byte");
    }
    InitCurlOnce();
    CurlHandle handle(Curl().easy_init());
    if (!handle) {
        throw std::runtime_error("Cannot create an HTTP client");
    }
    CURL* curl = handle.get();
    char error_text[CURL_ERROR_SIZE] = {};
    Exchange exchange;

    SetOption(curl, CURLOPT_ERRORBUFFER, error_text);
    SetOption(curl, CURLOPT_URL, request.m_url.c_str());
    SetOption(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SetOption(curl, CURLOPT_FOLLOWLOCATION, 1L);
    SetOption(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    SetOption(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    SetOption(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.m_certificate_file.empty()) {
        SetOption(curl, CURLOPT_CAINFO, request.m_certificate_file.c_str());
    }
    SetOption(curl, CURLOPT_CONNECTTIMEOUT_MS,
              TimeoutMs(request.m_connect_timeout_ms, NetworkRequest::kDefaultConnectTimeoutMs));
    SetOption(curl, CURLOPT_TIMEOUT_MS,
              TimeoutMs(request.m_transfer_timeout_ms, NetworkRequest::kDefaultTransferTimeoutMs));
    // Time-outs by signal are unsafe with several threads.
    SetOption(curl, CURLOPT_NOSIGNAL, 1L);
    SetOption(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    SetOption(curl, CURLOPT_HEADERDATA, &exchange);
    SetOption(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    SetOption(curl, CURLOPT_WRITEDATA, &exchange);

    const bool sends_body = method == NetworkRequest::e_post || method == NetworkRequest::e_put;
    if (sends_body) {
        SetOption(curl, CURLOPT_POST, 1L);
        SetOption(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                  static_cast<curl_off_t>(request.m_body.size()));
        SetOption(curl, CURLOPT_POSTFIELDS, request.m_body.data());
        if (method == NetworkRequest::e_put) {
            SetOption(curl, CURLOPT_CUSTOMREQUEST, "PUT");
        }
    } else if (method == NetworkRequest::e_delete) {
        SetOption(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else if (method == NetworkRequest::e_head) {
        SetOption(curl, CURLOPT_NOBODY, 1L);
    }
    const CurlList headers = BuildHeaderList(request, sends_body);
    SetOption(curl, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = Curl().easy_perform(curl);
    if (exchange.error) {
        std::rethrow_exception(exchange.error);
    }
    if (code != CURLE_OK) {
        throw std::runtime_error(error_text[0] != 0 ? error_text : Curl().easy_strerror(code));
    }
    long status = 0;
    Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    exchange.response.m_status = static_cast<std::int32_t>(status);
    return std::move(exchange.response);
}

}  // namespace

NetworkResponse Request(const NetworkRequest& request) {
    try {
        return PerformRequest(request);
    } catch (const std::exception&) {
        throw;
    } catch (...) {
        throw Common::FormatException(
            "false", 150, "Common/Network/Cpp-NetLib/BoostNetworkImpl", "Request",
            "Network communication failure. Please check your internet connection.");
    }
}

}  // namespace qel

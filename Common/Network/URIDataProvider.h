// The bytes behind a URI, handed out as an input filter: "file:" URIs through the file filter,
// "data:" URIs from their own text, "http:", "https:" and "blob" URIs through an HTTP download.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Common/Network/HttpRequest.h"
#include "Common/StringRef.h"
#include "Filters/DataProvider.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"

namespace qel {

// Its only state is the time-outs of its downloads, so GetDataForPath may run on several
// threads at once.
class URIDataProvider final : public Filters::iDataProvider {
public:
    // The one instance, made before main and destroyed at exit; callers may recognise it by
    // its address.
    static URIDataProvider& GetInstance() { return s_instance; }

    // `uri` (null counts as the empty text) is parsed with URI::e_file_drive_path. Raises
    // Common::Exception for a URI without a scheme, with a scheme it cannot read, and for a
    // "file:" URI with a host other than "localhost"; the file filter, the data URI and the
    // base64 decoder raise their own errors. A download that fails (a time-out, a status other
    // than 200, an empty body, a network or TLS failure) raises "Could not download '<uri>':
    // <cause>"; a lack of memory passes.
    std::unique_ptr<Filters::Filter> GetDataForPath(const char* uri) override;

    // The time-outs of the downloads (NetworkTimeouts' defaults until set). May be set while
    // other threads download; a download takes the values in force when it starts.
    void SetTimeouts(const NetworkTimeouts& timeouts);
    NetworkTimeouts GetTimeouts() const;

private:
    constexpr URIDataProvider() = default;

    std::atomic<std::uint32_t> m_connect_timeout_ms{NetworkRequest::kDefaultConnectTimeoutMs};
    std::atomic<std::uint32_t> m_transfer_timeout_ms{NetworkRequest::kDefaultTransferTimeoutMs};

    static URIDataProvider s_instance;
};

// A new input filter over a copy of the bytes.
std::unique_ptr<Filters::ExtSharedBufInputFilter> MakeBufferInputFilter(StringRef bytes);

}  // namespace qel

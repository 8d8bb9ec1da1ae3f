/*
 * Turns the text of a URI into a filter that reads its bytes. GetDataForPath parses the text and
 * chooses by scheme: a file gets a filter that reads it directly, while data URIs and downloads
 * are first gathered whole in memory. Those bytes pass through MakeBufferInputFilter, which copies
 * them into a reference-counted buffer handed to the filter, so the result does not depend on the
 * caller's text or on local buffers. Downloads run through FetchURL on the calling thread, under
 * the time-outs held by the provider.
 */
#include "Common/Network/URIDataProvider.h"

#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "Common/Network/HttpRequest.h"
#include "Common/RefCountedBuffer.h"
#include "Common/URI.h"
#include "Common/UString.h"
#include "Filters/StdFile.h"

namespace qel {

namespace {

constexpr const char* kFile = "Common/URIUtil";
constexpr std::uint32_t kFileBufferSize = 65536;

std::unique_ptr<Filters::Filter> OpenFileURI(const URI& uri) {
    if (!uri.Authority().IsEmpty() && uri.Authority() != StringRef("localhost")) {
        throw Common::FormatException("uri.Authority().empty() || uri.Authority() == \"localhost\"",
                                      194, kFile, "GetDataForPath",
                                      "File URI must use localhost or empty hostname: '%s'.",
                                      uri.AsStringRef().ToString().c_str());
    }
    return std::make_unique<Filters::StdFile>(UString(uri.Path()), Filters::StdFile::e_read_mode,
                                              kFileBufferSize);
}

std::unique_ptr<Filters::Filter> DecodeDataURI(StringRef text) {
    const DataURI data_uri(text);
    if (!data_uri.IsBase64()) {
        return MakeBufferInputFilter(data_uri.Data());
    }
    FlexStringStream<0> decoded;
    // The bytes must be copied before return, because data_uri and decoded end with this function.
    return MakeBufferInputFilter(Base64Decoded(data_uri.Data(), decoded));
}

// The cause of a failed download, as its error tells it.
const char* CauseOf(const std::exception& error) {
    // The pointer form of dynamic_cast gives null for a foreign exception type, which then falls
    // back to what().
    const auto* own = dynamic_cast<const Common::Exception*>(&error);
    return own != nullptr ? own->GetMessage() : error.what();
}

// The downloaded bytes. A download that fails for any reason but a lack of memory raises with
// the URI and the cause: an empty filter would pass for an empty resource.
std::unique_ptr<Filters::Filter> Download(const URI& uri, const NetworkTimeouts& timeouts) {
    const std::string text = uri.AsStringRef().ToString();
    AlignedBuffer<16> body;
    try {
        FetchURL(text, body, timeouts);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so this handler has to stand before the
        // general one; otherwise a lack of memory would be reported as a failed download.
        throw;
    } catch (const Common::BadAllocException&) {
        throw;
    } catch (const std::exception& e) {
        // For a 404 answer the cause reads "HTTP error 404".
        throw Common::FormatException("false", 212, kFile, "GetDataForPath",
                                      "Could not download '%s': %s", text.c_str(), CauseOf(e));
    }
    return MakeBufferInputFilter(
        StringRef(reinterpret_cast<const char*>(body.GetData()), body.GetSize()));
}

}  // namespace

// The constexpr constructor lets this be initialised at compile time, so initialisers of other
// static objects can already use it.
URIDataProvider URIDataProvider::s_instance;

std::unique_ptr<Filters::Filter> URIDataProvider::GetDataForPath(const char* uri_text) {
    const URI uri(StringRef(uri_text), URI::e_file_drive_path);
    // Tested before the switch, so that a missing scheme gets its own message.
    if (uri.IsSchemeEmpty()) {
        throw Common::FormatException("!uri.Scheme().empty()", 184, kFile, "GetDataForPath",
                                      "URI is missing a scheme.");
    }
    switch (uri.SchemeCode()) {
        case e_file_scheme:
            return OpenFileURI(uri);
        case e_data_scheme:
            return DecodeDataURI(uri.AsStringRef());
        case e_http_scheme:
        case e_https_scheme:
        case e_blob_scheme:
            return Download(uri, GetTimeouts());
        default:
            throw Common::FormatException("false", 201, kFile, "GetDataForPath",
                                          "Unrecognized URI scheme: '%s'.",
                                          uri.Scheme().ToString().c_str());
    }
}

void URIDataProvider::SetTimeouts(const NetworkTimeouts& timeouts) {
    // Relaxed order is enough because no other data is published through these values. The two are
    // stored separately: a download that starts between the stores takes the new connect time with
    // the old transfer time. A 0 is kept as it is and becomes the default in TimeoutMs.
    m_connect_timeout_ms.store(timeouts.connect_ms, std::memory_order_relaxed);
    m_transfer_timeout_ms.store(timeouts.transfer_ms, std::memory_order_relaxed);
}

NetworkTimeouts URIDataProvider::GetTimeouts() const {
    NetworkTimeouts timeouts;
    timeouts.connect_ms = m_connect_timeout_ms.load(std::memory_order_relaxed);
    timeouts.transfer_ms = m_transfer_timeout_ms.load(std::memory_order_relaxed);
    return timeouts;
}

std::unique_ptr<Filters::ExtSharedBufInputFilter> MakeBufferInputFilter(StringRef bytes) {
    RefCountedPtr<RefCountedLargeBuffer> buffer = RefCountedLargeBuffer::Create(bytes.Length());
    // A null result becomes an exception here. Download calls this outside its try block, so the
    // error is not reworded as a download failure.
    if (!buffer) {
        throw Common::BadAllocException("buffer", 0, kFile, "MakeBufferInputFilter",
                                        "Bad Allocation", bytes.Length());
    }
    // memcpy needs valid pointers even for zero bytes, and an empty range may have none.
    if (!bytes.IsEmpty()) {
        std::memcpy(buffer->Data(), bytes.Data(), bytes.Length());
    }
    return std::make_unique<Filters::ExtSharedBufInputFilter>(std::move(buffer));
}

}  // namespace qel

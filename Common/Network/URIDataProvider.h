// The bytes behind a URI, handed out as an input filter: "file:" URIs through the file filter,
// "data:" URIs from their own text, "http:", "https:" and "blob" URIs through an HTTP download.
#pragma once

#include <memory>

#include "Common/StringRef.h"
#include "Filters/DataProvider.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"

namespace qel {

// Has no state, so GetDataForPath may run on several threads at once.
class URIDataProvider final : public Filters::iDataProvider {
public:
    // The one instance, made before main and destroyed at exit; callers may recognise it by
    // its address.
    static URIDataProvider& GetInstance() { return s_instance; }

    // `uri` (null counts as the empty text) is parsed with URI::e_file_drive_path. Raises
    // Common::Exception for a URI without a scheme, with a scheme it cannot read, and for a
    // "file:" URI with a host other than "localhost"; the file filter, the data URI and the
    // base64 decoder raise their own errors. A download that fails gives an empty filter.
    std::unique_ptr<Filters::Filter> GetDataForPath(const char* uri) override;

private:
    constexpr URIDataProvider() = default;

    static URIDataProvider s_instance;
};

// A new input filter over a copy of the bytes.
std::unique_ptr<Filters::ExtSharedBufInputFilter> MakeBufferInputFilter(StringRef bytes);

}  // namespace qel

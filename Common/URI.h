// URIs taken apart into scheme, authority and path (percent-decoded), with flags for texts that
// are really file-system paths, and the pieces of "data:" URIs.
#pragma once

#include <cstdint>
#include <optional>

#include "Common/FlexStringStream.h"
#include "Common/SmallString.h"
#include "Common/StringRef.h"

namespace qel {

// The codes of the schemes the library reads resources from; every other scheme, and none,
// has the code e_unknown_scheme.
enum URISchemeCode : std::int32_t {
    e_unknown_scheme = 0,
    e_file_scheme = 1,
    e_http_scheme = 2,
    e_https_scheme = 3,
    e_data_scheme = 4,
    e_blob_scheme = 5,
};

// The code of a scheme, compared after Unicode lower-casing ("HTTP" is e_http_scheme). A scheme
// that is not valid UTF-8 raises the error of the lower-casing.
std::int32_t GetSchemeCode(StringRef scheme);

// Accepts every text: malformed parts give empty views, an invalid percent escape in the path
// gives the empty path. The query and the fragment are not kept. The views point into the URI's
// own copy of the text (or into its decoded path), so a URI is neither copied nor moved.
class URI {
public:
    enum Flags : std::uint32_t {
        // For "file:", a path like "/C:..." loses its leading "/".
        e_file_drive_path = 1,
        // For "file:", a "//" after the ":" is skipped, but no authority is taken.
        e_file_without_authority = 2,
        // A one-letter scheme is a drive letter: the whole text is then the path.
        e_drive_letter_is_path = 4,
    };

    // `flags`: a combination of Flags.
    URI(StringRef text, std::uint32_t flags);
    URI(const URI&) = delete;
    URI& operator=(const URI&) = delete;

    // As written, without the ":".
    StringRef Scheme() const { return m_scheme; }
    bool IsSchemeEmpty() const { return m_scheme.IsEmpty(); }
    // A URISchemeCode.
    std::int32_t SchemeCode() const { return m_scheme_code; }
    // The text after "//" up to the next "/".
    StringRef Authority() const { return m_authority; }
    StringRef Path() const { return m_path; }
    // The whole text as given.
    StringRef AsStringRef() const { return m_text.AsStringRef(); }

private:
    // The raw path itself when it holds no "%", else its decoded form.
    StringRef DecodePath(StringRef raw_path);

    SmallString<128> m_text;
    StringRef m_scheme;
    std::int32_t m_scheme_code = e_unknown_scheme;
    StringRef m_authority;
    StringRef m_path;
    // Made only for a path with escapes; a URI decodes one path.
    std::optional<FlexStringStream<128>> m_decoded_path;
};

// "data:" media type [";base64"] "," data. Raises Common::Exception "Invalid data URI" for a
// URI with an authority or without ",". The scheme itself is not checked.
class DataURI : public URI {
public:
    explicit DataURI(StringRef text);

    // The text between the ":" and the first ",", without a final ";base64".
    StringRef MediaType() const { return m_media_type; }
    bool IsBase64() const { return m_is_base64; }
    // Everything after the first "," (percent-decoded).
    StringRef Data() const { return m_data; }

private:
    StringRef m_media_type;
    bool m_is_base64 = false;
    StringRef m_data;
};

}  // namespace qel

/*
 * Takes a URI apart from left to right with a shrinking view: a scheme up to a ":" that comes
 * before any "/", an authority after "//", then the path up to "?" or "#". The constructor copies
 * the text before cutting, so the pieces stay valid as long as the object. A path with escapes is
 * decoded into a member of the object, and the data form then splits that finished path once more
 * at its first comma.
 */
#include "Common/URI.h"

#include <map>
#include <string>

#include "Common/Exception.h"

namespace qel {

namespace {

constexpr const char* kFile = "Common/URIUtil";

bool IsAsciiLetter(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// "/", an ASCII letter and ":" (a path of more than two bytes).
bool StartsWithSlashAndDriveLetter(StringRef path) {
    return path.Length() > 2 && path.StartsWith('/') && IsAsciiLetter(path.Data()[1]) &&
           path.Data()[2] == ':';
}

}  // namespace

std::int32_t GetSchemeCode(StringRef scheme) {
    // Built once, on first use; only read afterwards.
    static const std::map<std::string, std::int32_t> kCodes = {
        {"blob", e_blob_scheme}, {"data", e_data_scheme},   {"file", e_file_scheme},
        {"http", e_http_scheme}, {"https", e_https_scheme},
    };
    FlexStringStream<128> lowered;
    const auto found = kCodes.find(scheme.ToLowerUtf8(lowered).ToString());
    return found != kCodes.end() ? found->second : e_unknown_scheme;
}

URI::URI(StringRef text, std::uint32_t flags) : m_text(text) {
    const StringRef whole = m_text.AsStringRef();
    StringRef rest = whole;
    const StringRef scheme = rest.TakeUntilAnyOf(":/");
    const bool is_drive_letter = (flags & e_drive_letter_is_path) != 0 && scheme.Length() == 1 &&
                                 IsAsciiLetter(scheme.Front());
    // The ":" is already consumed when the drive-letter test fails the condition, hence the reset
    // to the whole text below: "C:/a" then keeps its "C:".
    if (rest.ConsumePrefix(':') && !is_drive_letter) {
        m_scheme = scheme;
        m_scheme_code = GetSchemeCode(scheme);
        const bool keeps_no_authority =
            m_scheme_code == e_file_scheme && (flags & e_file_without_authority) != 0;
        if (rest.ConsumePrefix("//") && !keeps_no_authority) {
            m_authority = rest.TakeUntil('/');
        }
    } else {
        rest = whole;
    }
    m_path = DecodePath(rest.TakeUntilAnyOf("?#"));
    if (m_scheme_code == e_file_scheme && (flags & e_file_drive_path) != 0 &&
        StartsWithSlashAndDriveLetter(m_path)) {
        m_path.RemovePrefix(1);
    }
}

StringRef URI::DecodePath(StringRef raw_path) {
    if (!raw_path.Contains('%')) {
        return raw_path;
    }
    m_decoded_path.emplace();
    return PercentDecode(raw_path, *m_decoded_path);
}

DataURI::DataURI(StringRef text) : URI(text, e_file_drive_path) {
    if (!Authority().IsEmpty()) {
        throw Common::FormatException("Authority().empty()", 119, kFile, "DataURI",
                                      "Invalid data URI");
    }
    StringRef path = Path();
    // From "data:text/plain;base64,QUJD" this takes "text/plain;base64"; the suffix is cut at the
    // end, leaving "text/plain" and the data "QUJD".
    m_media_type = path.TakeUntil(',');
    if (!path.ConsumePrefix(',')) {
        throw Common::FormatException("path.Consume(',')", 122, kFile, "DataURI",
                                      "Invalid data URI");
    }
    m_data = path;
    m_is_base64 = m_media_type.ConsumeSuffix(";base64");
}

}  // namespace qel

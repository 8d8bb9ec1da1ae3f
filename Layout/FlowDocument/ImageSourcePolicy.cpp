/*
 * Reads the bytes of a named image, choosing the route by the provider passed to Read. Without a
 * provider the name is a file path; with the built-in URI provider the scheme decides, and "file:"
 * URIs join the file route; another provider is asked directly. File routes go through AllowsFile
 * before ReadFile, and the other routes end in ReadFrom. The byte limit applies on each route, and
 * a refusal and a failed read both come back as false.
 */
#include "Layout/FlowDocument/ImageSourcePolicy.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "Common/Exception.h"
#include "Common/Network/URIDataProvider.h"
#include "Filters/FilterReader.h"

namespace qel {
namespace Layout {

namespace {

// The scheme of a URI in lower case, empty when the text has none.
std::string SchemeOf(const std::string& uri) {
    const std::size_t colon = uri.find(':');
    if (colon == std::string::npos || colon < 2) {
        // No scheme, or a one-letter drive name.
        return std::string();
    }
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        // std::isalnum and std::tolower need a value in the unsigned char range; a negative char
        // would be undefined behaviour.
        const unsigned char c = static_cast<unsigned char>(uri[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return std::string();
        }
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

// The path of a "file:" URI ("file:///p", "file://localhost/p" or "file:/p"), empty for
// another host or form.
std::string FileUriPath(const std::string& uri) {
    std::string rest = uri.substr(5);
    if (rest.compare(0, 2, "//") == 0) {
        rest = rest.substr(2);
        if (rest.compare(0, 9, "localhost") == 0) {
            rest = rest.substr(9);
        }
        if (rest.empty() || rest[0] != '/') {
            return std::string();
        }
    }
    if (rest.empty() || rest[0] != '/' || rest.find('%') != std::string::npos) {
        // Percent-escapes are refused rather than decoded twice by two readers.
        return std::string();
    }
    return rest;
}

// Whether `path` is `folder` or lies below it (both resolved).
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compares whole path components rather than characters, so "/a/images/x" is not inside
    // "/a/img".
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) {
            continue;
        }
        if (p == path.end() || *p != *f) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ImageSourcePolicy::AllowFolder(const std::string& folder) {
    // The folder must exist when this is called: canonical fails for a missing one, and it is then
    // left out without notice.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(folder, error);
    if (!error) {
        m_folders.push_back(resolved.string());
    }
}

bool ImageSourcePolicy::Read(StringRef name, Filters::iDataProvider* provider,
                             std::vector<std::uint8_t>& buffer) const {
    buffer.clear();
    const std::string text = name.ToString();
    // ReadFrom passes the name on as a C string, which would end at an embedded null character and
    // differ from the text checked here.
    if (text.empty() || text.find('\0') != std::string::npos) {
        return false;
    }
    bool read = false;
    if (provider == nullptr) {
        std::string resolved;
        // ReadFile gets the resolved path, so the path opened is the one that was compared with
        // the folders.
        read = AllowsFile(text, resolved) && ReadFile(resolved, buffer);
    } else if (provider == &URIDataProvider::GetInstance()) {
        if (SchemeOf(text) == "file") {
            std::string resolved;
            const std::string path = FileUriPath(text);
            read = !path.empty() && AllowsFile(path, resolved) && ReadFile(resolved, buffer);
        } else {
            read = AllowsUri(text) && ReadFrom(*provider, text, buffer);
        }
    } else {
        read = ReadFrom(*provider, text, buffer);
    }
    // ReadFrom may have appended some pieces before it failed or met the limit.
    if (!read) {
        buffer.clear();
    }
    return read;
}

// Directories and other non-regular files are refused, and with no folder listed nothing passes.
// The resolved path is set only on success.
bool ImageSourcePolicy::AllowsFile(const std::string& path, std::string& resolved) const {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(canonical, error)) {
        return false;
    }
    for (const std::string& folder : m_folders) {
        if (IsInside(canonical, folder)) {
            resolved = canonical.string();
            return true;
        }
    }
    return false;
}

// "file" is not accepted here, as Read handles that scheme earlier. A name without a scheme is
// refused even when remote URIs are on.
bool ImageSourcePolicy::AllowsUri(const std::string& uri) const {
    const std::string scheme = SchemeOf(uri);
    if (scheme == "data") {
        return true;
    }
    return m_remote_allowed && (scheme == "http" || scheme == "https");
}

bool ImageSourcePolicy::ReadFile(const std::string& path, std::vector<std::uint8_t>& buffer) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure. The limit is checked before the resize, so an oversized file
    // allocates nothing.
    if (size < 0 || static_cast<std::uint64_t>(size) > m_max_bytes) {
        return false;
    }
    in.seekg(0, std::ios::beg);
    buffer.resize(static_cast<std::size_t>(size));
    return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(buffer.data()), size));
}

bool ImageSourcePolicy::ReadFrom(Filters::iDataProvider& provider, const std::string& name,
                                 std::vector<std::uint8_t>& buffer) const {
    try {
        std::unique_ptr<Filters::Filter> filter = provider.GetDataForPath(name.c_str());
        if (!filter) {
            return false;
        }
        // The reader works on a raw pointer to the filter, so the filter is declared first and
        // destroyed last.
        Filters::FilterReader reader(filter.get());
        std::uint8_t piece[16384];
        for (;;) {
            const std::uint32_t n = reader.Read(piece, sizeof(piece));
            if (n == 0) {
                break;
            }
            // Checked before appending, so the buffer never passes the limit: with a limit of
            // 20000, a second full piece would make 32768 and is refused.
            if (buffer.size() + n > m_max_bytes) {
                return false;
            }
            buffer.insert(buffer.end(), piece, piece + n);
        }
        return true;
    } catch (const Common::Exception&) {
        return false;
    }
}

}  // namespace Layout
}  // namespace qel

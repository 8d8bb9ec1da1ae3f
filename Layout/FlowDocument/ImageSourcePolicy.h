// Where the bytes of a named image may come from. Names in markup and templates come from
// outside, so by default only bytes in memory and "data:" URIs are read; files are read only
// inside folders the caller lists, and remote URIs only when the caller switches them on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/StringRef.h"

namespace qel {

namespace Filters {
class iDataProvider;
}

namespace Layout {

class ImageSourcePolicy {
public:
    // The most bytes an image file or URI may give by default: 64 MiB.
    static constexpr std::uint32_t kDefaultMaxBytes = 64u << 20;

    // Lets files below `folder` (and the folder's own files) be read, by plain name or "file:"
    // URI; the folder is compared by its resolved path, so links cannot lead out of it.
    void AllowFolder(const std::string& folder);
    // Whether "http:" and "https:" URIs may be read (false by default).
    void SetRemoteAllowed(bool allowed) { m_remote_allowed = allowed; }
    bool IsRemoteAllowed() const { return m_remote_allowed; }
    // The most bytes one image may give; more is refused.
    void SetMaxBytes(std::uint32_t bytes) { m_max_bytes = bytes; }
    std::uint32_t GetMaxBytes() const { return m_max_bytes; }

    // Reads the bytes that `name` stands for into `buffer`: through the built-in URI provider
    // when `provider` is it (for the URIs the policy allows), through a caller's own provider
    // as it answers, or, without provider, from the file of that name when it lies in an
    // allowed folder. False, with the buffer empty, when the policy refuses the name, nothing
    // can be opened, reading raises, or the bytes exceed the limit.
    bool Read(StringRef name, Filters::iDataProvider* provider,
              std::vector<std::uint8_t>& buffer) const;

private:
    // Whether the file's resolved path lies in an allowed folder.
    bool AllowsFile(const std::string& path, std::string& resolved) const;
    // Whether the URI's scheme (and for "file:" its path) is allowed.
    bool AllowsUri(const std::string& uri) const;
    bool ReadFile(const std::string& path, std::vector<std::uint8_t>& buffer) const;
    bool ReadFrom(Filters::iDataProvider& provider, const std::string& name,
                  std::vector<std::uint8_t>& buffer) const;

    std::vector<std::string> m_folders;
    std::uint32_t m_max_bytes = kDefaultMaxBytes;
    bool m_remote_allowed = false;
};

}  // namespace Layout
}  // namespace qel

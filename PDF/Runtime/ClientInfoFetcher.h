// Platform information: where temporary files go, where a cache may live, where the library's
// resources are and where the system keeps its fonts. One process-wide provider answers; the
// runtime owns it.
#pragma once

#include "Common/UString.h"

namespace qel {
namespace PDF {

class iClientInfoFetcher {
public:
    virtual ~iClientInfoFetcher() = default;
    virtual UString GetResourcesFolder() const = 0;
    virtual UString GetTempPath() const = 0;
    virtual UString GetCachePath() const = 0;
    virtual UString GetSystemFontsPath() const = 0;
};

class DefaultInfoFetcher : public iClientInfoFetcher {
public:
    UString GetResourcesFolder() const override { return GetDefaultResourcesFolder(); }
    // The empty string.
    virtual UString GetDefaultResourcesFolder() const;
};

class LinuxInfoFetcher : public DefaultInfoFetcher {
public:
    // "TMPDIR", read at each call and taken unchanged as ASCII text; "/tmp/" when it is not set.
    UString GetTempPath() const override;
    // The temporary folder.
    UString GetCachePath() const override { return GetTempPath(); }
    // "/usr/share/fonts/".
    UString GetSystemFontsPath() const override;
};

// The slot of the provider pointer: the first call of the process puts a LinuxInfoFetcher there;
// the internal start installs a new one whenever the slot is empty.
iClientInfoFetcher*& GetClientInfoFetcher();

}  // namespace PDF
}  // namespace qel

// The process-wide registry of security handlers: it makes the handler for the /Filter name of
// an encryption dictionary. At creation it knows "Standard" only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

struct SecHdlrNumbers;

class SecurityManager {
public:
    // Makes a handler for (filter name, key length in bits, V, custom data), or none.
    using Factory = std::unique_ptr<SecurityHandler> (*)(const std::string& filter_name,
                                                         std::int32_t length_bits,
                                                         std::int32_t version, void* custom_data);

    struct Registration {
        std::string m_display_name;
        Factory m_factory;
    };

    // The registry, made on first use under a process-wide mutex.
    static SecurityManager& Instance();
    // Destroys the registry (the library's terminate sequence); the next Instance() makes a new
    // one.
    static void DestroyInstance();

    // The factory of the "Standard" registration: a DefaultSecurityHandler whose revision is
    // guessed from V until Initialize reads /R.
    static std::unique_ptr<SecurityHandler> StdSecurityHandlerFactory(
        const std::string& filter_name, std::int32_t length_bits, std::int32_t version,
        void* custom_data);

    // Replaces a registration of the same name.
    void RegisterSecurityHandler(const std::string& filter_name, Registration registration);

    // A new handler for the filter name, given /R, /V and /Length of the dictionary. Throws when
    // the name is not registered; gives none when `standard_only` is set and the registration's
    // factory is not the standard one.
    std::unique_ptr<SecurityHandler> GetSecurityHandler(const std::string& filter_name,
                                                        const SecHdlrNumbers& numbers,
                                                        void* custom_data,
                                                        bool standard_only) const;

private:
    SecurityManager();

    // Ordered by the bytes of the names.
    std::map<std::string, Registration> m_registrations;
};

}  // namespace SDF
}  // namespace qel

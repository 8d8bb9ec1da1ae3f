// The encryption handler of a document, as the reader and the object table use it: it decrypts
// the strings and streams read from the input, is copied to keep the state a file was read with,
// and tells whether its settings changed since the last save. A document without a handler
// decrypts nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"

namespace qel {
namespace Filters {
class Filter;
}

namespace SDF {

class SecurityHandler {
public:
    virtual ~SecurityHandler();

    // A new handler with the same state; the caller owns it.
    virtual std::unique_ptr<SecurityHandler> Clone() const = 0;
    // Whether the settings changed since the last save (which clears the flag).
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
    // Replaces the bytes of a string read from the definition of object obj_num, generation
    // gen_num by their decrypted form.
    virtual void DecryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                               std::uint16_t gen_num) = 0;
    // A filter that delivers the decrypted bytes of `source` (which it takes over) for the
    // stream data of object obj_num, generation gen_num.
    virtual std::unique_ptr<Filters::Filter> CreateDecryptFilter(
        std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num,
        std::uint16_t gen_num) = 0;

protected:
    SecurityHandler() = default;
};

}  // namespace SDF
}  // namespace qel

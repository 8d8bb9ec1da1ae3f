/*
 * Puts a Flate decoder, which takes ownership of its source, on top of a filter that reads the
 * caller's memory.
 */
#include "PDF/FlateBlob.h"

#include "Filters/ExtBufInputFilter.h"
#include "Filters/FlateDecode.h"

namespace qel {
namespace PDF {

std::unique_ptr<Filters::Filter> OpenFlateBlob(const std::uint8_t* bytes, std::uint32_t length) {
    // For length 0 the pointer is replaced by null, whatever was passed.
    auto source =
        std::make_unique<Filters::ExtBufInputFilter>(length != 0 ? bytes : nullptr, length);
    return std::make_unique<Filters::FlateDecode>(std::move(source), 4096);
}

}  // namespace PDF
}  // namespace qel

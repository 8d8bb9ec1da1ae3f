// Compiled-in compressed data (the colour subsystem's default ICC profiles) read as a stream.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/Filter.h"

namespace qel {
namespace PDF {

// A Flate decoder (4096-byte working buffer) over the bytes, which are not copied and must stay
// alive while the decoder reads; the caller owns the decoder.
std::unique_ptr<Filters::Filter> OpenFlateBlob(const std::uint8_t* bytes, std::uint32_t length);

}  // namespace PDF
}  // namespace qel

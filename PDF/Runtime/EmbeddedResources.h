// The built-in resources document as bytes of the program: a PDF file made at build time by
// scripts/make-resources-pdf.py (predefined CMaps, the 14 standard fonts, the form-script
// library) and placed in the program's read-only data.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {

struct EmbeddedData {
    const std::uint8_t* data;
    std::uint32_t length;
};

// The bytes are never copied and never freed.
EmbeddedData GetEmbeddedResources();

}  // namespace PDF
}  // namespace qel

// The QR codes of images: a text encoded at an error-correction level into the dark and light
// modules of the smallest code that holds it, behind a layer of our own over the encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qel {
namespace Layout {

// The modules of a QR code, row by row.
class QRCodeModules {
public:
    QRCodeModules(std::int32_t size, std::vector<bool> dark)
        : m_size(size), m_dark(std::move(dark)) {}
    // The side in modules.
    std::int32_t Size() const { return m_size; }
    // Whether the module of column x and row y is dark; outside the code none is.
    bool IsDark(std::int32_t x, std::int32_t y) const;

private:
    std::int32_t m_size;
    std::vector<bool> m_dark;
};

// Encodes the text (up to its first NUL) in a code of version 1 to 40 with an automatic mask, at
// the level 0 low, 1 medium, 2 quartile or 3 high (above 3 counts as 3), raised where the data
// still fits. A text too long for a version-40 code raises Layout::LayoutException
// "Data too long".
QRCodeModules EncodeQRCode(const std::string& text, std::uint32_t level);

}  // namespace Layout
}  // namespace qel

/*
 * Runs the qrcodegen library and copies its modules into a row-by-row table, so that callers
 * depend on neither its types nor its exceptions for long data.
 */
#include "Layout/FlowDocument/Model/Private/QRCodeEncoding.h"

#include <qrcodegen.hpp>

#include "Common/ExceptionKinds.h"

namespace qel {
namespace Layout {

bool QRCodeModules::IsDark(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= m_size || y >= m_size) {
        return false;
    }
    // Widened before multiplying, so the index is computed in std::size_t; EncodeQRCode fills the
    // table with the same formula.
    return m_dark[static_cast<std::size_t>(y) * m_size + x];
}

QRCodeModules EncodeQRCode(const std::string& text, std::uint32_t level) {
    // The cast relies on the library numbering its levels 0 to 3 from low to high.
    const qrcodegen::QrCode::Ecc ecc = static_cast<qrcodegen::QrCode::Ecc>(level > 3 ? 3 : level);
    try {
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(text.c_str(), ecc);
        const std::int32_t size = code.getSize();
        std::vector<bool> dark(static_cast<std::size_t>(size) * size);
        for (std::int32_t y = 0; y < size; ++y) {
            for (std::int32_t x = 0; x < size; ++x) {
                dark[static_cast<std::size_t>(y) * size + x] = code.getModule(x, y);
            }
        }
        return QRCodeModules(size, std::move(dark));
    } catch (const qrcodegen::data_too_long&) {
        throw LayoutException("false", 0, "Layout/FlowDocument/impl/QRCodeEncoding", "EncodeQRCode",
                              "Data too long");
    }
}

}  // namespace Layout
}  // namespace qel

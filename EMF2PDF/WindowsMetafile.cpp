#include "EMF2PDF/WindowsMetafile.h"

#include "EMF2PDF/EMF2PDF_Base.h"

namespace qel {
namespace PDF {
namespace EMF {

bool IsWindowsMetafile(const std::uint8_t* bytes, std::size_t length) {
    EMF2PDF_Base reader(bytes, length);
    return reader.ReadWMFHeader();
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel

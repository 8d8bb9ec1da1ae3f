#include "PDF/Runtime/XMPToolkit.h"

#include <exempi/xmp.h>

namespace qel {
namespace PDF {

void InitXMPToolkit() {
    if (!xmp_init()) {
        throw XMPError(xmp_get_error(), "The XMP toolkit could not be initialized.");
    }
}

void TerminateXMPToolkit() {
    xmp_terminate();
}

}  // namespace PDF
}  // namespace qel

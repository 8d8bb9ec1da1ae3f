#include "PDF/ElementReaderStandIn.h"

namespace qel {
namespace PDF {

void ElementReaderImpl::FormEnd() {
    if (m_nesting > 0) {
        --m_nesting;
    }
}

}  // namespace PDF
}  // namespace qel

// The resource dictionaries of a content reader: a field appearance refresh adds the form's
// resources so that the reader resolves names in them.
#include "PDF/ElementReaderStandIn.h"

namespace qel {
namespace PDF {

void ElementReader::AddResourceDict(SDF::Obj* dict) {
    if (mp_impl != nullptr && dict != nullptr) {
        mp_impl->m_resource_dicts.push_back(dict);
    }
}

}  // namespace PDF
}  // namespace qel

/*
 * Owns a document's shared null and copies its header text.
 */
#include "SDF/SDFDocImpl.h"

#include "SDF/Null.h"

namespace qel {
namespace SDF {

DocImpl::DocImpl() : m_shared_null(std::make_unique<Null>(true)) {}

// Defaulted here, where Null is a complete type, as unique_ptr's deletion requires.
DocImpl::~DocImpl() = default;

void DocImpl::SetHeaderText(StringRef text) {
    m_header_text = text.IsEmpty() ? std::string() : std::string(text.Data(), text.Length());
}

}  // namespace SDF
}  // namespace qel

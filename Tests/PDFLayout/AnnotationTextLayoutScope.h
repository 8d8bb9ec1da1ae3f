// The layout library's answer to annotation text, installed in the library services for the
// life of the object and the previous services put back after it.
#pragma once

#include "PDF/Layout/AnnotationTextLayout.h"
#include "PDF/Runtime/LibraryServices.h"

namespace qel {
namespace PDF {

class ScopedAnnotationTextLayout {
public:
    ScopedAnnotationTextLayout() : m_saved(GetLibraryServices()) {
        LibraryServices services = m_saved;
        InstallAnnotationTextLayout(services);
        InstallLibraryServices(services);
    }
    ~ScopedAnnotationTextLayout() { InstallLibraryServices(m_saved); }
    ScopedAnnotationTextLayout(const ScopedAnnotationTextLayout&) = delete;
    ScopedAnnotationTextLayout& operator=(const ScopedAnnotationTextLayout&) = delete;

private:
    LibraryServices m_saved;
};

}  // namespace PDF
}  // namespace qel

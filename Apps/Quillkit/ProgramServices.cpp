// The library services of the program: which library above PDF answers each call.
#include "Apps/Quillkit/ProgramServices.h"

#include "Morvat/mvd/mvd.h"
#include "PDF/Layout/AnnotationTextLayout.h"
#include "PDF/Runtime/LibraryServices.h"

namespace qel {

void InstallProgramServices() {
    PDF::LibraryServices services;
    services.m_start_text_editing = &mvdInit;
    PDF::InstallAnnotationTextLayout(services);
    PDF::InstallLibraryServices(services);
}

}  // namespace qel

// The start of the whole library: PDF's library services filled, then PDF's start-up.
#include "Setup/Start.h"

#include "Morvat/mvd/mvd.h"
#include "PDF/Layout/AnnotationTextLayout.h"
#include "PDF/Runtime/Initialize.h"
#include "PDF/Runtime/LibraryServices.h"

namespace qel {
namespace Setup {

void InstallServices() {
    PDF::LibraryServices services;
    services.m_start_text_editing = &mvdInit;
    PDF::InstallAnnotationTextLayout(services);
    PDF::InstallLibraryServices(services);
}

void StartLibrary(PDF::FontConfigStart font_config_start) {
    InstallServices();
    PDF::Initialize(font_config_start);
}

void StopLibrary() {
    PDF::Terminate(0);
}

}  // namespace Setup
}  // namespace qel

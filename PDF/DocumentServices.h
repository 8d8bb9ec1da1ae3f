// The services this library gives the low-level library below it (SDF/DocumentServices.h): the
// calls the low-level document makes into the document and page layer.
#pragma once

namespace qel {
namespace PDF {

// Installs this library's services for every low-level document (SDF::ClearDocumentServices
// takes them away). The library's start-up calls it; a program or test that needs the services
// without the whole start-up may call it itself.
void InstallDocumentServices();

}  // namespace PDF
}  // namespace qel

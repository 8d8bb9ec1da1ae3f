// The services this library offers the low-level library below it (SDF/DocumentServices.h):
// the calls that the low-level document makes into the document and page layer.
#pragma once

namespace qel {
namespace PDF {

// Installs this library's services for every low-level document. The library's start-up calls
// it; a program or test that needs the services without the whole start-up may call it itself.
void InstallDocumentServices();

}  // namespace PDF
}  // namespace qel

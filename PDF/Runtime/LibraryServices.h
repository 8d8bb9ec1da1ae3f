// The calls this library makes into the libraries above it, in one table: every call that the
// start-up, the shutdown or another operation of this library must make into a library that
// stands on it (the text-editing engine, the layout output) is one plain function pointer here.
// The set-up fills the table before it starts the library (Setup/Start.cpp); it stays installed
// across Terminate and a new Initialize. Each slot may be none (not installed): its comment says
// what this library does then, which is what it does on its own, without the libraries above it.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {
class iFlowDocumentProvider;
}

namespace SDF {
class SDFDoc;
}

namespace PDF {

class ElementWriter;

struct LibraryServices {
    // The text-editing engine's start, the last step of Initialize, whose result (an engine
    // error code, 0 for success) is ignored. Not installed: the engine is not started.
    std::int32_t (*m_start_text_editing)() = nullptr;
    // The layout of the text flow of a free-text or redaction appearance (converted by the
    // annotation code, since the converter is below this library) as one page of `width` by
    // `height` points onto the writer, which the caller has begun and ends afterwards; gives the
    // height in points of the first laid-out line that is higher than 0, or -1 when there is
    // none. Errors of the layout pass. Not installed: no text is laid out (the appearance keeps
    // its box, border and fill) and the first-line height is -1.
    double (*m_layout_text_appearance)(SDF::SDFDoc& doc, const Layout::iFlowDocumentProvider& flow,
                                       ElementWriter& writer, double width,
                                       double height) = nullptr;
};

// Installs a copy of the table (ClearLibraryServices takes it away).
void InstallLibraryServices(const LibraryServices& services);
void ClearLibraryServices();
// A copy of the installed table, taken under its lock.
LibraryServices GetLibraryServices();

}  // namespace PDF
}  // namespace qel

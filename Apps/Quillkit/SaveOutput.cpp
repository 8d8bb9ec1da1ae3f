#include "Apps/Quillkit/SaveOutput.h"

#include "Apps/Quillkit/OutputSettings.h"
#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/UString.h"
#include "SDF/SaveFlags.h"

namespace qel {

std::uint32_t OutputSaveFlags(const CommandOptions& options) {
    return options.m_linearize ? SDF::SaveFlags::e_linear_layout : SDF::SaveFlags::e_prune_unused;
}

bool SaveOutputDocument(PDF::PDFDoc& doc, const std::string& path, const CommandOptions& options) {
    try {
        if (!ApplyOutputSettings(doc, options, path)) {
            return false;
        }
        doc.Save(UString(path, e_utf8_text), OutputSaveFlags(options), nullptr);
    } catch (const Common::Exception& e) {
        SendMessage(options, e_error_message,
                    "An error occurred while writing the document.\nCould not save the file (" +
                        path + ")...\n");
        // A file the system refused to make or write is told with the system's own reason at
        // every verbosity: without it the user cannot tell what to change.
        if (options.m_verbosity > 1 || dynamic_cast<const Filters::FileException*>(&e) != nullptr) {
            SendMessage(options, e_error_message, e.GetMessage());
        }
        return false;
    }
    SendMessage(options, e_file_written, path);
    if (options.m_verbosity > 4) {
        SendMessage(options, e_info_message, "File " + path + " Created\n");
    }
    return true;
}

}  // namespace qel

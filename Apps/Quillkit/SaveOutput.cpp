#include "Apps/Quillkit/SaveOutput.h"

#include "Apps/Quillkit/OutputSettings.h"
#include "Apps/Quillkit/WideText.h"
#include "Common/Exception.h"
#include "Common/UString.h"
#include "SDF/SaveFlags.h"

namespace qel {

std::uint32_t OutputSaveFlags(const CommandOptions& options) {
    return options.m_linearize ? SDF::SaveFlags::e_linear_layout : SDF::SaveFlags::e_prune_unused;
}

bool SaveOutputDocument(PDF::PDFDoc& doc, const std::wstring& path, const CommandOptions& options) {
    const std::string path_utf8 = WideToUtf8(path);
    try {
        if (!ApplyOutputSettings(doc, options, path)) {
            return false;
        }
        doc.Save(UString(path), OutputSaveFlags(options), nullptr);
    } catch (const Common::Exception& e) {
        SendMessage(options, e_error_message,
                    "An error occurred while writing the document.\nCould not save the file (" +
                        path_utf8 + ")...\n");
        if (options.m_verbosity > 1) {
            SendMessage(options, e_error_message, e.GetMessage());
        }
        return false;
    }
    SendMessage(options, e_file_written, path_utf8);
    if (options.m_verbosity > 4) {
        SendMessage(options, e_info_message, "File " + path_utf8 + " Created\n");
    }
    return true;
}

}  // namespace qel

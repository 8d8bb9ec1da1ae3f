#include "Apps/Quillkit/OutputLocation.h"

#include <exception>
#include <filesystem>

#include "Common/FileSystem.h"
#include "Common/Path.h"
#include "Common/StringRef.h"

namespace qel {
namespace fs = std::filesystem;

std::int32_t PrepareOutputLocation(const std::string& output, Command command,
                                   CommandOptions& options) {
    if (output.empty()) {
        switch (command) {
            case Command::e_merge:
                SendMessage(options, e_error_message, "Output file not specified.\n");
                return 5;
            case Command::e_split:
                options.m_output_path = fs::current_path().string();
                return 0;
            default:
                options.m_in_place = true;
                return 0;
        }
    }

    options.m_output_path = MakeAbsolutePath(StringRef(output)).AsStringRef().ToString();
    const fs::path output_path(options.m_output_path);
    const fs::path folder = command == Command::e_merge ? output_path.parent_path() : output_path;
    if (folder.empty()) {
        return 0;
    }
    const fs::file_status status = fs::status(folder);
    if (!fs::exists(status)) {
        try {
            fs::create_directories(folder);
        } catch (const std::exception&) {
            SendMessage(options, e_error_message,
                        "Failed to create the output directory: " + options.m_output_path);
            return 3;
        }
    } else if (!fs::is_directory(status)) {
        SendMessage(options, e_error_message,
                    "File: " + options.m_output_path + " is not a directory.");
        return 3;
    }
    return 0;
}

}  // namespace qel

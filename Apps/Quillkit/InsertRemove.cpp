#include "Apps/Quillkit/InsertRemove.h"

namespace qel {

void InsertDocument(const InputJobList& /*jobs*/, CommandOptions options,
                    const std::wstring& /*insert_path*/, const std::string& /*insert_password*/,
                    std::int32_t /*page*/, bool /*after*/) {
    SendMessage(options, e_error_message, "The insert command is not available yet.");
}

void RemovePages(const InputJobList& /*jobs*/, CommandOptions options) {
    SendMessage(options, e_error_message, "The remove command is not available yet.");
}

}  // namespace qel

#include "Apps/Quillkit/Merge.h"

namespace qel {

void MergeDocuments(const InputJobList& /*jobs*/, CommandOptions options) {
    SendMessage(options, e_error_message, "The merge command is not available yet.");
}

}  // namespace qel

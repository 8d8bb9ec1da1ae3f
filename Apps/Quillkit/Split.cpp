#include "Apps/Quillkit/Split.h"

namespace qel {

namespace {

std::int32_t ReportSplitUnavailable(const CommandOptions& options) {
    SendMessage(options, e_error_message, "The split command is not available yet.");
    return 1;
}

}  // namespace

std::int32_t SplitByPageSets(const std::wstring& /*input_path*/, const std::string& /*page_sets*/,
                             const std::wstring& /*output_base*/, CommandOptions options) {
    return ReportSplitUnavailable(options);
}

std::int32_t SplitByBookmarks(const std::wstring& /*input_path*/, std::int32_t /*min_depth*/,
                              std::int32_t /*max_depth*/, const std::wstring& /*output_base*/,
                              CommandOptions options) {
    return ReportSplitUnavailable(options);
}

std::int32_t SplitBySize(std::int32_t /*size_kb*/, const std::wstring& /*input_path*/,
                         const std::wstring& /*output_base*/, CommandOptions options) {
    return ReportSplitUnavailable(options);
}

}  // namespace qel

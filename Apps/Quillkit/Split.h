// The split command: one new file per piece of an input document. Each routine returns 0 when
// every piece was written, non-zero after a failure.
#pragma once

#include <cstdint>
#include <string>

#include "Apps/Quillkit/CommandOptions.h"

namespace qel {

// Pieces from the page-set text; each is saved to output_base + set name + m_extension.
std::int32_t SplitByPageSets(const std::wstring& input_path, const std::string& page_sets,
                             const std::wstring& output_base, CommandOptions options);
// Pieces from the outline items at depths min_depth to max_depth (both at least 1).
std::int32_t SplitByBookmarks(const std::wstring& input_path, std::int32_t min_depth,
                              std::int32_t max_depth, const std::wstring& output_base,
                              CommandOptions options);
// Pieces of consecutive pages that stay within size_kb kilobytes.
std::int32_t SplitBySize(std::int32_t size_kb, const std::wstring& input_path,
                         const std::wstring& output_base, CommandOptions options);

}  // namespace qel

// Conversions between the UTF-8 bytes of the command line and the wide strings of Unicode code
// points in which paths and the extension are held.
#pragma once

#include <string>

namespace qel {

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

}  // namespace qel

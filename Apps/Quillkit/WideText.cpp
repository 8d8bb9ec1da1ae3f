#include "Apps/Quillkit/WideText.h"

#include "Common/UString.h"

namespace qel {

std::wstring Utf8ToWide(const std::string& utf8) {
    return UString(utf8, e_utf8_text).ToWString();
}

std::string WideToUtf8(const std::wstring& wide) {
    return UString(wide).ConvertToUtf8();
}

}  // namespace qel

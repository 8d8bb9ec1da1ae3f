#include "Morvat/global/path.h"

#include <cstring>

namespace qel {
namespace {

// Copies `length` bytes of the text into the output of `size` bytes, cut to size - 1.
void CopyPart(char* out, std::int32_t size, const char* text, std::size_t length) {
    if (!out || size <= 0) {
        return;
    }
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    const std::size_t n = length < room ? length : room;
    if (n > 0) {
        std::memcpy(out, text, n);
    }
    out[n] = '\0';
}

}  // namespace

void mvtSplitPath(char* folder, std::int32_t folderSize, char* name, std::int32_t nameSize,
                  const char* path) {
    if (!path) {
        path = "";
    }
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        CopyPart(folder, folderSize, "", 0);
        CopyPart(name, nameSize, path, std::strlen(path));
        return;
    }
    CopyPart(folder, folderSize, path, static_cast<std::size_t>(slash - path));
    CopyPart(name, nameSize, slash + 1, std::strlen(slash + 1));
}

void mvtSplitExtension(char* base, std::int32_t baseSize, char* extension,
                       std::int32_t extensionSize, const char* name) {
    if (!name) {
        name = "";
    }
    const std::size_t length = std::strlen(name);
    const char* dot = nullptr;
    for (std::size_t i = length; i > 1; --i) {
        if (name[i - 1] == '.') {
            dot = name + i - 1;
            break;
        }
    }
    if (!dot) {
        CopyPart(base, baseSize, name, length);
        CopyPart(extension, extensionSize, "", 0);
        return;
    }
    CopyPart(base, baseSize, name, static_cast<std::size_t>(dot - name));
    CopyPart(extension, extensionSize, dot + 1, std::strlen(dot + 1));
}

std::int32_t mvtStrCopy(char* dest, const char* text) {
    if (!dest || !text) {
        return 0;
    }
    const std::size_t length = std::strlen(text);
    std::memcpy(dest, text, length + 1);
    return static_cast<std::int32_t>(length);
}

std::int32_t mvtStrnCopy(char* dest, const char* text, std::int32_t n) {
    if (!dest) {
        return 0;
    }
    std::int32_t copied = 0;
    while (text && copied < n && text[copied]) {
        dest[copied] = text[copied];
        ++copied;
    }
    dest[copied] = '\0';
    return copied;
}

}  // namespace qel

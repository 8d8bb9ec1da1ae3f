// The splitting of paths and file names that the engine uses to place its files and to resolve
// included dictionaries, and bounded copies of narrow text. The folder separator is "/".
#pragma once

#include <cstdint>

namespace qel {

// Splits the path at its last "/" into the folder before it and the name after it (a path
// without "/" is all name). Each output (when given) holds at most size - 1 bytes and a NUL.
void mvtSplitPath(char* folder, std::int32_t folderSize, char* name, std::int32_t nameSize,
                  const char* path);
// Splits a file name at its last "." that is not its first character into the base and the
// extension; the whole name is the base when there is none. Outputs as for mvtSplitPath.
void mvtSplitExtension(char* base, std::int32_t baseSize, char* extension,
                       std::int32_t extensionSize, const char* name);
// Copies the text and a NUL; gives the bytes copied before the NUL (0 for none).
std::int32_t mvtStrCopy(char* dest, const char* text);
// Copies at most n bytes of the text and a NUL (dest holds n + 1 bytes); gives the bytes copied.
std::int32_t mvtStrnCopy(char* dest, const char* text, std::int32_t n);

}  // namespace qel

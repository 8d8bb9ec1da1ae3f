// Fixtures of the face, library and web font tests: the shared temporary folder, tiny fonts made
// with fontTools by make-test-font.py, files and shell commands.
#pragma once

#include <memory>
#include <string>

#include "FontSupport/FontDataCache.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace FontSupport {

// The output of a shell command (standard error included) and its exit status.
std::string RunCommand(const std::string& command, int& status);

using TestSupport::TempFolder;

// Writes a font at the path with the arguments of make-test-font.py; fails the test when the
// script fails.
void MakeTestFont(const std::string& path, const std::string& arguments);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// The bytes of the file as a shared font buffer.
std::shared_ptr<FT::FontData> FontDataOf(const std::string& path);

}  // namespace FontSupport
}  // namespace qel

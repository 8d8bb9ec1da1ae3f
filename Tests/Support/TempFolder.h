// A new folder of the system's temporary folder, removed with everything in it by the destructor,
// so that test runs leave nothing behind. Header-only, so that the test programs of the lower
// libraries use it without linking the rest of the test support.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qel {
namespace TestSupport {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "test-XXXXXX").string();
        if (mkdtemp(&pattern[0]) == nullptr) {
            ADD_FAILURE() << "no temporary folder";
        }
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string At(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace TestSupport
}  // namespace qel

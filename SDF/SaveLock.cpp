#include "SDF/Private/SaveLock.h"

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "Common/Exception.h"
#include "Filters/StdFile.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SaveLock";
constexpr std::uint32_t kBufferSize = 65536;

}  // namespace

SaveLock::SaveLock(const UString& path, bool own_source) : m_path(path), m_own_source(own_source) {
    try {
        // A pipe or device is left to the save, which writes it in place: opened here for
        // reading and writing, a pipe would count as read and written by the lock.
        std::error_code error;
        const std::filesystem::file_status status =
            std::filesystem::status(std::filesystem::path(path.ConvertToUtf8()), error);
        if (std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status)) {
            m_target =
                std::make_unique<Filters::StdFile>(path, Filters::StdFile::e_rw_mode, kBufferSize);
        }
    } catch (const Common::Exception&) {
        throw;
    } catch (const std::exception& e) {
        throw Common::FormatException("false", 0, kFile, "SaveLock", "%s", e.what());
    } catch (...) {
        const std::string text = "Access to " + path.ConvertToAscii(false) + " was denied";
        throw Common::FormatException("false", 0, kFile, "SaveLock", "%s", text.c_str());
    }
}

SaveLock::~SaveLock() = default;

}  // namespace SDF
}  // namespace qel

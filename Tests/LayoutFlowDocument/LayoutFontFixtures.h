// Fixtures of the layout font tests: DejaVu font files, containers packed from them, tiny fonts
// made by fontTools with chosen metrics or characters, and a provider that records what it is
// asked.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FontSupport/FontProvider.h"
#include "FontSupport/FontRequest.h"
#include "Tests/Support/ChunkedContainerPacker.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace Layout {
namespace Testing {

inline std::string DejaVu(const std::string& name) {
    return TestSupport::ReadFile(std::string(DEJAVU_DIR) + "/" + name + ".ttf");
}

inline std::string TempFontPath(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") + "/layoutfont-" +
           std::to_string(::getpid()) + "-" + name + ".ttf";
}

// The bytes of a font that a fontTools script writes with the arguments (no bytecode is written
// beside the modules it imports).
inline std::string MakeFont(const char* script, const std::string& name,
                            const std::string& arguments) {
    const std::string path = TempFontPath(name);
    const std::string command =
        std::string(FONTTOOLS_PYTHON) + " -B " + script + " '" + path + "' " + arguments;
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    std::string bytes = TestSupport::ReadFile(path);
    std::remove(path.c_str());
    return bytes;
}

inline std::string MetricsFont(const std::string& name, const std::string& arguments) {
    return MakeFont(METRICS_FONT_SCRIPT, name, arguments);
}

inline std::string LettersFont(const std::string& name, const std::string& family,
                               const std::string& letters) {
    return MakeFont(TEST_FONT_SCRIPT, name, "--family '" + family + "' --text '" + letters + "'");
}

// A container of the named files (and the metadata text, when not empty).
inline std::vector<std::uint8_t> PackFonts(
    const std::vector<std::pair<std::string, std::string>>& files,
    const std::string& metadata = std::string()) {
    TestSupport::ChunkedContainerPacker packer;
    for (const auto& file : files) {
        packer.AddFile(file.first, file.second);
    }
    if (!metadata.empty()) {
        packer.AddFile("fonts_metadata.json", metadata);
    }
    return packer.Build();
}

// A provider of a chosen name that answers m_answer (none by default) and records the requests it
// is asked.
class RecordingProvider final : public FontSupport::iFontProvider {
public:
    explicit RecordingProvider(std::string name) : m_name(std::move(name)) {}
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest& request, std::int32_t,
                                              std::int32_t) override {
        m_requests.push_back(request);
        return m_answer;
    }
    StringRef GetName() const override { return m_name; }

    std::vector<FontSupport::FontRequest> m_requests;
    std::shared_ptr<FT::FreeTypeFace> m_answer;

private:
    std::string m_name;
};

}  // namespace Testing
}  // namespace Layout
}  // namespace qel

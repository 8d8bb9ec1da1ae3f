// The fake face of the layout tests: a font of 1000 units per em made at build time whose
// glyphs (printable ASCII, U+00A0 and U+2002 to U+200B; U+00B7 in its variant "Dot Face") all
// advance half an em, with ascent 0.8 em and descent 0.2 em in every metrics table.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Common/UString.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"

namespace qel {
namespace Layout {
namespace TestFixtures {

class FakeFace {
public:
    static constexpr std::int32_t kUnitsPerEm = 1000;
    static constexpr std::int32_t kAdvance = 500;
    static constexpr std::int32_t kAscent = 800;
    static constexpr std::int32_t kDescent = 200;

    // The bytes of the face, or of its variant that also has U+00B7.
    static std::string Bytes(bool middle_dot = false) {
        std::ifstream in(middle_dot ? FAKE_FACE_DOT_PATH : FAKE_FACE_PATH, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // The face at `size` (1/64 point) and `resolution` (72 dots per inch unless given); the
    // library outlives it.
    std::shared_ptr<FT::FreeTypeFace> Open(std::int32_t size, std::int32_t resolution = 72,
                                           bool middle_dot = false) {
        const std::string bytes = Bytes(middle_dot);
        auto data = std::make_shared<FT::FontData>();
        data->Allocate(static_cast<std::uint32_t>(bytes.size()));
        std::memcpy(data->GetData(), bytes.data(), bytes.size());
        const FT::LockFreeType lock;
        return std::make_shared<FT::FreeTypeFace>(&m_library, data, size, resolution);
    }

private:
    FT::FreeTypeLibrary m_library{UString(), nullptr};
};

}  // namespace TestFixtures
}  // namespace Layout
}  // namespace qel

// The fake face of the layout tests: a font of 1000 units per em made at build time whose
// glyphs (printable ASCII, U+00A0 and U+2002 to U+200B) all advance half an em, with ascent
// 0.8 em and descent 0.2 em in every metrics table.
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

    // The face at `size` (1/64 point) and 72 dots per inch; the library outlives it.
    std::shared_ptr<FT::FreeTypeFace> Open(std::int32_t size) {
        std::ifstream in(FAKE_FACE_PATH, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        auto data = std::make_shared<FT::FontData>();
        data->Allocate(static_cast<std::uint32_t>(bytes.size()));
        std::memcpy(data->GetData(), bytes.data(), bytes.size());
        const FT::LockFreeType lock;
        return std::make_shared<FT::FreeTypeFace>(&m_library, data, size, 72);
    }

private:
    FT::FreeTypeLibrary m_library{UString(), nullptr};
};

}  // namespace TestFixtures
}  // namespace Layout
}  // namespace qel

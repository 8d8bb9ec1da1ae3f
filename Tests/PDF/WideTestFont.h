// A simple test font whose glyphs are all 500 units wide and whose codes are their own
// Unicode, over a font dictionary that stays the caller's.
#pragma once

#include <cstdint>

#include "PDF/Font/FontImpl.h"

namespace qel {
namespace PDF {

class WideTestFont : public FontImpl {
public:
    explicit WideTestFont(SDF::Obj* dict) : FontImpl(dict) {}
    Font::Type GetType() const override { return Font::e_Type1; }
    bool IsSimple() const override { return true; }
    bool IsHorizontalMode() const override { return true; }
    double GetWidth(std::uint32_t, std::uint32_t) override { return 500; }
    double GetMaxWidth() override { return 500; }
    bool MapToUnicode(std::uint32_t char_code, std::uint32_t&, std::uint16_t* out,
                      std::int32_t capacity, std::int32_t& count, std::uint8_t) override {
        count = capacity > 0 ? 1 : 0;
        if (count > 0) {
            out[0] = static_cast<std::uint16_t>(char_code);
        }
        return true;
    }
    const char* const* GetEncoding() override { return nullptr; }
};

}  // namespace PDF
}  // namespace qel

// Font and text records written in code for the converter's tests: EXTCREATEFONTINDIRECTW of a
// LOGFONTW with the fields the tests vary, and EXTTEXTOUTA or EXTTEXTOUTW of a text with its
// options, rectangle and advances.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tests/EMF2PDF/EmfBuilder.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace testing {

// The fields of a LOGFONTW that the tests vary.
struct LogFontFields {
    std::int32_t height = -12;
    std::int32_t escapement = 0;
    std::int32_t weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t charset = 0;
    std::uint8_t clip_precision = 0;
    std::u16string face = u"DejaVu Sans";
};

// EXTCREATEFONTINDIRECTW of slot `index`; `size` pads the record (an ENUMLOGFONTEXDV) and
// `axes` is its design vector's axis count.
inline EmfBuilder FontRecord(std::uint32_t index, const LogFontFields& f, std::uint32_t size = 0,
                             std::uint32_t axes = 0) {
    std::string bytes;
    EmfBuilder::Append32(bytes, index);
    for (const std::int32_t v : {f.height, 0, f.escapement, 0, f.weight}) {
        EmfBuilder::Append32(bytes, static_cast<std::uint32_t>(v));
    }
    for (const std::uint8_t v : {f.italic, f.underline, std::uint8_t(0), f.charset, std::uint8_t(0),
                                 f.clip_precision, std::uint8_t(0), std::uint8_t(0x22)}) {
        bytes.push_back(static_cast<char>(v));
    }
    for (std::size_t i = 0; i < 32; ++i) {
        const char16_t c = i < f.face.size() ? f.face[i] : 0;
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    while (bytes.size() + 8 < size) {
        bytes.push_back(0);
    }
    if (size > 368) {
        bytes[364 - 8] = static_cast<char>(axes);
    }
    EmfBuilder b;
    b.Raw(82, bytes);
    return b;
}

// The fields of an EXTTEXTOUT record.
struct TextFields {
    std::uint32_t type = 84;
    std::int32_t mode = 1;
    float scale = 1;
    std::int32_t x = 20;
    std::int32_t y = 50;
    std::string text = "Hello";
    std::uint32_t options = 0;
    std::vector<std::int32_t> rcl = {0, 0, -1, -1};
    std::vector<std::uint32_t> dx;
    // Replaces the character count written.
    std::int64_t count = -1;
};

inline EmfBuilder TextRecord(const TextFields& t) {
    const bool wide = t.type == 84;
    const std::uint32_t string_size =
        static_cast<std::uint32_t>((t.text.size() * (wide ? 2 : 1) + 3) / 4 * 4);
    const std::uint32_t dx_offset = t.dx.empty() ? 0 : 76 + string_size;
    const std::uint32_t count = t.count >= 0 ? static_cast<std::uint32_t>(t.count)
                                             : static_cast<std::uint32_t>(t.text.size());
    std::string bytes;
    for (const std::uint32_t v :
         {0u, 0u, 0u, 0u, static_cast<std::uint32_t>(t.mode), EmfBuilder::FloatBits(t.scale),
          EmfBuilder::FloatBits(t.scale), static_cast<std::uint32_t>(t.x),
          static_cast<std::uint32_t>(t.y), count, 76u, t.options}) {
        EmfBuilder::Append32(bytes, v);
    }
    for (const std::int32_t v : t.rcl) {
        EmfBuilder::Append32(bytes, static_cast<std::uint32_t>(v));
    }
    EmfBuilder::Append32(bytes, dx_offset);
    std::string text;
    for (const char c : t.text) {
        text.push_back(c);
        if (wide) {
            text.push_back(0);
        }
    }
    text.resize(string_size, '\0');
    bytes += text;
    for (const std::uint32_t v : t.dx) {
        EmfBuilder::Append32(bytes, v);
    }
    EmfBuilder b;
    b.Raw(t.type, bytes);
    return b;
}

}  // namespace testing
}  // namespace EMF
}  // namespace PDF
}  // namespace qel

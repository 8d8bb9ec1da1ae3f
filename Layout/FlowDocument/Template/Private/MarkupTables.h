// The fixed tables of markup input: the named colours of CSS and the named character references
// of HTML, each sorted by name for a binary search.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace Template {

struct NamedColor {
    const char* m_name;  // lower case
    std::uint32_t m_rgb;
};
extern const NamedColor kNamedColors[];
extern const std::size_t kNamedColorCount;

struct HTMLEntity {
    const char* m_name;  // case matters
    std::uint32_t m_code_point;
};
extern const HTMLEntity kHTMLEntities[];
extern const std::size_t kHTMLEntityCount;

}  // namespace Template
}  // namespace qel

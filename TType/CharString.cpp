#include "TType/CharString.h"

namespace qel {
namespace TType {

void WriteGlyphCharString(CFFWriter& writer, double advance_width, const std::uint8_t* codes,
                          std::size_t code_count, const double* points, std::size_t point_count) {
    WriteCharString(writer, advance_width * writer.m_scale + 0.5, codes, code_count, points,
                    point_count);
}

}  // namespace TType
}  // namespace qel

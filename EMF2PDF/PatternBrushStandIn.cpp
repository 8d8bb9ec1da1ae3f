// Stand-in for the tiling patterns of pattern brushes, which need the bitmap conversion of the
// metafile converter: no pattern is made, and such brushes fill nothing.
#include "EMF2PDF/EMF_ConvertBase.h"

namespace qel {
namespace PDF {
namespace EMF {

PatternColor EMF_ConvertBase::CreatePatternBrush(const EmfRecord&, std::uint64_t, std::uint64_t,
                                                 std::uint32_t, bool) {
    return PatternColor();
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel

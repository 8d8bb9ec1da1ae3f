// Writing the widths of CID fonts the library makes: /W arrays grown run by run, and the
// CID-to-glyph map of a font whose CIDs are the code points of the Basic Multilingual Plane.
#pragma once

#include <cstdint>

struct FT_FaceRec_;

namespace qel {

namespace Filters {
class FilterWriter;
}  // namespace Filters

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {
namespace Fnt {

// A /W array being written: the outer array, the current inner width array (none at first)
// and the last CID appended.
struct WidthRunBuilder {
    explicit WidthRunBuilder(SDF::Obj* outer_array) : outer(outer_array) {}

    SDF::Obj* outer;
    SDF::Obj* inner = nullptr;
    std::uint32_t last_cid = 0;
};

// Appends the width of a CID: to the current group when the CID follows the last one, else to a
// new group (c [w]).
void AppendWidthRun(WidthRunBuilder& builder, std::uint32_t cid, double width);
// The width of glyph 0 in 1/1000 em, rounded half to even; 1000 when FreeType cannot give it.
std::int32_t GetFaceMissingWidth(FT_FaceRec_* face);
// Writes the 131,072 bytes of the map: for each code 0 to 65535 the glyph of the face's
// selected character map, two bytes high first (with `symbolic`, a code without a glyph is
// looked up at U+F000, U+F100 and U+F200 above it). With a builder, the width of every mapped
// code is appended. Gives the largest width appended (0 for none).
std::int32_t WriteUnicodeCIDToGIDMap(Filters::FilterWriter& writer, FT_FaceRec_* face,
                                     bool symbolic, WidthRunBuilder* builder);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel

// The settings record of the metafile converter: pen and brush sizes, resolution, the box the
// picture is fitted into, the warning label, the WMF origin of the records, the opacity of
// embedded pages, and the counters of records that no handler draws. The converter reads it by
// pointer while it converts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "PDF/Rect.h"

namespace qel {
namespace PDF {
namespace EMF {

struct EMF_ConvertOptions {
    // The width of the initial pen and of pens 1 unit wide or less, times the horizontal scale.
    double m_hairline_pen_width = 0.0005;
    // One pixel of a bitmap pattern brush, times the horizontal scale.
    double m_brush_pixel_size = 0.0012;
    // Count the records that no handler draws into m_record_counts.
    bool m_count_unhandled = false;
    // One counter per record type 1 to 122, at index type - 1.
    std::array<std::int32_t, 122> m_record_counts{};
    // Dots per inch: with the aspect kept, 72 / resolution points per frame unit; 0 fits the
    // frame into the target box.
    std::uint32_t m_resolution = 0;
    // The box the picture is fitted into; the form's BBox is [0 0 width height].
    Rect m_target_box = Rect(0, 0, 612, 792);
    // One scale for both axes (the smaller ratio, so that the frame fits); false stretches the
    // frame over the box in each direction.
    bool m_keep_aspect_ratio = true;
    // Appended to the texts of the converter's warnings.
    std::string m_label;
    // The records were translated from WMF: window extents in the text mapping mode apply,
    // wide text decodes through the font's character set, spacing arrays are ignored.
    bool m_translated_from_wmf = false;
    // The opacity of forms made from PDF pages that comment records embed.
    double m_embedded_page_opacity = 1.0;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel

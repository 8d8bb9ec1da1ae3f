// HarfBuzz, opened at the first shaping of a run instead of linked: linked, it would be loaded and
// relocated by every run of the program with the libraries it stands on (GLib, Graphite, PCRE2),
// also by the runs that never lay out text.
#pragma once

#include <hb-ft.h>
#include <hb.h>

namespace qel {
namespace FontSupport {

// The functions of HarfBuzz that the shaper calls, under their own names.
struct LibHarfBuzzFunctions {
    decltype(&::hb_feature_from_string) hb_feature_from_string;
    decltype(&::hb_ft_font_create) hb_ft_font_create;
    decltype(&::hb_font_get_empty) hb_font_get_empty;
    decltype(&::hb_font_destroy) hb_font_destroy;
    decltype(&::hb_buffer_create) hb_buffer_create;
    decltype(&::hb_buffer_destroy) hb_buffer_destroy;
    decltype(&::hb_buffer_add_utf8) hb_buffer_add_utf8;
    decltype(&::hb_buffer_clear_contents) hb_buffer_clear_contents;
    decltype(&::hb_buffer_set_script) hb_buffer_set_script;
    decltype(&::hb_buffer_set_direction) hb_buffer_set_direction;
    decltype(&::hb_buffer_guess_segment_properties) hb_buffer_guess_segment_properties;
    decltype(&::hb_buffer_get_segment_properties) hb_buffer_get_segment_properties;
    decltype(&::hb_buffer_get_glyph_positions) hb_buffer_get_glyph_positions;
    decltype(&::hb_buffer_get_glyph_infos) hb_buffer_get_glyph_infos;
    decltype(&::hb_shape) hb_shape;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibHarfBuzzFunctions& LibHarfBuzz();

}  // namespace FontSupport
}  // namespace qel

/*
 * The first call opens the HarfBuzz shared library and looks up each function by name; the
 * pointers go into one constant table that later calls give back. Callers such as MakeFeatureArray
 * fetch the table and call HarfBuzz through its members.
 */
#include "FontSupport/Private/LibHarfBuzz.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace FontSupport {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibHarfBuzz = "libharfbuzz.so.0";

}  // namespace

const LibHarfBuzzFunctions& LibHarfBuzz() {
    // The language runs this initialiser under a lock, so threads that arrive together wait for a
    // single fill. An exception leaving the lambda keeps the static uninitialised, which is what
    // lets the next call try again.
    static const LibHarfBuzzFunctions functions = [] {
        // Static, so that the library object outlives the lambda: the pointers taken from it stay
        // in use after the return.
        static const SharedLibrary library(kLibHarfBuzz);
        // The values are matched to the members by position, so both lists must keep one order.
        // Swapping hb_buffer_destroy and hb_buffer_clear_contents would still compile, since their
        // types are equal.
        return LibHarfBuzzFunctions{
            library.Function<decltype(::hb_feature_from_string)>("hb_feature_from_string"),
            library.Function<decltype(::hb_ft_font_create)>("hb_ft_font_create"),
            library.Function<decltype(::hb_font_get_empty)>("hb_font_get_empty"),
            library.Function<decltype(::hb_font_destroy)>("hb_font_destroy"),
            library.Function<decltype(::hb_buffer_create)>("hb_buffer_create"),
            library.Function<decltype(::hb_buffer_destroy)>("hb_buffer_destroy"),
            library.Function<decltype(::hb_buffer_add_utf8)>("hb_buffer_add_utf8"),
            library.Function<decltype(::hb_buffer_clear_contents)>("hb_buffer_clear_contents"),
            library.Function<decltype(::hb_buffer_set_script)>("hb_buffer_set_script"),
            library.Function<decltype(::hb_buffer_set_direction)>("hb_buffer_set_direction"),
            library.Function<decltype(::hb_buffer_guess_segment_properties)>(
                "hb_buffer_guess_segment_properties"),
            library.Function<decltype(::hb_buffer_get_segment_properties)>(
                "hb_buffer_get_segment_properties"),
            library.Function<decltype(::hb_buffer_get_glyph_positions)>(
                "hb_buffer_get_glyph_positions"),
            library.Function<decltype(::hb_buffer_get_glyph_infos)>("hb_buffer_get_glyph_infos"),
            library.Function<decltype(::hb_shape)>("hb_shape")};
    }();
    return functions;
}

}  // namespace FontSupport
}  // namespace qel

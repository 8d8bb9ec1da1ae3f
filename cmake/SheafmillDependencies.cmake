# What the libraries build on: the Debian packages they link (SheafmillPackages.cmake), the
# headers of those opened at first use, and the two engines compiled from Debian's sources.
include(SheafmillPackages)

pkg_check_modules(CURL REQUIRED libcurl)

# librsvg2-dev and libcairo2-dev: SVG drawings of the layout output, rendered by librsvg onto a
# cairo PDF surface in memory.
pkg_check_modules(RSVG REQUIRED librsvg-2.0)
pkg_check_modules(CAIRO_PDF REQUIRED cairo-pdf)

# The headers of a library that the code opens when it first needs it (Common/SharedLibrary.h)
# instead of linking it: the interface target <prefix>_HEADERS carries the include folders and
# compile flags that pkg-config gives for the module found as <prefix>, and none of its libraries.
function(sheafmill_headers_only prefix)
    add_library(${prefix}_HEADERS INTERFACE)
    target_include_directories(${prefix}_HEADERS INTERFACE ${${prefix}_INCLUDE_DIRS})
    target_compile_options(${prefix}_HEADERS INTERFACE ${${prefix}_CFLAGS_OTHER})
endfunction()

# libcurl (the HTTP client of Common/Network), librsvg and cairo (the SVG kit of PDF/Layout) serve
# features that few runs use, and with the libraries they stand on they are about fifty: linked,
# each run of the program would load, relocate and start them all.
sheafmill_headers_only(CURL)
sheafmill_headers_only(RSVG)
sheafmill_headers_only(CAIRO_PDF)

# OpenSSL's libcrypto serves only the signing layer (Common/Crypto), which opens it at the first
# digest or signature; the tests that build keys and certificates link it (OpenSSL::Crypto).
pkg_check_modules(LIBCRYPTO REQUIRED libcrypto>=3)
sheafmill_headers_only(LIBCRYPTO)

# Exempi (the XMP toolkit of PDF/Runtime) is started by no run of the program; its first start
# opens it.
pkg_check_modules(EXEMPI REQUIRED exempi-2.0)
sheafmill_headers_only(EXEMPI)

# libtiff (with the codecs it stands on) and jxrlib serve only the TIFF and HD Photo import of
# Image, which opens them at the first such image; the tests that write those images, and the
# fuzz targets that read them directly, link them (PkgConfig::LIBTIFF, PkgConfig::LIBJXR).
pkg_check_modules(LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4>=4.5)
pkg_check_modules(LIBJXR REQUIRED IMPORTED_TARGET libjxr)
sheafmill_headers_only(LIBTIFF)
sheafmill_headers_only(LIBJXR)

# giflib and jbig2dec serve only the GIF import of Image and the JBIG2 decoder of Filters, which
# open them at the first such image; the image tests that write GIF files link giflib (GIF::GIF).
find_package(GIF 5 REQUIRED)
pkg_check_modules(JBIG2DEC REQUIRED jbig2dec)
sheafmill_headers_only(GIF)
sheafmill_headers_only(JBIG2DEC)

# libjpeg-turbo, libpng and OpenJPEG serve only the image filters of Filters and the image import
# of Image, which open them at the first JPEG, PNG or JPEG 2000 image; the tests that write such
# images with the codecs themselves link them (PkgConfig::LIBJPEG, PNG::PNG).
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(OPENJPEG REQUIRED IMPORTED_TARGET libopenjp2)
find_package(PNG REQUIRED)
sheafmill_headers_only(LIBJPEG)
sheafmill_headers_only(OPENJPEG)
sheafmill_headers_only(PNG)

# Little CMS serves only the colour conversions of CMS (and the n-channel HD Photo profiles of
# Image, through CMS's kit), which open it at the first conversion, and Expat only the XML parsers
# of Expat and XMLParserGen, which open it at the first parser; the tests that call Little CMS
# themselves link it (PkgConfig::LCMS2).
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
pkg_check_modules(EXPAT REQUIRED expat)
sheafmill_headers_only(LCMS2)
sheafmill_headers_only(EXPAT)

# HarfBuzz, with GLib, Graphite and PCRE2 beneath it, serves only the shaper of FontSupport, which
# opens it at the first shaping.
pkg_check_modules(HARFBUZZ REQUIRED harfbuzz)
sheafmill_headers_only(HARFBUZZ)

# ICU's common library, with its data library beneath it, serves the bidirectional reordering of
# icu and the character classes and code pages of the text-editing engine's global layer, which
# open it at their first call (icu/LibICU.h).
pkg_check_modules(ICU REQUIRED icu-uc)
sheafmill_headers_only(ICU)

# FreeType serves only the fonts, which open it at their first use (FontSupport/LibFreeType.h), and
# fontconfig, which stands on it, only the search for system fonts, which opens it at its set-up
# (FontSupport/LibFontConfig.h); the tests that call them themselves link them
# (PkgConfig::FREETYPE, PkgConfig::FONTCONFIG).
sheafmill_headers_only(FREETYPE)
sheafmill_headers_only(FONTCONFIG)

# stb_sprintf, the printf of Common's formatting, compiled from the header Debian's libstb-dev
# installs: the shared libstb holds every stb library, and linked, it would be loaded and relocated
# by every run for the one that the code calls. Signed overflow wraps (the header negates INT_MIN
# when it writes it; so built, it writes the same text as Debian's libstb), and like the engines
# below, its code is checked by its own project and not held to our undefined-behaviour checks
# (it stores to unaligned addresses); users include <stb_sprintf.h>.
pkg_check_modules(STB REQUIRED stb)
set(stb_sprintf_source ${CMAKE_BINARY_DIR}/stb/stb_sprintf.c)
file(CONFIGURE OUTPUT ${stb_sprintf_source}
     CONTENT "#define STB_SPRINTF_IMPLEMENTATION\n#include <stb_sprintf.h>\n")
add_library(StbSprintf STATIC ${stb_sprintf_source})
target_include_directories(StbSprintf PUBLIC ${STB_INCLUDE_DIRS})
target_compile_options(StbSprintf PRIVATE -w -fwrapv -fno-sanitize=undefined)

# The LZMA SDK decoder (LzmaDec), compiled from the sources Debian's lzma-dev installs; users
# include <lzma/LzmaDec.h>.
find_path(LZMA_SDK_INCLUDE_DIR lzma/LzmaDec.c REQUIRED)
add_library(LzmaSdkDecoder STATIC ${LZMA_SDK_INCLUDE_DIR}/lzma/LzmaDec.c)
target_compile_options(LzmaSdkDecoder PRIVATE -w)

# The Duktape engine of form scripts, compiled from the sources Debian's duktape-dev installs
# with a configuration derived here: the executor's interrupt counter and its time-out check
# (which calls sheafmill_duk_exec_timeout_check, defined by the library JS) are on. The three
# files are copied side by side into the build tree, since duktape.c includes its headers by
# quotes; users include "duktape.h".
find_path(DUKTAPE_SOURCE_DIR duktape.c PATHS /usr/share/duktape NO_DEFAULT_PATH REQUIRED)
set(duktape_dir ${CMAKE_BINARY_DIR}/duktape)
file(READ ${DUKTAPE_SOURCE_DIR}/duk_config.h duktape_config)
foreach(option DUK_USE_INTERRUPT_COUNTER DUK_USE_EXEC_TIMEOUT_CHECK)
    string(FIND "${duktape_config}" "\n#undef ${option}\n" undef_at)
    string(FIND "${duktape_config}" "\n#define ${option}\n" define_at)
    if(undef_at EQUAL -1 AND define_at EQUAL -1)
        message(FATAL_ERROR "duk_config.h does not set ${option}")
    endif()
endforeach()
string(REPLACE "\n#undef DUK_USE_INTERRUPT_COUNTER\n" "\n#define DUK_USE_INTERRUPT_COUNTER\n"
       duktape_config "${duktape_config}")
string(REPLACE "\n#undef DUK_USE_EXEC_TIMEOUT_CHECK\n"
       "\n#if defined(__cplusplus)\nextern \"C\"\n#endif\nint sheafmill_duk_exec_timeout_check(void *udata);\n#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) sheafmill_duk_exec_timeout_check((udata))\n"
       duktape_config "${duktape_config}")
file(CONFIGURE OUTPUT ${duktape_dir}/duk_config.h CONTENT "${duktape_config}" @ONLY)
configure_file(${DUKTAPE_SOURCE_DIR}/duktape.h ${duktape_dir}/duktape.h COPYONLY)
configure_file(${DUKTAPE_SOURCE_DIR}/duktape.c ${duktape_dir}/duktape.c COPYONLY)
add_library(DuktapeEngine STATIC ${duktape_dir}/duktape.c)
target_include_directories(DuktapeEngine BEFORE PUBLIC $<BUILD_INTERFACE:${duktape_dir}>)
# The engine is checked by its own project; its sources are not held to our undefined-behaviour
# checks.
target_compile_options(DuktapeEngine PRIVATE -w -fno-sanitize=undefined)
target_link_libraries(DuktapeEngine PUBLIC m)

if(SHEAFMILL_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()

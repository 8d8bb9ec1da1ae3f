# The one link target of the library and its installation. `Sheafmill::Sheafmill` links every
# library with what they stand on; a project that adds this tree with add_subdirectory uses it as
# it is, and `cmake --install` puts the public headers (include/sheafmill, every header but those
# of the Private folders), the static libraries and the package file (lib/cmake/Sheafmill) into
# a prefix, so that find_package(Sheafmill) gives the same target.
include(GNUInstallDirs)

get_property(sheafmill_libraries GLOBAL PROPERTY SHEAFMILL_LIBRARIES)
add_library(Sheafmill INTERFACE)
target_link_libraries(Sheafmill INTERFACE ${sheafmill_libraries})
# What the libraries were compiled with that their users must share: 64-bit file offsets in
# their structures, and the sanitizers' run time.
target_compile_definitions(Sheafmill INTERFACE _FILE_OFFSET_BITS=64)
if(SHEAFMILL_SANITIZE)
    target_link_options(Sheafmill INTERFACE -fsanitize=address,undefined)
endif()
add_library(Sheafmill::Sheafmill ALIAS Sheafmill)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Sheafmill)
install(TARGETS Sheafmill ${sheafmill_libraries} LzmaSdkDecoder DuktapeEngine StbSprintf CURL_HEADERS
                RSVG_HEADERS CAIRO_PDF_HEADERS LIBCRYPTO_HEADERS EXEMPI_HEADERS
                LIBTIFF_HEADERS LIBJXR_HEADERS HARFBUZZ_HEADERS FREETYPE_HEADERS FONTCONFIG_HEADERS
                GIF_HEADERS JBIG2DEC_HEADERS ICU_HEADERS LIBJPEG_HEADERS OPENJPEG_HEADERS PNG_HEADERS
                LCMS2_HEADERS EXPAT_HEADERS
        EXPORT SheafmillTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT SheafmillTargets NAMESPACE Sheafmill:: DESTINATION ${package_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/ DESTINATION include/sheafmill
        FILES_MATCHING PATTERN "*.h"
        PATTERN ".*" EXCLUDE PATTERN "Private" EXCLUDE PATTERN "build*" EXCLUDE
        PATTERN "Apps" EXCLUDE PATTERN "Tests" EXCLUDE PATTERN "bench" EXCLUDE
        PATTERN "examples" EXCLUDE PATTERN "scripts" EXCLUDE PATTERN "cmake" EXCLUDE
        PATTERN "docs" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/SheafmillConfig.cmake
              ${PROJECT_SOURCE_DIR}/cmake/SheafmillPackages.cmake
        DESTINATION ${package_dir})

# The one link target of the library and its installation. `Sheafmill::Sheafmill` links every
# library with what they stand on; a project that adds this tree with add_subdirectory uses it as
# it is, and `cmake --install` puts the public headers (include/sheafmill, every header but those
# of the Private folders), the static libraries and the package file (lib/cmake/Sheafmill) into
# a prefix, so that find_package(Sheafmill) gives the same target.
include(GNUInstallDirs)

get_property(sheafmill_libraries GLOBAL PROPERTY SHEAFMILL_LIBRARIES)
add_library(Sheafmill INTERFACE)
# OpenSSL's libcrypto too: the library opens it at the first digest or signature, but a program
# that signs makes its keys and certificates with it.
target_link_libraries(Sheafmill INTERFACE ${sheafmill_libraries} OpenSSL::Crypto)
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
# The installed archives keep the machine code only (cmake/SheafmillMachineCode.cmake).
if(SHEAFMILL_LTO)
    include(SheafmillMachineCode)
    sheafmill_install_machine_code(${sheafmill_libraries} LzmaSdkDecoder DuktapeEngine StbSprintf)
endif()
install(EXPORT SheafmillTargets NAMESPACE Sheafmill:: DESTINATION ${package_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/ DESTINATION include/sheafmill
        FILES_MATCHING PATTERN "*.h"
        PATTERN ".*" EXCLUDE PATTERN "Private" EXCLUDE PATTERN "build*" EXCLUDE
        PATTERN "Apps" EXCLUDE PATTERN "Tests" EXCLUDE PATTERN "bench" EXCLUDE
        PATTERN "examples" EXCLUDE PATTERN "scripts" EXCLUDE PATTERN "cmake" EXCLUDE
        PATTERN "docs" EXCLUDE)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/SheafmillConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/SheafmillConfig.cmake
              ${PROJECT_SOURCE_DIR}/cmake/SheafmillPackages.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/SheafmillConfigVersion.cmake
        DESTINATION ${package_dir})

# The pkg-config file of a project built without CMake: the static archives from the top of the
# library down (each before the archives it stands on), then what they link: Boost's and
# libdeflate's archives, the pkg-config modules, the C libraries. The paths are relative to the
# file, so that the prefix may move. FreeType and HarfBuzz, which the library opens at their
# first use and does not link, are private modules: their include folders, outside the
# compiler's own, are in the flags that the installed font headers need, and their libraries are
# not in the link.
set(pkgconfig_libraries ${sheafmill_libraries})
list(REVERSE pkgconfig_libraries)
list(APPEND pkgconfig_libraries LzmaSdkDecoder DuktapeEngine StbSprintf)
list(TRANSFORM pkgconfig_libraries PREPEND -l)
list(JOIN pkgconfig_libraries " " pkgconfig_libraries)
set(pkgconfig_system -lm -pthread)
if(CMAKE_DL_LIBS)
    list(APPEND pkgconfig_system -l${CMAKE_DL_LIBS})
endif()
list(JOIN pkgconfig_system " " pkgconfig_system)
set(pkgconfig_options)
if(SHEAFMILL_SANITIZE)
    set(pkgconfig_options "-fsanitize=address,undefined ")
endif()
file(RELATIVE_PATH pkgconfig_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/sheafmill.pc CONTENT
"prefix=\${pcfiledir}/${pkgconfig_to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/include/sheafmill

Name: sheafmill
Description: The PDF library of sheafmill (static archives)
Version: ${PROJECT_VERSION}
Requires: libxxhash libbrotlidec polyclipping libagg qrcodegencpp libcmark-gfm zlib libcrypto
Requires.private: freetype2 harfbuzz
Cflags: -I\${includedir} -D_FILE_OFFSET_BITS=64
Libs: ${pkgconfig_options}-L\${libdir} ${pkgconfig_libraries} \
$<TARGET_FILE:Boost::thread> $<TARGET_FILE:Boost::regex> $<TARGET_FILE:Boost::date_time> \
${LIBDEFLATE_ARCHIVE} ${pkgconfig_system}
")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/sheafmill.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

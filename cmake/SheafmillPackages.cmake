# The Debian packages that the libraries link (installed by scripts/install-deps.sh): found by the
# build and again by the installed package file (SheafmillConfig.cmake), whose targets link them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
# Boost's compiled libraries are linked from their static archives (the same -dev packages): as
# shared libraries their relocations are resolved by every run of the program, and Debian's
# Boost.Regex would bring ICU's i18n library with it, which nothing here uses.
set(Boost_USE_STATIC_LIBS ON)
find_package(Boost 1.74 REQUIRED COMPONENTS thread program_options regex date_time)

pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(RAPIDJSON REQUIRED IMPORTED_TARGET RapidJSON)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
# libdeflate-dev: the Flate encoder of data whole in memory (the text of object streams), linked
# from its static archive: as a shared library it would be mapped and relocated by every run,
# --version included, for the few functions a save calls.
find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
find_library(LIBDEFLATE_ARCHIVE NAMES libdeflate.a REQUIRED)
if(NOT TARGET Sheafmill::libdeflate)
    add_library(Sheafmill::libdeflate STATIC IMPORTED)
    set_target_properties(Sheafmill::libdeflate PROPERTIES
                          IMPORTED_LOCATION "${LIBDEFLATE_ARCHIVE}"
                          INTERFACE_INCLUDE_DIRECTORIES "${LIBDEFLATE_INCLUDE_DIR}")
endif()

# libpolyclipping-dev: Clipper, the polygon clipper of the metafile converter.
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)

# libagg-dev: Anti-Grain Geometry: path storage, arcs, curve flattening and stroking (the
# metafile converter's clip paths, the outlines of floats in the layout engine).
pkg_check_modules(AGG REQUIRED IMPORTED_TARGET libagg)

# libqrcodegencpp-dev: the QR code encoder (the module count of the layout engine's QR images).
pkg_check_modules(QRCODEGEN REQUIRED IMPORTED_TARGET qrcodegencpp)

# libcmark-gfm-dev and libcmark-gfm-extensions-dev: the Markdown parser of the layout engine's
# markup input (its pkg-config file links the extensions library too).
pkg_check_modules(CMARK_GFM REQUIRED IMPORTED_TARGET libcmark-gfm)

# Fonts (the tests that call FreeType and fontconfig themselves link them).
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(ZLIB REQUIRED)

# The archives and libraries above are the same whatever the configuration of the project that
# links them, but their imported targets name a location for some configurations only (one
# without a suffix, or Release alone). A project that maps its configuration to another one
# (CMAKE_MAP_IMPORTED_CONFIG_DEBUG Release, say) is then refused at its generate step. Each such
# target gets the location it has under every configuration's name. (The package file runs in
# its user's scope: the variables are prefixed.)
set(_sheafmill_configurations DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
foreach(_sheafmill_configuration IN LISTS CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES)
    string(TOUPPER "${_sheafmill_configuration}" _sheafmill_configuration)
    list(APPEND _sheafmill_configurations ${_sheafmill_configuration})
endforeach()
foreach(_sheafmill_target Sheafmill::libdeflate ZLIB::ZLIB OpenSSL::Crypto Boost::thread
                          Boost::atomic Boost::regex Boost::date_time Boost::program_options)
    if(NOT TARGET ${_sheafmill_target})
        continue()
    endif()
    get_target_property(_sheafmill_location ${_sheafmill_target} IMPORTED_LOCATION)
    if(NOT _sheafmill_location)
        get_target_property(_sheafmill_known ${_sheafmill_target} IMPORTED_CONFIGURATIONS)
        if(NOT _sheafmill_known)
            continue()
        endif()
        list(GET _sheafmill_known 0 _sheafmill_first)
        get_target_property(_sheafmill_location ${_sheafmill_target}
                            IMPORTED_LOCATION_${_sheafmill_first})
    endif()
    foreach(_sheafmill_configuration IN LISTS _sheafmill_configurations)
        get_target_property(_sheafmill_own ${_sheafmill_target}
                            IMPORTED_LOCATION_${_sheafmill_configuration})
        if(NOT _sheafmill_own AND _sheafmill_location)
            set_property(TARGET ${_sheafmill_target}
                         PROPERTY IMPORTED_LOCATION_${_sheafmill_configuration} ${_sheafmill_location})
            set_property(TARGET ${_sheafmill_target} APPEND
                         PROPERTY IMPORTED_CONFIGURATIONS ${_sheafmill_configuration})
        endif()
    endforeach()
endforeach()

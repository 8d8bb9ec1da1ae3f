# Debian packages the libraries build on (installed by scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread program_options regex)
find_package(PNG REQUIRED)

pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(RAPIDJSON REQUIRED IMPORTED_TARGET RapidJSON)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(EXEMPI REQUIRED IMPORTED_TARGET exempi-2.0)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)

# The LZMA SDK decoder (LzmaDec), compiled from the sources Debian's lzma-dev installs; users
# include <lzma/LzmaDec.h>.
find_path(LZMA_SDK_INCLUDE_DIR lzma/LzmaDec.c REQUIRED)
add_library(LzmaSdkDecoder STATIC ${LZMA_SDK_INCLUDE_DIR}/lzma/LzmaDec.c)
target_compile_options(LzmaSdkDecoder PRIVATE -w)

if(SHEAFMILL_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()

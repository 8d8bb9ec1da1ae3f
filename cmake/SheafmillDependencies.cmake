# Debian packages the libraries build on (installed by scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)

if(SHEAFMILL_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()

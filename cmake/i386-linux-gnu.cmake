# Toolchain of the 32-bit x86 build on an x86-64 Debian machine: the system GCC with -m32
# (g++-multilib) against the i386 multiarch libraries in /usr/lib/i386-linux-gnu
# (scripts/install-deps.sh --i386). The machine runs the 32-bit programs natively, so the tests
# run without an emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# The compile flags also reach every link line, where -m32 picks the 32-bit C library and runtime.
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)

# find_library and find_package look in lib/i386-linux-gnu (and its cmake/ folder) of each prefix.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

# pkg-config reads the i386 .pc files only; the amd64 ones would hand out 64-bit libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

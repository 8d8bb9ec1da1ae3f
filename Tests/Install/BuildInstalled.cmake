# Installs the build BUILD into PREFIX and checks the package as a user's project meets it: the
# archives hold machine code only (no intermediate code of a link-time optimised build, which a
# user's linker would optimise again at every link); the examples in SOURCE, configured in WORK
# with PREFIX as the only place to find the package and built; the programs of PROGRAMS (an image
# in a float, a signed page) built in a project of BUILD_TYPE and in one of the other build type
# that maps its configuration to the installed one; one example built without CMake through
# the pkg-config file, with the installed font headers; and the package's version against the
# releases a project may ask for. The programs of PROGRAMS are run too, and what they write is read back.
# Fails on the first step that fails.
# At most two links at a time: a program linked from the sanitizer build's archives takes over
# 3 GiB, and the tests run beside this one. Each project's folder goes once it has built: the
# programs of the sanitizer build are near half a GB each.
set(jobs --parallel 2)

include(${CMAKE_CURRENT_LIST_DIR}/InstallChecks.cmake)

file(REMOVE_RECURSE ${PREFIX} ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})

file(GLOB_RECURSE archives ${PREFIX}/*.a)
if(NOT archives)
    message(FATAL_ERROR "no archive installed in ${PREFIX}")
endif()
foreach(archive IN LISTS archives)
    has_intermediate_code(${archive} held)
    if(held)
        message(FATAL_ERROR "${archive} holds intermediate code of link-time optimisation")
    endif()
endforeach()

set(toolchain)
if(TOOLCHAIN)
    set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/examples -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${PREFIX} ${toolchain})
run(${CMAKE_COMMAND} --build ${WORK}/examples ${jobs})
file(REMOVE_RECURSE ${WORK}/examples)

if(BUILD_TYPE STREQUAL "Debug")
    set(other_type Release)
else()
    set(other_type Debug)
endif()
string(TOUPPER ${other_type} other_upper)
run(${CMAKE_COMMAND} -S ${PROGRAMS} -B ${WORK}/programs -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${PREFIX} ${toolchain})
run(${CMAKE_COMMAND} --build ${WORK}/programs ${jobs})
# The programs run: a picture floated onto a page, then that page signed with a key and a
# certificate made for the test; both files read back by qpdf, the signature checked by pdfsig.
set(files ${WORK}/files)
file(MAKE_DIRECTORY ${files})
run(${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/make-picture.py ${files}/picture.png)
run(${WORK}/programs/float_image ${files}/picture.png ${files}/float.pdf)
run(${QPDF} --check ${files}/float.pdf)
run(${OPENSSL} req -x509 -newkey rsa:2048 -nodes -keyout ${files}/key.pem -out ${files}/cert.pem
    -subj /CN=sheafmill-install-test -days 2)
run(${WORK}/programs/sign_page ${files}/float.pdf ${files}/key.pem ${files}/cert.pem
    ${files}/signed.pdf)
run(${QPDF} --check ${files}/signed.pdf)
execute_process(COMMAND ${PDFSIG} ${files}/signed.pdf OUTPUT_VARIABLE signatures
                ERROR_VARIABLE signatures)
if(NOT signatures MATCHES "Signature is Valid")
    message(FATAL_ERROR "the signed page's signature does not check:\n${signatures}")
endif()
file(REMOVE_RECURSE ${WORK}/programs ${files})
run(${CMAKE_COMMAND} -S ${PROGRAMS} -B ${WORK}/programs-mapped -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${other_type} -DCMAKE_MAP_IMPORTED_CONFIG_${other_upper}=${BUILD_TYPE}
    -DCMAKE_PREFIX_PATH=${PREFIX} ${toolchain})
run(${CMAKE_COMMAND} --build ${WORK}/programs-mapped ${jobs})
file(REMOVE_RECURSE ${WORK}/programs-mapped)

# Without CMake: the compiler and the flags of the pkg-config file alone.
file(GLOB_RECURSE pc_file ${PREFIX}/sheafmill.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
if(PKG_CONFIG_LIBDIR)
    set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir}:${PKG_CONFIG_LIBDIR})
else()
    set(ENV{PKG_CONFIG_PATH} ${pc_dir})
endif()
execute_process(COMMAND pkg-config --cflags --libs sheafmill OUTPUT_VARIABLE flags
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CXX} ${CXX_FLAGS} -std=c++17 ${SOURCE}/merge_files.cpp -o ${WORK}/merge_files_pc ${flags})
# The installed headers that include FreeType's and HarfBuzz's compile with those flags too.
file(WRITE ${WORK}/font_headers.cpp "#include \"FontSupport/FreeTypeFace.h\"
#include \"FontSupport/TextShaper.h\"
")
run(${CXX} ${CXX_FLAGS} -std=c++17 -fsyntax-only ${WORK}/font_headers.cpp ${flags})

# The package's version is the release's: a request for its minor number finds it, a request
# for a higher minor number does not.
foreach(request IN ITEMS 11.9 11.10)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/version -B
                            ${WORK}/version-${request} -G ${GENERATOR} -DREQUEST=${request}
                            -DCMAKE_PREFIX_PATH=${PREFIX} ${toolchain}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(request STREQUAL "11.9" AND NOT status EQUAL 0)
        message(FATAL_ERROR "find_package(Sheafmill ${request}) fails:\n${output}")
    elseif(request STREQUAL "11.10" AND status EQUAL 0)
        message(FATAL_ERROR "find_package(Sheafmill ${request}) finds the package:\n${output}")
    endif()
endforeach()

# The prefix holds a copy of every library: it goes once the build has shown it works.
file(REMOVE_RECURSE ${PREFIX} ${WORK})

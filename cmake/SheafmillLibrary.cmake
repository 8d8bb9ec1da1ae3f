# One static library per source folder: every .cpp directly in the folder belongs to it, and so
# does every .cpp of the sub-folders named after SUBDIRS (parts of one subsystem whose files depend
# on each other both ways, such as the document's structure tree and its page import).
# Headers are included by their path from the repository root ("Common/Exception.h"), which is
# include/sheafmill in an installed prefix.
function(sheafmill_library name)
    cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(subdir IN LISTS ARG_SUBDIRS)
        file(GLOB subdir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.cpp)
        list(APPEND sources ${subdir_sources})
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                              $<INSTALL_INTERFACE:include/sheafmill>)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    # Every library goes into the combined target and the installed package (SheafmillInstall).
    set_property(GLOBAL APPEND PROPERTY SHEAFMILL_LIBRARIES ${name})
endfunction()

# One GoogleTest program per library, its tests labelled with the library's name; the .cpp files
# of the sub-folders named after SUBDIRS (the tests of a library's parts, side by side) belong to it.
# CTest starts the program once for each test, so the sanitizer build links it position-dependent:
# position-independent, such a program carries over four million relative relocations (the
# sanitizers' data of every check), which every start applies, writing over 100 MB of pages:
# 0.1 s of the 0.26 s that a test's start and end take. The other builds' programs carry few.
function(sheafmill_tests name)
    cmake_parse_arguments(ARG "" "LABEL" "SUBDIRS;DEPENDS;PROPERTIES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(subdir IN LISTS ARG_SUBDIRS)
        file(GLOB subdir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.cpp)
        list(APPEND sources ${subdir_sources})
    endforeach()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
    if(SHEAFMILL_SANITIZE)
        target_link_options(${name} PRIVATE -no-pie)
    endif()
    gtest_discover_tests(${name} PROPERTIES LABELS ${ARG_LABEL} ${ARG_PROPERTIES}
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         DISCOVERY_TIMEOUT 60)
endfunction()

# The package file of an installed library: find_package(Sheafmill) finds the Debian packages the
# libraries link and gives the imported target Sheafmill::Sheafmill, which links every library
# and them and puts include/sheafmill on the include path.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
include(SheafmillPackages)
list(REMOVE_AT CMAKE_MODULE_PATH 0)
include(${CMAKE_CURRENT_LIST_DIR}/SheafmillTargets.cmake)

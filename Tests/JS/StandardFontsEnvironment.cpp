// Every test of this program runs with the standard fonts measured.
#include "Tests/Support/StandardFontsEnvironment.h"

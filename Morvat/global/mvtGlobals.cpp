/*
 * Holds the single zero-initialised record and gives access to it by reference.
 */
#include "Morvat/global/mvtGlobals.h"

namespace qel {
namespace {

MvtGlobals g_globals{};

}  // namespace

MvtGlobals& mvtGlobals() {
    return g_globals;
}

}  // namespace qel

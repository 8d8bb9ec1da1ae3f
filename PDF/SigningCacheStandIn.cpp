/*
 * Resetting has no effect here: any capacity is accepted, ignored and not stored.
 */
#include "PDF/SigningCacheStandIn.h"

namespace qel {

void ResetSigningCache(std::int32_t) {}

}  // namespace qel

#include "PDF/SecurityStandIn.h"

namespace qel {
namespace SDF {

void ReleaseSecurityManager() {}

}  // namespace SDF

void ResetSigningCache(std::int32_t) {}

}  // namespace qel

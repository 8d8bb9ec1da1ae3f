#include "Common/Private/RapidJson.h"

#include "Common/Exception.h"

namespace qel {
namespace JsonDetail {

void ThrowRapidJsonCheckFailed(const char* condition) {
    throw Common::Exception(condition, 0, "Common/Private/RapidJson", "ThrowRapidJsonCheckFailed",
                            "Misplaced or unbalanced JSON value, key, begin or end.");
}

}  // namespace JsonDetail
}  // namespace qel

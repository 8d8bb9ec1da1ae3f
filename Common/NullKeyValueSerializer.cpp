#include "Common/NullKeyValueSerializer.h"

namespace qel {

NullKeyValueSerializer& NullKeyValueSerializer::GetShared() {
    static NullKeyValueSerializer shared;
    return shared;
}

}  // namespace qel

#include "SDF/CacheInvalidator.h"

namespace qel {
namespace SDF {

void CacheInvalidator::RecordChange(Indirect&, Obj*) {}

void CacheInvalidator::DropObject(Obj&) {}

}  // namespace SDF
}  // namespace qel

#include "SDF/Stream.h"

#include "SDF/ObjVisitor.h"

namespace qel {
namespace SDF {

void Stream::Accept(ObjVisitor& visitor) {
    visitor.VisitStream(*this);
}

}  // namespace SDF
}  // namespace qel

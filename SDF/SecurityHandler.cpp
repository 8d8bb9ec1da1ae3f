#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

SecurityHandler::~SecurityHandler() = default;

}  // namespace SDF
}  // namespace qel

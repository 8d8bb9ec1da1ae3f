// The recursive mutex under which the colour-management engine is made, replaced and deleted.
#pragma once

#include <mutex>

namespace qel {
namespace CMS {

// It lives as long as the process, so that no thread ever waits on a destroyed mutex.
std::recursive_mutex& GetColorManagementMutex();

}  // namespace CMS
}  // namespace qel

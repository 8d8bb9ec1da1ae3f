// Stand-in for the XFA data store of the forms subsystem until it exists: it keeps the bytes of
// every "datasets" packet of the document's XFA form, in the order they were read.
#pragma once

#include <string>
#include <vector>

namespace qel {
namespace SDF {

struct XFADataStore {
    std::vector<std::string> m_datasets_packets;
};

}  // namespace SDF
}  // namespace qel

// The decoded data of a stream: the decode filters named by "Filter" stacked over the raw data.
#include "SDF/FileStream.h"

#include "Filters/Filter.h"

namespace qel {
namespace SDF {

std::unique_ptr<Filters::Filter> FileStream::GetDecodedStream(bool) const {
    // The decode chain is not available yet.
    ThrowUnsupported("GetDecodedStream");
}

}  // namespace SDF
}  // namespace qel

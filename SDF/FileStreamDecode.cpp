// The decoded data of a stream: the decode filters named by "Filter" stacked over the raw data.
#include "Filters/Filter.h"
#include "SDF/DecodeChain.h"
#include "SDF/FileStream.h"

namespace qel {
namespace SDF {

std::unique_ptr<Filters::Filter> FileStream::GetDecodedStream(bool skip_last) const {
    return GetDecodedStreamHlp(*this, skip_last);
}

}  // namespace SDF
}  // namespace qel

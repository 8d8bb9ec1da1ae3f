// The decode chain of a stream: one decode filter per name of the stream's "Filter" entry,
// stacked over the raw data and set up from the matching "DecodeParms" entry. The caller owns
// the top filter; each filter owns the one below it.
#pragma once

#include <memory>

namespace qel {
namespace Filters {
class Filter;
}

namespace SDF {

class Obj;

// The stream's data decoded by every filter of its list, or, with skip_last, by all but the
// last one (the data then come in the last filter's encoding). Without "Filter" the raw data,
// decrypted.
std::unique_ptr<Filters::Filter> GetDecodedStreamHlp(const Obj& stream, bool skip_last);

// One decode filter for the filter name `name` with the parameters `parms` (none: defaults)
// over the filter in `input`, which moves into the new filter. `stream` (or none) is the
// stream being decoded, for the entries of its dictionary and its document. "Crypt" leaves the
// input in the holder and gives the stream's raw data read anew without decryption. Raises
// "Unknown filter" for a name that is no filter.
std::unique_ptr<Filters::Filter> StreamCreateDecodeFilter(const Obj& name, const Obj* parms,
                                                          std::unique_ptr<Filters::Filter>& input,
                                                          const Obj* stream);

// The predictor filter over `input` that the "Predictor" of `parms` asks for; the input itself
// when there is none or it is below 2. Raises "Unknown predictor function." for 3 to 9 and for
// values above 15.
std::unique_ptr<Filters::Filter> StreamCreatePredictorFilter(
    const Obj& parms, std::unique_ptr<Filters::Filter> input);

}  // namespace SDF
}  // namespace qel

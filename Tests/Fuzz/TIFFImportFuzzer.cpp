// Takes the input as the bytes of a TIFF file and, behind a CALS header record, as the Group 4
// data of a CALS raster file, and decodes each through the image factory at pages 0 and 1,
// reading the decoded samples and the encoded bytes to their end. An exception of the library
// is an answer, not a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Image/Image.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Fuzz/ImageInputBounds.h"

namespace {

using namespace qel;

// Larger inputs add nothing a smaller one would not find sooner.
constexpr std::size_t kMaxInputBytes = 1 << 20;
constexpr std::uint64_t kMaxReadBytes = 64 << 20;

void Decode(const std::uint8_t* data, std::size_t size, std::int32_t page) {
    Img::FilterHolder input =
        std::make_unique<Filters::ExtBufInputFilter>(data, static_cast<std::uint32_t>(size));
    Img::FilterHolder second;
    Img::TIFFOptions options;
    options.m_page_number = page;
    try {
        const std::unique_ptr<Img::Image> image = Img::Image::Create(input, second, options);
        if (image != nullptr) {
            qel::Fuzz::DrainFilter(*image->GetDecodedData(), kMaxReadBytes);
            qel::Fuzz::DrainFilter(*image->GetEncodedData(), kMaxReadBytes);
        }
    } catch (const Common::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInputBytes) {
        return 0;
    }
    std::string cals = "srcdocid: fuzz";
    cals.resize(128 * 3, ' ');
    cals += "rpelcnt: 000064,000032";
    cals.resize(2048, ' ');
    cals.append(reinterpret_cast<const char*>(data), size);
    const bool decodable = Fuzz::IsDecodableImageInput(data, size);
    for (const std::int32_t page : {0, 1}) {
        if (decodable) {
            Decode(data, size, page);
        }
        Decode(reinterpret_cast<const std::uint8_t*>(cals.data()), cals.size(), page);
    }
    return 0;
}

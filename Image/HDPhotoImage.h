// The image of an HD Photo (JPEG XR) file (Img::HDPhotoImage): every frame decoded by jxrlib in
// the file's own pixel format (in a child process, which a crash of jxrlib's ends), the last one
// kept, its samples normalised to what image XObjects take.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "Common/FlexVector.h"
#include "Image/Image.h"

namespace qel {
namespace Img {

class DecoderProcess;

class HDPhotoImage : public Image {
public:
    // Decodes the file the filter in `input` delivers (the filter stays there). A filter in
    // `second_input` supplies an ICC profile that replaces the embedded one of the first frame;
    // it is destroyed after that frame. Raises "Failed to attach stream to decoder\n" for bytes
    // jxrlib does not take, "Failed to embed HDPhoto image\n" when jxrlib cannot convert or copy
    // a frame, when the decoding process crashes, ends early, sends data that does not fit or
    // takes longer than its time limit (5 s for a frame's start, then 1 s more for each 4 MiB of
    // its samples), and the errors of the colour conversion of n-channel images with a profile.
    HDPhotoImage(FilterHolder& input, FilterHolder& second_input);

    std::unique_ptr<Filters::Filter> GetEncodedData() const override;
    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    FlexVector<std::uint8_t> TakeDecodedSamples() override { return std::move(m_samples); }
    // The profile the image keeps; raises "GetICCProfile() cannot be called on this image." when
    // there is none (also when it was applied to the samples).
    std::unique_ptr<Filters::Filter> GetICCProfile() const override;
    ImageFormat GetFormat() const override { return ImageFormat::HDPhoto; }

private:
    // Reads the next frame's record from the decoding process into the image's fields; false
    // when the frames have ended.
    bool DecodeOneImage(DecoderProcess& child, FilterHolder profile_input);

    FlexVector<std::uint8_t> m_data;
    FlexVector<std::uint8_t> m_samples;
    FlexVector<std::uint8_t> m_icc_buf;
};

}  // namespace Img
}  // namespace qel

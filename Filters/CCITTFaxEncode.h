// The CCITT Group 4 encoder: rows of bilevel pixels written into its window are coded with the
// pure two-dimensional scheme of ITU-T T.6 (K -1) into the attached sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

// Rows are 1 bit per pixel, most significant bit first, 1 black and 0 white, each padded to a
// whole byte. The first row is coded against an all-white row. Only complete rows are coded: the
// bytes of an incomplete last row are dropped at Flush(), and no end-of-block code is written
// (the image's Rows tells the decoder where the data end).
class CCITTFaxEncode : public BufFilter {
public:
    // Takes ownership of sink. A Columns below 1 raises "CCITTFaxEncode Columns is not positive".
    CCITTFaxEncode(std::unique_ptr<Filter> sink, std::int32_t columns, std::uint32_t buffer_size);
    ~CCITTFaxEncode() override;

    // Codes into the new sink from a fresh state: the next row is coded against a white row.
    void AttachFilter(std::unique_ptr<Filter> filter) override;
    const char* GetName() const override { return "CCITTFaxEncode"; }
    const char* GetDecodeName() const override { return "CCITTFaxDecode"; }
    // Codes the complete rows received, completes the last output byte with 0 bits and flushes
    // the sink. Once done, later calls do nothing.
    void Flush() override;
    // Codes the complete rows received so far and returns the free buffer size.
    std::uint32_t Process() override;

private:
    struct EncoderState;

    // Codes `length` bytes of whole rows; warns and codes nothing when length is no multiple of
    // the row size.
    void Fax4Encode(const std::uint8_t* data, std::size_t length);

    std::unique_ptr<EncoderState> m_state;
    // Bytes received and not yet coded: the start of an incomplete row.
    std::vector<std::uint8_t> m_pending;
    std::int32_t m_columns;
    bool m_finished = false;
};

}  // namespace Filters
}  // namespace qel

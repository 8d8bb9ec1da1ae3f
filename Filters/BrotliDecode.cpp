#include "Filters/BrotliDecode.h"

#include <string>
#include <utility>

#include "Common/ExceptionKinds.h"
#include "Common/Warning.h"

namespace qel {
namespace Filters {

BrotliDecode::BrotliDecode(std::unique_ptr<Filter> source, std::uint32_t buffer_size)
    : BufFilter(std::move(source), buffer_size, true),
      m_decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)) {
    if (m_decoder == nullptr) {
        throw Common::BadAllocException("m_decoder", 17, "Filters/BrotliDecode", "BrotliDecode",
                                        "Bad Allocation");
    }
}

BrotliDecode::~BrotliDecode() {
    BrotliDecoderDestroyInstance(m_decoder);
}

std::uint32_t BrotliDecode::Process() {
    if (m_finished || m_buf_size == 0) {
        return 0;
    }
    Filter* const source = GetAttachedFilter();
    std::uint8_t* next_out = mp_buf_begin;
    size_t available_out = m_buf_size;
    while (available_out != 0) {
        const std::uint32_t window = source != nullptr ? source->Size() : 0;
        size_t available_in = window;
        const std::uint8_t* next_in = window != 0 ? source->Begin() : nullptr;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            m_decoder, &available_in, &next_in, &available_out, &next_out, nullptr);
        if (window != 0) {
            source->Consume(window - available_in);
        }
        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            m_finished = true;
            break;
        }
        if (result == BROTLI_DECODER_RESULT_ERROR) {
            const std::string message =
                std::string("Brotli error. ") +
                BrotliDecoderErrorString(BrotliDecoderGetErrorCode(m_decoder));
            Common::ReportWarning("result != brotli::BROTLI_DECODER_RESULT_ERROR", 44,
                                  "Filters/BrotliDecode", "Process", message.c_str());
            m_finished = true;
            break;
        }
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && window == 0) {
            // The source has ended inside the stream.
            m_finished = true;
            break;
        }
    }
    return static_cast<std::uint32_t>(m_buf_size - available_out);
}

}  // namespace Filters
}  // namespace qel

#include "Filters/LZMADecode.h"

#include <lzma/LzmaDec.h>

#include <limits>
#include <utility>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"

namespace qel {
namespace Filters {

namespace {

// The allocation interface handed to the LZMA decoder, followed by the allocator its routines
// forward to: the decoder passes the interface back to them.
struct AllocatorInterface {
    ISzAlloc routines;
    BasicAllocator* allocator;
};

void* AllocateForDecoder(void* interface, size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return nullptr;
    }
    return static_cast<AllocatorInterface*>(interface)->allocator->Allocate(
        static_cast<std::uint32_t>(size));
}

void FreeForDecoder(void* interface, void* address) {
    if (address != nullptr) {
        static_cast<AllocatorInterface*>(interface)->allocator->Free(address);
    }
}

[[noreturn]] void RaiseDecodingError() {
    throw Common::FormatException("res == SZ_OK", 77, "Filters/LZMADecode", "Process",
                                  "error in lzma decoding process");
}

}  // namespace

struct LZMADecode::DecoderState {
    AllocatorInterface interface;
    CLzmaDec decoder;
    Byte properties[LZMA_PROPS_SIZE];
};

LZMADecode::LZMADecode(std::unique_ptr<Filter> source, std::uint32_t buffer_size,
                       BasicAllocator* allocator)
    : BufFilter(std::move(source), buffer_size, true),
      m_allocator(allocator != nullptr ? *allocator : Mallocator::Instance()) {}

LZMADecode::~LZMADecode() {
    if (m_decoder) {
        LzmaDec_Free(&m_decoder->decoder, &m_decoder->interface.routines);
    }
}

std::uint32_t LZMADecode::Process() {
    if (m_failed) {
        RaiseDecodingError();
    }
    Filter* const source = GetAttachedFilter();
    if (!m_decoder) {
        CreateDecoder(source);
    }
    if (m_buf_size == 0) {
        return 0;
    }
    // Input the decoder keeps for itself (a few bytes at a window's end) produce nothing, so
    // the next window is offered until output comes or no input is left.
    for (;;) {
        // Without a source (released after the first read) the decoder still hands out what it
        // holds.
        const SizeT available = source != nullptr ? source->Size() : 0;
        // Never null: the decoder copies from it even when it holds no bytes.
        static const Byte kNoInput = 0;
        const Byte* const input = available != 0 ? source->Begin() : &kNoInput;
        SizeT consumed = available;
        SizeT produced = m_buf_size;
        ELzmaStatus status;
        const SRes result = LzmaDec_DecodeToBuf(&m_decoder->decoder, mp_buf_begin, &produced, input,
                                                &consumed, LZMA_FINISH_ANY, &status);
        if (result != SZ_OK) {
            m_failed = true;
            RaiseDecodingError();
        }
        if (consumed != 0) {
            source->Consume(consumed);
        }
        if (produced != 0 || consumed == 0) {
            return static_cast<std::uint32_t>(produced);
        }
    }
}

void LZMADecode::CreateDecoder(Filter* source) {
    auto state = std::make_unique<DecoderState>();
    state->interface.routines.Alloc = AllocateForDecoder;
    state->interface.routines.Free = FreeForDecoder;
    state->interface.allocator = &m_allocator;
    LzmaDec_Construct(&state->decoder);
    // The property bytes are gathered across windows, so that a source of small windows reads
    // like any other.
    FilterReader reader(source);
    const std::uint32_t read = reader.Read(state->properties, LZMA_PROPS_SIZE);
    reader.Flush();
    if (read < LZMA_PROPS_SIZE) {
        throw Common::FormatException("avail >= 5", 61, "Filters/LZMADecode", "Process",
                                      "Not enough data to get lzma properties");
    }
    if (LzmaDec_Allocate(&state->decoder, state->properties, LZMA_PROPS_SIZE,
                         &state->interface.routines) != SZ_OK) {
        m_failed = true;
        RaiseDecodingError();
    }
    LzmaDec_Init(&state->decoder);
    m_decoder = std::move(state);
}

}  // namespace Filters
}  // namespace qel

/*
 * Moves image bytes between filters and memory: one function drains a filter into a vector,
 * another wraps bytes in a new readable filter, and a third packs RGBA pixels to RGB in place.
 */
#include "Image/Private/ImageBytes.h"

#include <cstring>

#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"

namespace qel {
namespace Img {

namespace {

constexpr std::uint32_t kReadChunk = 2048;

}  // namespace

void ReadWholeInput(Filters::Filter& input, FlexVector<std::uint8_t>& bytes) {
    Filters::FilterReader reader(&input);
    Filters::ReadFilterToVector(reader, bytes, kReadChunk);
    reader.Flush();
}

void DropAlphaSamples(FlexVector<std::uint8_t>& samples, std::uint64_t pixels) {
    std::uint8_t* const data = samples.GetData();
    // Going forward, each pixel is read before its bytes are overwritten; memmove is needed
    // because source and target overlap.
    for (std::uint64_t p = 0; p < pixels; ++p) {
        std::memmove(data + 3 * p, data + 4 * p, 3);
    }
    samples.Resize(static_cast<std::uint32_t>(pixels * 3));
}

std::unique_ptr<Filters::Filter> MemoryFilterOver(const std::uint8_t* bytes, std::uint32_t count) {
    auto memory = std::make_unique<Filters::MemoryFilter>(count, false);
    Filters::FilterWriter writer(memory.get());
    writer.WriteBuffer(bytes, count);
    // Flushed before the filter is switched from writing to reading.
    writer.Flush();
    memory->SetAsInputFilter();
    return memory;
}

}  // namespace Img
}  // namespace qel

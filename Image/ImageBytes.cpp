#include "Image/Private/ImageBytes.h"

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

std::unique_ptr<Filters::Filter> MemoryFilterOver(const std::uint8_t* bytes, std::uint32_t count) {
    auto memory = std::make_unique<Filters::MemoryFilter>(count, false);
    Filters::FilterWriter writer(memory.get());
    writer.WriteBuffer(bytes, count);
    writer.Flush();
    memory->SetAsInputFilter();
    return memory;
}

}  // namespace Img
}  // namespace qel

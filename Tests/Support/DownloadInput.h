// The test input of a progressive download: a memory input that the document takes for a
// download (its name is the downloader's), holding the whole file as after its last chunk.
#pragma once

#include <cstdint>
#include <string>

#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"

namespace qel {
namespace TestSupport {

class DownloadInput : public Filters::MemoryFilter {
public:
    explicit DownloadInput(const std::string& bytes)
        : MemoryFilter(static_cast<std::uint32_t>(bytes.size()), false) {
        Filters::FilterWriter writer(this);
        writer.WriteString(bytes);
        writer.Flush();
        SetAsInputFilter();
    }
    const char* GetName() const override { return "LinearDownloader"; }
};

}  // namespace TestSupport
}  // namespace qel

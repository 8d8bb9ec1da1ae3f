// Reads the input as a caller's container of layout fonts: makes a packed and a box font library
// over it (reading its "fonts_metadata.json"), asks both for faces by request (the chunk names
// of the container as families, exact and first-match) and by chunk name, and reads every chunk
// back through their data operations.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Text/LayoutFontLibraries.h"
#include "Tests/Fuzz/ContainerBounds.h"

namespace {

// Inputs larger than this are not tried.
constexpr std::size_t kMaxInput = 1 << 16;
// The names of the container tried, at most.
constexpr std::size_t kMaxNames = 16;

// The names of the container's names block.
std::vector<std::string> NamesOf(const qel::FuzzSupport::ContainerBlock& block) {
    std::string names(reinterpret_cast<const char*>(block.data), block.length);
    for (std::size_t i = 0; i + 4 <= names.size(); i += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            names[i + k] = static_cast<char>(names[i + k] ^ qel::ChunkedFileContainer::kNameKey[k]);
        }
    }
    std::vector<std::string> list;
    std::size_t start = 0;
    while (start < names.size() && list.size() < kMaxNames) {
        std::size_t end = names.find('\0', start);
        if (end == std::string::npos) {
            end = names.size();
        }
        list.push_back(names.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

void Drain(std::unique_ptr<qel::Filters::Filter> filter) {
    if (!filter) {
        return;
    }
    volatile std::uint8_t sink = 0;
    for (;;) {
        const std::uint32_t size = filter->Size();
        if (size == 0) {
            if (filter->Process() == 0) {
                return;
            }
            continue;
        }
        sink = sink ^ filter->Begin()[size - 1];
        filter->Consume(size);
    }
}

void Ask(qel::Layout::PackedFontLibrary& library, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        for (const bool first_match : {false, true}) {
            qel::FontSupport::FontRequest request;
            request.SetFamilyName(qel::StringRef(name));
            if (!first_match) {
                request.ClearFuzzyName();
            }
            if (const auto face = library.GetFace(request, 768, 720)) {
                face->GetCoverage();
            }
        }
        if (const auto face = library.LoadFaceByName(qel::StringRef(name), 768, 720)) {
            face->GetCoverage();
        }
        Drain(library.GetDataForPath((library.GetURIPrefix().ToString() + name).c_str()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::FuzzSupport::ContainerBlock blocks[3];
    if (size > kMaxInput || !qel::FuzzSupport::SplitContainerRecords(data, size, blocks) ||
        !qel::FuzzSupport::ContainerChunksAreBounded(blocks[0], blocks[2])) {
        return 0;
    }
    const std::vector<std::string> names = NamesOf(blocks[1]);
    qel::FT::FreeTypeLibrary fonts(qel::UString(""), nullptr);
    const qel::StringRef bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto packed = std::make_shared<qel::Layout::PackedFontLibrary>(bytes, fonts);
        Ask(*packed, names);
    } catch (const qel::Common::Exception&) {
    }
    try {
        auto box = std::make_shared<qel::Layout::BoxFontLibrary>(bytes, fonts);
        Ask(*box, names);
    } catch (const qel::Common::Exception&) {
    }
    return 0;
}

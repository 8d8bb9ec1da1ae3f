// Reads the input as a chunked resource container (every name of its names block is looked up
// and read) and as the header of a WMF picture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/Exception.h"
#include "EMF2PDF/EMF2PDF_Base.h"
#include "Filters/ChunkedFileContainer.h"
#include "Tests/Fuzz/ContainerBounds.h"

namespace {

// Inputs larger than this are not tried.
constexpr std::size_t kMaxInput = 1 << 16;

// Library exceptions end in here, so input refused as a container still reaches the WMF header
// read.
void ReadContainer(const std::uint8_t* data, std::size_t size) {
    try {
        // Comes before the split, which is meant for a container the reader has accepted.
        qel::ChunkedFileContainer container(data, size, nullptr);
        qel::FuzzSupport::ContainerBlock blocks[3];
        // The split must succeed first, since it fills the blocks the bound check reads. Both
        // precede any ReadChunk, so no item is expanded before its decoded size is known to be
        // bounded.
        if (!qel::FuzzSupport::SplitContainerRecords(data, size, blocks) ||
            !qel::FuzzSupport::ContainerChunksAreBounded(blocks[0], blocks[2])) {
            return;
        }
        std::string names(reinterpret_cast<const char*>(blocks[1].data), blocks[1].length);
        // Only whole groups of four are XORed: of 10 bytes, 8 and 9 stay as they are.
        for (std::size_t i = 0; i + 4 <= names.size(); i += 4) {
            for (std::size_t k = 0; k < 4; ++k) {
                names[i + k] =
                    static_cast<char>(names[i + k] ^ qel::ChunkedFileContainer::kNameKey[k]);
            }
        }
        std::size_t start = 0;
        // With <=, the empty name after a final NUL is looked up too: "a\0" gives "a", then "" at
        // start 2, and start 3 ends the loop.
        while (start <= names.size()) {
            std::size_t end = names.find('\0', start);
            if (end == std::string::npos) {
                end = names.size();
            }
            const std::string name = names.substr(start, end - start);
            if (container.HasChunk(qel::StringRef(name))) {
                const qel::StringRef item = container.ReadChunk(qel::StringRef(name));
                // Being volatile, it keeps the compiler from dropping the loop that touches each
                // byte of the item.
                volatile std::uint8_t sink = 0;
                for (std::uint32_t j = 0; j < item.Length(); ++j) {
                    sink = sink ^ static_cast<std::uint8_t>(item.Data()[j]);
                }
            }
            start = end + 1;
        }
    } catch (const qel::Common::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    ReadContainer(data, size);
    qel::PDF::EMF::EMF2PDF_Base converter(data, size);
    converter.ReadWMFHeader();
    return 0;
}

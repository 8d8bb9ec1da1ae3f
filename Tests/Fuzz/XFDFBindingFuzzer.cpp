// Reads the input as XFDF into an XFDF binding root, writes the tree as XML and reads that text
// into a new root, which must write it back the same. The library's exception on damaged input
// is an answer, not a finding; a text the binding wrote after a complete read that does not read
// back, or that reads back as something else, aborts so that the fuzzer reports it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "XMLParserGen/XFDFBinding.h"

namespace {

using namespace qel;

// Inputs beyond this are not read: the work per byte is bounded, the time per run need not be.
constexpr std::size_t kMaxInputBytes = 1 << 20;

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", what, text.c_str());
    std::abort();
}

std::string Written(const XFDF::ParserRoot& root) {
    Filters::MemoryFilter memory(4096, false);
    Filters::FilterWriter writer(&memory);
    root.WriteDocument(writer, XFDF::kXFDFNamespace);
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

// True when the bytes were read completely.
bool Read(XFDF::ParserRoot& root, const std::uint8_t* data, std::size_t size) {
    try {
        return root.Parse(
            std::make_unique<Filters::ExtBufInputFilter>(data, static_cast<std::uint32_t>(size)));
    } catch (const Common::Exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInputBytes) {
        return 0;
    }
    XFDF::ParserRoot root(nullptr, nullptr, 4096);
    const bool complete = Read(root, data, size);
    const std::string first = Written(root);
    XFDF::ParserRoot again(nullptr, nullptr, 4096);
    const bool read_again =
        Read(again, reinterpret_cast<const std::uint8_t*>(first.data()), first.size());
    if (complete && !first.empty()) {
        if (!read_again) {
            Fail("written XFDF does not read back", first);
        }
        const std::string second = Written(again);
        if (second != first) {
            Fail("written XFDF reads back as something else", first + "\n" + second);
        }
    }
    return 0;
}

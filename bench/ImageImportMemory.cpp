// Peak memory of importing a 6000 × 6000 PNG into an image XObject: an opaque RGB file and an
// RGBA file, whose alpha becomes a soft mask. For each it prints the growth of the process's peak
// resident memory over the import and that growth in copies of the decoded samples (an opaque
// import that holds the samples once shows about 1; the Flate output and the decoder's own rows
// come on top).
//
//   build/bench/bench/ImageImportMemory
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/PNGCompress.h"
#include "PDF/Image/Image.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"

namespace qel {
namespace {

constexpr std::uint32_t kSide = 6000;

// A line "Key: N kB" of /proc/self/status, in bytes; 0 when it is missing.
std::uint64_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0) {
            return std::stoull(line.substr(key.size() + 1)) * 1024;
        }
    }
    return 0;
}

// Sets the peak resident memory back to the current one (Linux 4.0 and later).
void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// A PNG file of a smooth pattern (it compresses well, so that the file itself is small) with
// `components` 8-bit samples per pixel.
std::string PatternPng(std::uint32_t components) {
    std::vector<std::uint8_t> rows(std::size_t{kSide} * kSide * components);
    std::size_t k = 0;
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            for (std::uint32_t c = 0; c < components; ++c) {
                rows[k++] = static_cast<std::uint8_t>(c == 3 ? 128 + (x & 1) : (x + y * c) >> 4);
            }
        }
    }
    Filters::ExtBufInputFilter input(rows.data(), static_cast<std::uint32_t>(rows.size()));
    Filters::FilterReader reader(&input);
    Filters::MemoryFilter output(1 << 20, false);
    Filters::FilterWriter writer(&output);
    Filters::PNGCompress(writer, reader, kSide, kSide, kSide * components,
                         components == 4 ? Filters::e_png_rgba : Filters::e_png_rgb, 8, nullptr, 72,
                         nullptr, 0, -1);
    return std::string(reinterpret_cast<const char*>(output.GetBuffer()),
                       static_cast<std::size_t>(output.Count()));
}

void Measure(const char* label, std::uint32_t components) {
    const std::string png = PatternPng(components);
    const double samples = double{kSide} * kSide * components;
    RefCountedPtr<SDF::SDFLinarDoc> doc = SDF::SDFDoc::CreateNew();
    ResetPeak();
    const std::uint64_t before = StatusBytes("VmRSS");
    PDF::Image::CreateFromMemory(*doc, reinterpret_cast<const std::uint8_t*>(png.data()),
                                 png.size(), nullptr);
    const double growth = static_cast<double>(StatusBytes("VmHWM") - before);
    std::printf("%s: file %.1f MiB, samples %.1f MiB, peak growth %.1f MiB = %.2f copies\n", label,
                static_cast<double>(png.size()) / (1 << 20), samples / (1 << 20),
                growth / (1 << 20), growth / samples);
}

}  // namespace
}  // namespace qel

int main() {
    qel::Measure("RGB 6000x6000", 3);
    qel::Measure("RGBA 6000x6000", 4);
    return 0;
}

// The cost of reading objects from an input file as the object loader does: a jump to the
// object's offset, then a few hundred bytes. The mapped-file reader, which starts small after a
// jump and keeps its last window across jumps within it, against a reader that fills a whole
// 16384-byte window from the file after every jump. Objects scattered over the file (the loads a
// page's resources make) and objects lying one after another (a walk of the table in file order).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Filters/MappedFile.h"
#include "Filters/MappingManager.h"

namespace {

using qel::Filters::MappedFile;
using qel::Filters::MappingManager;

constexpr std::uint32_t kFileSize = 8u << 20;
constexpr std::uint32_t kObjectSize = 300;
constexpr std::uint32_t kObjects = 2000;
constexpr std::uint32_t kWholeWindow = 16384;

// A scratch file of kFileSize bytes, removed when the program ends.
class ScratchFile {
public:
    ScratchFile() {
        char pattern[] = "/tmp/mapped-bench-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) {
            std::abort();
        }
        m_path = pattern;
        std::vector<std::uint8_t> bytes(kFileSize);
        std::uint32_t seed = 1;
        for (std::uint8_t& byte : bytes) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<std::uint8_t>(seed >> 16);
        }
        if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::abort();
        }
        close(fd);
    }
    ~ScratchFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const ScratchFile& File() {
    static const ScratchFile file;
    return file;
}

// The offsets of the objects: scattered over the file, or one after another.
std::vector<std::uint64_t> Offsets(bool scattered) {
    std::vector<std::uint64_t> offsets;
    std::uint32_t seed = 7;
    for (std::uint32_t i = 0; i < kObjects; ++i) {
        seed = seed * 1103515245u + 12345u;
        offsets.push_back(scattered ? seed % (kFileSize - kObjectSize)
                                    : static_cast<std::uint64_t>(i) * (kObjectSize + 40));
    }
    return offsets;
}

void MappedFileReader(benchmark::State& state) {
    const std::vector<std::uint64_t> offsets = Offsets(state.range(0) != 0);
    MappedFile file(qel::UString(qel::StringRef(File().Path())),
                    qel::Filters::StdFile::e_read_mode);
    std::uint8_t object[kObjectSize];
    for (auto _ : state) {
        for (const std::uint64_t offset : offsets) {
            file.Seek(static_cast<std::int64_t>(offset), qel::Filters::Filter::e_begin);
            std::uint32_t taken = 0;
            while (taken < kObjectSize) {
                const std::uint32_t size = file.Size();
                const std::uint32_t piece = size < kObjectSize - taken ? size : kObjectSize - taken;
                std::copy(file.Begin(), file.Begin() + piece, object + taken);
                file.Consume(piece);
                taken += piece;
            }
            benchmark::DoNotOptimize(object);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void WholeWindowAfterEachJump(benchmark::State& state) {
    const std::vector<std::uint64_t> offsets = Offsets(state.range(0) != 0);
    MappingManager manager(false);
    manager.Init(qel::UString(qel::StringRef(File().Path())));
    std::vector<std::uint8_t> window(kWholeWindow);
    for (auto _ : state) {
        for (const std::uint64_t offset : offsets) {
            std::uint32_t taken = 0;
            while (taken < kObjectSize) {
                taken += manager.Read(window.data(), offset + taken, kWholeWindow);
            }
            benchmark::DoNotOptimize(window.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(MappedFileReader)->Arg(1)->Arg(0)->ArgName("scattered");
BENCHMARK(WholeWindowAfterEachJump)->Arg(1)->Arg(0)->ArgName("scattered");

}  // namespace

BENCHMARK_MAIN();

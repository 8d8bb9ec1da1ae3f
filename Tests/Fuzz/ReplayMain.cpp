// The replay program of the fuzz entry points, for builds without libFuzzer: `FuzzReplay NAME
// PATH...` feeds every file named after the fuzzer's name, and every file below a named folder
// (in name order), once to that fuzzer's entry point, as libFuzzer does when it is given files
// instead of a corpus. A crash or a sanitizer report ends the program as it would end the fuzzer;
// an unknown fuzzer, a name that is neither a file nor a folder, or a file that cannot be read,
// gives status 2.
#include "Tests/Fuzz/ReplayEntries.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

const ReplayEntry* FindEntry(const char* name) {
    for (std::size_t i = 0; i < kReplayEntryCount; ++i) {
        if (std::strcmp(kReplayEntries[i].name, name) == 0) {
            return &kReplayEntries[i];
        }
    }
    return nullptr;
}

void PrintUsage() {
    std::fprintf(stderr, "usage: FuzzReplay NAME PATH...\nfuzzers:");
    for (std::size_t i = 0; i < kReplayEntryCount; ++i) {
        std::fprintf(stderr, " %s", kReplayEntries[i].name);
    }
    std::fprintf(stderr, "\n");
}

// The files the arguments after the fuzzer's name name, in name order per folder; false when
// one names nothing usable.
bool CollectInputs(int argc, char** argv, std::vector<fs::path>& inputs) {
    for (int i = 2; i < argc; ++i) {
        const fs::path name(argv[i]);
        std::error_code error;
        if (fs::is_regular_file(name, error)) {
            inputs.push_back(name);
            continue;
        }
        if (!fs::is_directory(name, error)) {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return false;
        }
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(name, error)) {
            if (entry.is_regular_file(error)) {
                found.push_back(entry.path());
            }
        }
        if (error) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.message().c_str());
            return false;
        }
        std::sort(found.begin(), found.end());
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    return true;
}

bool ReadBytes(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    const ReplayEntry* entry = argc > 1 ? FindEntry(argv[1]) : nullptr;
    if (entry == nullptr) {
        PrintUsage();
        return 2;
    }
    std::vector<fs::path> inputs;
    if (!CollectInputs(argc, argv, inputs)) {
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    for (const fs::path& input : inputs) {
        if (!ReadBytes(input, bytes)) {
            std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
            return 2;
        }
        std::printf("%s (%zu bytes)\n", input.c_str(), bytes.size());
        std::fflush(stdout);
        entry->run(bytes.data(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}

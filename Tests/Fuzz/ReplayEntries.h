// The fuzz entry points the replay program holds, by fuzzer name; the table is made by the build
// from the *Fuzzer.cpp files, each of which names its entry point after itself there.
#pragma once

#include <cstddef>
#include <cstdint>

struct ReplayEntry {
    const char* name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

extern const ReplayEntry kReplayEntries[];
extern const std::size_t kReplayEntryCount;

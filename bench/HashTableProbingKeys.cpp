// The cost of marking objects in a HashTableProbing set, as the cross-reference table marks its
// changed entries, and what the home of a pointer key does to it: the table's pointer keys, and
// number keys made from the same addresses with and without the four low bits that the
// allocator's 16-byte alignment keeps at zero. The objects are allocated one by one, as the
// table's entries are.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/HashTableProbing.h"

namespace {

struct Entry {
    std::uint64_t words[5];
};

std::vector<std::unique_ptr<Entry>> MakeEntries(std::int64_t count) {
    std::vector<std::unique_ptr<Entry>> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        entries.push_back(std::make_unique<Entry>());
    }
    return entries;
}

void PointerKeys(benchmark::State& state) {
    const std::vector<std::unique_ptr<Entry>> entries = MakeEntries(state.range(0));
    for (auto _ : state) {
        qel::HashTableProbing<Entry*, std::uint8_t> marks;
        for (const std::unique_ptr<Entry>& entry : entries) {
            marks.Insert(entry.get()) = 1;
        }
        for (const std::unique_ptr<Entry>& entry : entries) {
            benchmark::DoNotOptimize(marks.Find(entry.get()));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Number keys made from the entries' addresses: `shift` 0 gives each address itself as its home
// (a pointer key's home without the dropped bits), 4 the home that pointer keys have. Both tables
// have the same 8-byte slots, so only the homes differ.
void AddressKeys(benchmark::State& state, unsigned shift) {
    const std::vector<std::unique_ptr<Entry>> entries = MakeEntries(state.range(0));
    std::vector<std::uint32_t> keys;
    for (const std::unique_ptr<Entry>& entry : entries) {
        keys.push_back(
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(entry.get()) >> shift));
    }
    for (auto _ : state) {
        qel::HashTableProbing<std::uint32_t, std::uint8_t> marks;
        for (const std::uint32_t key : keys) {
            marks.Insert(key) = 1;
        }
        for (const std::uint32_t key : keys) {
            benchmark::DoNotOptimize(marks.Find(key));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void WholeAddressHomes(benchmark::State& state) {
    AddressKeys(state, 0);
}

void AlignedBitsDropped(benchmark::State& state) {
    AddressKeys(state, 4);
}

}  // namespace

BENCHMARK(PointerKeys)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(WholeAddressHomes)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(AlignedBitsDropped)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

BENCHMARK_MAIN();

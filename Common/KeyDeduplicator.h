// Key de-duplicators: given a test whether a key is taken, they give the key itself when it
// is free, else the first free candidate made from it by appending "_" and a counter from 1.
// Kinds exist for byte strings, pairs of byte strings (only the first varies) and byte
// vectors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Common/FlexVector.h"
#include "Common/KeyDeduplication.h"

namespace qel {

template <class tKey>
class KeyDeduplicator {
public:
    using IsTaken = std::function<bool(const tKey&)>;
    // Overwrites the key with the next candidate; true when it made one.
    using Generator = std::function<bool(tKey&)>;

    explicit KeyDeduplicator(IsTaken is_taken) : m_is_taken(std::move(is_taken)) {}
    virtual ~KeyDeduplicator() = default;

    // A generator of the candidates for `base`, its counter at 0.
    virtual Generator MakeGenerator(const tKey& base) const = 0;

    // `key` when it is free, else the first free candidate; the empty key when the generator
    // gives up. Raises std::bad_function_call without a taken-test.
    tKey MakeUnique(const tKey& key) const {
        Generator generator = MakeGenerator(key);
        return MakeUniqueKey<tKey>(key, generator, m_is_taken);
    }

private:
    IsTaken m_is_taken;
};

class SimpleStringDeduplicator : public KeyDeduplicator<std::string> {
public:
    using KeyDeduplicator::KeyDeduplicator;
    Generator MakeGenerator(const std::string& base) const override;
};

class StrMapKeyDeduplicator : public KeyDeduplicator<std::pair<std::string, std::string>> {
public:
    using KeyDeduplicator::KeyDeduplicator;
    Generator MakeGenerator(const std::pair<std::string, std::string>& base) const override;
};

class SimpleByteStrDeduplicator : public KeyDeduplicator<FlexVector<std::uint8_t>> {
public:
    using KeyDeduplicator::KeyDeduplicator;
    Generator MakeGenerator(const FlexVector<std::uint8_t>& base) const override;
};

}  // namespace qel

/*
 * Supplies the candidate generators that MakeUnique passes to MakeUniqueKey. Each closure owns a
 * copy of the base key and a counter, and builds every candidate from that base, so suffixes do
 * not pile up: "a" gives "a_1", then "a_2". They always return true, so the search ends only at a
 * free key.
 */
#include "Common/KeyDeduplicator.h"

#include <cstdio>

namespace qel {
namespace {

// "_" and the decimal text of n, as "%d" writes it.
std::string CounterSuffix(std::int32_t n) {
    // The longest text, "_-2147483648", takes 13 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "_%d", n);
    return text;
}

}  // namespace

SimpleStringDeduplicator::Generator SimpleStringDeduplicator::MakeGenerator(
    const std::string& base) const {
    return [base, counter = std::int32_t{0}](std::string& key) mutable {
        key = base + CounterSuffix(++counter);
        return true;
    };
}

StrMapKeyDeduplicator::Generator StrMapKeyDeduplicator::MakeGenerator(
    const std::pair<std::string, std::string>& base) const {
    return [base, counter = std::int32_t{0}](std::pair<std::string, std::string>& key) mutable {
        key.first = base.first + CounterSuffix(++counter);
        key.second = base.second;
        return true;
    };
}

SimpleByteStrDeduplicator::Generator SimpleByteStrDeduplicator::MakeGenerator(
    const FlexVector<std::uint8_t>& base) const {
    return [base, counter = std::int32_t{0}](FlexVector<std::uint8_t>& key) mutable {
        const std::string suffix = CounterSuffix(++counter);
        // Emptied first, because Append adds behind what the previous candidate left.
        key.Resize(0);
        key.Append(base.begin(), base.end());
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(suffix.data());
        key.Append(bytes, bytes + suffix.size());
        return true;
    };
}

}  // namespace qel

// rapidjson as this library uses it. Every file that includes a rapidjson header includes it
// through here, so that all of them see one definition of rapidjson's check macro.
#pragma once

#include "Common/JsonDocument.h"

namespace qel {
namespace JsonDetail {
// Raises Common::Exception for a failed rapidjson precondition.
[[noreturn]] void ThrowRapidJsonCheckFailed(const char* condition);
}  // namespace JsonDetail
}  // namespace qel

// rapidjson checks its preconditions with RAPIDJSON_ASSERT. A failed check raises the library's
// exception, before the writer or reader has changed anything, instead of ending the process
// (or, without assertions, popping an empty writer stack): calls in a wrong order, such as a
// replayed recording that closes more than it opened or gives an object member no name, are
// refused.
#define RAPIDJSON_ASSERT(x) \
    ((x) ? static_cast<void>(0) : ::qel::JsonDetail::ThrowRapidJsonCheckFailed(#x))

// rapidjson 1.1.0 computes "null + n" when one of its internal stacks takes its first item (later
// versions compare sizes instead). That is harmless on every compiler the build uses, but
// clang's pointer-overflow check reports it, so rapidjson's own functions go without that check.
// The standard headers that rapidjson uses come first, outside that region.
#include <cassert>
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

namespace qel {

// The document of a parsed text: pool chunks of 64 KiB, a parse stack from 1024 bytes.
struct JsonTree {
    JsonTree() : document(nullptr, 1024) {}
    rapidjson::Document document;
};

// A JsonNode pointer is a rapidjson value's pointer under its opaque public name.
inline const rapidjson::Value* ToRapidValue(const JsonNode* node) {
    return reinterpret_cast<const rapidjson::Value*>(node);
}

inline const JsonNode* ToJsonNode(const rapidjson::Value* value) {
    return reinterpret_cast<const JsonNode*>(value);
}

}  // namespace qel

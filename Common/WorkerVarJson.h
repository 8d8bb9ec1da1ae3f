// WorkerVar trees as JSON text, compact or indented, and JSON text as WorkerVar trees.
#pragma once

#include <cstdint>

#include "Common/BufferStream.h"
#include "Common/StringRef.h"
#include "Common/WorkerVar.h"

namespace qel {

// Text of each kind: empty and null "null"; booleans "true", "false"; integers "%d"; reals
// without fractional part inside the signed 64-bit range "%lld", all other reals "%g" (NaN and
// the infinities too); strings quoted and escaped (the quote, the backslash and the control
// bytes; \b, \t, \n, \f, \r, else \u00 and two lower-case digits; a zero byte is dropped; every
// other byte, UTF-8 sequences included, as it is); dictionaries in key order, keys quoted
// whatever their kind (strings escaped, integers "%d", reals "%g", anything else empty); arrays
// in order. Compact text has no white space. Pretty text breaks the line after "{" and "[" and
// after each "," and before "}" and "]", indents each level by one more tab than its parent
// (so an empty container takes a line of its own level's indentation) and puts ": " after keys.
// Nesting is walked with an explicit stack, so depth is limited only by memory. The writers
// append to the stream and return its whole contents; what the stream raises when it cannot
// grow is passed on.
StringRef WriteJsonCompact(const WorkerVar& value, iStringStream& stream);
StringRef WriteJsonPretty(const WorkerVar& value, iStringStream& stream);
// Clears the stream, then writes the value compact or pretty.
StringRef WorkerVarToJson(const WorkerVar& value, iStringStream& stream, bool pretty);

// The tree of a JSON text whose root is an object (a dictionary; a name that occurs more than
// once keeps its first value) or an array. Numbers that are whole and fit a signed 32-bit integer
// become integers, other numbers reals. Any other text, a scalar root or text that does not
// parse (the error's byte offset and message then go to the outputs given), becomes a string
// holding the whole text. Never raises for bad text; nesting deeper than
// JsonDocument::kMaxDepth levels does not parse.
WorkerVar ParseJsonToWorkerVar(StringRef text, std::int32_t* error_offset = nullptr,
                               const char** error_message = nullptr);

}  // namespace qel

// Putting typed entries into a WorkerVar dictionary under text keys.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "Common/WorkerVar.h"

namespace qel {
namespace WorkerVarDict {

// Each sets the entry under the string key made from `key`, replacing an entry with an equal key,
// in the dictionary that `dict` shares with its copies; on a value that is no dictionary they do
// nothing.
void Put(WorkerVar& dict, StringRef key, const WorkerVar& value);
void PutString(WorkerVar& dict, StringRef key, StringRef value);
// A terminated string; null is the empty string.
void PutCString(WorkerVar& dict, StringRef key, const char* value);
void PutNumber(WorkerVar& dict, StringRef key, std::int32_t value);
void PutDouble(WorkerVar& dict, StringRef key, double value);

// A new dictionary holding copies of the entries of `dict` (none when it is no dictionary); the
// values are copies that share their contents.
WorkerVar Copy(const WorkerVar& dict);

}  // namespace WorkerVarDict
}  // namespace qel

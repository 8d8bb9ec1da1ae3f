/*
 * The typed setters build a value and go through Put, where the entry is written; Copy fills a new
 * dictionary instead.
 */
#include "Common/WorkerVarDict.h"

namespace qel {
namespace WorkerVarDict {

void Put(WorkerVar& dict, StringRef key, const WorkerVar& value) {
    if (dict.AsDict() == nullptr) {
        return;
    }
    // For an equal key the map keeps its stored key and replaces just the value.
    dict.GetInner()->GetMutableDict()->insert_or_assign(WorkerVar::FromStringRef(key), value);
}

void PutString(WorkerVar& dict, StringRef key, StringRef value) {
    // Checked before Put so that no string is made for a value that cannot take it.
    if (dict.AsDict() != nullptr) {
        Put(dict, key, WorkerVar::FromStringRef(value));
    }
}

void PutCString(WorkerVar& dict, StringRef key, const char* value) {
    PutString(dict, key, StringRef(value));
}

void PutNumber(WorkerVar& dict, StringRef key, std::int32_t value) {
    Put(dict, key, WorkerVar::FromInt(value));
}

void PutDouble(WorkerVar& dict, StringRef key, double value) {
    Put(dict, key, WorkerVar::FromDouble(value));
}

WorkerVar Copy(const WorkerVar& dict) {
    WorkerVar copy = WorkerVar::MakeDict();
    // Entries added to the copy stay out of `dict`, but a nested dictionary is shared by both.
    if (dict.AsDict() != nullptr) {
        *copy.GetInner()->GetMutableDict() = *dict.GetInner()->GetDict();
    }
    return copy;
}

}  // namespace WorkerVarDict
}  // namespace qel

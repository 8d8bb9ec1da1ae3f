// The process-wide record of the engine's global layer: the current error record, the message
// buffer and log, the hyphenation slot, the printable-text buffer, the trace settings, the node
// list and the temporary folder. It is zero at program start; the engine's stop releases what it
// holds. Nothing in the program turns tracing on or installs a message log: a caller does so by
// writing the fields.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace qel {

struct HyphenDict;

struct MvtErrorRecord {
    char message[1024];  // NUL-terminated, at most 1023 characters
    std::time_t timeStamp;
    std::int32_t code;  // 0 when no error is pending
    std::int32_t extra;
};

struct MvtLogFile {
    char* path;  // owned
    std::FILE* stream;
    std::int32_t sizeLimit;   // bytes
    std::int32_t trimAmount;  // bytes
    std::uint8_t timeStamp;   // non-zero: every line starts with the local time
};

// One word and the next node.
struct MvtGlobalNode {
    void* word;
    MvtGlobalNode* next;
};

struct MvtGlobals {
    MvtErrorRecord* errorRecord;  // none: the built-in default record serves
    char message[2048];           // the text of the last mvtLog call
    MvtLogFile* messageLog;
    HyphenDict* hyphenDict;
    std::int32_t hyphenCount;
    void* hyphenBuffer;
    char printable[2001];  // the result of istrToPrintable
    std::uint8_t traceEnabled;
    char tracePath[512];
    std::FILE* traceStream;
    MvtGlobalNode* nodeList;
    std::int32_t nodeCount;
    // The temporary folder the engine's temporary files go to, used as a prefix (so it ends
    // with "/"); empty: "/tmp/". Set through the PDF layer's accessor.
    char tempFolder[512];
};

MvtGlobals& mvtGlobals();

}  // namespace qel

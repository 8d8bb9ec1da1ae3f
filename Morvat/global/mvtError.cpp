/*
 * Keeps one current failure: raising an error overwrites the message, code and time of the record
 * in use, and clearing or reading the code works on that same record. The record is looked up anew
 * at each call, so installing or freeing one takes effect at once.
 */
#include "Morvat/global/mvtError.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtPlatform.h"

namespace qel {
namespace {

MvtErrorRecord g_default_record{};

// The codes whose messages name the working folder.
bool NamesWorkingFolder(std::int32_t code) {
    return code == 5 || code == 11 || code == 16 || code == 22;
}

}  // namespace

MvtErrorRecord* mvtCurrentErrorRecord() {
    MvtErrorRecord* installed = mvtGlobals().errorRecord;
    return installed ? installed : &g_default_record;
}

void mvtSetError(const char*, int, std::int32_t code, const char* format, ...) {
    MvtErrorRecord* record = mvtCurrentErrorRecord();
    char* message = record->message;
    // Without a format the message must end up empty and not keep the text of an earlier error.
    message[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof(record->message), format, args);
        va_end(args);
        message[sizeof(record->message) - 1] = '\0';
    }
    if (NamesWorkingFolder(code)) {
        char folder[512];
        if (mvtPlatform().getWorkingFolder(folder, sizeof(folder))) {
            const std::size_t length = std::strlen(message);
            // The suffix needs 7 characters besides the folder, and 10 are allowed for. With a
            // message of 900 characters a folder of 113 still fits (1023), while one of 114 is
            // left out.
            if (length + std::strlen(folder) + 10 <= sizeof(record->message) - 1) {
                std::snprintf(message + length, sizeof(record->message) - length, " [CWD:%s]",
                              folder);
            }
        }
    }
    record->code = code;
    record->timeStamp = mvtPlatform().calendarTime(nullptr);
}

std::int32_t mvtClearError() {
    MvtErrorRecord* record = mvtCurrentErrorRecord();
    // Message and time stay, so only the code tells whether an error is pending.
    record->code = 0;
    record->extra = 0;
    return 0;
}

std::int32_t mvtGetError() {
    return mvtCurrentErrorRecord()->code;
}

void mvtErrorFree() {
    MvtGlobals& globals = mvtGlobals();
    std::free(globals.errorRecord);
    globals.errorRecord = nullptr;
    globals.nodeCount = 0;
}

void mvtFreeGlobalList() {
    MvtGlobals& globals = mvtGlobals();
    MvtGlobalNode* node = globals.nodeList;
    while (node) {
        MvtGlobalNode* next = node->next;
        // Only the node is freed; what its word points to is left alone.
        std::free(node);
        node = next;
    }
    globals.nodeList = nullptr;
    globals.nodeCount = 0;
}

}  // namespace qel

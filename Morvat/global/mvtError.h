// The engine's error record: every engine operation returns an integer status (0 for success)
// and leaves the description of a failure in the one current error record. The record in use is
// the installed one of the globals, else a built-in default, so an error is always recorded.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtGlobals.h"

namespace qel {

// The engine's error codes.
enum MvtErrorCode : std::int32_t {
    MVT_ERR_OUTPUT_SPACE = 1,      // a fixed-size result buffer is full
    MVT_ERR_INTERNAL = 2,          // internal failure
    MVT_ERR_INVALID = 3,           // invalid or unsupported input, or an unknown code page
    MVT_ERR_MEMORY = 4,            // memory exhausted
    MVT_ERR_OPEN = 5,              // a file or stream cannot be opened or loaded
    MVT_ERR_PARSE = 14,            // a dictionary or input text cannot be parsed
    MVT_ERR_TEMP_FILE = 16,        // a temporary file cannot be created
    MVT_ERR_RANGE = 19,            // an index, position or item is out of range or missing
    MVT_ERR_GSTATE = 20,           // graphics-state stack failure
    MVT_ERR_FONT_DATA = 26,        // a font lacks a character or its data
    MVT_ERR_TOO_LONG = 28,         // a value or name is too long
    MVT_ERR_CANCELLED = 31,        // the operation was cancelled or stopped
    MVT_ERR_CALLBACK = 32,         // a code-page callback cannot be installed
    MVT_ERR_WRONG_TYPE = 35,       // a PDF object has the wrong type
    MVT_ERR_WRONG_CONTEXT = 36,    // an operation is used in the wrong content context
    MVT_ERR_CLIP_UNSUPPORTED = 87  // an unsupported clipping form
};

// Raises an error: the message is the format expanded (at most 1023 characters; empty without a
// format), for codes 5, 11, 16 and 22 followed by " [CWD:folder]" when that fits; the code and
// the calendar time are stored, the extra word is kept. The source file and line name the
// raising place and are not stored.
void mvtSetError(const char* sourceFile, int line, std::int32_t code, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Sets the code and the extra word to 0; gives 0.
std::int32_t mvtClearError();
// The code of the current record.
std::int32_t mvtGetError();
// The current record: the installed one, else the default record.
MvtErrorRecord* mvtCurrentErrorRecord();
// Frees an installed record (the default one serves afterwards) and sets the node count to 0.
void mvtErrorFree();
// Frees every node of the globals' node list and sets its count to 0.
void mvtFreeGlobalList();

}  // namespace qel

// Appending the bytes of a view to a text stream.
#pragma once

#include "Common/BufferStream.h"
#include "Common/StringRef.h"

namespace qel {

// Adds the bytes of `text` after the stream's contents (an empty view asks the stream for
// nothing) and returns the stream. What the stream raises when it cannot grow is passed on.
iStringStream& AppendToStream(iStringStream& stream, StringRef text);

}  // namespace qel

/*
 * Extends the stream by the view's length and copies the bytes into the room it returns.
 */
#include "Common/AppendToStream.h"

#include <cstring>

namespace qel {

iStringStream& AppendToStream(iStringStream& stream, StringRef text) {
    if (!text.IsEmpty()) {
        const WritableSpan<char> room = stream.ExtendChars(text.Length());
        std::memcpy(room.data, text.Data(), text.Length());
    }
    return stream;
}

}  // namespace qel

// The interfaces through which producers write output of variable length into a buffer they do
// not own: ask for the worst case once, write into the returned room, give back the rest.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {

// Writable room handed out by a stream: `size` items from `data`. It stays valid until the
// stream grows again (its storage may move).
template <typename T>
struct WritableSpan {
    T* data;
    std::uint32_t size;
};

// Appendable bytes. Streams are locals or members destroyed through their own type, so the
// interface has no virtual destructor (and none may be deleted through it).
class iBufferStream {
public:
    // Makes the contents n bytes longer and returns the new bytes (pointer to the first, n).
    virtual WritableSpan<unsigned char> ExtendBytes(std::uint32_t n) = 0;
    // Removes min(n, length) bytes from the end.
    virtual void DropBack(std::uint32_t n) = 0;
    virtual StringRef GetContents() const = 0;
    virtual void Clear() = 0;

protected:
    iBufferStream() = default;
    iBufferStream(const iBufferStream&) = default;
    iBufferStream& operator=(const iBufferStream&) = default;
    ~iBufferStream() = default;
};

// Appendable text. Every string stream keeps one more writable byte after the end of its
// contents, so a formatter may write a terminating zero right after the room it was given.
class iStringStream : public iBufferStream {
public:
    // ExtendBytes with the room typed as characters.
    virtual WritableSpan<char> ExtendChars(std::uint32_t n) = 0;

protected:
    iStringStream() = default;
    iStringStream(const iStringStream&) = default;
    iStringStream& operator=(const iStringStream&) = default;
    ~iStringStream() = default;
};

}  // namespace qel

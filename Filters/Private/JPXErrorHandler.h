// OpenJPEG's warning and error messages turned into warning reports and exceptions of the library.
// OpenJPEG installs message handlers per codec, so every decoding and every encoding makes its own
// pair and installs it on its codec: the handler without the raise flag takes the warnings, the one
// with it the errors. No exception may leave OpenJPEG's callbacks: an error message is kept, and
// RaiseRecordedError() raises it once the OpenJPEG call has returned.
#pragma once

#include <openjpeg.h>

namespace qel {
namespace Filters {

// Decoding: a warning's text goes to the warning report; an error raises "JPXDecode: An error
// occurred reading the image".
class JPXErrorHandler {
public:
    explicit JPXErrorHandler(bool should_raise) : m_should_raise_message_exception(should_raise) {}

    void start_message() {}
    void put_text(const char* text);
    bool HasRecordedError() const { return m_recorded; }
    // Raises the kept error, if any, and forgets it.
    void RaiseRecordedError();

private:
    bool m_should_raise_message_exception;
    bool m_recorded = false;
};

// The pair of one decoding.
struct JPXDecodingMessages {
    JPXErrorHandler warnings{false};
    JPXErrorHandler errors{true};

    void Install(opj_codec_t* codec);
};

namespace JPX {

// Encoding: warnings are dropped; an error raises "JPXDecode: An error occurred reading the image"
// at the end of its message.
class JPXErrorHandler {
public:
    explicit JPXErrorHandler(bool should_raise) : m_should_raise_message_exception(should_raise) {}

    void start_message() {}
    void put_text(const char*) {}
    // The end of a message.
    void flush(bool end_of_message);
    bool HasRecordedError() const { return m_recorded; }
    void RaiseRecordedError();

private:
    bool m_should_raise_message_exception;
    bool m_recorded = false;
};

// The pair of one encoding.
struct JPXEncodingMessages {
    JPXErrorHandler warnings{false};
    JPXErrorHandler errors{true};

    void Install(opj_codec_t* codec);
};

}  // namespace JPX
}  // namespace Filters
}  // namespace qel

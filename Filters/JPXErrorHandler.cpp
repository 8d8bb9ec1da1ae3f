/*
 * Turns OpenJPEG's messages into warnings or into a recorded error that is thrown later, for
 * decoding and, in the JPX namespace, for encoding. Install gives the codec one callback, with
 * either the warnings or the errors handler as its user data. For an error the callback only sets
 * m_recorded, and RaiseRecordedError throws once control is back in C++ code, because an exception
 * must not unwind through OpenJPEG's C frames.
 */
#include "Filters/Private/JPXErrorHandler.h"

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Private/LibOpenJPEG.h"

namespace qel {
namespace Filters {

void JPXErrorHandler::put_text(const char* text) {
    if (m_should_raise_message_exception) {
        m_recorded = true;
    } else {
        Common::ReportWarning("", 0, "Filters/JPXDecode", "put_text", text);
    }
}

void JPXErrorHandler::RaiseRecordedError() {
    if (m_recorded) {
        // Cleared before the throw, so that one recorded failure raises once.
        m_recorded = false;
        throw Common::FormatException("!m_should_raise_message_exception", 23, "Filters/JPXDecode",
                                      "put_text", "JPXDecode: An error occurred reading the image");
    }
}

void JPXDecodingMessages::Install(opj_codec_t* codec) {
    const opj_msg_callback callback = [](const char* text, void* handler) {
        JPXErrorHandler& h = *static_cast<JPXErrorHandler*>(handler);
        h.start_message();
        h.put_text(text);
    };
    // The codec keeps bare pointers to both handlers, so this object must outlive the codec's use
    // of them.
    LibOpenJPEG().opj_set_warning_handler(codec, callback, &warnings);
    LibOpenJPEG().opj_set_error_handler(codec, callback, &errors);
}

namespace JPX {

void JPXErrorHandler::flush(bool end_of_message) {
    if (m_should_raise_message_exception && end_of_message) {
        m_recorded = true;
    }
}

void JPXErrorHandler::RaiseRecordedError() {
    if (m_recorded) {
        m_recorded = false;
        throw Common::FormatException("false", 53, "Filters/JPXEncode", "flush",
                                      "JPXDecode: An error occurred reading the image");
    }
}

void JPXEncodingMessages::Install(opj_codec_t* codec) {
    // OpenJPEG hands over each message whole: its text, then its end.
    const opj_msg_callback callback = [](const char* text, void* handler) {
        JPXErrorHandler& h = *static_cast<JPXErrorHandler*>(handler);
        h.start_message();
        h.put_text(text);
        h.flush(true);
    };
    LibOpenJPEG().opj_set_warning_handler(codec, callback, &warnings);
    LibOpenJPEG().opj_set_error_handler(codec, callback, &errors);
}

}  // namespace JPX
}  // namespace Filters
}  // namespace qel

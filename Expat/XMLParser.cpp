// The XML reader over Expat: its three handlers, the pull step and the push run.
#include "Expat/XMLParser.h"

#include <utility>

#include "Common/Exception.h"
#include "Expat/LibExpat.h"

namespace qel {
namespace XML {
namespace {

constexpr const char* kFile = "Expat/XMLParser";
// Bytes handed to Expat per call.
constexpr int kChunkSize = 4000;

// The line goes into the exception and tells the two callers apart: 171 for a failed resume, 199
// for a failed parse of a new chunk. Being noreturn, it lets those switch cases end without a
// break.
[[noreturn]] void ThrowParseError(std::int32_t line) {
    throw Common::Exception("false", line, kFile, "Advance", "XML Parsing error");
}

}  // namespace

XMLParser::XMLParser(Filters::FilterReader& reader, bool capture_text)
    : m_reader(reader), m_capture_text(capture_text) {
    m_parser = LibExpat().XML_ParserCreateNS(nullptr, '@');
    if (m_parser == nullptr) {
        throw Common::Exception("m_parser", 64, kFile, "XMLParser", "XML parser create");
    }
    // The static handlers get this pointer back as their user argument; it is their only way to
    // the object.
    LibExpat().XML_SetUserData(m_parser, this);
    LibExpat().XML_SetElementHandler(m_parser, &XMLParser::OnStart, &XMLParser::OnEnd);
    LibExpat().XML_SetCharacterDataHandler(m_parser, &XMLParser::OnText);
    // Expat's default already; stated so that no later default can turn parameter entities on.
    LibExpat().XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XMLParser::~XMLParser() {
    if (m_parser != nullptr) {
        LibExpat().XML_ParserFree(m_parser);
    }
}

void XMLParser::StartElement(const char*, const char**) {}
void XMLParser::EndElement(const char*) {}
void XMLParser::CharacterData(const char*, std::int32_t) {}

void XMLParser::OnStart(void* user, const char* name, const char** attributes) {
    XMLParser& self = *static_cast<XMLParser*>(user);
    // Compared before the increment, so target level 0 stops at the root element and level 1 at
    // its children.
    if (self.m_depth == self.m_target_depth) {
        self.m_element_name = name;
        self.m_attributes = attributes;
        self.m_stop_depth = self.m_depth;
        self.m_stopped_at_text = false;
        // XML_TRUE asks for a stop that can be resumed. It takes effect after the handler returns,
        // so StartElement below still runs for this tag.
        LibExpat().XML_StopParser(self.m_parser, XML_TRUE);
    }
    ++self.m_depth;
    try {
        self.StartElement(name, attributes);
    } catch (...) {
        self.AbortWith(std::current_exception());
    }
}

void XMLParser::OnEnd(void* user, const char* name) {
    XMLParser& self = *static_cast<XMLParser*>(user);
    --self.m_depth;
    // The level ends when its parent closes: with target 1, the root's end tag takes m_depth from
    // 1 to 0. At target 0 this never holds, and only the end of the input finishes the level.
    if (self.m_depth < self.m_target_depth) {
        if (self.m_capture_text) {
            self.m_text.clear();
        }
        self.m_finished = true;
        LibExpat().XML_StopParser(self.m_parser, XML_TRUE);
    }
    try {
        self.EndElement(name);
    } catch (...) {
        self.AbortWith(std::current_exception());
    }
}

void XMLParser::OnText(void* user, const char* data, int length) {
    XMLParser& self = *static_cast<XMLParser*>(user);
    if (self.m_capture_text && self.m_depth == self.m_target_depth) {
        // Expat may split one run of text over several calls. Each replaces the piece before it,
        // so a caller that wants the whole text has to join the pieces.
        self.m_text.assign(data, static_cast<std::size_t>(length));
        self.m_stopped_at_text = true;
        LibExpat().XML_StopParser(self.m_parser, XML_TRUE);
    }
    try {
        self.CharacterData(data, length);
    } catch (...) {
        self.AbortWith(std::current_exception());
    }
}

void XMLParser::AbortWith(std::exception_ptr error) {
    if (!m_handler_error) {
        m_handler_error = std::move(error);
    }
    // XML_FALSE ends the parse for good, also when the same handler has already asked for a
    // resumable stop.
    LibExpat().XML_StopParser(m_parser, XML_FALSE);
}

void XMLParser::RethrowHandlerError() {
    if (m_handler_error) {
        std::rethrow_exception(m_handler_error);
    }
}

// A suspended parser first works through the bytes it already holds; only when these give no
// further stop are new chunks read.
bool XMLParser::Advance() {
    m_finished = false;
    XML_ParsingStatus status;
    LibExpat().XML_GetParsingStatus(m_parser, &status);
    if (status.parsing == XML_SUSPENDED) {
        const XML_Status resumed = LibExpat().XML_ResumeParser(m_parser);
        // Comes before the status is looked at: an aborted parse also reports XML_STATUS_ERROR and
        // would otherwise surface as a parsing error.
        RethrowHandlerError();
        switch (resumed) {
            case XML_STATUS_SUSPENDED:
                // OnStart, OnText and OnEnd all suspend; only OnEnd sets m_finished, which turns
                // the stop into false.
                return !m_finished;
            case XML_STATUS_ERROR:
                ThrowParseError(171);
            case XML_STATUS_OK:
                break;
        }
        // A final call that completed: the input is used up.
        LibExpat().XML_GetParsingStatus(m_parser, &status);
        if (status.finalBuffer == XML_TRUE) {
            m_finished = true;
            return false;
        }
    }
    for (;;) {
        void* buffer = LibExpat().XML_GetBuffer(m_parser, kChunkSize);
        if (buffer == nullptr) {
            throw Common::Exception("buffer", 184, kFile, "Advance",
                                    "could not allocate buffer to hold XML data");
        }
        const std::uint32_t count = m_reader.Read(buffer, kChunkSize);
        // A read of 0 bytes marks the end. The empty final call is still needed, as it makes Expat
        // report a document that breaks off early.
        const bool final = count == 0;
        const XML_Status parsed =
            LibExpat().XML_ParseBuffer(m_parser, static_cast<int>(count), final ? 1 : 0);
        RethrowHandlerError();
        switch (parsed) {
            case XML_STATUS_OK:
                if (final) {
                    m_finished = true;
                    return false;
                }
                break;
            case XML_STATUS_SUSPENDED:
                return !m_finished;
            case XML_STATUS_ERROR:
                ThrowParseError(199);
        }
    }
}

// Each false from Advance closes one level, and the loop goes on one level further out. From
// target 1 it runs to the root's end tag, then at target 0 to the end of the input, and leaves
// m_target_depth at -1, so a second call does nothing.
void XMLParser::ParseAll() {
    while (m_target_depth >= 0) {
        while (Advance()) {
        }
        --m_target_depth;
    }
}

}  // namespace XML
}  // namespace qel

// The project's SAX-style XML reader: the bytes of a filter reader run through Expat, delivered
// as element and text events to a subclass (push) or walked one event of a chosen nesting level
// at a time (pull).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "Filters/FilterReader.h"

struct XML_ParserStruct;

namespace qel {
namespace XML {

// Names and text arrive as UTF-8. A name in a namespace arrives as the namespace URI, "@" and
// the local name; xmlns declarations are consumed and do not show among the attributes.
// No external entity is ever resolved and nothing is fetched: there is no external-entity
// handler, parameter entities are never parsed, and Expat's limits on entity amplification stay
// in force. A document with a DOCTYPE is accepted; its internal entities are expanded.
class XMLParser {
public:
    // Raises "The library could not be loaded" when Expat cannot be opened (Expat/LibExpat.h)
    // and "XML parser create" when it cannot make its parser. The reader is not owned and must
    // outlive the parser.
    XMLParser(Filters::FilterReader& reader, bool capture_text);
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;
    ~XMLParser();

    // Event operations; the base versions do nothing. The attribute list is Expat's: name,
    // value, name, value, ..., ending with a null name. Character data is not terminated.
    virtual void StartElement(const char* name, const char** attributes);
    virtual void EndElement(const char* name);
    virtual void CharacterData(const char* data, std::int32_t length);

    // Whether the parser stopped at an event of the target level (a start tag, or with text
    // capture a piece of text); false when that level ended or the input is used up. Raises
    // "XML Parsing error" when the document is damaged (the parser can then only be destroyed)
    // and "could not allocate buffer to hold XML data" when Expat gives no buffer, also when
    // called again after the input was used up. The reader's failures pass, and so does an
    // exception of an event operation: it ends the parse (never unwinding through Expat) and
    // is raised here again.
    bool Advance();
    // Runs the rest of the input through the event operations.
    void ParseAll();

    Filters::FilterReader& m_reader;
    // Set when the current level has ended or the input is used up.
    bool m_finished = false;
    // Elements open now (0 before the root element).
    std::int32_t m_depth = 0;
    // m_depth at the start tag where the parser last stopped.
    std::int32_t m_stop_depth = 0;
    // The level at which Advance stops; callers change it.
    std::int32_t m_target_depth = 0;
    // Name of the start tag where the parser last stopped.
    std::string m_element_name;
    // Attributes of that start tag; valid only until the parser runs again.
    const char** m_attributes = nullptr;
    // Whether Advance also stops at character data of the target level.
    bool m_capture_text;
    // The piece of character data where the parser last stopped; emptied when the level ends.
    std::string m_text;
    // Whether the last stop was at a piece of text rather than at a start tag (m_text keeps the
    // previous piece at a start-tag stop, so its content does not tell the two apart).
    bool m_stopped_at_text = false;

private:
    static void OnStart(void* user, const char* name, const char** attributes);
    static void OnEnd(void* user, const char* name);
    static void OnText(void* user, const char* data, int length);
    // Keeps the first exception of an event operation and stops Expat for good.
    void AbortWith(std::exception_ptr error);
    void RethrowHandlerError();

    XML_ParserStruct* m_parser = nullptr;
    std::exception_ptr m_handler_error;
};

}  // namespace XML
}  // namespace qel

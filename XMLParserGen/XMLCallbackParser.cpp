// The binding's Expat driver: handlers, the push pass and the refusal of a DOCTYPE.
#include "XMLParserGen/XMLCallbackParser.h"

#include "Common/Exception.h"
#include "Common/StringPrintf.h"
#include "Expat/LibExpat.h"
#include "Filters/FilterReader.h"

namespace qel {
namespace XML {
namespace {

// Pulls bytes from an owned filter, pushes them through Expat and passes its callbacks on as the
// virtual events of the base class. The constructor or SetInput prepares a parser, ParseImpl runs
// the loop, and the static handlers get back to the object through Expat's user data. A DOCTYPE is
// refused in two steps: its handler sets a flag and stops Expat, and the loop turns the resulting
// error into the exception. A finished pass releases parser and input, so a further document needs
// SetInput first.
constexpr const char* kFile = "XMLParserGen/XMLCallbackParser";
// Bytes handed to Expat per call.
constexpr int kChunkSize = 8192;

// A name of Expat's split at its last separator into namespace URI and local name.
void SplitName(const char* name, StringRef& namespace_uri, StringRef& local_name) {
    const StringRef whole(name);
    // The separator byte 0xFE never occurs in UTF-8, so it cannot be part of a URI or name. A name
    // without it has no namespace and gets an empty URI. Both results are views into the given
    // name and live no longer than it does.
    const std::uint32_t cut = whole.FindLast(XMLCallbackParser::kSeparator);
    if (cut == StringRef::npos) {
        namespace_uri = StringRef();
        local_name = whole;
    } else {
        namespace_uri = whole.Substr(0, cut);
        local_name = whole.Substr(static_cast<std::int32_t>(cut + 1));
    }
}

}  // namespace

XMLCallbackParser::XMLCallbackParser(std::unique_ptr<Filters::Filter> input)
    : m_input(std::move(input)) {
    m_parser = LibExpat().XML_ParserCreateNS(nullptr, kSeparator);
    if (m_parser == nullptr) {
        // The destructor does not run when a constructor throws, but here there is no parser to
        // free and the input member destroys itself.
        throw Common::Exception("m_parser", 38, kFile, "XMLCallbackParser", "XML parser create");
    }
    InstallHandlers();
}

XMLCallbackParser::~XMLCallbackParser() {
    Release();
}

// Needed after a reset as well as after creation, because XML_ParserReset clears the handlers and
// the user data.
void XMLCallbackParser::InstallHandlers() {
    LibExpat().XML_SetUserData(m_parser, this);
    LibExpat().XML_SetElementHandler(m_parser, &XMLCallbackParser::OnStart,
                                     &XMLCallbackParser::OnEnd);
    LibExpat().XML_SetCharacterDataHandler(m_parser, &XMLCallbackParser::OnText);
    LibExpat().XML_SetStartNamespaceDeclHandler(m_parser, &XMLCallbackParser::OnNamespace);
    LibExpat().XML_SetStartDoctypeDeclHandler(m_parser, &XMLCallbackParser::OnDoctype);
    LibExpat().XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

// May run repeatedly: the destructor calls it again after a finished parse, when both members are
// already null.
void XMLCallbackParser::Release() {
    if (m_parser != nullptr) {
        LibExpat().XML_ParserFree(m_parser);
        m_parser = nullptr;
    }
    m_input.reset();
}

void XMLCallbackParser::SetInput(std::unique_ptr<Filters::Filter> input) {
    if (m_parser == nullptr) {
        m_parser = LibExpat().XML_ParserCreateNS(nullptr, kSeparator);
        if (m_parser == nullptr) {
            throw Common::Exception("m_parser", 38, kFile, "XMLCallbackParser",
                                    "XML parser create");
        }
    } else {
        LibExpat().XML_ParserReset(m_parser, nullptr);
    }
    InstallHandlers();
    // A flag left from the previous document would make a plain syntax error in the new one be
    // reported as a DOCTYPE.
    m_saw_doctype = false;
    m_input = std::move(input);
}

bool XMLCallbackParser::ParseImpl(std::int64_t byte_limit) {
    if (m_input == nullptr || m_parser == nullptr) {
        return true;
    }
    Filters::FilterReader reader(m_input.get());
    std::int64_t total = 0;
    for (;;) {
        // The limit is tested only between chunks, so a pass can exceed it: with full reads of
        // 8192 bytes and a limit of 10000 it stops after 16384. A limit of 0 stops before the
        // first read.
        if (byte_limit >= 0 && total >= byte_limit) {
            return false;
        }
        // Reading straight into Expat's own buffer saves a copy; the buffer has to be requested
        // again before each XML_ParseBuffer.
        void* buffer = LibExpat().XML_GetBuffer(m_parser, kChunkSize);
        if (buffer == nullptr) {
            throw Common::Exception("buffer", 101, kFile, "ParseImpl",
                                    "could not allocate buffer to hold XML data");
        }
        const std::uint32_t count = reader.Read(buffer, kChunkSize);
        total += count;
        // A read of 0 bytes marks the end and is still passed to Expat, which only then can report
        // an unclosed element or an empty document.
        const bool final = count == 0;
        if (LibExpat().XML_ParseBuffer(m_parser, static_cast<int>(count), final ? 1 : 0) ==
            XML_STATUS_ERROR) {
            if (m_saw_doctype) {
                throw Common::Exception("false", 112, kFile, "ParseImpl", "DOCTYPE is not allowed");
            }
            throw Common::FormatException(
                "status != XML_STATUS_ERROR", 115, kFile, "ParseImpl", "XML parse error: %s",
                LibExpat().XML_ErrorString(LibExpat().XML_GetErrorCode(m_parser)));
        }
        if (final) {
            // The reader outlives Release, which destroys the filter, so it must let go of the
            // filter first.
            reader.AttachFilter(nullptr);
            Release();
            return true;
        }
    }
}

void XMLCallbackParser::OnStart(void* user, const char* name, const char** attributes) {
    XMLCallbackParser& self = *static_cast<XMLCallbackParser*>(user);
    StringRef namespace_uri;
    StringRef local_name;
    SplitName(name, namespace_uri, local_name);
    self.m_attributes.clear();
    // Expat passes names and values alternately, ended by a null name, hence the step of 2.
    for (const char** a = attributes; *a != nullptr; a += 2) {
        InputAttribute attribute;
        SplitName(a[0], attribute.namespace_uri, attribute.name);
        attribute.value = StringRef(a[1]);
        self.m_attributes.push_back(attribute);
    }
    // The names and values are views into Expat's memory, valid only during this call; a handler
    // that keeps them must copy them.
    self.StartElement(namespace_uri, local_name, self.m_attributes);
}

void XMLCallbackParser::OnEnd(void* user, const char* name) {
    // Unlike in OnStart the name is not split: it still holds the URI, the separator and the local
    // name when the element has a namespace.
    static_cast<XMLCallbackParser*>(user)->EndElement(StringRef(name));
}

// The data has no terminating zero, and Expat may deliver one stretch of text in several calls.
void XMLCallbackParser::OnText(void* user, const char* data, int length) {
    static_cast<XMLCallbackParser*>(user)->CharacterData(
        StringRef(data, static_cast<std::uint32_t>(length)));
}

void XMLCallbackParser::OnNamespace(void* user, const char* prefix, const char* uri) {
    // The order changes here: Expat gives the prefix first, the event takes the URI first. Expat
    // reports the declarations of an element before its start.
    static_cast<XMLCallbackParser*>(user)->DeclareNamespace(StringRef(uri), StringRef(prefix));
}

void XMLCallbackParser::OnDoctype(void* user, const char*, const char*, const char*, int) {
    XMLCallbackParser& self = *static_cast<XMLCallbackParser*>(user);
    self.m_saw_doctype = true;
    // XML_FALSE makes the stop final, so XML_ParseBuffer returns an error and ParseImpl finds the
    // flag set.
    LibExpat().XML_StopParser(self.m_parser, XML_FALSE);
}

}  // namespace XML
}  // namespace qel
